#include "common/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace skelder {

QString SystemErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

namespace {

// Whether a name is a temporary file of Open for the file named target: "." + target + "." +
// eight lower-case hexadecimal digits + ".tmp", nothing else.
bool isTemporaryNameOf(const QString& name, const QString& target)
{
    const QString head = QLatin1Char('.') + target + QLatin1Char('.');
    if (name.size() != head.size() + 12 || !name.startsWith(head) ||
        !name.endsWith(QLatin1String(".tmp")))
        return false;
    for (qsizetype i = head.size(); i < head.size() + 8; ++i) {
        const char16_t c = name[i].unicode();
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    }
    return true;
}

// A new temporary file at temp, locked for as long as it is open: made unnamed and locked first
// where the file system allows it, so that it is never seen unlocked under its name.
int createLocked(const QString& folder, const QString& temp)
{
    const QByteArray path = QFile::encodeName(temp);
    int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) {
        ::flock(fd, LOCK_EX | LOCK_NB);
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, path.constData(), AT_SYMLINK_FOLLOW) ==
            0)
            return fd;
        const int why = errno;
        ::close(fd);
        if (why == EEXIST) {
            errno = why;
            return -1;
        }
    }
    fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0)
        ::flock(fd, LOCK_EX | LOCK_NB);
    return fd;
}

} // namespace

void AtomicFile::RemoveStale(const QString& path)
{
    const QFileInfo info(path);
    const QString target = info.fileName();
    if (target.isEmpty())
        return;
    const int folderFd = ::open(QFile::encodeName(info.absolutePath()).constData(),
                                O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return;
    DIR* listing = ::fdopendir(folderFd);
    if (!listing) {
        ::close(folderFd);
        return;
    }
    while (const dirent* entry = ::readdir(listing)) {
        if (!isTemporaryNameOf(QFile::decodeName(entry->d_name), target))
            continue;
        // A file another run still writes is locked; one whose writer died is not.
        const int fd =
            ::openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened
        {
        };
        struct stat named
        {
        };
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(folderFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            ::unlinkat(folderFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(listing);
}

AtomicFile::~AtomicFile()
{
    Discard();
}

bool AtomicFile::Open(const QString& path)
{
    Discard();
    m_error.clear();
    m_failed = false;
    QFileInfo info(path);
    // What a link points to is replaced, not the link.
    if (info.isSymLink() && QFileInfo::exists(info.symLinkTarget()))
        info = QFileInfo(info.symLinkTarget());
    if (path.isEmpty() || info.isDir()) {
        m_error = SystemErrorText(path.isEmpty() ? ENOENT : EISDIR);
        return false;
    }
    const QString target = info.absoluteFilePath();
    RemoveStale(target);
    int fd = -1;
    QString temp;
    errno = 0;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = QDir(info.absolutePath())
                   .filePath(
                       QStringLiteral(".%1.%2.tmp")
                           .arg(info.fileName())
                           .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        fd = createLocked(info.absolutePath(), temp);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        m_error = SystemErrorText(errno);
        return false;
    }
    // An earlier file keeps its permissions.
    struct stat old
    {
    };
    if (::stat(QFile::encodeName(target).constData(), &old) == 0)
        (void)::fchmod(fd, old.st_mode & 07777);
    m_fd = fd;
    m_path = target;
    m_tempPath = temp;
    return true;
}

bool AtomicFile::Write(const char* data, qsizetype size)
{
    if (m_fd < 0 || m_failed)
        return false;
    while (size > 0) {
        const ssize_t put = ::write(m_fd, data, static_cast<size_t>(size));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            MarkFailed(SystemErrorText(errno));
            return false;
        }
        data += put;
        size -= put;
    }
    return true;
}

void AtomicFile::MarkFailed(const QString& reason)
{
    if (!m_failed)
        m_error = reason;
    m_failed = true;
}

bool AtomicFile::Commit()
{
    if (m_fd < 0)
        return !m_failed;
    // On the disk before it takes the old file's place, so a crash leaves one of the two.
    if (!m_failed && ::fdatasync(m_fd) != 0 && errno != EINVAL)
        MarkFailed(SystemErrorText(errno));
    // Renamed while still open and locked, so that no other run takes it for a stale one.
    if (!m_failed) {
        if (::rename(QFile::encodeName(m_tempPath).constData(),
                     QFile::encodeName(m_path).constData()) == 0)
            m_tempPath.clear();
        else
            MarkFailed(SystemErrorText(errno));
    }
    if (::close(m_fd) != 0 && !m_failed)
        MarkFailed(SystemErrorText(errno));
    m_fd = -1;
    if (m_failed) {
        Discard();
        return false;
    }
    m_tempPath.clear();
    return true;
}

void AtomicFile::Discard()
{
    // Removed while still locked.
    if (!m_tempPath.isEmpty()) {
        ::unlink(QFile::encodeName(m_tempPath).constData());
        m_tempPath.clear();
    }
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

} // namespace skelder
