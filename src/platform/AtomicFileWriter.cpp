#include "platform/AtomicFileWriter.h"

#include "platform/NativePath.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AtomicFileWriter
{

namespace {

bool fail(QString* error, const QString& what, int code)
{
    if (error)
        *error = what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(code));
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

} // namespace

bool write(const QString& path, const QByteArray& bytes, QString* error)
{
    if (path.trimmed().isEmpty())
        return fail(error, QStringLiteral("no file named"), ENOENT);
    // By the file system's own bytes: saving over a file whose name is not UTF-8 replaces that
    // file, and a new file is named in UTF-8.
    const QByteArray target = NativePath::encode(path);
    const int slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
    const QByteArray name = target.mid(slash + 1);
    struct stat existing {};
    const bool exists = ::stat(target.constData(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode))
        return fail(error, path, EISDIR);

    QByteArray pattern = folder + "/." + name + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return fail(error, path, errno);
    auto abandon = [&](int code) {
        ::close(fd);
        ::unlink(pattern.constData());
        return fail(error, path, code);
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
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(pattern.constData());
        return fail(error, path, code);
    }
    if (::rename(pattern.constData(), target.constData()) != 0) {
        const int code = errno;
        ::unlink(pattern.constData());
        return fail(error, path, code);
    }
    // The rename itself reaches the disk with the folder.
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace AtomicFileWriter
