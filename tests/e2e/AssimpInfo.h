/*
 * Runs the tool on one file, then turns the text it prints into a verdict and four counts that a
 * test can compare.
 */
#pragma once
// What an independent reader (assimp's command line tool, Debian assimp-utils) makes of a
// model file: "assimp info" must import it (with its validation) and its counts.
#include "support/ChildProcess.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>

struct AssimpInfo
{
    // Stays false on each early return, where `output` holds the reason and the counts keep -1, so
    // a count means something only once `ok` has been checked.
    bool ok = false;
    QString output;
    int meshes = -1;
    int materials = -1;
    int vertices = -1;
    int faces = -1;

    static AssimpInfo of(const QString& file)
    {
        AssimpInfo info;
        const QString program = QStandardPaths::findExecutable(QStringLiteral("assimp"));
        if (program.isEmpty()) {
            info.output = QStringLiteral("assimp not found (package assimp-utils)");
            return info;
        }
        ChildProcess p;
        // Error text lands in `output` too, so a test that prints it shows why an import failed.
        p.mergeErrorIntoOutput();
        if (!p.start(program, {QStringLiteral("info"), file})) {
            info.output = QStringLiteral("assimp did not start: ") + p.errorString();
            return info;
        }
        if (!p.waitForFinished(120000)) {
            info.output = QStringLiteral("assimp did not finish");
            return info;
        }
        info.output = QString::fromLocal8Bit(p.readAllStandardOutput());
        // A clean exit is not enough: the success line must also appear exactly, run of spaces
        // included.
        info.ok = p.exitStatus() == ChildProcess::NormalExit && p.exitCode() == 0
            && info.output.contains(QStringLiteral("Importing file ...                   OK"));
        info.meshes = number(info.output, "Meshes");
        info.materials = number(info.output, "Materials");
        info.vertices = number(info.output, "Vertices");
        info.faces = number(info.output, "Faces");
        return info;
    }

private:
    static int number(const QString& text, const char* label)
    {
        // With the multiline option `^` matches at each line's start, so "Meshes:   12" gives 12,
        // while a label further along a line is passed over and gives -1.
        const QRegularExpression re(QStringLiteral("^%1:\\s+(\\d+)").arg(QLatin1String(label)),
                                    QRegularExpression::MultilineOption);
        const QRegularExpressionMatch m = re.match(text);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }
};
