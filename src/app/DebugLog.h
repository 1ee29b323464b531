#pragma once
#include <QString>
#include <QtGlobal>

// The program's debug log: every Qt message becomes one line "<Level>: <text>" appended
// to "./debug.log" in UTF-8. Each message opens, appends to and closes the file, so every
// line written before a crash is in the file; one lock serialises the threads that print.
namespace DebugLog
{
inline constexpr const char* kPath = "./debug.log";

// The line for a message, without the line feed: "Debug: %1", "Warning: %1",
// "Critical: %1" or "Fatal: %1" with the text in place of %1 (info messages are
// logged as debug ones). The text is not scanned for placeholders.
QString formatLine(QtMsgType type, const QString& text);
// Appends the line and a line feed to the file; false when it cannot be opened.
bool appendLine(const QString& path, const QString& line);
// Installs the handler that writes every Qt message to kPath (a fatal message aborts
// the process once its line is written).
void install();
} // namespace DebugLog

// Blocks the calling thread for whole seconds.
void sleepSeconds(unsigned long seconds);
