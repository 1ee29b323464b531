/*
 * Builds the progress window in one of two fixed set-ups, or fills a dialog without a layout with
 * one row per entry of the update map. The labels and bars are public members that callers write
 * to directly; nothing here moves a bar. In the update list each button's row number leads back to
 * a task string, which startProgress splits and sends out as startProgressDownload.
 */
#include "view/DownloadProgressDialog.h"

#include "catalogue/ModelUpdateMap.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

constexpr int kDialogMargin = 30;
constexpr int kSpacing = 20;

} // namespace

// CustomizeWindowHint turns off the default title bar controls, so only the title and the close
// button named here are asked for.
QDownloadProgressDialog::QDownloadProgressDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(tr("模型下载"));
    // The description phase's label and bar are kept (callers feed the bar) but not shown:
    // they are children of the dialog outside its layout.
    infoLabel = new QLabel(tr("信息下载"), this);
    infoLabel->hide();
    infoBar = new QProgressBar(this);
    infoBar->hide();
    stateLabel = new QLabel(tr("正在下载"), this);
    progressBar = new QProgressBar(this);
    dialogGrid = new QGridLayout(this);
    dialogGrid->addWidget(stateLabel, 0, 1);
    dialogGrid->addWidget(progressBar, 2, 0, 1, 3);
    dialogGrid->setContentsMargins(kDialogMargin, kDialogMargin, kDialogMargin, kDialogMargin);
    dialogGrid->setSpacing(kSpacing);
}

// infoLabel and infoBar are still null after this constructor, as okButton is after the other one,
// so a caller has to know which set-up it holds before using them.
QDownloadProgressDialog::QDownloadProgressDialog(int, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("模型更新"));
    stateLabel = new QLabel(tr("正在更新"), this);
    progressBar = new QProgressBar(this);
    okButton = new QPushButton(tr("确定"), this);
    // Closing the finished update is a rejection too, like Escape and the close button.
    connect(okButton, &QPushButton::clicked, this, &QDialog::reject);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    dialogGrid = new QGridLayout(this);
    dialogGrid->addWidget(stateLabel, 0, 1);
    dialogGrid->addWidget(progressBar, 2, 0, 1, 3);
    dialogGrid->addWidget(okButton, 4, 1, 1, 1);
    dialogGrid->setContentsMargins(kDialogMargin, kDialogMargin, kDialogMargin, kDialogMargin);
    dialogGrid->setSpacing(kSpacing);
    // The button is laid out but hidden until a caller shows it.
    okButton->hide();
}

QDownloadProgressDialog::~QDownloadProgressDialog() = default;

void QDownloadProgressDialog::buildUpdateList()
{
    // A widget holds one layout at a time, so a dialog that already has one is left as it is.
    if (layout())
        return;
    dialogGrid = new QGridLayout(this);
    buttonGroup = new QButtonGroup(this);
    updateBars.clear();
    int n = 0;
    const QMap<QString, int> entries = g_modelUpdateMap.snapshot();
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        // A value of 0 gives a description row, 1 a package row and any other value both. Entries
        // A = 0 and B = 2 become row 0 with "A|json", row 1 with "B|json" and row 2 with "B|zip".
        if (it.value() == 0 || it.value() == 1) {
            addUpdateRow(n++, it.key(), it.value() == 0);
        } else {
            addUpdateRow(n++, it.key(), true);
            addUpdateRow(n++, it.key(), false);
        }
    }
    dialogGrid->setContentsMargins(kDialogMargin, kDialogMargin, kDialogMargin, kDialogMargin);
    dialogGrid->setSpacing(kSpacing);
}

void QDownloadProgressDialog::addUpdateRow(int row, const QString& id, bool description)
{
    auto* label = new QLabel(id + (description ? tr("信息下载") : tr("模型下载")), this);
    auto* bar = new QProgressBar(this);
    // With several rows these members end up at the last row of their sort; updateBars keeps every
    // bar in row order.
    if (description) {
        infoLabel = label;
        infoBar = bar;
    } else {
        stateLabel = label;
        progressBar = bar;
    }
    updateBars.append(bar);
    updateButton = new QPushButton(tr("更新"), this);
    connect(updateButton, &QPushButton::clicked, this, &QDownloadProgressDialog::startProgress);
    // The row is both the button's id in the group and the key in buttonTasks, and the two must
    // stay equal for startProgress to find the task.
    buttonGroup->addButton(updateButton, row);
    buttonTasks.insert(row, id + (description ? QStringLiteral("|json") : QStringLiteral("|zip")));
    dialogGrid->addWidget(label, 2 * row, 0);
    dialogGrid->addWidget(bar, 2 * row, 2, 1, 2);
    dialogGrid->addWidget(updateButton, 2 * row, 12);
}

void QDownloadProgressDialog::startProgress()
{
    auto* button = qobject_cast<QAbstractButton*>(sender());
    if (!button || !buttonGroup)
        return;
    // An id without a task yields an empty string, which splits into a single part and is dropped
    // below. The product id itself must not contain the separator.
    const QString task = buttonTasks.value(buttonGroup->id(button));
    const QStringList parts = task.split(QLatin1Char('|'));
    if (parts.size() < 2)
        return;
    emit startProgressDownload(parts[0], parts[1] == QLatin1String("json") ? 0 : 1);
}
