/*
 * Holds a file's bytes and cuts them into lines, pairs and numbers. readPair is built on readLine,
 * and both advance the one read position. A failure in readPair sets a state that makes later
 * calls fail at once until seek or setData clears it, while readLine neither looks at that state
 * nor changes it. The number functions are static and stand apart from all this: they report bad
 * text only through the value they return.
 */
#include "dxf/DXFInput.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Group codes are integers (negative ones exist: -1 to -5).
bool isGroupCode(const std::string& code)
{
    std::size_t i = 0;
    if (i < code.size() && (code[i] == '-' || code[i] == '+'))
        ++i;
    // A sign alone has no digits and is refused. Nine digits is a length that still fits a 32-bit
    // int.
    const std::size_t digits = code.size() - i;
    if (digits == 0 || digits > 9)
        return false;
    for (; i < code.size(); ++i) {
        if (code[i] < '0' || code[i] > '9')
            return false;
    }
    return true;
}

// Where a value's number starts: leading blanks skipped, a plus sign taken (null for "+-").
const char* numberStart(const std::string& value)
{
    const char* p = value.data();
    const char* const end = p + value.size();
    while (p < end && isBlank(*p))
        ++p;
    // std::from_chars takes a minus but no plus, so the plus is stepped over here; "+-5" must not
    // slip through as -5.
    if (p < end && *p == '+') {
        ++p;
        if (p < end && *p == '-')
            return nullptr;
    }
    return p;
}

// Whether a number that double cannot hold is too large rather than too small: a
// non-negative exponent, or without one an integer part that is not all zeros.
bool overflows(const char* begin, const char* end)
{
    const char* exponent = std::find_if(begin, end, [](char c) { return c == 'e' || c == 'E'; });
    // "1e400" is too large, "1e-400" too small.
    if (exponent != end)
        return exponent + 1 == end || exponent[1] != '-';
    const char* digit = begin;
    if (digit < end && *digit == '-')
        ++digit;
    for (; digit < end && *digit != '.'; ++digit)
        if (*digit != '0')
            return true;
    return false;
}

} // namespace

DXFInput::DXFInput(std::string data) { setData(std::move(data)); }

void DXFInput::setData(std::string data)
{
    m_data = std::move(data);
    // Data beyond maxSize is dropped, so the last line kept may be cut short.
    if (m_data.size() > static_cast<std::size_t>(maxSize))
        m_data.resize(static_cast<std::size_t>(maxSize));
    m_position = 0;
    m_state = State::Good;
    m_badCode.clear();
    m_badCodeCut = false;
}

void DXFInput::seek(int position)
{
    // Seeking to size() is allowed: the next readPair then ends with EndOfData.
    m_position = position < 0 ? 0 : (position > size() ? size() : position);
    m_state = State::Good;
    m_badCode.clear();
    m_badCodeCut = false;
}

bool DXFInput::readLine(std::string& line)
{
    if (atEnd()) {
        line.clear();
        return false;
    }
    const std::size_t start = static_cast<std::size_t>(m_position);
    const std::size_t feed = m_data.find('\n', start);
    // A last line without a line feed runs to the end of the data and still counts as a line.
    const std::size_t end = feed == std::string::npos ? m_data.size() : feed;
    line.assign(m_data, start, end - start);
    m_position = feed == std::string::npos ? size() : static_cast<int>(feed) + 1;
    return true;
}

bool DXFInput::readPair(std::string& code, std::string& value, int& lineCount, int& byteOffset)
{
    if (m_state != State::Good)
        return false;
    std::string trimmedCode;
    do {
        if (!readLine(code)) {
            m_state = State::EndOfData;
            return false;
        }
        ++lineCount;
        // The 1 stands for the line feed and is added even when the last line has none, so the
        // count can end one past size(). code is handed back untrimmed; callers trim it
        // themselves.
        byteOffset += static_cast<int>(code.size()) + 1;
        trimmedCode = trimmed(code);
    } while (trimmedCode.empty());
    if (!isGroupCode(trimmedCode)) {
        m_state = State::BadGroupCode;
        keepBadCode(trimmedCode);
        return false;
    }
    if (!readLine(value)) {
        m_state = State::EndOfData;
        return false;
    }
    ++lineCount;
    byteOffset += static_cast<int>(value.size()) + 1;
    return true;
}

void DXFInput::keepBadCode(const std::string& code)
{
    m_badCodeCut = code.size() > badCodeKept;
    std::size_t size = std::min(code.size(), badCodeKept);
    // A cut inside a character would leave bytes that are no UTF-8: the cut moves back over
    // continuation bytes (10xxxxxx) to the character's first byte, at most three of them.
    for (int back = 0; m_badCodeCut && back < 3 && (static_cast<unsigned char>(code[size]) & 0xC0) == 0x80; ++back)
        --size;
    m_badCode = code.substr(0, size);
}

std::string DXFInput::trimmed(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

double DXFInput::toNumber(const std::string& value)
{
    const double number = toCoordinate(value);
    return std::isfinite(number) ? number : 0.0;
}

double DXFInput::toCoordinate(const std::string& value)
{
    const char* p = numberStart(value);
    if (!p)
        return 0.0;
    const char* const end = value.data() + value.size();
    double result = 0.0;
    // Parsing stops at the first character that does not fit, so "12.5" followed by a carriage
    // return gives 12.5.
    const auto parsed = std::from_chars(p, end, result, std::chars_format::general);
    const bool negative = p < end && *p == '-';
    // On this error from_chars leaves result untouched, so sign and direction are worked out from
    // the text: "-1e400" gives minus infinity, "1e-400" gives 0.
    if (parsed.ec == std::errc::result_out_of_range) {
        if (!overflows(p, parsed.ptr))
            return negative ? -0.0 : 0.0;
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    if (parsed.ec != std::errc())
        return 0.0;
    return result;
}
