/*
 * Turns workbook data into an .xlsx file under an unused name and asks the desktop to open it.
 * show() checks the folder, which also creates it, then picks a name, writes the file and opens
 * it; a failure of the folder or the file ends the run with an error text. While writing, captions
 * pass through sheetName() together with the names given so far, and cell texts pass through
 * numberTyped() to decide between number and text.
 */
#include "platform/XlsxSpreadsheet.h"

#include "platform/UrlOpener.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <xlsxwriter.h>

#include <cmath>
#include <map>

// Filters the caption first and tests for duplicates last, so the comparison sees the name as it
// would be stored. For example "[A]:B" becomes "AB".
QString XlsxSpreadsheet::sheetName(const QString& caption, int number, const QStringList& taken)
{
    QString name;
    for (const QChar c : caption) {
        if (QStringLiteral("[]:*?/\\").contains(c) || c.category() == QChar::Other_Control)
            continue;
        name.append(c);
    }
    // The cut comes before the apostrophes are stripped, since cutting can leave one at the end.
    name = name.trimmed().left(31);
    // A leading or trailing apostrophe is not allowed either.
    while (name.startsWith(QLatin1Char('\'')))
        name.remove(0, 1);
    while (name.endsWith(QLatin1Char('\'')))
        name.chop(1);
    auto isTaken = [&taken](const QString& candidate) {
        for (const QString& t : taken) {
            if (t.compare(candidate, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    // A repeated caption is replaced, not extended: a second "报价" on sheet 2 becomes "Sheet2".
    if (name.isEmpty() || isTaken(name))
        name = QStringLiteral("Sheet%1").arg(number);
    // The fallback can clash too: if sheet 1 is captioned "Sheet2" and sheet 2 has no caption,
    // sheet 2 becomes "Sheet2-2".
    for (int extra = 2; isTaken(name); ++extra)
        name = QStringLiteral("Sheet%1-%2").arg(number).arg(extra);
    return name;
}

// Returns the default TypedNumber, with isNumber false, for a text that must stay a text.
// "2016.00" gives value 2016 with 2 decimals, while "007", "+5", ".5" and "5." do not match.
XlsxSpreadsheet::TypedNumber XlsxSpreadsheet::numberTyped(const QString& text)
{
    // A plain decimal number as a person types it: no leading zeros (a code such as "007"
    // stays a text), no signs but a leading minus, no exponent or grouping, and no more
    // digits than a double holds exactly.
    static const QRegularExpression plain(QStringLiteral("\\A-?(0|[1-9][0-9]*)(\\.([0-9]+))?\\z"));
    const QRegularExpressionMatch match = plain.match(text);
    TypedNumber typed;
    if (!match.hasMatch())
        return typed;
    // Group 1 leaves out the minus and group 3 the point, so the sizes below count digits only.
    const QString integral = match.captured(1);
    const QString fraction = match.captured(3);
    // "123456789012.345" has 12 + 3 = 15 digits and passes; one more digit keeps it a text.
    if (integral.size() + fraction.size() > 15)
        return typed;
    bool ok = false;
    const double value = text.toDouble(&ok);
    // "-0" and "-0.00" would read back without their minus.
    if (!ok || (value == 0.0 && text.startsWith(QLatin1Char('-'))))
        return typed;
    typed.isNumber = true;
    typed.value = value;
    typed.decimals = int(fraction.size());
    return typed;
}

// The error pointer must not be null; it is written only on failure.
bool XlsxSpreadsheet::write(const SpreadsheetWorkbookData& workbook, const QString& path, QString* error)
{
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* book = workbook_new(file.constData());
    if (!book) {
        *error = QStringLiteral("无法创建文件 %1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    // Must outlive the call that sets the properties, which only borrow its pointer.
    const QByteArray title = workbook.title.toUtf8();
    lxw_doc_properties properties = {};
    properties.title = const_cast<char*>(title.constData());
    workbook_set_properties(book, &properties);

    // One number format per count of decimals, shown as typed: "0", "0.0", "0.00"...
    std::map<int, lxw_format*> numberFormats;
    // Reuses one format per decimal count instead of adding one for each cell. The formats belong
    // to the workbook and go away when it is closed.
    auto numberFormat = [&](int decimals) {
        auto found = numberFormats.find(decimals);
        if (found != numberFormats.end())
            return found->second;
        lxw_format* format = workbook_add_format(book);
        const QByteArray pattern =
            decimals > 0 ? QByteArray("0.") + QByteArray(decimals, '0') : QByteArray("0");
        format_set_num_format(format, pattern.constData());
        numberFormats.emplace(decimals, format);
        return format;
    };

    QStringList names;
    for (int s = 0; s < workbook.sheets.size(); ++s) {
        const SpreadsheetSheetData& sheet = workbook.sheets.at(s);
        const QString name = sheetName(sheet.caption, s + 1, names);
        names.append(name);
        lxw_worksheet* worksheet = workbook_add_worksheet(book, name.toUtf8().constData());
        if (!worksheet)
            continue;
        for (auto it = sheet.cells.constBegin(); it != sheet.cells.constEnd(); ++it) {
            // Cell keys are (row, column) counted from 1 and the library counts from 0, so key (1,
            // 1) is row 0, column 0. A key below 1 would wrap around in the unsigned types.
            const lxw_row_t row = lxw_row_t(it.key().first - 1);
            const lxw_col_t column = lxw_col_t(it.key().second - 1);
            const QVariant& value = it.value();
            if (value.typeId() == QMetaType::QString) {
                const QString text = value.toString();
                if (text.isEmpty())
                    continue;
                // What the spreadsheet program makes of the text typed into the cell: a
                // number stays a number (so that a column sums), shown as it was typed.
                const TypedNumber typed = numberTyped(text);
                if (typed.isNumber) {
                    worksheet_write_number(worksheet, row, column, typed.value, numberFormat(typed.decimals));
                    continue;
                }
                worksheet_write_string(worksheet, row, column, text.toUtf8().constData(), nullptr);
            } else {
                const double number = value.toDouble();
                // The format has no number for NaN or infinity, so these are written as text.
                if (std::isfinite(number))
                    worksheet_write_number(worksheet, row, column, number, nullptr);
                else
                    worksheet_write_string(worksheet, row, column, value.toString().toUtf8().constData(), nullptr);
            }
        }
    }
    // The file is put together only here, so disk errors show up at this point. Closing also frees
    // the workbook, even on failure, so neither book nor its formats may be used afterwards.
    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR) {
        *error = QStringLiteral("无法写入文件 %1（%2）")
                     .arg(QDir::toNativeSeparators(path), QString::fromUtf8(lxw_strerror(closed)));
        // Keeps a partly written file from staying behind under the final name.
        QFile::remove(path);
        return false;
    }
    return true;
}

bool XlsxSpreadsheet::isAvailable()
{
    // Cleared first so that a reason from an earlier check does not outlast a successful one.
    m_unavailable.clear();
    const QString shown = QDir::toNativeSeparators(QFileInfo(m_folder).absoluteFilePath());
    if (!QDir().mkpath(m_folder)) {
        m_unavailable = QStringLiteral("无法创建文件夹：%1").arg(shown);
        return false;
    }
    // Built after mkpath() so that it describes the folder just made.
    const QFileInfo folder(m_folder);
    if (!folder.isDir() || !folder.isWritable()) {
        m_unavailable = QStringLiteral("没有写入文件夹的权限：%1").arg(shown);
        return false;
    }
    return true;
}

// Drops characters that Windows forbids in file names, then adds the time.
QString XlsxSpreadsheet::freeFileName(const QString& title) const
{
    QString stem;
    for (const QChar c : title) {
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.category() == QChar::Other_Control)
            continue;
        stem.append(c);
    }
    stem = stem.trimmed();
    if (stem.isEmpty())
        stem = QStringLiteral("Workbook");
    stem += QLatin1Char(' ') + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    const QDir folder(m_folder);
    QString name = stem + QStringLiteral(".xlsx");
    // The time stops at seconds, so a second workbook of the same title within one second gets
    // "-2".
    for (int n = 2; folder.exists(name); ++n)
        name = QStringLiteral("%1-%2.xlsx").arg(stem).arg(n);
    return folder.absoluteFilePath(name);
}

SpreadsheetShown XlsxSpreadsheet::show(const SpreadsheetWorkbookData& workbook)
{
    SpreadsheetShown shown;
    if (!isAvailable()) {
        shown.error = QStringLiteral("无法写入文件夹 %1").arg(QDir::toNativeSeparators(m_folder));
        return shown;
    }
    const QString path = QDir::cleanPath(freeFileName(workbook.title));
    if (!write(workbook, path, &shown.error))
        return shown;
    // Set before opening: when no program opens the file, it still exists and the result says so.
    shown.written = true;
    shown.file = path;
    shown.opened = UrlOpener::open(QUrl::fromLocalFile(path));
    return shown;
}
