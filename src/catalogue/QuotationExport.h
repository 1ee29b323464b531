#pragma once
#include "catalogue/QuotationReport.h"
#include "platform/Spreadsheet.h"

// Writes the quotation's two bills into a new workbook of a spreadsheet application: the
// materials into sheet 1 ("材料清单"), the furniture into sheet 2 ("家具清单"), each as a
// header row, a row per named record from row 2 and a totals row ("价格统计" and the grand
// total in the last two columns). Counts of furniture are numbers, every other cell is text.
// Then the application shows the workbook (the program's back end writes and opens a file).
struct QuotationExport
{
    enum class Result {
        Shown,           // written and opened
        NotOpened,       // written, but no program would open it (`shown.file` says where)
        NoSpreadsheet,   // no spreadsheet program: nothing written (`shown.error` says why, when known)
        Failed,          // a sheet was missing or the workbook could not be written
    };
    struct Outcome
    {
        Result result = Result::Failed;
        SpreadsheetShown shown;
    };

    static Outcome run(SpreadsheetApplication& application, QuotationPricing pricing,
                       const QList<MaterialInfo>& materials, const QList<MaterialInfo>& furniture);
    // One sheet; false when the workbook has no such sheet.
    static bool writeSheet(SpreadsheetApplication& application, int number, const QuotationReport& report);
};
