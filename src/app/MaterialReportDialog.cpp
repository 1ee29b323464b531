/*
 * Shows a house's two bills as tables and exports them on request. The constructor copies the
 * bills into materialItems and furnitureItems, and fillTable turns each copy into a
 * QuotationReport that supplies cells and totals. An export refreshes the same two lists, hands
 * them to QuotationExport::run and stores the outcome, from which the message to the user is
 * chosen. The price kind is worked out from m_flag each time it is needed, so tables and a later
 * export can differ in it.
 */
#include "app/MaterialReportDialog.h"

#include "Scene/DocumentLock.h"
#include "Scene/House.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

MaterialReportDialog::MaterialReportDialog(QWidget* parent, const QString& flag)
    : QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint), m_flag(flag)
{
    tabWidget = new QTabWidget(this);
    exportButton = new QPushButton(tr("导出EXCEL"), this);
    exportButton->setFixedSize(100, 50);
    connect(exportButton, &QPushButton::clicked, this, &MaterialReportDialog::ExportExcel);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch();
    buttons->addWidget(exportButton);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(tabWidget);
    layout->addLayout(buttons);

    setWindowTitle(QuotationReport::title());
    resize(500, 500);

    // Must come before the fillTable calls, which are given the two lists filled here.
    copyBills();
    materialTable = makeTable(this);
    fillTable(materialTable, QuotationReport::Bill::Materials, materialItems);
    furnitureTable = makeTable(this);
    // The material table keeps Qt's default edit triggers. Text typed there changes just that
    // cell: materialItems and the export don't see it.
    furnitureTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fillTable(furnitureTable, QuotationReport::Bill::Furniture, furnitureItems);

    if (QuotationReport::pricingOf(m_flag) == QuotationPricing::Market) {
        materialTable->setColumnHidden(QuotationReport::kMemberPriceColumn, true);
        furnitureTable->setColumnHidden(QuotationReport::kMemberPriceColumn, true);
    }
    // addTab moves the table into the tab widget, which takes over its ownership from the dialog.
    tabWidget->addTab(materialTable, QuotationReport::billTitle(QuotationReport::Bill::Materials));
    tabWidget->addTab(furnitureTable, QuotationReport::billTitle(QuotationReport::Bill::Furniture));
}

MaterialReportDialog::~MaterialReportDialog() = default;

void MaterialReportDialog::copyBills()
{
    // One lock spans both reads, so the two lists belong to the same state of the house. It is
    // released on return, before tables are filled or a workbook is written. Without a house both
    // lists become empty.
    DocumentLock lock;
    materialItems = g_house ? g_house->surfaceBill.items() : QList<MaterialInfo>();
    furnitureItems = g_house ? g_house->modelBill.items() : QList<MaterialInfo>();
}

QTableWidget* MaterialReportDialog::makeTable(QWidget* parent)
{
    return new QTableWidget(QuotationReport::kTableRows, QuotationReport::kTableColumns, parent);
}

void MaterialReportDialog::fillTable(QTableWidget* table, QuotationReport::Bill bill, const QList<MaterialInfo>& items)
{
    const QList<QuotationReport::Field> columns = QuotationReport::tableColumns(bill);
    for (int c = 0; c < columns.size(); ++c)
        table->setHorizontalHeaderItem(c, new QTableWidgetItem(QuotationReport::header(columns.at(c))));

    const QuotationReport report(bill, items, QuotationReport::pricingOf(m_flag));
    // Rows beyond the table's fixed size are left out of the display, though the report still
    // holds them.
    const int shown = qMin(report.rowCount(), QuotationReport::kTableRows);
    for (int r = 0; r < shown; ++r) {
        table->setRowHeight(r, 30);
        for (int c = 0; c < columns.size(); ++c) {
            auto* cell = new QTableWidgetItem(report.text(r, columns.at(c)));
            // The picture is an icon added to the cell's text; a file that can't be loaded gives a
            // null pixmap and leaves the text alone.
            if (columns.at(c) == QuotationReport::Picture) {
                const QPixmap picture(QDir::fromNativeSeparators(report.item(r).filePath));
                if (!picture.isNull())
                    cell->setIcon(QIcon(picture));
            }
            // The table takes ownership of the cell.
            table->setItem(r, c, cell);
        }
    }
    // The totals row, when there are rows and it still fits.
    const int totalsRow = report.rowCount();
    // Rows count from 0, so the row count is also the index of the first free row: 3 items fill
    // rows 0 to 2 and the totals go in row 3. In a table of 100 rows, 99 items still leave row 99
    // for them, while 100 items leave none.
    if (totalsRow > 0 && totalsRow < QuotationReport::kTableRows) {
        const int last = int(columns.size()) - 1;
        table->setItem(totalsRow, last - 1, new QTableWidgetItem(QuotationReport::totalsLabel()));
        table->setItem(totalsRow, last, new QTableWidgetItem(QuotationReport::money(report.grandTotal())));
    }
}

void MaterialReportDialog::ExportExcel()
{
    // The export reads the bills anew: the house may have changed since the tables were made.
    copyBills();
    auto* application = new SpreadsheetApplication(this);
    // Kept in a member so that lastExport() can report it after the message is closed.
    m_lastExport = QuotationExport::run(*application, QuotationReport::pricingOf(m_flag), materialItems, furnitureItems);

    PromptBox box;
    box.icon = PromptBox::Warning;
    box.parent = this;
    box.title = QuotationReport::title();
    box.buttons = {{tr("确定"), PromptBox::AcceptRole}};
    switch (m_lastExport.result) {
    case QuotationExport::Result::Shown:
        return;
    case QuotationExport::Result::NotOpened:
        box.text = tr("未检测到本机安装office组件");
        // Here the workbook was saved but not opened, so the message says where it lies.
        box.informativeText = tr("报价清单已保存为 %1").arg(QDir::toNativeSeparators(m_lastExport.shown.file));
        break;
    case QuotationExport::Result::NoSpreadsheet:
        // The program's own back end is "missing" only when its folder cannot be used: that,
        // not a missing office program, is what the person can mend.
        if (m_lastExport.shown.error.isEmpty()) {
            box.text = tr("未检测到本机安装office组件");
            break;
        }
        // With an error text present, the case is reported as a failed export, with that text as
        // the detail.
        [[fallthrough]];
    case QuotationExport::Result::Failed:
        box.text = tr("导出EXCEL失败");
        box.informativeText = m_lastExport.shown.error;
        break;
    }
    Prompter::current().ask(box);
}
