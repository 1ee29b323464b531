/*
 * Loads a workbook in a Python child process and turns the JSON it prints into Sheet and Cell
 * values. read() does the whole job and blocks until the child ends, then tests query the returned
 * sheets with the lookups on Sheet. Those scan the cell list from the start, which suits small
 * test workbooks.
 */
#pragma once
#include "support/ChildProcess.h"

// Reads an .xlsx file back with an independent reader (python3-openpyxl), so tests see a
// written workbook as an office program would: sheet names, cell values and cell kinds
// ("s" text, "n" number) and the number format each is shown with.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariant>

namespace xlsxreader {

// Rows and columns count from 1, as in openpyxl, so 0 marks a cell that was not filled in.
struct Cell
{
    int row = 0;
    int column = 0;
    QString kind;
    QVariant value;
    QString format;
};

struct Sheet
{
    QString name;
    QList<Cell> cells;

    // The pointer leads into cells, so it holds only while the sheet lives and its list is
    // unchanged. An empty cell is not listed and gives nullptr.
    const Cell* find(int row, int column) const
    {
        for (const Cell& c : cells) {
            if (c.row == row && c.column == column)
                return &c;
        }
        return nullptr;
    }
    QVariant value(int row, int column) const
    {
        const Cell* c = find(row, column);
        return c ? c->value : QVariant();
    }
    QString kind(int row, int column) const
    {
        const Cell* c = find(row, column);
        return c ? c->kind : QString();
    }
    QString format(int row, int column) const
    {
        const Cell* c = find(row, column);
        return c ? c->format : QString();
    }
    // Gives 0 for a sheet without values; cells that carry only formatting do not count.
    int lastRow() const
    {
        int last = 0;
        for (const Cell& c : cells)
            last = qMax(last, c.row);
        return last;
    }
    int lastColumn() const
    {
        int last = 0;
        for (const Cell& c : cells)
            last = qMax(last, c.column);
        return last;
    }
};

// The Debian interpreter, which has python3-openpyxl (scripts/install-deps.sh).
inline QString python()
{
    return QStringLiteral("/usr/bin/python3");
}

// error must not be null. It is written on failure, together with an empty result, and left
// untouched on success.
inline QList<Sheet> read(const QString& path, QString* error)
{
    // The script loads without data_only, so a formula comes back as its text rather than its
    // result.
    static const char* const script = R"(
import json, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
out = []
for sheet in book.worksheets:
    cells = []
    for row in sheet.iter_rows():
        for c in row:
            if c.value is None:
                continue
            cells.append([c.row, c.column, c.data_type, c.value, c.number_format])
    out.append({"name": sheet.title, "cells": cells})
sys.stdout.write(json.dumps(out, ensure_ascii=False))
)";
    ChildProcess process;
    if (!process.start(python(), {QStringLiteral("-c"), QString::fromUtf8(script), path})) {
        *error = QStringLiteral("openpyxl could not run: ") + process.errorString();
        return {};
    }
    // A Python exception ends the script with a non-zero exit code, and its traceback on stderr
    // becomes the error text.
    if (!process.waitForFinished(60000) || process.exitStatus() != ChildProcess::NormalExit || process.exitCode() != 0) {
        *error = QStringLiteral("openpyxl could not read %1: %2")
                     .arg(path, QString::fromUtf8(process.readAllStandardError()));
        return {};
    }
    QList<Sheet> sheets;
    const QJsonArray array = QJsonDocument::fromJson(process.readAllStandardOutput()).array();
    for (const QJsonValue& s : array) {
        Sheet sheet;
        sheet.name = s.toObject().value(QStringLiteral("name")).toString();
        for (const QJsonValue& c : s.toObject().value(QStringLiteral("cells")).toArray()) {
            const QJsonArray a = c.toArray();
            // The five entries follow both the script's append order and the field order of Cell;
            // change all three together.
            sheet.cells.append({a.at(0).toInt(), a.at(1).toInt(), a.at(2).toString(), a.at(3).toVariant(),
                                a.at(4).toString()});
        }
        sheets.append(sheet);
    }
    return sheets;
}

} // namespace xlsxreader
