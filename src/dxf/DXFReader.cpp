#include "dxf/DXFReader.h"

#include "dxf/DXFArc.h"
#include "dxf/DXFCircle.h"
#include "dxf/DXFDocument.h"
#include "dxf/DXFLine.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>
#include <QtGlobal>

#include <algorithm>
#include <iostream>
#include <limits>
#include <memory>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("DXFReader", text); }

// Binary DXF files start with this sentinel.
const char kBinarySentinel[] = "AutoCAD Binary DXF";

// A line's text as a message may quote it: UTF-8 whose every character prints, at most
// kShownCharacters of them and "…" when there is more (`cut`: the bytes are only the line's
// start). Empty for anything else (a binary file's bytes, control characters, invalid UTF-8),
// which a message must not quote.
constexpr int kShownCharacters = 40;

QString shownText(const std::string& bytes, bool cut)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (decoder.hasError() || text.isEmpty())
        return QString();
    QString shown;
    int characters = 0;
    for (qsizetype i = 0; i < text.size();) {
        // A character beyond the first 65,536 is a pair of UTF-16 units.
        const qsizetype width = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const char32_t c = width == 2 ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : text.at(i).unicode();
        if (!QChar::isPrint(c))
            return QString();
        if (characters++ < kShownCharacters)
            shown += text.mid(i, width);
        else
            cut = true;
        i += width;
    }
    return cut ? shown + QStringLiteral("…") : shown;
}

} // namespace

DXFReader::DXFReader(DXFDocument* document)
    : m_document(document ? document : g_dxfDocument.get())
{
}

bool DXFReader::fail(const QString& message)
{
    m_error = message;
    return false;
}

bool DXFReader::readFile(const QString& path)
{
    m_document->clear();
    m_input.setData(std::string());
    m_error.clear();
    m_unusableEntities = 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(tr("无法打开DXF文件：%1").arg(path));
    if (file.size() > maxFileSize)
        return fail(tr("DXF文件过大：%1").arg(path));
    const QByteArray bytes = file.read(maxFileSize + 1);
    if (bytes.size() > maxFileSize)
        return fail(tr("DXF文件过大：%1").arg(path));
    if (file.error() != QFileDevice::NoError)
        return fail(tr("无法读取DXF文件：%1").arg(path));
    return readData(bytes.toStdString());
}

bool DXFReader::readData(std::string bytes)
{
    m_document->clear();
    m_error.clear();
    m_unusableEntities = 0;
    if (bytes.size() > static_cast<std::size_t>(maxFileSize)) {
        m_input.setData(std::string());
        return fail(tr("DXF文件过大"));
    }
    m_input.setData(std::move(bytes));
    if (m_input.size() == 0)
        return fail(tr("DXF文件为空"));
    if (m_input.data().compare(0, sizeof(kBinarySentinel) - 1, kBinarySentinel) == 0)
        return fail(tr("不支持二进制格式的DXF文件，请另存为文本格式（ASCII）的DXF文件"));

    int lineCount = 0;
    int byteOffset = 0;
    std::string code;
    std::string value;
    // Whether a section is open, and whether one was closed.
    bool inSection = false;
    bool sectionClosed = false;
    while (!m_input.atEnd()) {
        if (!readPair(code, value, &lineCount, &byteOffset))
            break;
        const std::string tc = DXFInput::trimmed(code);
        const std::string tv = DXFInput::trimmed(value);
        if (tc == "0" && tv == "EOF")
            return true;
        if (tc == "0" && tv == "SECTION") {
            inSection = true;
        } else if (tc == "0" && tv == "ENDSEC") {
            inSection = false;
            sectionClosed = true;
        } else if (tc == "2" && tv == "ENTITIES") {
            // The entities section is read to its ENDSEC, which closes it.
            if (!readEntities(lineCount, byteOffset))
                break;
            inSection = false;
            sectionClosed = true;
        }
    }
    // A drawing whose last section was closed is whole even without the final EOF (some
    // writers leave it out, and a copy may lose it); only a cut inside a section loses
    // part of the drawing.
    if (sectionClosed && !inSection && m_input.state() != DXFInput::State::BadGroupCode) {
        qWarning("DXF file without its end-of-file marker (EOF) after its last section; read as it is");
        return true;
    }
    return fail(inputError());
}

bool DXFReader::readEntities(int& lineCount, int& byteOffset)
{
    std::string code;
    std::string value;
    for (;;) {
        m_input.seek(byteOffset);
        const int pairStart = byteOffset;
        if (!readPair(code, value, &lineCount, &byteOffset))
            return false;
        const std::string tc = DXFInput::trimmed(code);
        const std::string tv = DXFInput::trimmed(value);
        if (tc != "0")
            continue;
        std::shared_ptr<DXFMeta> entity;
        std::shared_ptr<DXFLine> line;
        std::shared_ptr<DXFArc> arc;
        if (tv == "LINE") {
            lineCount -= 2;
            line = std::make_shared<DXFLine>(lineCount, pairStart);
            DXFLine::read(m_input, *line);
            entity = line;
        } else if (tv == "CIRCLE") {
            lineCount -= 2;
            auto circle = std::make_shared<DXFCircle>(lineCount, byteOffset);
            DXFCircle::read(m_input, *circle);
            entity = circle;
        } else if (tv == "ARC") {
            lineCount -= 2;
            arc = std::make_shared<DXFArc>(lineCount, byteOffset);
            DXFArc::read(m_input, *arc);
            entity = arc;
        } else if (tv == "ENDSEC") {
            return true;
        }
        if (!entity)
            continue;
        // An entity cut off by the end of the data or by a malformed pair is left out.
        if (!m_input.good())
            return false;
        lineCount = entity->getEndLine();
        byteOffset = entity->getEndByte();
        // Entities of a paper-space sheet (title blocks, frames) are no part of the plan.
        if (entity->isPaperSpace())
            continue;
        // NaN, an infinity or 1e308 from a broken writer: the extents would take it and the
        // rest of the drawing would shrink to nothing. The import tells how many went.
        if (!entity->hasUsableCoordinates()) {
            ++m_unusableEntities;
            continue;
        }
        if (line)
            m_document->getLines().push_back(line);
        if (arc)
            m_document->getArcs().push_back(arc);
        entity->dump(std::cout);
        std::cout << '\n';
        m_document->getEntities().push_back(entity);
    }
}

DXFExtents DXFReader::computeExtents() const
{
    DXFExtents all;
    all.top = std::numeric_limits<double>::lowest();
    all.right = std::numeric_limits<double>::lowest();
    all.left = std::numeric_limits<double>::max();
    all.bottom = std::numeric_limits<double>::max();
    for (const auto& entity : m_document->getEntities()) {
        const DXFExtents e = entity->getExtents();
        all.top = std::max(all.top, e.top);
        all.left = std::min(all.left, e.left);
        all.bottom = std::min(all.bottom, e.bottom);
        all.right = std::max(all.right, e.right);
    }
    return all;
}

bool DXFReader::readPair(std::string& code, std::string& value, int* lineCount, int* byteOffset)
{
    return m_input.readPair(code, value, *lineCount, *byteOffset);
}

QString DXFReader::inputError() const
{
    const std::string& data = m_input.data();
    const auto end = data.begin() + std::min(m_input.position(), m_input.size());
    qint64 line = std::count(data.begin(), end, '\n');
    if (m_input.position() >= m_input.size() && !data.empty() && data.back() != '\n')
        ++line;
    if (m_input.state() == DXFInput::State::BadGroupCode) {
        const QString shown = shownText(m_input.badCode(), m_input.badCodeCut());
        if (shown.isEmpty())
            return tr("DXF文件格式错误：第%1行的组码不是数字（该行含有无法显示的字符，文件可能已损坏）").arg(line);
        return tr("DXF文件格式错误：第%1行的组码“%2”不是整数").arg(line).arg(shown);
    }
    return tr("DXF文件不完整：数据在第%1行后意外结束（缺少文件结束标记EOF）").arg(line);
}
