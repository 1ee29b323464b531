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
    SpreadsheetApplication app(nullptr, &backend);
    app.setVisible(true);
    app.setCaption(QStringLiteral("报价清单"));
    ASSERT_NE(app.workbooks(), nullptr);
    app.workbooks()->add();
    SpreadsheetWorksheet* sheet = app.activeWorkbook()->worksheet(2);
    ASSERT_NE(sheet, nullptr);
    sheet->setCaption(QStringLiteral("家具清单"));
    sheet->cell(3, 4).setValue(7);
    app.present();

    using K = SpreadsheetStep;
    EXPECT_EQ(kinds(backend.steps),
              (QList<SpreadsheetStep::Kind>{K::SetVisible, K::SetCaption, K::QueryWorkbooks, K::QueryWorkbooks,
                                             K::AddWorkbook, K::QueryActiveWorkbook, K::QueryWorksheet,
                                             K::SetSheetCaption, K::SetValue, K::Present}));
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
    for (const Case c : {Case{0, 1, false}, Case{1, 0, false}, Case{1, 1, true},
                         Case{SpreadsheetWorksheet::kMaxRow, SpreadsheetWorksheet::kMaxColumn, true},
                         Case{SpreadsheetWorksheet::kMaxRow + 1, 1, false},
                         Case{1, SpreadsheetWorksheet::kMaxColumn + 1, false}}) {
        SpreadsheetCell cell = sheet->cell(c.row, c.column);
        EXPECT_EQ(cell.isValid(), c.valid) << c.row << "," << c.column;
        cell.setValue(QStringLiteral("x"));
    }
    // Only the two valid cells were written.
    EXPECT_EQ(backend.valueSteps().size(), 2);
    EXPECT_EQ(book->data().sheets[0].cells.size(), 2);
}

TEST(Spreadsheet, CellsHoldTextsAndNumbersOnly)
{
    RecordingSpreadsheet backend;
    SpreadsheetApplication app(nullptr, &backend);
    SpreadsheetWorksheet* sheet = app.workbooks()->add()->worksheet(1);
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
    UrlOpener::Scope useOpener(&opener);

    SpreadsheetApplication app(nullptr, &backend);
    app.setCaption(QStringLiteral("报价清单"));
    SpreadsheetWorkbook* book = app.workbooks()->add();
    SpreadsheetWorksheet* one = book->worksheet(1);
    one->setCaption(QStringLiteral("材料清单"));
    one->cell(1, 1).setValue(QStringLiteral("名称"));
    one->cell(2, 1).setValue(QStringLiteral("12.50"));
    one->cell(2, 2).setValue(3);
    one->cell(40, 13).setValue(0.25);
    book->worksheet(2)->setCaption(QStringLiteral("家具清单"));
    const SpreadsheetShown shown = app.present();

    ASSERT_TRUE(shown.written) << shown.error.toStdString();
    EXPECT_TRUE(QFileInfo(shown.file).isFile());
    EXPECT_EQ(QFileInfo(shown.file).absolutePath(), QFileInfo(folder).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(shown.file).fileName().startsWith(QStringLiteral("报价清单 ")));
    EXPECT_TRUE(shown.file.endsWith(QStringLiteral(".xlsx")));
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.first(), QUrl::fromLocalFile(shown.file));
    EXPECT_TRUE(opener.opened.first().isLocalFile());
    EXPECT_TRUE(shown.opened);

    QString error;
    const QList<xlsxreader::Sheet> sheets = xlsxreader::read(shown.file, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(sheets.size(), 3);
    EXPECT_EQ(sheets[0].name, QStringLiteral("材料清单"));
    EXPECT_EQ(sheets[1].name, QStringLiteral("家具清单"));
    EXPECT_EQ(sheets[2].name, QStringLiteral("Sheet3"));
    EXPECT_EQ(sheets[0].value(1, 1), QVariant(QStringLiteral("名称")));
    // A text that looks like a number stays text; numbers are numbers.
    EXPECT_EQ(sheets[0].kind(2, 1), QStringLiteral("s"));
    EXPECT_EQ(sheets[0].value(2, 1).toString(), QStringLiteral("12.50"));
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
    EXPECT_FALSE(second.opened);
    EXPECT_TRUE(QFileInfo(shown.file).isFile());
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
    SpreadsheetApplication app(nullptr, &backend);
    EXPECT_EQ(app.workbooks(), nullptr);

    XlsxSpreadsheet fresh(dir.filePath(QStringLiteral("new/Export")));
    EXPECT_TRUE(fresh.isAvailable());
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("new/Export"))).isDir());
}
