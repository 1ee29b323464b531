/*
 * Follows values from the spreadsheet objects to a back end and on into a file. A caller goes from
 * the application to a workbook, a sheet and a cell, and present finally hands the finished
 * workbook to the back end. One group of tests puts a RecordingSpreadsheet behind these objects
 * and reads back its steps and the workbook shown. The other writes real workbooks into temporary
 * folders, reads them with a separate reader and catches the request to open them. A workbook has
 * to be added before its sheets can be filled, and present comes last.
 */
#include "platform/RecordingSpreadsheet.h"
#include "platform/Spreadsheet.h"
#include "platform/UrlOpener.h"
#include "platform/XlsxSpreadsheet.h"
#include "support/XlsxReader.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Reduces the steps to their kinds, so that a whole run compares with one list; what a step
// carries is checked apart.
QList<SpreadsheetStep::Kind> kinds(const QList<SpreadsheetStep>& steps)
{
    QList<SpreadsheetStep::Kind> list;
    for (const SpreadsheetStep& s : steps)
        list.append(s.kind);
    return list;
}

} // namespace

TEST(Spreadsheet, EveryStepReachesTheBackEndInOrder)
{
    RecordingSpreadsheet backend;
    // backend is declared first, so it outlives the application that writes to it.
    SpreadsheetApplication app(nullptr, &backend);
    app.setVisible(true);
    app.setCaption(QStringLiteral("报价清单"));
    // Asking for the collection is a step of its own. It is asked here and again to add the
    // workbook, hence QueryWorkbooks twice in the list below.
    ASSERT_NE(app.workbooks(), nullptr);
    app.workbooks()->add();
    // Sheets count from 1, so this one is shown.sheets[1] further down.
    SpreadsheetWorksheet* sheet = app.activeWorkbook()->worksheet(2);
    ASSERT_NE(sheet, nullptr);
    sheet->setCaption(QStringLiteral("家具清单"));
    sheet->cell(3, 4).setValue(7);
    app.present();

    using K = SpreadsheetStep;
    // Choosing a cell adds no step; cell(3, 4).setValue(7) shows up as SetValue alone.
    EXPECT_EQ(kinds(backend.steps),
              (QList<SpreadsheetStep::Kind>{K::SetVisible, K::SetCaption, K::QueryWorkbooks, K::QueryWorkbooks,
                                             K::AddWorkbook, K::QueryActiveWorkbook, K::QueryWorksheet,
                                             K::SetSheetCaption, K::SetValue, K::Present}));
    // value(0) gives a default step if nothing was written, so the checks below fail instead of
    // reading past the list.
    const SpreadsheetStep write = backend.valueSteps().value(0);
    EXPECT_EQ(write.sheet, 2);
    EXPECT_EQ(write.row, 3);
    EXPECT_EQ(write.column, 4);
    EXPECT_EQ(write.value, QVariant(7));

    // The shown workbook carries the caption and the cell of sheet 2; sheets 1 and 3 keep
    // the names a new workbook has.
    ASSERT_EQ(backend.shownWorkbooks.size(), 1);
    const SpreadsheetWorkbookData& shown = backend.shownWorkbooks.first();
    EXPECT_EQ(shown.title, QStringLiteral("报价清单"));
    ASSERT_EQ(shown.sheets.size(), SpreadsheetWorkbook::kNewSheets);
    EXPECT_EQ(shown.sheets[0].caption, QStringLiteral("Sheet1"));
    EXPECT_EQ(shown.sheets[1].caption, QStringLiteral("家具清单"));
    EXPECT_EQ(shown.sheets[1].cells.value(qMakePair(3, 4)), QVariant(7));
    EXPECT_TRUE(shown.sheets[0].cells.isEmpty());
}

TEST(Spreadsheet, WithoutASpreadsheetProgramThereIsNoWorkbookCollection)
{
    RecordingSpreadsheet backend;
    backend.available = false;
    SpreadsheetApplication app(nullptr, &backend);
    EXPECT_EQ(app.workbooks(), nullptr);
    EXPECT_EQ(app.activeWorkbook(), nullptr);
    // May be called without a workbook: it reports that nothing was written and shows nothing.
    const SpreadsheetShown shown = app.present();
    EXPECT_FALSE(shown.written);
    EXPECT_TRUE(backend.shownWorkbooks.isEmpty());
}

TEST(Spreadsheet, SheetsAndCellsOutsideTheWorkbookAreRefused)
{
    RecordingSpreadsheet backend;
    SpreadsheetApplication app(nullptr, &backend);
    SpreadsheetWorkbook* book = app.workbooks()->add();
    EXPECT_EQ(book->worksheet(0), nullptr);
    EXPECT_EQ(book->worksheet(SpreadsheetWorkbook::kNewSheets + 1), nullptr);
    SpreadsheetWorksheet* sheet = book->worksheet(1);
    ASSERT_NE(sheet, nullptr);
    struct Case { int row, column; bool valid; };
    // Rows and columns count from 1, and the limits are themselves valid: the cell (kMaxRow,
    // kMaxColumn) is accepted, one further either way is not.
    for (const Case c : {Case{0, 1, false}, Case{1, 0, false}, Case{1, 1, true},
                         Case{SpreadsheetWorksheet::kMaxRow, SpreadsheetWorksheet::kMaxColumn, true},
                         Case{SpreadsheetWorksheet::kMaxRow + 1, 1, false},
                         Case{1, SpreadsheetWorksheet::kMaxColumn + 1, false}}) {
        // A bad address gives an invalid cell, not a null pointer, so setValue may be called on it
        // and changes nothing.
        SpreadsheetCell cell = sheet->cell(c.row, c.column);
        EXPECT_EQ(cell.isValid(), c.valid) << c.row << "," << c.column;
        cell.setValue(QStringLiteral("x"));
    }
    // Only the two valid cells were written.
    EXPECT_EQ(backend.valueSteps().size(), 2);
    // The refused writes must be missing from the workbook's own data as well as from the steps.
    EXPECT_EQ(book->data().sheets[0].cells.size(), 2);
}

TEST(Spreadsheet, CellsHoldTextsAndNumbersOnly)
{
    RecordingSpreadsheet backend;
    SpreadsheetApplication app(nullptr, &backend);
    SpreadsheetWorksheet* sheet = app.workbooks()->add()->worksheet(1);
    // A date is neither text nor number and is kept as its ISO text; the empty QVariant below
    // becomes an empty string.
    sheet->cell(1, 1).setValue(QDate(2012, 5, 15));
    sheet->cell(1, 2).setValue(2.5);
    sheet->cell(1, 3).setValue(QVariant());
    EXPECT_EQ(sheet->cell(1, 1).value().typeId(), QMetaType::QString);
    EXPECT_EQ(sheet->cell(1, 1).value().toString(), QStringLiteral("2012-05-15"));
    EXPECT_EQ(sheet->cell(1, 2).value(), QVariant(2.5));
    EXPECT_EQ(sheet->cell(1, 3).value(), QVariant(QString()));
}

TEST(XlsxSpreadsheet, SheetNamesAreMadeValid)
{
    struct Case { const char* caption; int number; QStringList taken; const char* name; };
    const QList<Case> cases{
        {"材料清单", 1, {}, "材料清单"},
        {"a[b]c:d*e?f/g\\h", 1, {}, "abcdefgh"},
        {"", 2, {}, "Sheet2"},
        {"'quoted'", 1, {}, "quoted"},
        {"1234567890123456789012345678901234", 1, {}, "1234567890123456789012345678901"},
        {"Sheet1", 2, {"sheet1"}, "Sheet2"},
        {"Sheet2", 2, {"Sheet2"}, "Sheet2-2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XlsxSpreadsheet::sheetName(QString::fromUtf8(c.caption), c.number, c.taken),
                  QString::fromUtf8(c.name))
            << c.caption;
}

// The program's back end writes a real workbook that another reader opens, then asks the
// desktop's program to open it.
TEST(XlsxSpreadsheet, WritesAWorkbookAnotherReaderReadsAndOpensIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("Export"));
    XlsxSpreadsheet backend(folder);
    RecordingUrlOpener opener;
    // While this lives, requests to open a file land in opener, so the test starts no desktop
    // program.
    UrlOpener::Scope useOpener(&opener);

    SpreadsheetApplication app(nullptr, &backend);
    app.setCaption(QStringLiteral("报价清单"));
    SpreadsheetWorkbook* book = app.workbooks()->add();
    SpreadsheetWorksheet* one = book->worksheet(1);
    one->setCaption(QStringLiteral("材料清单"));
    one->cell(1, 1).setValue(QStringLiteral("名称"));
    one->cell(2, 1).setValue(QStringLiteral("12.50"));
    one->cell(2, 2).setValue(3);
    // Far from the other cells, to show that a cell keeps its address when empty rows and columns
    // lie before it.
    one->cell(40, 13).setValue(0.25);
    book->worksheet(2)->setCaption(QStringLiteral("家具清单"));
    const SpreadsheetShown shown = app.present();

    ASSERT_TRUE(shown.written) << shown.error.toStdString();
    EXPECT_TRUE(QFileInfo(shown.file).isFile());
    EXPECT_EQ(QFileInfo(shown.file).absolutePath(), QFileInfo(folder).absoluteFilePath());
    // The name goes on after the caption and the blank with a part that varies, so only its start
    // and suffix are checked.
    EXPECT_TRUE(QFileInfo(shown.file).fileName().startsWith(QStringLiteral("报价清单 ")));
    EXPECT_TRUE(shown.file.endsWith(QStringLiteral(".xlsx")));
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.first(), QUrl::fromLocalFile(shown.file));
    EXPECT_TRUE(opener.opened.first().isLocalFile());
    // Passes on what the opener answered, here true; further down the opener is set to fail.
    EXPECT_TRUE(shown.opened);

    QString error;
    const QList<xlsxreader::Sheet> sheets = xlsxreader::read(shown.file, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(sheets.size(), 3);
    EXPECT_EQ(sheets[0].name, QStringLiteral("材料清单"));
    EXPECT_EQ(sheets[1].name, QStringLiteral("家具清单"));
    EXPECT_EQ(sheets[2].name, QStringLiteral("Sheet3"));
    EXPECT_EQ(sheets[0].value(1, 1), QVariant(QStringLiteral("名称")));
    // A text typed as a number is a number, shown as typed; numbers are numbers.
    EXPECT_EQ(sheets[0].kind(2, 1), QStringLiteral("n"));
    EXPECT_DOUBLE_EQ(sheets[0].value(2, 1).toDouble(), 12.5);
    // Two decimals were typed, so two are shown; without the format, 12.50 would read as 12.5.
    EXPECT_EQ(sheets[0].format(2, 1), QStringLiteral("0.00"));
    EXPECT_EQ(sheets[0].kind(2, 2), QStringLiteral("n"));
    EXPECT_EQ(sheets[0].value(2, 2).toInt(), 3);
    EXPECT_DOUBLE_EQ(sheets[0].value(40, 13).toDouble(), 0.25);
    EXPECT_TRUE(sheets[1].cells.isEmpty());

    // A second workbook in the same second takes the next free name; an opener that fails
    // is reported.
    opener.result = false;
    SpreadsheetApplication again(nullptr, &backend);
    again.setCaption(QStringLiteral("报价清单"));
    again.workbooks()->add();
    const SpreadsheetShown second = again.present();
    ASSERT_TRUE(second.written);
    EXPECT_NE(second.file, shown.file);
    // Written and opened are told apart: the workbook is on disk although nothing opened it.
    EXPECT_FALSE(second.opened);
    EXPECT_TRUE(QFileInfo(shown.file).isFile());
}

// Prices, counts and totals arrive as texts ("2016.00"); in the workbook they are numbers a
// person can sum, shown as they were written, while texts that only hold digits among other
// things stay texts.
TEST(XlsxSpreadsheet, TextsTypedAsNumbersAreNumbersShownAsTyped)
{
    // value and format count only where number is true; the other rows fill them with 0 and "".
    struct Case
    {
        const char* text;
        bool number;
        double value;
        const char* format;
    };
    // A text becomes a number only if the number, shown in its format, reads exactly as typed.
    // "-12.5" has one decimal and gets "0.0". "007" would come back as 7, "3." as 3, "1,234.00"
    // without its comma and "-0.00" without its sign, so they stay texts. "1234567890123456" has
    // 16 digits, more than the 15 a spreadsheet keeps.
    const Case cases[] = {
        {"2016.00", true, 2016.0, "0.00"},   {"8.43", true, 8.43, "0.00"},     {"0.00", true, 0.0, "0.00"},
        {"-12.5", true, -12.5, "0.0"},       {"3", true, 3.0, "0"},            {"120", true, 120.0, "0"},
        {"0", true, 0.0, "0"},               {"34 (块)", false, 0, ""},        {"平方米", false, 0, ""},
        {"007", false, 0, ""},               {"1e5", false, 0, ""},            {"+3", false, 0, ""},
        {" 3", false, 0, ""},                {"3.", false, 0, ""},             {".5", false, 0, ""},
        {"1,234.00", false, 0, ""},          {"-0.00", false, 0, ""},          {"1234567890123456", false, 0, ""},
        {"600*600", false, 0, ""},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SpreadsheetWorkbookData book;
    book.title = QStringLiteral("报价清单");
    SpreadsheetSheetData sheet;
    sheet.caption = QStringLiteral("材料清单");
    int row = 1;
    // The first case goes to row 1 of column 1, and so on; the reading loop starts again at row 1
    // and must walk the cases in the same order.
    for (const Case& c : cases)
        sheet.cells.insert({row++, 1}, QString::fromUtf8(c.text));
    book.sheets.append(sheet);
    const QString file = dir.filePath(QStringLiteral("book.xlsx"));
    QString error;
    // Called without an application, so the file holds only the one sheet given here, not the
    // three of a new workbook.
    ASSERT_TRUE(XlsxSpreadsheet::write(book, file, &error)) << error.toStdString();

    const QList<xlsxreader::Sheet> sheets = xlsxreader::read(file, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(sheets.size(), 1);
    row = 1;
    for (const Case& c : cases) {
        const int r = row++;
        if (c.number) {
            EXPECT_EQ(sheets[0].kind(r, 1), QStringLiteral("n")) << c.text;
            EXPECT_DOUBLE_EQ(sheets[0].value(r, 1).toDouble(), c.value) << c.text;
            EXPECT_EQ(sheets[0].format(r, 1), QString::fromUtf8(c.format)) << c.text;
        } else {
            // "s" marks a text cell, "n" a number. The text must come back unchanged, the blank
            // before the 3 in " 3" included.
            EXPECT_EQ(sheets[0].kind(r, 1), QStringLiteral("s")) << c.text;
            EXPECT_EQ(sheets[0].value(r, 1).toString(), QString::fromUtf8(c.text)) << c.text;
        }
    }
}

TEST(XlsxSpreadsheet, AFolderThatCannotBeMadeMeansNoSpreadsheetProgram)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // "Export" is a file: no workbook can be kept there.
    const QString blocked = dir.filePath(QStringLiteral("Export"));
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    XlsxSpreadsheet backend(blocked);
    EXPECT_FALSE(backend.isAvailable());
    // The reason names the folder.
    EXPECT_EQ(backend.unavailableReason(), QStringLiteral("无法创建文件夹：%1").arg(QDir::toNativeSeparators(blocked)));
    SpreadsheetApplication app(nullptr, &backend);
    EXPECT_EQ(app.workbooks(), nullptr);
    // The application hands on the back end's reason, so a caller that got no workbooks can tell
    // why.
    EXPECT_EQ(app.unavailableReason(), backend.unavailableReason());

    // Neither "new" nor "Export" exists yet: both levels must be there once isAvailable has
    // answered.
    XlsxSpreadsheet fresh(dir.filePath(QStringLiteral("new/Export")));
    EXPECT_TRUE(fresh.isAvailable());
    EXPECT_EQ(fresh.unavailableReason(), QString());
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("new/Export"))).isDir());
}
