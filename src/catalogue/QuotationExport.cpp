/*
 * Turns two lists of records into a two-sheet workbook and reports how far it got. run() builds
 * one QuotationReport for each bill, lets writeSheet fill the sheets cell by cell, and calls
 * present() only after both succeeded. All texts, prices and column choices come from the report;
 * only the cell positions are decided here.
 */
#include "catalogue/QuotationExport.h"

bool QuotationExport::writeSheet(SpreadsheetApplication& application, int number, const QuotationReport& report)
{
    SpreadsheetWorkbook* book = application.activeWorkbook();
    SpreadsheetWorksheet* sheet = book ? book->worksheet(number) : nullptr;
    if (!sheet)
        return false;
    sheet->setCaption(QuotationReport::billTitle(report.bill()));

    const QList<QuotationReport::Field> columns = QuotationReport::sheetColumns(report.bill(), report.pricing());
    for (int c = 0; c < columns.size(); ++c)
        sheet->cell(1, c + 1).setValue(QuotationReport::header(columns.at(c)));

    int row = 2;
    for (int r = 0; r < report.rowCount(); ++r, ++row) {
        for (int c = 0; c < columns.size(); ++c)
            sheet->cell(row, c + 1).setValue(report.sheetValue(r, columns.at(c)));
    }
    // The loop leaves row at the first free line: three records fill rows 2 to 4 and the totals go
    // to row 5. An empty bill keeps just its header.
    if (report.rowCount() > 0) {
        const int last = int(columns.size());
        sheet->cell(row, last - 1).setValue(QuotationReport::totalsLabel());
        sheet->cell(row, last).setValue(QuotationReport::money(report.grandTotal()));
    }
    return true;
}

QuotationExport::Outcome QuotationExport::run(SpreadsheetApplication& application, QuotationPricing pricing,
                                              const QList<MaterialInfo>& materials,
                                              const QList<MaterialInfo>& furniture)
{
    // Starts out as Failed, so the early return after a failed sheet needs no result of its own.
    Outcome outcome;
    application.setVisible(true);
    application.setCaption(QuotationReport::title());
    SpreadsheetWorkbooks* books = application.workbooks();
    if (!books) {
        outcome.result = Result::NoSpreadsheet;
        outcome.shown.error = application.unavailableReason();
        return outcome;
    }
    books->add();
    const QuotationReport materialReport(QuotationReport::Bill::Materials, materials, pricing);
    const QuotationReport furnitureReport(QuotationReport::Bill::Furniture, furniture, pricing);
    // The second sheet is not tried when the first fails, and the workbook is then never
    // presented.
    if (!writeSheet(application, 1, materialReport) || !writeSheet(application, 2, furnitureReport))
        return outcome;

    outcome.shown = application.present();
    if (!outcome.shown.written)
        outcome.result = Result::Failed;
    else
        outcome.result = outcome.shown.opened ? Result::Shown : Result::NotOpened;
    return outcome;
}
