#include "platform/AtomicFileWriter.h"

#include "platform/NativePath.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AtomicFileWriter
{

namespace {

// Where write() puts its reasons.
struct Reasons
{
    QString* error;
    QString* reason;
};

bool fail(const Reasons& out, const QString& what, int code)
{
    if (out.error)
        *out.error = what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(code));
    if (out.reason)
        *out.reason = reasonFor(code);
    return false;
}

mode_t newFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}

// The new files of a save are named "." + name + ".tessaly-save." + six letters or digits: the
// marker is this program's own, so the clean-up below never takes a person's own hidden file
// beside the target (".plan.xml.backup") for one of them. A name too long for the marker and
// the folder's limit is cut short in the new file's name only.
constexpr int kMaxNameBytes = 255;
constexpr char kSaveMarker[] = ".tessaly-save.";
constexpr int kUniqueLength = 6;

QByteArray temporaryPrefix(const QByteArray& name)
{
    const int room = kMaxNameBytes - 1 - int(sizeof(kSaveMarker) - 1) - kUniqueLength;
    return "." + name.left(room) + kSaveMarker;
}

// Whether `entry` is the name of a save's new file for `name`.
bool isTemporaryOf(const QByteArray& entry, const QByteArray& name)
{
    const QByteArray prefix = temporaryPrefix(name);
    if (entry.size() != prefix.size() + kUniqueLength || !entry.startsWith(prefix))
        return false;
    for (qsizetype i = prefix.size(); i < entry.size(); ++i) {
        const char c = entry.at(i);
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// Removes the new files that earlier saves of `name` left behind when they were killed half
// way. A save in progress holds a lock on its new file until it has been renamed, so a file
// whose lock can be taken belongs to no living save. The lock is held across the removal: a
// save that has just made its file and not yet locked it finds it removed and starts anew.
void removeAbandoned(const QByteArray& folder, const QByteArray& name)
{
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return;
    DIR* listing = ::fdopendir(dirFd);
    if (!listing) {
        ::close(dirFd);
        return;
    }
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray entryName(entry->d_name);
        if (!isTemporaryOf(entryName, name))
            continue;
        const int fd = ::openat(dirFd, entryName.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat opened {};
        struct stat named {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode)
            && ::fstatat(dirFd, entryName.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
            && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            ::unlinkat(dirFd, entryName.constData(), 0);
        ::close(fd);
    }
    ::closedir(listing);
}

// A new file beside the target, locked for as long as it is open; -1 with errno on failure.
int makeLockedTemporary(QByteArray* pattern, const QByteArray& folder, const QByteArray& name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        *pattern = folder + "/" + temporaryPrefix(name) + QByteArray(kUniqueLength, 'X');
        const int fd = ::mkstemp(pattern->data());
        if (fd < 0)
            return -1;
        const bool locked = ::flock(fd, LOCK_EX) == 0;
        struct stat st {};
        const bool known = locked && ::fstat(fd, &st) == 0;
        if (known && st.st_nlink > 0)
            return fd;
        const int code = errno;
        ::close(fd);
        // Removed by another save's clean-up before it was locked: make another.
        if (known)
            continue;
        ::unlink(pattern->constData());
        errno = code;
        return -1;
    }
    errno = EAGAIN;
    return -1;
}

} // namespace

QString reasonFor(int code)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("AtomicFileWriter", text); };
    switch (code) {
    case EACCES:
    case EPERM:
        return tr("没有写入该位置的权限。");
    case EROFS:
        return tr("该位置是只读的。");
    case ENOSPC:
    case EDQUOT:
        return tr("磁盘空间不足。");
    case EFBIG:
        return tr("文件超过了系统允许的大小。");
    case ENOENT:
    case ENOTDIR:
        return tr("保存的文件夹不存在。");
    case EISDIR:
        return tr("该名称已是一个文件夹。");
    case ENAMETOOLONG:
        return tr("文件名太长。");
    default:
        return tr("写入文件时出错。");
    }
}

bool write(const QString& path, const QByteArray& bytes, QString* error, QString* reason)
{
    const Reasons out{error, reason};
    if (path.trimmed().isEmpty())
        return fail(out, QStringLiteral("no file named"), ENOENT);
    // By the file system's own bytes: saving over a file whose name is not UTF-8 replaces that
    // file, and a new file is named in UTF-8.
    const QByteArray target = NativePath::encode(path);
    const int slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
    const QByteArray name = target.mid(slash + 1);
    struct stat existing {};
    const bool exists = ::stat(target.constData(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode))
        return fail(out, path, EISDIR);

    removeAbandoned(folder, name);
    QByteArray pattern;
    const int fd = makeLockedTemporary(&pattern, folder, name);
    if (fd < 0)
        return fail(out, path, errno);
    auto abandon = [&](int code) {
        ::close(fd);
        ::unlink(pattern.constData());
        return fail(out, path, code);
    };
    if (!writeAll(fd, bytes))
        return abandon(errno);
    if (::fchmod(fd, exists ? (existing.st_mode & 07777) : newFileMode()) != 0)
        return abandon(errno);
    if (::fsync(fd) != 0)
        return abandon(errno);
    struct stat written {};
    if (::fstat(fd, &written) != 0)
        return abandon(errno);
    if (written.st_size != bytes.size())
        return abandon(EIO);
    // Renamed while still open and locked, so no other save's clean-up takes it for abandoned;
    // the bytes are on the disk already (fsync above).
    if (::rename(pattern.constData(), target.constData()) != 0)
        return abandon(errno);
    ::close(fd);
    // The rename itself reaches the disk with the folder.
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace AtomicFileWriter
