#pragma once
#include <QPixmap>
#include <QString>
#include <QWidget>

class QPainter;
class QTextDocument;

// A rounded, checker-tiled panel that subclasses paint into, with an optional HTML description
// laid over it and a viewer that shows a source file lightly coloured.
class ArthurFrame : public QWidget
{
    Q_OBJECT

public:
    explicit ArthurFrame(QWidget* parent = nullptr);

    // The description from a file; a file that cannot be read gives a line saying so instead.
    void readDescriptionFile(const QString& fileName);
    // A new description document holding html replaces the previous one.
    void setDescriptionHtml(const QString& html);
    void paintDescriptionOverlay(QPainter* painter);
    void setSourcePath(const QString& path) { m_sourcePath = path; }
    bool prefersImage() const { return m_preferImage; }
    bool descriptionEnabled() const { return m_showDescription; }
    QTextDocument* descriptionDocument() const { return m_document; }

    // Source text as the viewer's HTML: escaped, keywords olive, preprocessor lines and numbers
    // navy, line comments red, quoted runs green, inside "<html><pre>".
    static QString sourceToHtml(const QString& source);

signals:
    void descriptionEnabledChanged(bool enabled);

public slots:
    void setPreferImage(bool prefer) { m_preferImage = prefer; }
    void setDescriptionEnabled(bool enabled);
    void showSource();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The subclass's painting, clipped to the rounded panel.
    virtual void paintContents(QPainter* painter);

private:
    QPixmap m_tile;
    bool m_showDescription = false;
    bool m_preferImage = false;
    QTextDocument* m_document = nullptr;
    QString m_sourcePath;
};
