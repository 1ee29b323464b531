#pragma once
#include <QByteArray>
#include <QString>

// Replaces a file's contents all at once or not at all.
//
// The bytes go into a new file beside the target (same folder, so the same file system),
// every byte is checked as written (a short write, as under a file-size limit, is a failure,
// not a success), the file is synced and closed, and only then renamed over the target. On
// any failure the new file is removed and the target is byte for byte as it was. A new
// target gets the usual permissions (0666 less the umask); an existing one keeps its own.
//
// (QSaveFile is not used: under a file-size limit it reports a short write as written and
// commits a truncated file.)
namespace AtomicFileWriter
{
// False, with the reason in *error (for the log) and in *reason (a Chinese sentence for the
// person), when the file could not be replaced.
bool write(const QString& path, const QByteArray& bytes, QString* error = nullptr, QString* reason = nullptr);
// Why a file could not be written, for the person, from the system's error number.
QString reasonFor(int code);
} // namespace AtomicFileWriter
