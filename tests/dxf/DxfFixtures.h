#pragma once
#include "dxf/DXFDocument.h"
#include "dxf/DXFMeta.h"
#include "dxf/DXFReader.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace dxftest {

inline std::string fileText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::string();
    return f.readAll().toStdString();
}

inline std::string fixture(const char* name)
{
    return fileText(testpaths::testData(QStringLiteral("dxf/") + QLatin1String(name)));
}

inline std::vector<std::string> typeNames(DXFDocument& doc)
{
    std::vector<std::string> names;
    for (const auto& e : doc.getEntities())
        names.push_back(e->getTypeName());
    return names;
}

// Reads bytes into the document with standard output (the reader's dumps) swallowed.
inline bool readQuietly(DXFReader& reader, const std::string& bytes)
{
    std::fflush(stdout);
    ::testing::internal::CaptureStdout();
    const bool ok = reader.readData(bytes);
    std::fflush(stdout);
    ::testing::internal::GetCapturedStdout();
    return ok;
}

// Line endings turned into CR LF.
inline std::string withCrLf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// One-based number of the line that starts at the byte offset.
inline int lineNumberAt(const std::string& text, std::size_t offset)
{
    int line = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i)
        line += text[i] == '\n';
    return line;
}

// Byte offset of the n-th (0-based) occurrence of a whole line, or npos.
inline std::size_t lineOffset(const std::string& text, const std::string& line, int occurrence = 0)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find('\n', pos);
        const std::size_t len = (end == std::string::npos ? text.size() : end) - pos;
        if (text.compare(pos, len, line) == 0 && occurrence-- == 0)
            return pos;
        if (end == std::string::npos)
            break;
        pos = end + 1;
    }
    return std::string::npos;
}

} // namespace dxftest
