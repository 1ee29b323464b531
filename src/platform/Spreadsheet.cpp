/*
 * Keeps workbooks in memory as plain data and tells a back end about the automation steps as they
 * happen. Cells and worksheets are thin handles that write into their workbook's data by sheet
 * number; the steps they cause pass through the workbook to the application, which hands them to
 * the back end. The collection exists only after workbooks() has been called and the back end was
 * available, so that call has to come before activeWorkbook() or present() can find anything.
 * Presenting gives the back end a copy of the newest workbook.
 */
#include "platform/Spreadsheet.h"

#include "platform/XlsxSpreadsheet.h"

namespace {

// Only texts and numbers reach a cell.
QVariant cellValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QString:
        return value;
    default:
        // A bool true, for example, is stored as the text "true", and an invalid variant becomes
        // an empty text, so the cell still gets an entry.
        return value.isValid() ? QVariant(value.toString()) : QVariant(QString());
    }
}

} // namespace

SpreadsheetBackend::~SpreadsheetBackend() = default;

void SpreadsheetBackend::noteStep(const SpreadsheetStep&) {}

SpreadsheetBackend& SpreadsheetBackend::inUse()
{
    if (SpreadsheetBackend* installed = current())
        return *installed;
    // Built on the first call that finds no installed back end, then kept until the program ends.
    static XlsxSpreadsheet program(QStringLiteral("./Export"));
    return program;
}

// ---- cells and sheets ----

void SpreadsheetCell::setValue(const QVariant& value)
{
    if (!m_book)
        return;
    const QVariant stored = cellValue(value);
    // Sheet numbers count from 1 and the list from 0, so sheet 3 is entry 2. Writing a cell again
    // replaces its value.
    m_book->m_data.sheets[m_sheet - 1].cells.insert(qMakePair(m_row, m_column), stored);
    SpreadsheetStep step;
    step.kind = SpreadsheetStep::SetValue;
    step.sheet = m_sheet;
    step.row = m_row;
    step.column = m_column;
    // The step carries the converted value, so a recording back end sees what the cell holds.
    step.value = stored;
    m_book->note(step);
}

QVariant SpreadsheetCell::value() const
{
    if (!m_book)
        return QVariant();
    // A cell that was never written gives an invalid QVariant, unlike one written with an empty
    // text.
    return m_book->m_data.sheets[m_sheet - 1].cells.value(qMakePair(m_row, m_column));
}

void SpreadsheetWorksheet::setCaption(const QString& caption)
{
    m_book->m_data.sheets[m_number - 1].caption = caption;
    SpreadsheetStep step;
    step.kind = SpreadsheetStep::SetSheetCaption;
    step.sheet = m_number;
    step.value = caption;
    m_book->note(step);
}

QString SpreadsheetWorksheet::caption() const
{
    return m_book->m_data.sheets[m_number - 1].caption;
}

SpreadsheetCell SpreadsheetWorksheet::cell(int row, int column)
{
    if (row < 1 || row > kMaxRow || column < 1 || column > kMaxColumn)
        return SpreadsheetCell();
    return SpreadsheetCell(m_book, m_number, row, column);
}

// ---- workbooks ----

SpreadsheetWorkbook::SpreadsheetWorkbook(SpreadsheetApplication* application) : m_application(application)
{
    for (int n = 1; n <= kNewSheets; ++n) {
        SpreadsheetSheetData sheet;
        sheet.caption = QStringLiteral("Sheet%1").arg(n);
        m_data.sheets.append(sheet);
        // Both lists grow together: worksheet n and its data sit at index n - 1, which the cell
        // and caption access relies on.
        m_sheets.push_back(std::unique_ptr<SpreadsheetWorksheet>(new SpreadsheetWorksheet(this, n)));
    }
}

SpreadsheetWorksheet* SpreadsheetWorkbook::worksheet(int n)
{
    SpreadsheetStep step;
    step.kind = SpreadsheetStep::QueryWorksheet;
    step.sheet = n;
    // Noted before the range check, so a request for a missing sheet is recorded too.
    note(step);
    if (n < 1 || n > int(m_sheets.size()))
        return nullptr;
    return m_sheets[size_t(n - 1)].get();
}

void SpreadsheetWorkbook::note(const SpreadsheetStep& step)
{
    m_application->note(step);
}

SpreadsheetWorkbook* SpreadsheetWorkbooks::add()
{
    // The books are held by pointer, so those handed out earlier stay valid when the vector grows.
    m_books.push_back(std::unique_ptr<SpreadsheetWorkbook>(new SpreadsheetWorkbook(m_application)));
    SpreadsheetStep step;
    step.kind = SpreadsheetStep::AddWorkbook;
    m_application->note(step);
    return m_books.back().get();
}

SpreadsheetWorkbook* SpreadsheetWorkbooks::at(int i) const
{
    if (i < 0 || i >= int(m_books.size()))
        return nullptr;
    return m_books[size_t(i)].get();
}

// ---- the application ----

SpreadsheetApplication::SpreadsheetApplication(QObject* owner, SpreadsheetBackend* backend)
    : QObject(owner), m_backend(backend ? backend : &SpreadsheetBackend::inUse())
{
}

SpreadsheetApplication::~SpreadsheetApplication() = default;

void SpreadsheetApplication::note(const SpreadsheetStep& step)
{
    m_backend->noteStep(step);
}

void SpreadsheetApplication::setVisible(bool visible)
{
    m_visible = visible;
    SpreadsheetStep step;
    step.kind = SpreadsheetStep::SetVisible;
    step.value = visible;
    note(step);
}

void SpreadsheetApplication::setCaption(const QString& caption)
{
    m_caption = caption;
    SpreadsheetStep step;
    step.kind = SpreadsheetStep::SetCaption;
    step.value = caption;
    note(step);
}

SpreadsheetWorkbooks* SpreadsheetApplication::workbooks()
{
    // Whether a program is there is asked once, as an automation object is made once.
    if (!m_checked) {
        // Set before asking, so a refusal is final for this application: later calls return null
        // without asking again.
        m_checked = true;
        if (m_backend->isAvailable())
            m_workbooks.reset(new SpreadsheetWorkbooks(this));
    }
    SpreadsheetStep step;
    step.kind = SpreadsheetStep::QueryWorkbooks;
    step.value = m_workbooks != nullptr;
    note(step);
    return m_workbooks.get();
}

SpreadsheetWorkbook* SpreadsheetApplication::activeWorkbook()
{
    SpreadsheetStep step;
    step.kind = SpreadsheetStep::QueryActiveWorkbook;
    note(step);
    if (!m_workbooks || m_workbooks->count() == 0)
        return nullptr;
    return m_workbooks->at(m_workbooks->count() - 1);
}

SpreadsheetShown SpreadsheetApplication::present()
{
    SpreadsheetStep step;
    step.kind = SpreadsheetStep::Present;
    note(step);
    if (!m_workbooks || m_workbooks->count() == 0)
        return SpreadsheetShown();
    SpreadsheetWorkbookData data = m_workbooks->at(m_workbooks->count() - 1)->data();
    // The title goes into the local copy; the workbook's own data stays unchanged.
    data.title = m_caption;
    return m_backend->show(data);
}
