/*
 * Reads a zip archive through minizip and writes its entries below a destination folder.
 * unpackPackage drives the whole run: it opens the archive, has the directory's declared counts
 * and sizes checked before anything is written, optionally looks up an entry by suffix, then
 * extracts entry by entry and closes the archive. The functions share the archive handle's
 * current-entry position, so a step that walks the directory must go back to the first entry
 * before extractAll starts. Failures travel both as minizip codes and as text in ZipUnpackResult,
 * which direct callers may leave out.
 */
#include "catalogue/ZipExtract.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>
#include <cstdio>
#include <memory>

namespace {

// Entries are copied in blocks of this size, so the memory for a copy does not grow with the
// entry.
constexpr int kCopyBufferSize = 8192;
// Largest entry unpacked: packages hold models and pictures of a few megabytes.
constexpr quint64 kMaxEntrySize = quint64(512) * 1024 * 1024;
constexpr unsigned long kUtf8NameFlag = 0x800;

// Keeps the first failure only: a later message finds the text already set and is dropped, so the
// caller sees the cause and not its consequences. A null result is allowed.
void note(ZipUnpackResult* result, const QString& message)
{
    if (result && result->error.isEmpty())
        result->error = message;
}

// Reads the current entry's information and its raw name (of any length).
int currentEntry(unzFile archive, unz_file_info64* info, QByteArray* rawName)
{
    // This first call passes no buffers and serves to learn the name's length, which sizes the
    // buffer for the second call.
    int err = unzGetCurrentFileInfo64(archive, info, nullptr, 0, nullptr, 0, nullptr, 0);
    if (err != UNZ_OK)
        return err;
    // The extra byte leaves room for the terminating NUL that minizip adds when the buffer is
    // longer than the name.
    rawName->resize(int(info->size_filename) + 1);
    err = unzGetCurrentFileInfo64(archive, info, rawName->data(), uLong(rawName->size()), nullptr, 0, nullptr, 0);
    // Cuts the NUL off again. Left in, it would become part of the decoded name, and
    // isSafeEntryName refuses names that contain one.
    rawName->resize(int(info->size_filename));
    return err;
}

QString localName(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// True when some existing step of `relative` below `destination` is a symbolic link,
// through which a write could land outside the destination.
bool passesLink(const QString& destination, const QString& relative)
{
    // Steps are tested from the top down and only below the destination, which may itself be a
    // link. For "a/b.txt" these are destination/a and then destination/a/b.txt.
    QString path = destination;
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        path += QLatin1Char('/') + part;
        const QFileInfo step(path);
        // Must come before the exists() test: exists() follows a link, so a link whose target is
        // missing would otherwise look like a free name.
        if (step.isSymLink())
            return true;
        // Nothing can exist below a missing step, so the rest of the path needs no look.
        if (!step.exists())
            return false;
    }
    return false;
}

} // namespace

// Both the path filter and the name searches work on the result of this function, so names passed
// in for comparison must have the same decoded form.
QString decodeEntryName(const QByteArray& raw, unsigned long flag)
{
    QString name;
    if (flag & kUtf8NameFlag) {
        name = QString::fromUtf8(raw);
    } else {
        QTextCodec* codec = QTextCodec::codecForName("GB18030");
        // Without the codec the bytes are read as Latin-1, which accepts every byte value, so a
        // name still comes out, though perhaps not a readable one.
        name = codec ? codec->toUnicode(raw) : QString::fromLatin1(raw);
    }
    // Done after decoding, not on the raw bytes: in GB18030 the byte of "\" can also be the second
    // half of a character, which a replacement would break.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return name;
}

bool isSafeEntryName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QChar(0)))
        return false;
    // Whole components are compared, so "a..b" passes while "a/../b" is refused, even though it
    // would end inside the folder.
    const QStringList parts = name.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (part == QLatin1String(".."))
            return false;
        // Tested on each component, not just the first: "C:/x" and "x/C:/y" are both refused.
        if (part.size() >= 2 && part.at(1) == QLatin1Char(':') && part.at(0).isLetter())
            return false;
    }
    return true;
}

int makeDirectory(const QString& path)
{
    if (path.isEmpty())
        return 0;
    QString folder = path;
    // Trailing slashes go, but a lone "/" stays, since cutting it would leave an empty path.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    // mkpath also succeeds when the folder is already there, so repeated calls for one folder are
    // harmless.
    if (QDir().mkpath(folder))
        return 1;
    std::printf("couldn't create directory %s\n", qPrintable(localName(folder)));
    return 0;
}

void changeFileDate(const QString& path, unsigned long dosDate)
{
    // The date half packs the years since 1980 in 7 bits, the month in 4 and the day in 5.
    const unsigned date = unsigned(dosDate >> 16);
    const unsigned time = unsigned(dosDate & 0xffff);
    const QDate day(int(((date >> 9) & 0x7f) + 1980), int((date >> 5) & 0x0f), int(date & 0x1f));
    // Hours take 5 bits, minutes 6 and seconds 5, counted in steps of two. A time half of 0x6C4F
    // gives 13, 34 and 15, that is 13:34:30.
    const QTime clock(int(time >> 11), int((time >> 5) & 0x3f), int((time & 0x1f) * 2));
    const QDateTime stamp(day, clock, Qt::LocalTime);
    // A month or day field of 0 makes no valid date; the file then keeps the time it got when it
    // was written.
    if (!stamp.isValid())
        return;
    QFile file(path);
    // setFileTime needs an open file. ReadWrite opens it with its content kept, where WriteOnly
    // alone would empty it.
    if (!file.open(QIODevice::ReadWrite))
        return;
    file.setFileTime(stamp, QFileDevice::FileModificationTime);
    file.close();
}

int extractCurrentFile(unzFile archive, const QString& destination, const int* keepPaths, int* overwrite,
                       const char* password, ZipUnpackResult* result)
{
    Q_UNUSED(overwrite);   // existing files are always replaced
    unz_file_info64 info;
    QByteArray rawName;
    int err = currentEntry(archive, &info, &rawName);
    if (err != UNZ_OK) {
        std::printf("error %d with zipfile in unzGetCurrentFileInfo\n", err);
        note(result, QStringLiteral("cannot read an entry of the archive (error %1)").arg(err));
        return err;
    }

    // The nothrow form turns a failed allocation into a return code. It happens before the entry
    // is opened, so this exit has nothing to close.
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kCopyBufferSize]);
    if (!buffer) {
        std::printf("Error allocating memory\n");
        note(result, QStringLiteral("out of memory"));
        return UNZ_INTERNALERROR;
    }

    const QString name = decodeEntryName(rawName, info.flag);
    if (!isSafeEntryName(name)) {
        std::printf("skipping unsafe entry name: %s\n", qPrintable(name));
        qWarning().noquote() << QStringLiteral("skipped a package entry that leads outside its folder: %1").arg(name);
        if (result)
            result->skipped.append(name);
        // Success on purpose: extractAll stops at the first other code, and one refused name must
        // not end the unpacking.
        return UNZ_OK;
    }

    // "a/b.txt" gives "b.txt". Without a slash lastIndexOf returns -1, so the whole name is taken;
    // "a/" gives an empty string, which marks a folder entry.
    const QString shortName = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    const bool withPaths = keepPaths && *keepPaths;
    if (shortName.isEmpty()) {
        if (withPaths) {
            const QString folder = destination + QLatin1Char('/') + name;
            std::printf("creating directory: %s\n", qPrintable(localName(folder)));
            if (passesLink(destination, name) || makeDirectory(folder) != 1) {
                note(result, QStringLiteral("cannot create the folder %1").arg(folder));
                return UNZ_ERRNO;
            }
        }
        // Folder entries are not added to extracted, which is how unpackPackage can tell that a
        // package held folders only.
        return UNZ_OK;
    }

    const QString outName = destination + QLatin1Char('/') + (withPaths ? name : shortName);
    // checkPackageLimits is not called on the way through extractOneFile, so the size is bounded
    // here as well.
    if (info.uncompressed_size > kMaxEntrySize) {
        std::printf("entry %s is too large\n", qPrintable(name));
        note(result, QStringLiteral("the entry %1 is too large").arg(name));
        return UNZ_BADZIPFILE;
    }

    err = unzOpenCurrentFilePassword(archive, password);
    if (err != UNZ_OK) {
        std::printf("error %d with zipfile in unzOpenCurrentFilePassword\n", err);
        note(result, QStringLiteral("cannot open the entry %1 (error %2)").arg(name).arg(err));
        return err;
    }

    QFile out(outName);
    bool opened = false;
    // Checked on the same relative path that outName is built from. The last step counts too,
    // because opening a link would write to its target.
    if (!passesLink(destination, withPaths ? name : shortName)) {
        opened = out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        // An archive need not list its folders before the files in them, so the missing parents
        // are made when the first open fails. The second open decides the outcome, so
        // makeDirectory's result is not needed.
        if (!opened && withPaths && name.contains(QLatin1Char('/'))) {
            makeDirectory(QFileInfo(outName).path());
            opened = out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        }
    }
    if (!opened) {
        std::printf("error opening %s\n", qPrintable(localName(outName)));
        note(result, QStringLiteral("cannot write %1").arg(outName));
        unzCloseCurrentFile(archive);
        return UNZ_ERRNO;
    }

    std::printf(" extracting: %s\n", qPrintable(localName(outName)));
    quint64 written = 0;
    for (;;) {
        // Returns the number of bytes unpacked, 0 at the end of the entry, or a negative error
        // code.
        const int got = unzReadCurrentFile(archive, buffer.get(), kCopyBufferSize);
        if (got < 0) {
            err = got;
            std::printf("error %d with zipfile in unzReadCurrentFile\n", err);
            note(result, QStringLiteral("the entry %1 is damaged (error %2)").arg(name).arg(err));
            break;
        }
        if (got == 0)
            break;
        // The package limits were checked on the sizes the directory declares: an entry that
        // unpacks to more than it declares is damaged.
        written += quint64(got);
        // Stands before the write, so the file on disk never grows beyond the declared size.
        if (written > info.uncompressed_size) {
            err = UNZ_BADZIPFILE;
            note(result, QStringLiteral("the entry %1 is larger than it declares").arg(name));
            break;
        }
        if (out.write(buffer.get(), got) != got) {
            std::printf("error in writing extracted file\n");
            note(result, QStringLiteral("cannot write %1").arg(outName));
            err = UNZ_ERRNO;
            break;
        }
    }
    // Must precede changeFileDate and the removal below: data still buffered would otherwise be
    // written later and renew the modification time.
    out.close();

    if (err == UNZ_OK) {
        // minizip reports a checksum mismatch when the entry is closed, so an entry counts as
        // extracted only after this call succeeds.
        err = unzCloseCurrentFile(archive);
        if (err != UNZ_OK) {
            std::printf("error %d with zipfile in unzCloseCurrentFile\n", err);
            note(result, QStringLiteral("the entry %1 is damaged (error %2)").arg(name).arg(err));
        }
    } else {
        // The entry is closed for the archive's sake; the code is ignored so that err keeps the
        // earlier failure.
        unzCloseCurrentFile(archive);
    }

    if (err == UNZ_OK) {
        changeFileDate(outName, info.dosDate);
        if (result)
            result->extracted.append(name);
    } else {
        // A damaged entry leaves no half-written file behind.
        QFile::remove(outName);
    }
    return err;
}

int extractAll(unzFile archive, const QString& destination, int keepPaths, int overwrite, const char* password,
               ZipUnpackResult* result)
{
    unz_global_info64 global;
    int err = unzGetGlobalInfo64(archive, &global);
    if (err != UNZ_OK) {
        std::printf("error %d with zipfile in unzGetGlobalInfo \n", err);
        note(result, QStringLiteral("cannot read the archive's directory (error %1)").arg(err));
        return err;
    }
    // Counts entries but starts at the archive's current one, so the caller must have placed it on
    // the first to get them all.
    for (ZPOS64_T i = 0; i < global.number_entry; ++i) {
        err = extractCurrentFile(archive, destination, &keepPaths, &overwrite, password, result);
        if (err != UNZ_OK)
            return err;
        // No step is made after the last entry: minizip would answer with its end-of-list code,
        // and that would be taken for a failure here.
        if (i + 1 < global.number_entry) {
            err = unzGoToNextFile(archive);
            if (err != UNZ_OK) {
                std::printf("error %d with zipfile in unzGoToNextFile\n", err);
                note(result, QStringLiteral("cannot reach the next entry of the archive (error %1)").arg(err));
                return err;
            }
        }
    }
    return UNZ_OK;
}

int findEntryBySuffix(unzFile archive, const QString& suffix, QString* name)
{
    unz_global_info64 global;
    int err = unzGetGlobalInfo64(archive, &global);
    if (err != UNZ_OK) {
        std::printf("error %d with zipfile in unzGetGlobalInfo \n", err);
        return 0;
    }
    err = unzGoToFirstFile(archive);
    for (ZPOS64_T i = 0; err == UNZ_OK && i < global.number_entry; ++i) {
        unz_file_info64 info;
        QByteArray rawName;
        if (currentEntry(archive, &info, &rawName) != UNZ_OK) {
            std::printf("error %d with zipfile in unzGetCurrentFileInfo\n", err);
            break;
        }
        const QString entry = decodeEntryName(rawName, info.flag);
        // The filter applies here too, so foundName is never an entry that the extraction would
        // skip.
        if (entry.endsWith(suffix) && isSafeEntryName(entry)) {
            if (name)
                *name = entry;
            break;
        }
        err = unzGoToNextFile(archive);
    }
    // Puts the position back whether or not an entry was found, since extractAll goes on from the
    // current one.
    unzGoToFirstFile(archive);
    return 0;
}

int extractOneFile(unzFile archive, const QString& destination, const QString& name, int keepPaths, int overwrite,
                   const char* password)
{
    int err = unzGoToFirstFile(archive);
    while (err == UNZ_OK) {
        unz_file_info64 info;
        QByteArray rawName;
        if (currentEntry(archive, &info, &rawName) != UNZ_OK)
            break;
        // Takes the first entry of that name if the archive holds several. No result is passed, so
        // the details of a failure reach standard output only.
        if (decodeEntryName(rawName, info.flag) == name)
            return extractCurrentFile(archive, destination, &keepPaths, &overwrite, password) == UNZ_OK ? 0 : 1;
        err = unzGoToNextFile(archive);
    }
    std::printf("file %s not found in the zipfile\n", qPrintable(name));
    return 2;
}

QString checkPackageLimits(unzFile archive, bool* tooManyEntries)
{
    // Cleared first, so that every return except the one for the entry count leaves it false.
    if (tooManyEntries)
        *tooManyEntries = false;
    unz_global_info64 global;
    if (unzGetGlobalInfo64(archive, &global) != UNZ_OK)
        return QStringLiteral("cannot read the archive's directory");
    // The extraction walks as many entries as the directory's end record says, so this count
    // bounds the work whatever the directory holds.
    if (global.number_entry > kMaxPackageEntries) {
        if (tooManyEntries)
            *tooManyEntries = true;
        return QStringLiteral("the package has %1 entries, more than %2").arg(global.number_entry).arg(kMaxPackageEntries);
    }
    quint64 unpacked = 0;
    quint64 packed = 0;
    int err = unzGoToFirstFile(archive);
    for (ZPOS64_T i = 0; err == UNZ_OK && i < global.number_entry; ++i) {
        unz_file_info64 info;
        err = unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0);
        if (err != UNZ_OK)
            break;
        // Each term is checked before it is added, so the sums cannot wrap.
        if (info.uncompressed_size > kMaxPackageBytes || unpacked + info.uncompressed_size > kMaxPackageBytes) {
            unzGoToFirstFile(archive);
            return QStringLiteral("the package unpacks to more than %1 bytes").arg(kMaxPackageBytes);
        }
        unpacked += info.uncompressed_size;
        // Capping each term keeps the later product in range: 10000 entries of at most 512 MiB,
        // times 100, stay far below the 64-bit limit.
        packed += qMin<quint64>(info.compressed_size, kMaxPackageBytes);
        err = unzGoToNextFile(archive);
    }
    unzGoToFirstFile(archive);
    // The end-of-list code is the normal way out, as the loop also steps on from the last entry.
    if (err != UNZ_OK && err != UNZ_END_OF_LIST_OF_FILE)
        return QStringLiteral("cannot read the archive's directory (error %1)").arg(err);
    // 20 MiB from 100 KiB is about 205 times and refused; 10 MiB from 10 KiB grows more but stays
    // under the 16 MiB that are free of the ratio. The product avoids a division by a packed size
    // of 0.
    if (unpacked > kRatioFreeBytes && unpacked > packed * kMaxPackageRatio)
        return QStringLiteral("the package unpacks to %1 bytes from %2, more than %3 times its size")
            .arg(unpacked)
            .arg(packed)
            .arg(kMaxPackageRatio);
    return QString();
}

ZipUnpackResult unpackPackage(const QString& zipPath, const QString& destination, const QString& suffix)
{
    ZipUnpackResult result;
    unzFile archive = unzOpen64(QFile::encodeName(zipPath).constData());
    if (!archive) {
        qDebug("Cannot open zip file\n");
        result.error = QStringLiteral("cannot open the package %1").arg(zipPath);
        return result;
    }
    qDebug("zip file opened\n");

    // Comes before the destination is created, so a refused package does not even leave an empty
    // folder.
    const QString beyondLimits = checkPackageLimits(archive, &result.tooManyEntries);
    if (!beyondLimits.isEmpty()) {
        qWarning().noquote() << "refused the package" << zipPath << ":" << beyondLimits;
        result.error = beyondLimits;
        result.tooLarge = true;
        unzClose(archive);
        return result;
    }
    if (!QDir(destination).exists() && makeDirectory(destination) != 1) {
        result.error = QStringLiteral("cannot create the folder %1").arg(destination);
        unzClose(archive);
        return result;
    }
    if (!suffix.isEmpty())
        findEntryBySuffix(archive, suffix, &result.foundName);
    // cleanPath drops a trailing slash, as the entry paths are joined with their own. The 1 keeps
    // the folders of the archive, and the null password means none.
    const int err = extractAll(archive, QDir::cleanPath(destination), 1, 0, nullptr, &result);
    unzClose(archive);
    result.ok = err == UNZ_OK && result.error.isEmpty();
    // Makes sure a failed run has a text, even if the step that failed noted none.
    if (!result.ok && result.error.isEmpty())
        result.error = QStringLiteral("the package %1 is damaged (error %2)").arg(zipPath).arg(err);
    // A package that gave nothing is no download of anything: its product would be a folder
    // with a description and no model.
    if (result.ok && result.extracted.isEmpty()) {
        result.ok = false;
        result.nothingUsable = true;
        result.error = QStringLiteral("the package %1 holds no entry that could be unpacked (%2 refused)")
                           .arg(zipPath)
                           .arg(result.skipped.size());
        qWarning().noquote() << "refused the package" << zipPath << ":" << result.error;
    }
    return result;
}
