#pragma once
#include "platform/Spreadsheet.h"

#include <QStringList>

// The program's spreadsheet back end: each shown workbook becomes an .xlsx file (written
// with libxlsxwriter) in its folder, named after the application's caption and the time
// ("报价清单 20261214-201500.xlsx", "-2", "-3"... when that name is taken), which the
// desktop's program for the file then opens (UrlOpener). Numbers are written as numbers, and
// so is a text that a person typing it into a cell would have made a number ("2016.00",
// "2"), shown as typed (format "0.00", "0"); other texts as texts ("34 (块)", "007"). The
// sheets keep their captions (made valid sheet names where they are not).
//
// There is no spreadsheet program (isAvailable() false) when the folder cannot be made
// or written to; unavailableReason() then says which.
class XlsxSpreadsheet : public SpreadsheetBackend
{
public:
    explicit XlsxSpreadsheet(const QString& folder) : m_folder(folder) {}

    bool isAvailable() override;
    QString unavailableReason() const override { return m_unavailable; }
    SpreadsheetShown show(const SpreadsheetWorkbookData& workbook) override;

    // Writes a workbook into `path`; false with a reason when the file could not be made.
    static bool write(const SpreadsheetWorkbookData& workbook, const QString& path, QString* error);
    // A sheet name the format accepts: at most 31 characters, none of []:*?/\ , not empty and
    // not already in `taken` (compared without case); `number` names a sheet that needs one.
    static QString sheetName(const QString& caption, int number, const QStringList& taken);

    // A text that a spreadsheet program reads as a number when it is typed into a cell:
    // its value and the decimals it shows.
    struct TypedNumber
    {
        bool isNumber = false;
        double value = 0.0;
        int decimals = 0;
    };
    static TypedNumber numberTyped(const QString& text);

private:
    QString freeFileName(const QString& title) const;

    QString m_folder;
    QString m_unavailable;   // why the last isAvailable() said no
};
