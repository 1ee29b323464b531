#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>

// Writes a zip archive with minizip's zip writer: deflated entries with a fixed date,
// names stored as UTF-8 with the UTF-8 flag when they are not plain ASCII.
class ZipWriter
{
public:
    ZipWriter() = default;
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    bool open(const QString& path);
    // Adds a file entry (or a folder entry for a name ending in "/" and empty data).
    bool addFile(const QString& name, const QByteArray& data, const QDateTime& time);
    // Adds an entry whose name bytes and general purpose flag are given as stored,
    // for archives that must hold names in another encoding or unusual names.
    bool addRaw(const QByteArray& rawName, const QByteArray& data, const QDateTime& time, unsigned long flag = 0);
    bool close();

    // The DOS date and time (date in the high 16 bits) of a local time.
    static unsigned long dosDate(const QDateTime& time);

private:
    void* zip = nullptr;
};
