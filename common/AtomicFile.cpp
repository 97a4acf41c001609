#include "common/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace skelder {

QString SystemErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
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
    int fd = -1;
    QString temp;
    errno = 0;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = QDir(info.absolutePath())
                   .filePath(
                       QStringLiteral(".%1.%2.tmp")
                           .arg(info.fileName())
                           .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        fd = ::open(QFile::encodeName(temp).constData(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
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
    if (::close(m_fd) != 0 && !m_failed)
        MarkFailed(SystemErrorText(errno));
    m_fd = -1;
    if (!m_failed && ::rename(QFile::encodeName(m_tempPath).constData(),
                              QFile::encodeName(m_path).constData()) != 0)
        MarkFailed(SystemErrorText(errno));
    if (m_failed) {
        Discard();
        return false;
    }
    m_tempPath.clear();
    return true;
}

void AtomicFile::Discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_tempPath.isEmpty()) {
        ::unlink(QFile::encodeName(m_tempPath).constData());
        m_tempPath.clear();
    }
}

} // namespace skelder
