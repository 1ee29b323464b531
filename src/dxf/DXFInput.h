#pragma once
#include <cstddef>
#include <string>

// The bytes of a DXF file in memory with a read position, read line by line and in group-code /
// value pairs. Every read stays inside the data; like a stream it remembers why it stopped.
class DXFInput
{
public:
    enum class State {
        Good,
        EndOfData,    // the data ended before a whole pair was read
        BadGroupCode, // a group-code line that is no integer
    };

    DXFInput() = default;
    explicit DXFInput(std::string data);

    void setData(std::string data);
    const std::string& data() const { return m_data; }
    int size() const { return static_cast<int>(m_data.size()); }

    // Moves the read position (kept within the data) and clears the state.
    void seek(int position);
    int position() const { return m_position; }
    bool atEnd() const { return m_position >= size(); }

    State state() const { return m_state; }
    bool good() const { return m_state == State::Good; }
    // The group-code line that was not an integer (when the state is BadGroupCode), trimmed; at
    // most badCodeKept bytes of it, cut before a UTF-8 character that would not fit whole.
    const std::string& badCode() const { return m_badCode; }
    // Whether badCode() is only the start of the line.
    bool badCodeCut() const { return m_badCodeCut; }
    static constexpr std::size_t badCodeKept = 256;

    // Reads one line up to its line feed (which is not stored; a carriage return before it is).
    // False at the end of the data.
    bool readLine(std::string& line);

    // Reads a group-code line, skipping lines that are blank when trimmed, then its value line,
    // which is taken even when blank. Each line read adds 1 to lineCount and its length plus 1 to
    // byteOffset. False (and the state says why) when no whole pair could be read.
    bool readPair(std::string& code, std::string& value, int& lineCount, int& byteOffset);

    // Text without white space at both ends.
    static std::string trimmed(const std::string& text);
    // A value line as a C-locale decimal number: leading blanks skipped, text that is no number
    // (or no finite number) gives 0.
    static double toNumber(const std::string& value);
    // The same for a coordinate, whose fault must be seen rather than read as 0: "nan" gives
    // NaN, "inf" and numbers beyond double's range give an infinity (one below it gives 0).
    // Text that is no number still gives 0.
    static double toCoordinate(const std::string& value);

    // Counters are ints; the data is limited so that they cannot overflow.
    static constexpr int maxSize = 512 * 1024 * 1024;

private:
    void keepBadCode(const std::string& code);

    std::string m_data;
    int m_position = 0;
    State m_state = State::Good;
    std::string m_badCode;
    bool m_badCodeCut = false;
};
