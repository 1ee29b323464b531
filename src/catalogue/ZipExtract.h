#pragma once
// Unpacking of the catalogue's zip packages (products, textures and house templates)
// on the zip reader of minizip. Every function writes below an explicit destination
// folder; the process's current folder is never changed. Entry names are decoded as
// UTF-8 when the entry says so (general purpose flag bit 11) and as GB18030 otherwise,
// with "\" taken as a folder separator. An entry whose name would lead outside the
// destination (an absolute name, a drive letter, a ".." component) is skipped and the
// extraction goes on with the next entry.
//
// The functions print their diagnostics to standard output, as the zip tools they come
// from do; unpackPackage() also logs its two messages through Qt's message handler and
// hands every error back to its caller.
#include <QString>
#include <QStringList>
#include <unzip.h>

// What one unpacking did.
struct ZipUnpackResult
{
    bool ok = false;            // the archive opened and every safe entry was extracted
    QString error;              // the first failure, empty when ok
    QStringList extracted;      // files written, as names inside the archive ("/" separated)
    QStringList skipped;        // entry names refused by the path filter
    QString foundName;          // the entry found by the suffix search, empty when none
    bool tooLarge = false;      // refused whole for the package limits below
    bool tooManyEntries = false;  // ... for its count of entries
    bool nothingUsable = false; // refused: no entry came out as a file (every one skipped as
                                // leading outside, or folders only)
};

// Unpacks every entry of an open archive, from the current entry on, below
// `destination`. Returns 0, or the error code of the entry that ended the extraction.
int extractAll(unzFile archive, const QString& destination, int keepPaths, int overwrite, const char* password,
               ZipUnpackResult* result = nullptr);

// Unpacks the archive's current entry below `destination`: 0 on success or for a skipped
// entry, else a minizip error code, -1 for a file-system error, -104 out of memory.
int extractCurrentFile(unzFile archive, const QString& destination, const int* keepPaths, int* overwrite,
                       const char* password, ZipUnpackResult* result = nullptr);

// Creates a folder with its missing parents: 1 when it exists afterwards, 0 for an empty
// path or a failure.
int makeDirectory(const QString& path);

// Gives a file the modification time of a DOS date and time (date in the high 16 bits,
// time in the low 16), taken as local time; the access time is kept.
void changeFileDate(const QString& path, unsigned long dosDate);

// Finds the first entry, in archive order, whose decoded name ends with `suffix`
// (case-sensitive) and whose name passes the path filter. The archive is left on its
// first entry. Always 0; `name` is set only when an entry was found.
int findEntryBySuffix(unzFile archive, const QString& suffix, QString* name);

// Unpacks the one entry of that decoded name: 0 extracted, 1 failed, 2 not found.
int extractOneFile(unzFile archive, const QString& destination, const QString& name, int keepPaths, int overwrite,
                   const char* password);

// The entry name as stored (`raw`, with the entry's general purpose `flag`), decoded
// and with "\" turned into "/".
QString decodeEntryName(const QByteArray& raw, unsigned long flag);

// False for a name that would leave its folder: empty, absolute, with a drive letter,
// a ".." component or a NUL character.
bool isSafeEntryName(const QString& name);

// Limits of a whole package, checked on the archive's directory before anything is written:
// at most kMaxPackageEntries entries (a product holds its model, its pictures and a description,
// tens of files; a house template a plan and a few pictures: ten thousand is far beyond either,
// while a hundred thousand tiny entries would cost minutes and a folder nobody can open),
// the entries together unpack to at most kMaxPackageBytes, and a package that unpacks to more
// than kRatioFreeBytes grows at most kMaxPackageRatio times over its compressed size (models
// and pictures compress a few times; a bomb of zeros a thousand times).
constexpr quint64 kMaxPackageEntries = 10000;
constexpr quint64 kMaxPackageBytes = quint64(512) * 1024 * 1024;
constexpr quint64 kRatioFreeBytes = quint64(16) * 1024 * 1024;
constexpr quint64 kMaxPackageRatio = 100;

// Empty when the archive's directory keeps within the package limits, else why not.
// `tooManyEntries` (when given) tells whether the entry count was the limit passed.
QString checkPackageLimits(unzFile archive, bool* tooManyEntries = nullptr);

// The workers' step: unpacks the package at `zipPath` into `destination` (created when
// missing) keeping the entries' paths and replacing files of the same names. A package beyond
// the limits above is refused whole before anything is written; one from which no file came
// out (every entry refused by the path filter, or folders only) is refused too. With a
// non-empty `suffix` the first entry ending with it is looked up first and handed back
// in foundName (house templates look for ".xml"). Logs "Cannot open zip file" or
// "zip file opened".
ZipUnpackResult unpackPackage(const QString& zipPath, const QString& destination, const QString& suffix = QString());
