/*
 * Shows label/value pairs in a two-column table and turns an edit of any cell into a new scale for
 * the current piece of furniture. showProperties() fills a fresh model and attaches it. Later
 * changes in that model reach dataChanged(), which parses the cell's text with scaleValueOf() and
 * passes a positive result to rescale().
 */
#include "app/TreeView.h"

#include "Scene/DocumentLock.h"
#include "Scene/Furniture.h"
#include "app/CurrentFurniture.h"
#include "platform/WarningBox.h"

#include <QStandardItemModel>

#include <cmath>

namespace
{

QStandardItemModel* newModel(int rows, QObject* parent)
{
    auto* model = new QStandardItemModel(rows, 2, parent);
    model->setHorizontalHeaderLabels({QObject::tr("属性"), QObject::tr("值")});
    return model;
}

} // namespace

TreeView::TreeView(QWidget* parent) : QTreeView(parent)
{
    m_model = newModel(6, this);
    setModel(m_model);
    setEditTriggers(QAbstractItemView::DoubleClicked);
}

void TreeView::showProperties(QMap<QString, QString> labelled)
{
    // A new model each time; the old one goes once the view has let it go.
    QStandardItemModel* old = m_model;
    m_model = newModel(labelled.isEmpty() ? 1 : int(labelled.size()), this);
    if (labelled.isEmpty()) {
        m_model->setItem(0, 0, new QStandardItem(tr("暂无相应的json信息")));
    } else {
        int row = 0;
        for (auto it = labelled.cbegin(); it != labelled.cend(); ++it, ++row) {
            // QMap iterates in key order, so the two-character prefix sorts the rows and is then
            // cut: "03abc" shows as "abc".
            m_model->setItem(row, 0, new QStandardItem(it.key().mid(2)));
            m_model->setItem(row, 1, new QStandardItem(it.value()));
        }
    }
    // Attached only once filled: setItem() makes a model emit dataChanged, which an attached view
    // would take for a user's edit.
    setModel(m_model);
    delete old;
}

int TreeView::scaleValueOf(const QString& text)
{
    // The blank test comes first so that at(0) exists. The digit test also refuses "+5", which
    // toInt() would accept.
    if (text.trimmed().isEmpty() || text.at(0) < QLatin1Char('0') || text.at(0) > QLatin1Char('9'))
        return 0;
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok && value > 0 ? value : 0;
}

bool TreeView::rescale(CFurniture* piece, int scale)
{
    if (!piece || scale <= 0)
        return false;
    DocumentLock lock;
    const float old = piece->modelScale;
    // The negated comparison refuses NaN as well as zero and negatives, so the division below has
    // a usable divisor.
    if (!(old > 0.0f) || !std::isfinite(old))
        return false;
    // setScale() gets a relative factor: from 50 to 100 it is 2.0, and modelScale then becomes 100
    // as the base of the next change.
    piece->setScale(float(scale) / old);
    piece->modelScale = float(scale);
    return true;
}

void TreeView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    QTreeView::dataChanged(topLeft, bottomRight, roles);
    // Qt sends an empty role list when anything may have changed, so that case is treated as a
    // text change.
    if (!roles.isEmpty() && !roles.contains(Qt::DisplayRole) && !roles.contains(Qt::EditRole))
        return;
    const int scale = scaleValueOf(topLeft.data(Qt::DisplayRole).toString());
    if (scale <= 0) {
        WarningBox::show(tr("错误"), tr("请输入有效的整数缩放值"));
        return;
    }
    // The piece on show may have been deleted meanwhile: the house forgets it then.
    rescale(g_currentFurniture, scale);
}
