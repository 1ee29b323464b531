/*
 * Translates between file names as the disk holds them, in bytes, and the text the program shows,
 * and does its file access on the bytes. decodeName() turns bytes into text, trying UTF-8, GB18030
 * and Latin-1 in that order. encode() goes back by asking the disk which spelling exists, so its
 * answer depends on the files present at that moment. The functions that take a path as text pass
 * it through encode() before they touch the file, while identify() and findFileBelow() work from
 * bytes.
 */
#include "platform/NativePath.h"


#include <QStringDecoder>
#include <QTextCodec>

#include <algorithm>
#include <functional>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace NativePath
{
namespace {

QByteArray toGb18030(const QString& text)
{
    if (QTextCodec* gb = QTextCodec::codecForName("GB18030"))
        return gb->fromUnicode(text);
    // Without the codec the result equals the UTF-8 form, which otherForms() then drops as a
    // duplicate.
    return text.toUtf8();
}

// A listing of the folder. The folder is opened with open() and listed with fdopendir():
// opendir() opens its descriptor inside the C library, where ThreadSanitizer does not see it,
// while it does see closedir() close it, and then takes that descriptor for the one another
// thread opened and closed under the same number before.
DIR* openListing(const QByteArray& folder)
{
    // O_DIRECTORY makes the open fail on anything but a folder, and O_CLOEXEC keeps the descriptor
    // out of programs started meanwhile.
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    // On success the stream owns the descriptor and closedir() closes it; after a failure it is
    // still ours to close.
    DIR* d = ::fdopendir(fd);
    if (!d)
        ::close(fd);
    return d;
}

bool present(const QByteArray& bytes)
{
    struct stat st;
    // lstat() asks about the name itself, so a link counts as present even when its target is
    // gone. statOf() follows links instead.
    return ::lstat(bytes.constData(), &st) == 0;
}

bool statOf(const QString& path, struct stat* st)
{
    if (path.isEmpty())
        return false;
    return ::stat(encode(path).constData(), st) == 0;
}

bool hasNonAscii(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0x7f; });
}

// The other spellings a component may have on the disk besides UTF-8: GB18030, Latin-1.
QList<QByteArray> otherForms(const QString& part)
{
    QList<QByteArray> forms;
    const QByteArray asUtf8 = part.toUtf8();
    const QByteArray asGb = toGb18030(part);
    // For "é" UTF-8 is C3 A9, so the list holds A8 A6 (GB18030) and then E9 (Latin-1). Equal
    // spellings are left out to spare encode() a second walk down the same branch.
    if (asGb != asUtf8)
        forms << asGb;
    // A character above U+00FF has no Latin-1 byte, so such a name gets no Latin-1 form.
    const bool latin1 = std::all_of(part.begin(), part.end(), [](QChar c) { return c.unicode() <= 0xff; });
    if (latin1) {
        const QByteArray asLatin1 = part.toLatin1();
        if (asLatin1 != asUtf8 && asLatin1 != asGb)
            forms << asLatin1;
    }
    return forms;
}

} // namespace

QString decodeName(const QByteArray& name)
{
    // Stateless makes a sequence cut off at the end count as an error instead of waiting for more
    // bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(name);
    if (!utf8.hasError())
        return text;
    if (QTextCodec* gb = QTextCodec::codecForName("GB18030")) {
        const QString asGb = gb->toUnicode(name);
        // The text is accepted only if it encodes back to the very same bytes, since encode() must
        // be able to find the file from it. The bytes C4 E3, for example, are not valid UTF-8 but
        // read as "你" and pass.
        if (!asGb.contains(QChar::ReplacementCharacter) && gb->fromUnicode(asGb) == name)
            return asGb;
    }
    // Latin-1 gives each byte one character, so this last step cannot fail and can be undone.
    return QString::fromLatin1(name);
}

QString decode(const QByteArray& bytes)
{
    QString text;
    // Each component is decoded by itself, as a GB18030 folder may hold a UTF-8 file. The slash
    // byte occurs inside no multi-byte character of these encodings, and empty parts keep leading
    // and double slashes.
    const QList<QByteArray> parts = bytes.split('/');
    for (int i = 0; i < parts.size(); ++i) {
        if (i > 0)
            text += QLatin1Char('/');
        text += decodeName(parts.at(i));
    }
    return text;
}

QByteArray encode(const QString& path)
{
    const QByteArray utf8 = path.toUtf8();
    // ASCII is spelled the same in all three encodings, so there is nothing to search for;
    // otherwise a path that exists as UTF-8 wins at once.
    if (!hasNonAscii(path) || present(utf8))
        return utf8;
    // Component by component, each in either form; the same text may name a UTF-8 and a
    // GB18030 folder side by side, so every choice is followed until the path resolves. The
    // deepest resolution wins; what lies below it (a name still to be made) is UTF-8.
    const QStringList parts = path.split(QLatin1Char('/'));
    // best holds the bytes of the first bestDepth components. For "/a/名.xml" the parts are "", "a"
    // and "名.xml"; if "/a" exists but the file does not, the walk ends with "/a" at depth 2 and
    // the loop below appends "/名.xml" in UTF-8.
    QByteArray best;
    int bestDepth = -1;
    std::function<void(const QByteArray&, int)> walk = [&](const QByteArray& prefix, int i) {
        // The whole path is resolved, so the remaining branches are skipped.
        if (bestDepth == parts.size())
            return;
        // Strictly deeper, so among equally deep branches the first one walked stays, and UTF-8 is
        // walked first.
        if (i > bestDepth) {
            bestDepth = i;
            best = prefix;
        }
        if (i == parts.size())
            return;
        const QString& part = parts.at(i);
        // No slash goes before the first component, which keeps a relative path relative; an
        // absolute one starts with an empty component and gets its slash at the next.
        const QByteArray joint = i > 0 ? prefix + '/' : prefix;
        const QByteArray asUtf8 = part.toUtf8();
        // These parts have no other spelling and are taken over without asking the disk.
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) {
            walk(joint + asUtf8, i + 1);
            return;
        }
        if (present(joint + asUtf8))
            walk(joint + asUtf8, i + 1);
        if (hasNonAscii(part)) {
            for (const QByteArray& form : otherForms(part))
                if (present(joint + form))
                    walk(joint + form, i + 1);
        }
    };
    walk(QByteArray(), 0);
    QByteArray result = best;
    for (int i = bestDepth; i < parts.size(); ++i) {
        if (i > 0)
            result += '/';
        result += parts.at(i).toUtf8();
    }
    return result;
}

// Finds the real file behind a path in which Qt put U+FFFD for bytes it could not decode. Each
// damaged component is looked up in its folder's listing, and the bytes found are decoded by this
// file's own rules, giving text that encode() can resolve.
QString fromQtName(const QString& path)
{
    if (path.isEmpty() || !path.contains(QChar::ReplacementCharacter) || exists(path))
        return path;
    const QStringList parts = path.split(QLatin1Char('/'));
    QByteArray resolved;
    for (int i = 0; i < parts.size(); ++i) {
        if (i > 0)
            resolved += '/';
        const QString& part = parts.at(i);
        const QByteArray asUtf8 = part.toUtf8();
        if (part.isEmpty() || !part.contains(QChar::ReplacementCharacter) || present(resolved + asUtf8)) {
            resolved += asUtf8;
            continue;
        }
        const QByteArray folder = resolved.isEmpty() ? QByteArray(".") : resolved;
        QByteArray match;
        if (DIR* d = openListing(folder)) {
            while (const dirent* entry = ::readdir(d)) {
                const QByteArray name(entry->d_name);
                // Compares with the same lossy decoding that produced the part. Several names may
                // read alike this way; the first one listed is taken.
                if (QString::fromUtf8(name) == part) {
                    match = name;
                    break;
                }
            }
            ::closedir(d);
        }
        // One component without a match gives back the whole path as it came, never a
        // half-translated one.
        if (match.isEmpty())
            return path;
        resolved += match;
    }
    return decode(resolved);
}

// Fills *out completely only when it returns true; a failure may leave it partly set.
bool identify(const QByteArray& bytes, FileIdentity* out)
{
    if (bytes.isEmpty())
        return false;
    // realpath() resolves links and "..", so different routes to one file give the same canonical
    // path. The buffer is allocated by the call and freed below.
    char* resolved = ::realpath(bytes.constData(), nullptr);
    if (!resolved)
        return false;
    out->canonical = QByteArray(resolved);
    std::free(resolved);
    struct stat st;
    if (::stat(out->canonical.constData(), &st) != 0)
        return false;
    out->size = qint64(st.st_size);
    // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005, so two writes
    // within one second can still be told apart.
    out->modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + qint64(st.st_mtim.tv_nsec);
    return true;
}

bool exists(const QString& path)
{
    struct stat st;
    return statOf(path, &st);
}

bool isFile(const QString& path)
{
    struct stat st;
    return statOf(path, &st) && S_ISREG(st.st_mode);
}

bool isDir(const QString& path)
{
    struct stat st;
    return statOf(path, &st) && S_ISDIR(st.st_mode);
}

bool openForReading(QFile& file, const QString& path)
{
    if (path.isEmpty())
        return false;
    const int fd = ::open(encode(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // AutoCloseHandle hands the descriptor over to the QFile, which closes it from then on.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

// Failure comes in two kinds: with a text in *error when the file cannot be opened, is not a
// regular file or cannot be read, and with *error empty when it is larger than maxBytes. In the
// second case *size tells how large it was found to be.
bool readFile(const QString& path, qint64 maxBytes, QByteArray* out, QString* error, qint64* size)
{
    out->clear();
    if (error)
        error->clear();
    QFile file;
    if (!openForReading(file, path)) {
        if (error)
            *error = QStringLiteral("cannot open the file '%1'").arg(path);
        return false;
    }
    // The size is asked of the open file, so a file replaced meanwhile cannot slip past.
    struct stat st;
    if (::fstat(file.handle(), &st) != 0 || !S_ISREG(st.st_mode)) {
        if (error)
            *error = QStringLiteral("'%1' is not a file").arg(path);
        return false;
    }
    if (size)
        *size = st.st_size;
    if (st.st_size > maxBytes)
        return false;
    // Read at most one byte beyond the bound: a file that grew meanwhile is still refused.
    *out = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("cannot read the file '%1'").arg(path);
        // Bytes read before the error are dropped, so *out holds data only on success.
        out->clear();
        return false;
    }
    // With a bound of 100, up to 101 bytes are read; getting 101 proves the file too large, and
    // *size then says 101 although the file may be longer still.
    if (out->size() > maxBytes) {
        if (size)
            *size = out->size();
        out->clear();
        return false;
    }
    return true;
}

// Follows relative down from folder one component at a time and forgives differences of encoding
// and case: "Textures/Wood.JPG" finds "textures/wood.jpg". The result is the path in the disk's
// own bytes, or empty when a component has no match.
QByteArray findFileBelow(const QByteArray& folder, const QString& relative)
{
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return QByteArray();
    QByteArray path = folder;
    for (const QString& part : parts) {
        if (!path.isEmpty() && !path.endsWith('/'))
            path += '/';
        // The name as UTF-8 is the usual case and needs no listing.
        if (present(path + part.toUtf8())) {
            path += part.toUtf8();
            continue;
        }
        const QByteArray listed = path.isEmpty() ? QByteArray(".") : path;
        DIR* d = openListing(listed);
        if (!d)
            return QByteArray();
        QByteArray exact;
        QByteArray loose;
        while (const dirent* entry = ::readdir(d)) {
            const QByteArray name(entry->d_name);
            if (name == "." || name == "..")
                continue;
            const QString text = decodeName(name);
            // The same text in another encoding beats any match that ignores case, so the listing
            // can stop here.
            if (text == part) {
                exact = name;
                break;
            }
            // The order of readdir() is not defined, so the smallest name by bytes is kept: of
            // "Wood.jpg" and "WOOD.jpg" it is "WOOD.jpg", on each run.
            if (text.compare(part, Qt::CaseInsensitive) == 0 && (loose.isEmpty() || name < loose))
                loose = name;
        }
        ::closedir(d);
        const QByteArray chosen = exact.isEmpty() ? loose : exact;
        if (chosen.isEmpty())
            return QByteArray();
        path += chosen;
    }
    struct stat st;
    // The components were matched by name alone; the end of the path must also be a regular file,
    // directly or through a link.
    if (::stat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return QByteArray();
    return path;
}

QStringList fileNames(const QString& dir, const QStringList& suffixes)
{
    QStringList names;
    const QByteArray folder = encode(dir.isEmpty() ? QStringLiteral(".") : dir);
    DIR* d = openListing(folder);
    if (!d)
        return names;
    while (const dirent* entry = ::readdir(d)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat st;
        // stat() follows links, so a link to a file is listed, while folders and broken links are
        // not.
        if (::stat((folder + '/' + name).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        const QString text = decode(name);
        // Suffixes are compared as plain endings without regard to case: ".xml" accepts "A.XML".
        // An empty list accepts all files.
        const bool wanted = suffixes.isEmpty()
                            || std::any_of(suffixes.begin(), suffixes.end(), [&](const QString& s) {
                                   return text.endsWith(s, Qt::CaseInsensitive);
                               });
        if (wanted)
            names << text;
    }
    ::closedir(d);
    // Sorted because readdir() promises no order.
    names.sort();
    return names;
}

// Gives files and folders unsorted and includes names with a leading dot; sorting and hiding are
// the caller's business. A folder that cannot be opened gives an empty list.
QList<Entry> entries(const QString& dir)
{
    QList<Entry> list;
    const QByteArray folder = encode(dir.isEmpty() ? QStringLiteral(".") : dir);
    DIR* d = openListing(folder);
    if (!d)
        return list;
    while (const dirent* entry = ::readdir(d)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat st;
        // A broken link, or an entry removed since it was read, is passed over.
        if (::stat((folder + '/' + name).constData(), &st) != 0)
            continue;
        Entry e;
        e.name = decodeName(name);
        e.isDir = S_ISDIR(st.st_mode);
        e.size = qint64(st.st_size);
        e.modifiedSeconds = qint64(st.st_mtim.tv_sec);
        list << e;
    }
    ::closedir(d);
    return list;
}

QStringList arguments(int argc, char** argv)
{
    QStringList list;
    // Decoded by the same rules as file names, so a path argument that is not UTF-8 still leads to
    // its file through encode().
    for (int i = 0; i < argc; ++i)
        list << decode(QByteArray(argv[i]));
    return list;
}

} // namespace NativePath
