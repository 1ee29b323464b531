#pragma once
#include "platform/Seam.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

// A small spreadsheet automation layer: an application object with a workbook collection,
// workbooks with numbered worksheets and cells addressed by row and column (both from 1),
// in the manner of an office program's automation objects. The cells are kept here; a
// back end (SpreadsheetBackend, below) decides what exists and shows finished workbooks:
// the program's back end writes an .xlsx file and opens it with the desktop's program,
// tests install one that records every step.
//
//     SpreadsheetApplication app;
//     app.setVisible(true);
//     SpreadsheetWorkbooks* books = app.workbooks();   // null: no spreadsheet program
//     books->add();
//     app.activeWorkbook()->worksheet(1)->cell(1, 1).setValue(QStringLiteral("名称"));
//     app.present();                                   // write and open
//
// A value is a text (QString) or a number (integers and reals); other kinds are stored
// as their text. GUI thread only.

// One automation step, as the back end is told of it.
struct SpreadsheetStep
{
    enum Kind {
        SetVisible,          // value: bool
        SetCaption,          // the application's caption; value: text
        QueryWorkbooks,      // value: whether there is a collection
        AddWorkbook,
        QueryActiveWorkbook,
        QueryWorksheet,      // sheet
        SetSheetCaption,     // sheet, value
        SetValue,            // sheet, row, column, value
        Present,
    };
    Kind kind = SetVisible;
    int sheet = 0;
    int row = 0;
    int column = 0;
    QVariant value;
};

// A workbook's contents as a back end shows them.
struct SpreadsheetSheetData
{
    QString caption;
    // (row, column) from 1 -> value.
    QMap<QPair<int, int>, QVariant> cells;
};

struct SpreadsheetWorkbookData
{
    QString title;   // the application's caption when it was shown
    QList<SpreadsheetSheetData> sheets;
};

// What showing a workbook came to.
struct SpreadsheetShown
{
    bool written = false;   // the workbook exists where the back end keeps it
    QString file;           // its file, when the back end writes one
    bool opened = false;    // a program was asked to open it and accepted
    QString error;          // why it was not written, for the user
};

// The back end of the layer (InstalledSeam: current(), install(), Scope). Without an
// installed one the program's back end is used: .xlsx files in "./Export/" opened through
// the URL opener (XlsxSpreadsheet.h).
class SpreadsheetBackend : public InstalledSeam<SpreadsheetBackend>
{
public:
    virtual ~SpreadsheetBackend();
    // False when this machine has no spreadsheet program to hand workbooks to: the
    // application then has no workbook collection.
    virtual bool isAvailable() = 0;
    // Why isAvailable() said no, for the user, when the back end knows (empty otherwise).
    virtual QString unavailableReason() const { return QString(); }
    // Every step of the automation, in order (the recording back end keeps them).
    virtual void noteStep(const SpreadsheetStep& step);
    // Shows a workbook as it now is.
    virtual SpreadsheetShown show(const SpreadsheetWorkbookData& workbook) = 0;

    // The installed back end, else the program's.
    static SpreadsheetBackend& inUse();
};

class SpreadsheetWorkbook;

// A cell handle: a worksheet, a row and a column. Handles of cells outside the sheet are
// invalid and ignore writes.
class SpreadsheetCell
{
public:
    SpreadsheetCell() = default;
    bool isValid() const { return m_book != nullptr; }
    void setValue(const QVariant& value);
    QVariant value() const;

private:
    friend class SpreadsheetWorksheet;
    SpreadsheetCell(SpreadsheetWorkbook* book, int sheet, int row, int column)
        : m_book(book), m_sheet(sheet), m_row(row), m_column(column)
    {
    }
    SpreadsheetWorkbook* m_book = nullptr;
    int m_sheet = 0;
    int m_row = 0;
    int m_column = 0;
};

class SpreadsheetWorksheet
{
public:
    // The largest row and column a sheet has (as the .xlsx format allows).
    static constexpr int kMaxRow = 1048576;
    static constexpr int kMaxColumn = 16384;

    void setCaption(const QString& caption);
    QString caption() const;
    // The cell at a row and a column from 1; invalid outside the sheet.
    SpreadsheetCell cell(int row, int column);
    int number() const { return m_number; }

private:
    friend class SpreadsheetWorkbook;
    SpreadsheetWorksheet(SpreadsheetWorkbook* book, int number) : m_book(book), m_number(number) {}
    SpreadsheetWorkbook* m_book;
    int m_number;
};

class SpreadsheetApplication;

class SpreadsheetWorkbook
{
public:
    // A new workbook has three empty sheets named "Sheet1" to "Sheet3", as an office
    // program makes them.
    static constexpr int kNewSheets = 3;

    // Worksheet n from 1; null when there is no such sheet.
    SpreadsheetWorksheet* worksheet(int n);
    int worksheetCount() const { return int(m_sheets.size()); }
    const SpreadsheetWorkbookData& data() const { return m_data; }

private:
    friend class SpreadsheetWorkbooks;
    friend class SpreadsheetWorksheet;
    friend class SpreadsheetCell;
    explicit SpreadsheetWorkbook(SpreadsheetApplication* application);
    void note(const SpreadsheetStep& step);

    SpreadsheetApplication* m_application;
    SpreadsheetWorkbookData m_data;
    std::vector<std::unique_ptr<SpreadsheetWorksheet>> m_sheets;
};

class SpreadsheetWorkbooks
{
public:
    // Adds a new workbook, which becomes the active one.
    SpreadsheetWorkbook* add();
    int count() const { return int(m_books.size()); }
    SpreadsheetWorkbook* at(int i) const;

private:
    friend class SpreadsheetApplication;
    explicit SpreadsheetWorkbooks(SpreadsheetApplication* application) : m_application(application) {}
    SpreadsheetApplication* m_application;
    std::vector<std::unique_ptr<SpreadsheetWorkbook>> m_books;
};

// The application object. It may be owned by a QObject (the quotation dialog keeps every
// one it makes); it holds its workbooks until it goes.
class SpreadsheetApplication : public QObject
{
public:
    // Uses `backend` (not owned; null: SpreadsheetBackend::inUse() at construction).
    explicit SpreadsheetApplication(QObject* owner = nullptr, SpreadsheetBackend* backend = nullptr);
    ~SpreadsheetApplication() override;

    void setVisible(bool visible);
    bool isVisible() const { return m_visible; }
    void setCaption(const QString& caption);
    QString caption() const { return m_caption; }

    // The workbook collection; null when the back end has no spreadsheet program.
    SpreadsheetWorkbooks* workbooks();
    // Why workbooks() is null, for the user, when the back end knows.
    QString unavailableReason() const { return m_backend ? m_backend->unavailableReason() : QString(); }
    // The workbook added last; null before the first.
    SpreadsheetWorkbook* activeWorkbook();

    // Shows the active workbook as it now is (a file back end writes and opens it). A
    // visible application shows nothing before this is called, because a file cannot follow
    // cell writes as they come. Without an active workbook: nothing is written.
    SpreadsheetShown present();

private:
    friend class SpreadsheetWorkbook;
    friend class SpreadsheetWorkbooks;
    void note(const SpreadsheetStep& step);

    SpreadsheetBackend* m_backend;
    bool m_visible = false;
    QString m_caption;
    std::unique_ptr<SpreadsheetWorkbooks> m_workbooks;
    bool m_checked = false;
};
