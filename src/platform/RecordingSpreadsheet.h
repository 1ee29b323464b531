#pragma once
#include "platform/Spreadsheet.h"

// A spreadsheet back end for tests: it keeps every automation step and every shown
// workbook, answers isAvailable() with `available` and writes nothing.
class RecordingSpreadsheet : public SpreadsheetBackend
{
public:
    bool isAvailable() override { return available; }
    void noteStep(const SpreadsheetStep& step) override { steps.append(step); }
    SpreadsheetShown show(const SpreadsheetWorkbookData& workbook) override
    {
        shownWorkbooks.append(workbook);
        SpreadsheetShown shown;
        shown.written = true;
        shown.opened = true;
        return shown;
    }

    // The cell writes, in order.
    QList<SpreadsheetStep> valueSteps() const
    {
        QList<SpreadsheetStep> values;
        for (const SpreadsheetStep& step : steps) {
            if (step.kind == SpreadsheetStep::SetValue)
                values.append(step);
        }
        return values;
    }

    bool available = true;
    QList<SpreadsheetStep> steps;
    QList<SpreadsheetWorkbookData> shownWorkbooks;
};
