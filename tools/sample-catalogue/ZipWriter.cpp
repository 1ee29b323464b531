/*
 * Writes a zip archive through one minizip handle, which is null whenever no archive is open.
 * Entries can be added only between open() and close(); addFile() picks the name flag and passes
 * the work to addRaw(), which finishes each entry before returning. The central directory is
 * written on closing, so callers need the result of close() to know that the archive is complete.
 */
#include "ZipWriter.h"

#include <QFile>
#include <zip.h>
#include <zlib.h>

namespace {
constexpr unsigned long kUtf8NameFlag = 0x800;
}

ZipWriter::~ZipWriter()
{
    close();
}

bool ZipWriter::open(const QString& path)
{
    close();
    zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    return zip != nullptr;
}

unsigned long ZipWriter::dosDate(const QDateTime& time)
{
    const QDateTime local = time.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    const unsigned long date = (unsigned long)(((d.year() - 1980) & 0x7f) << 9 | (d.month() & 0x0f) << 5 | (d.day() & 0x1f));
    const unsigned long clock = (unsigned long)((t.hour() & 0x1f) << 11 | (t.minute() & 0x3f) << 5 | ((t.second() / 2) & 0x1f));
    // Seconds are halved to fit five bits. For 2024-03-15 14:30:20 the date is 44 << 9 | 3 << 5 |
    // 15 = 0x586F and the clock 14 << 11 | 30 << 5 | 10 = 0x73CA, giving 0x586F73CA.
    return date << 16 | clock;
}

bool ZipWriter::addFile(const QString& name, const QByteArray& data, const QDateTime& time)
{
    bool ascii = true;
    for (const QChar c : name)
        ascii = ascii && c.unicode() < 0x80;
    return addRaw(name.toUtf8(), data, time, ascii ? 0 : kUtf8NameFlag);
}

bool ZipWriter::addRaw(const QByteArray& rawName, const QByteArray& data, const QDateTime& time, unsigned long flag)
{
    if (!zip)
        return false;
    zip_fileinfo info{};
    const QDateTime local = time.toLocalTime();
    info.tmz_date.tm_sec = uInt(local.time().second());
    info.tmz_date.tm_min = uInt(local.time().minute());
    info.tmz_date.tm_hour = uInt(local.time().hour());
    info.tmz_date.tm_mday = uInt(local.date().day());
    info.tmz_date.tm_mon = uInt(local.date().month() - 1);
    info.tmz_date.tm_year = uInt(local.date().year());
    // Zero makes minizip take the time from tmz_date, whose months count from 0.
    info.dosDate = 0;
    const bool folder = rawName.endsWith('/') && data.isEmpty();
    int err = zipOpenNewFileInZip4_64(zip, rawName.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                      folder ? 0 : Z_DEFLATED, folder ? 0 : Z_BEST_COMPRESSION, 0, -MAX_WBITS,
                                      DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0, flag, 0);
    if (err != ZIP_OK)
        return false;
    if (!data.isEmpty())
        err = zipWriteInFileInZip(zip, data.constData(), unsigned(data.size()));
    // The entry is closed even after a failed write, so that it does not stay open in the archive.
    const int closed = zipCloseFileInZip(zip);
    return err == ZIP_OK && closed == ZIP_OK;
}

bool ZipWriter::close()
{
    if (!zip)
        return true;
    const int err = zipClose(zip, nullptr);
    // zipClose releases the handle even when it fails, so it must not be used again.
    zip = nullptr;
    return err == ZIP_OK;
}
