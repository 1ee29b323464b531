// The quotation window as a person sees it: its tabs, columns, rows and totals, and the
// "导出EXCEL" button with its boxes.
#include "app/MaterialReportDialog.h"

#include "Scene/House.h"
#include "document/DocumentSession.h"
#include "platform/RecordingPrompter.h"
#include "platform/RecordingSpreadsheet.h"
#include "platform/UrlOpener.h"
#include "platform/XlsxSpreadsheet.h"
#include "support/FileBytes.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QImage>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Market and member values differ on purpose, so a test can tell which set a table used: three
// chairs at 199.5 make 598.50, at the member price of 150 they make 450.00, and the unit changes
// from 把 to 张.
MaterialInfo furniture(const QString& name, const QString& price, int count)
{
    MaterialInfo m;
    m.id = name;
    m.name = name;
    m.categoryname = QStringLiteral("家具");
    m.price = price;
    m.memberPrice = QStringLiteral("150");
    m.unit = QStringLiteral("把");
    m.productUnit = QStringLiteral("张");
    m.count = count;
    m.area = 1.0;
    return m;
}

// The area of 120000 is shown as 12.00 square metres, a factor of 10000, and at 168 each that
// makes 2016.00. memberPrice stays empty, which member pricing must show as 0.00.
MaterialInfo tiles()
{
    MaterialInfo m;
    m.id = QStringLiteral("3100001");
    m.name = QStringLiteral("抛光砖");
    m.categoryname = QStringLiteral("墙地砖");
    m.price = QStringLiteral("168");
    m.unit = QStringLiteral("平方米");
    m.count = 12;
    m.area = 120000.0;
    return m;
}

// A cell that was never filled has no item, and this returns an empty string for it. Tests that
// must tell a missing item from an empty text ask the table directly.
QString cell(QTableWidget* table, int row, int column)
{
    QTableWidgetItem* item = table->item(row, column);
    return item ? item->text() : QString();
}

QString header(QTableWidget* table, int column)
{
    QTableWidgetItem* item = table->horizontalHeaderItem(column);
    return item ? item->text() : QString();
}

// The dialog is given no house, only a parent and the pricing mode, so the session must exist and
// its bills must be filled before a dialog is built. GoogleTest makes a new fixture for each test,
// so no bill carries over.
class ReportDialogTest : public ::testing::Test
{
protected:
    DocumentSession session;
};

} // namespace

// The mode "0" selects market prices. The member column is hidden and not removed, so the column
// numbers below are the same in both modes.
TEST_F(ReportDialogTest, MarketPricingShowsTwoTablesWithTheMemberColumnHidden)
{
    session.house().surfaceBill.records = {tiles()};
    session.house().modelBill.records = {furniture(QStringLiteral("餐椅"), QStringLiteral("199.5"), 3)};
    MaterialReportDialog dialog(nullptr, QStringLiteral("0"));

    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("报价清单"));
    // Masked with the one flag of interest, since windowFlags() also carries the window type and
    // other hints.
    EXPECT_EQ(dialog.windowFlags() & Qt::WindowCloseButtonHint, Qt::WindowCloseButtonHint);
    EXPECT_EQ(dialog.exportExcelButton()->text(), QStringLiteral("导出EXCEL"));
    EXPECT_EQ(dialog.exportExcelButton()->size(), QSize(100, 50));
    ASSERT_EQ(dialog.tabs()->count(), 2);
    EXPECT_EQ(dialog.tabs()->tabText(0), QStringLiteral("材料清单"));
    EXPECT_EQ(dialog.tabs()->tabText(1), QStringLiteral("家具清单"));

    QTableWidget* materials = dialog.materialTableWidget();
    QTableWidget* pieces = dialog.furnitureTableWidget();
    for (QTableWidget* table : {materials, pieces}) {
        EXPECT_EQ(table->rowCount(), 100);
        EXPECT_EQ(table->columnCount(), 15);
        EXPECT_TRUE(table->isColumnHidden(9));
        EXPECT_EQ(header(table, 9), QStringLiteral("会员价"));
        EXPECT_EQ(header(table, 10), QStringLiteral("市场价"));
        // The table has 15 columns, but the last one has no heading, and an unset heading is a
        // null item, not an empty one.
        EXPECT_EQ(table->horizontalHeaderItem(14), nullptr);
    }
    EXPECT_EQ(header(materials, 12), QStringLiteral("面积/m*m"));
    EXPECT_EQ(header(materials, 13), QStringLiteral("总价"));
    EXPECT_EQ(header(pieces, 12), QStringLiteral("总价"));
    // Furniture has no area column, so its total stands in column 12 where the materials have
    // theirs in 13, and column 13 is left without a heading.
    EXPECT_EQ(pieces->horizontalHeaderItem(13), nullptr);
    EXPECT_EQ(pieces->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Only the furniture table is read-only; the materials table must keep at least one way to
    // start editing.
    EXPECT_NE(materials->editTriggers(), QAbstractItemView::NoEditTriggers);

    EXPECT_EQ(cell(materials, 0, 0), QStringLiteral("抛光砖"));
    EXPECT_EQ(cell(materials, 0, 8), QStringLiteral("平方米"));
    // The count carries the suffix for pieces, while the unit column says square metres: tiles are
    // counted in pieces but priced by area.
    EXPECT_EQ(cell(materials, 0, 11), QStringLiteral("12 (块)"));
    EXPECT_EQ(cell(materials, 0, 12), QStringLiteral("12.00"));
    EXPECT_EQ(cell(materials, 0, 13), QStringLiteral("2016.00"));
    EXPECT_EQ(materials->rowHeight(0), 30);
    // The totals row directly follows the last record, with its label one column left of the sum:
    // columns 12 and 13 here, 11 and 12 for furniture. With one record the sum equals that
    // record's total.
    EXPECT_EQ(cell(materials, 1, 12), QStringLiteral("价格统计"));
    EXPECT_EQ(cell(materials, 1, 13), QStringLiteral("2016.00"));

    EXPECT_EQ(cell(pieces, 0, 8), QStringLiteral("把"));
    EXPECT_EQ(cell(pieces, 0, 10), QStringLiteral("199.50"));
    EXPECT_EQ(cell(pieces, 0, 11), QStringLiteral("3"));
    EXPECT_EQ(cell(pieces, 0, 12), QStringLiteral("598.50"));
    EXPECT_EQ(cell(pieces, 1, 11), QStringLiteral("价格统计"));
    EXPECT_EQ(cell(pieces, 1, 12), QStringLiteral("598.50"));
}

// The mode "1" shows column 9 and bases the totals on it: 150 times 3 gives 450.00. The unit now
// comes from productUnit.
TEST_F(ReportDialogTest, MemberPricingShowsMemberPricesAndUnits)
{
    session.house().surfaceBill.records = {tiles()};
    session.house().modelBill.records = {furniture(QStringLiteral("餐椅"), QStringLiteral("199.5"), 3)};
    MaterialReportDialog dialog(nullptr, QStringLiteral("1"));
    EXPECT_FALSE(dialog.materialTableWidget()->isColumnHidden(9));
    EXPECT_FALSE(dialog.furnitureTableWidget()->isColumnHidden(9));
    EXPECT_EQ(cell(dialog.furnitureTableWidget(), 0, 8), QStringLiteral("张"));
    EXPECT_EQ(cell(dialog.furnitureTableWidget(), 0, 9), QStringLiteral("150.00"));
    EXPECT_EQ(cell(dialog.furnitureTableWidget(), 0, 12), QStringLiteral("450.00"));
    // No member price for the tiles: 0 everywhere.
    EXPECT_EQ(cell(dialog.materialTableWidget(), 0, 9), QStringLiteral("0.00"));
    EXPECT_EQ(cell(dialog.materialTableWidget(), 0, 13), QStringLiteral("0.00"));
    EXPECT_EQ(cell(dialog.materialTableWidget(), 1, 13), QStringLiteral("0.00"));
}

TEST_F(ReportDialogTest, TheTablesHoldOneHundredRows)
{
    struct Case { int records; int lastNamedRow; bool totalsShown; };
    // With 99 records, rows 0 to 98 are named and the totals take row 99. With 100 the records
    // fill the table and no row is left for totals; with 130 the records from index 100 on are not
    // shown either.
    for (const Case c : {Case{99, 98, true}, Case{100, 99, false}, Case{130, 99, false}}) {
        QList<MaterialInfo> bill;
        for (int i = 0; i < c.records; ++i)
            bill.append(furniture(QStringLiteral("件%1").arg(i), QStringLiteral("1"), 1));
        session.house().modelBill.records = bill;
        // A new dialog is needed for each bill, because the tables keep what they were filled with
        // when the dialog was built.
        MaterialReportDialog dialog(nullptr, QStringLiteral("0"));
        QTableWidget* table = dialog.furnitureTableWidget();
        EXPECT_EQ(table->rowCount(), 100);
        EXPECT_EQ(cell(table, c.lastNamedRow, 0), QStringLiteral("件%1").arg(c.lastNamedRow)) << c.records;
        // Compares two truth values, so the label must be present for 99 records and absent for
        // 100 and 130.
        EXPECT_EQ(cell(table, 99, 11) == QStringLiteral("价格统计"), c.totalsShown) << c.records;
        if (c.totalsShown) {
            // 99 records at a price of 1 and a count of 1 add up to 99.00.
            EXPECT_EQ(cell(table, 99, 12), QStringLiteral("99.00"));
        }
    }
}

TEST_F(ReportDialogTest, EmptyBillsShowHeadersOnlyAndUnnamedRecordsLeaveNoGap)
{
    // A record without a name is skipped, so this bill behaves like the empty one beside it: no
    // row and no totals line either, even though its price is 5.
    session.house().modelBill.records = {furniture(QString(), QStringLiteral("5"), 1)};
    MaterialReportDialog empty(nullptr, QStringLiteral("0"));
    for (QTableWidget* table : {empty.materialTableWidget(), empty.furnitureTableWidget()}) {
        for (int r = 0; r < table->rowCount(); ++r) {
            // Checks for missing items, not empty texts. ASSERT stops at the first one found
            // instead of reporting up to 1500 cells.
            for (int c = 0; c < table->columnCount(); ++c)
                ASSERT_EQ(table->item(r, c), nullptr) << r << "," << c;
        }
    }

    // The skipped record comes first on purpose. If rows followed the index in the bill, the bed
    // would land in row 1; it must be in row 0 with the totals right after it.
    session.house().modelBill.records = {furniture(QString(), QStringLiteral("5"), 1),
                                         furniture(QStringLiteral("床"), QStringLiteral("5"), 1)};
    MaterialReportDialog one(nullptr, QStringLiteral("0"));
    EXPECT_EQ(cell(one.furnitureTableWidget(), 0, 0), QStringLiteral("床"));
    EXPECT_EQ(cell(one.furnitureTableWidget(), 1, 11), QStringLiteral("价格统计"));
}

TEST_F(ReportDialogTest, ThePictureColumnShowsTheProductsPicture)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage picture(32, 32, QImage::Format_RGB32);
    // The picture is written as a real file because the dialog is handed a path, not an image.
    picture.fill(Qt::darkCyan);
    const QString jpg = dir.filePath(QStringLiteral("3100001.jpg"));
    ASSERT_TRUE(picture.save(jpg));
    MaterialInfo withPicture = tiles();
    withPicture.filePath = jpg;
    MaterialInfo model = furniture(QStringLiteral("沙发"), QStringLiteral("1"), 1);
    // The path names a 3D model, and no picture of that name is made in the folder, so the cell
    // must exist but have a null icon.
    model.filePath = dir.filePath(QStringLiteral("2000001.3DS"));   // no picture
    session.house().surfaceBill.records = {withPicture};
    session.house().modelBill.records = {model};
    MaterialReportDialog dialog(nullptr, QStringLiteral("0"));
    // Goes through item() without a null check, so column 2 must hold an item even for a record
    // that has no picture, as the last line of this test needs.
    EXPECT_FALSE(dialog.materialTableWidget()->item(0, 2)->icon().isNull());
    EXPECT_EQ(cell(dialog.materialTableWidget(), 0, 2), QString());
    EXPECT_TRUE(dialog.furnitureTableWidget()->item(0, 2)->icon().isNull());
}

TEST_F(ReportDialogTest, ExportReadsTheBillsAtTheClick)
{
    session.house().modelBill.records = {furniture(QStringLiteral("餐椅"), QStringLiteral("199.5"), 3),
                                         furniture(QStringLiteral("床"), QStringLiteral("10"), 1)};
    RecordingSpreadsheet backend;
    // The recording backend takes the place of a real spreadsheet program until the test ends. It
    // has to be in place before the click.
    SpreadsheetBackend::Scope useBackend(&backend);
    RecordingPrompter prompter;
    PrompterScope answer(&prompter);
    MaterialReportDialog dialog(nullptr, QStringLiteral("0"));
    // The bed leaves the house while the window is open: the table keeps it, the export not.
    session.house().modelBill.records.removeLast();
    QTest::mouseClick(dialog.exportExcelButton(), Qt::LeftButton);
    EXPECT_EQ(cell(dialog.furnitureTableWidget(), 1, 0), QStringLiteral("床"));
    ASSERT_EQ(backend.shownWorkbooks.size(), 1);
    // Sheet 1 is the furniture list, in the same order as the tabs. Cells are keyed by row and
    // column: the first record is in row 2 with its name in column 1, and the totals label is in
    // row 3, where the bed would have been.
    const SpreadsheetSheetData sheet = backend.shownWorkbooks.first().sheets.at(1);
    EXPECT_EQ(sheet.caption, QStringLiteral("家具清单"));
    EXPECT_EQ(sheet.cells.value(qMakePair(2, 1)).toString(), QStringLiteral("餐椅"));
    EXPECT_EQ(sheet.cells.value(qMakePair(3, 10)).toString(), QStringLiteral("价格统计"));
    EXPECT_EQ(dialog.lastExport().result, QuotationExport::Result::Shown);
    // A successful export shows no box at all.
    EXPECT_TRUE(prompter.boxes.isEmpty());

    // Clicking twice makes two workbooks.
    QTest::mouseClick(dialog.exportExcelButton(), Qt::LeftButton);
    EXPECT_EQ(backend.shownWorkbooks.size(), 2);
}

TEST_F(ReportDialogTest, WithoutASpreadsheetProgramTheBoxSaysSo)
{
    RecordingSpreadsheet backend;
    // Makes the backend report that no spreadsheet program is there. The bills are left empty, so
    // the box does not depend on there being anything to export.
    backend.available = false;
    SpreadsheetBackend::Scope useBackend(&backend);
    RecordingPrompter prompter;
    PrompterScope answer(&prompter);
    MaterialReportDialog dialog(nullptr, QStringLiteral("0"));
    QTest::mouseClick(dialog.exportExcelButton(), Qt::LeftButton);
    ASSERT_EQ(prompter.boxes.size(), 1);
    const PromptBox& box = prompter.boxes.first();
    EXPECT_EQ(box.title, QStringLiteral("报价清单"));
    EXPECT_EQ(box.text, QStringLiteral("未检测到本机安装office组件"));
    ASSERT_EQ(box.buttons.size(), 1);
    EXPECT_EQ(box.buttons.first().text, QStringLiteral("确定"));
    // The box must belong to the dialog, so that it opens over the quotation window.
    EXPECT_EQ(box.parent, &dialog);
    EXPECT_TRUE(backend.shownWorkbooks.isEmpty());
}

TEST_F(ReportDialogTest, AnExportFolderThatCannotBeMadeIsNamedNotCalledAMissingOfficeProgram)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // "Export" is a file: the program's workbooks cannot be kept there.
    const QString blocked = dir.filePath(QStringLiteral("Export"));
    // A file already holding the name makes creating a folder there fail on each platform, without
    // relying on access rights.
    ASSERT_TRUE(writeBytes(blocked));
    XlsxSpreadsheet backend(blocked);
    SpreadsheetBackend::Scope useBackend(&backend);
    RecordingPrompter prompter;
    PrompterScope answer(&prompter);
    session.house().modelBill.records = {furniture(QStringLiteral("餐椅"), QStringLiteral("199.5"), 3)};
    MaterialReportDialog dialog(nullptr, QStringLiteral("0"));
    QTest::mouseClick(dialog.exportExcelButton(), Qt::LeftButton);
    // The result value speaks of a missing spreadsheet, so the box's text and its informative text
    // are what tell the user that the folder was the cause.
    EXPECT_EQ(dialog.lastExport().result, QuotationExport::Result::NoSpreadsheet);
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_EQ(prompter.boxes.first().text, QStringLiteral("导出EXCEL失败"));
    // The path is shown with the platform's own separators, so the expected text is converted too;
    // on Windows the slashes become backslashes.
    EXPECT_EQ(prompter.boxes.first().informativeText,
              QStringLiteral("无法创建文件夹：%1").arg(QDir::toNativeSeparators(blocked)));
    EXPECT_TRUE(QFileInfo(blocked).isFile()) << "the file in the folder's place is left as it was";
}

TEST_F(ReportDialogTest, AWorkbookNothingOpensIsKeptAndItsPlaceNamed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    XlsxSpreadsheet backend(dir.filePath(QStringLiteral("Export")));
    SpreadsheetBackend::Scope useBackend(&backend);
    RecordingUrlOpener opener;
    // The opener records the request and reports failure, so no real program is started and the
    // workbook counts as not opened.
    opener.result = false;
    UrlOpener::Scope useOpener(&opener);
    RecordingPrompter prompter;
    PrompterScope answer(&prompter);
    session.house().modelBill.records = {furniture(QStringLiteral("餐椅"), QStringLiteral("199.5"), 3)};
    MaterialReportDialog dialog(nullptr, QStringLiteral("0"));
    QTest::mouseClick(dialog.exportExcelButton(), Qt::LeftButton);
    // NotOpened differs from NoSpreadsheet in that the workbook has been written by then; only the
    // opening failed.
    EXPECT_EQ(dialog.lastExport().result, QuotationExport::Result::NotOpened);
    // ASSERT and not EXPECT, because the lines below call first() on these lists, which must not
    // be empty.
    ASSERT_EQ(opener.opened.size(), 1);
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_EQ(prompter.boxes.first().text, QStringLiteral("未检测到本机安装office组件"));
    // The main text is the same as when no program is found, so the file's path in the informative
    // text is what lets the user find the workbook.
    EXPECT_TRUE(prompter.boxes.first().informativeText.contains(opener.opened.first().toLocalFile()));
    // A failed opening must not delete the workbook: the path named in the box has to lead to an
    // existing file.
    EXPECT_TRUE(QFileInfo(opener.opened.first().toLocalFile()).isFile());
}
