#pragma once
#include <QMap>
#include <QString>
#include <QTreeView>

class CFurniture;
class QStandardItemModel;

// The right panel's property table: the catalogue attributes of a piece of furniture,
// label beside value. Editing any cell to a whole number above 0 makes it the piece's new
// scale value (its geometry is multiplied by new / old).
class TreeView : public QTreeView
{
    Q_OBJECT

public:
    explicit TreeView(QWidget* parent = nullptr);

    // Shows one row per entry of `labelled` (label -> value, in label order); a label's
    // first two characters give its order and are not shown. An empty map shows the
    // single line "暂无相应的json信息".
    void showProperties(QMap<QString, QString> labelled);

    // The scale value an entry asks for: the whole number the text reads as, or 0 when
    // the entry is refused (empty, not starting with a digit, not a whole number, 0, or
    // too large). A refused entry would collapse the piece or divide by zero later.
    static int scaleValueOf(const QString& text);
    // Makes `scale` the piece's scale value, multiplying its geometry by scale / its old
    // value. False, with nothing changed, when the piece has no usable scale value.
    static bool rescale(CFurniture* piece, int scale);

    QStandardItemModel* itemModel() const { return m_model; }

protected:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;

private:
    QStandardItemModel* m_model = nullptr;
};
