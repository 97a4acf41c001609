// Reading whole files on POSIX systems.

#include "common/AtomicFile.h"
#include "common/FileNames.h"
#include "common/ReadFile.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace skelder {

namespace {

FileError errorOf(int code)
{
    return {code, SystemErrorText(code)};
}

} // namespace

FileDescriptor OpenForReading(const QString& path, QString* error)
{
    FileDescriptor fd(open(EncodeFileName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (!fd.IsOpen() && error)
        *error = errorOf(errno).message;
    return fd;
}

namespace {

// Never waits on a named pipe or a device that took a file's place.
FileDescriptor openRegular(const QString& path, struct stat& info, std::optional<FileError>& error)
{
    FileDescriptor fd(open(EncodeFileName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.IsOpen()) {
        error = errorOf(errno);
        return fd;
    }
    if (fstat(fd.Get(), &info) != 0)
        error = errorOf(errno);
    else if (S_ISDIR(info.st_mode))
        error = errorOf(EISDIR);
    else if (!S_ISREG(info.st_mode))
        error = FileError{EINVAL, QStringLiteral("Not a regular file")};
    if (error)
        fd.Reset();
    return fd;
}

} // namespace

FileDescriptor OpenRegularFile(const QString& path, FileError& error)
{
    struct stat info
    {
    };
    std::optional<FileError> failure;
    FileDescriptor fd = openRegular(path, info, failure);
    if (failure)
        error = *failure;
    return fd;
}

qint64 ReadSome(const FileDescriptor& file, char* into, qint64 most, FileError& error)
{
    for (;;) {
        const ssize_t got = read(file.Get(), into, static_cast<std::size_t>(most));
        if (got >= 0)
            return got;
        if (errno != EINTR) {
            error = errorOf(errno);
            error.opened = true;
            return -1;
        }
    }
}

FileBytes ReadWholeFile(const QString& path, QByteArray buffer)
{
    FileBytes result;
    struct stat info
    {
    };
    const FileDescriptor fd = openRegular(path, info, result.error);
    if (!fd.IsOpen())
        return result;
    // Read straight into the result, sized by the file; a file that grows meanwhile is read on.
    if (buffer.capacity() > (1 << 20))
        buffer = QByteArray();
    const qsizetype expected = info.st_size > 0 ? static_cast<qsizetype>(info.st_size) : 0;
    buffer.resize(expected + 1);
    qsizetype size = 0;
    for (;;) {
        if (size == buffer.size())
            buffer.resize(buffer.size() * 2);
        const ssize_t got =
            read(fd.Get(), buffer.data() + size, static_cast<std::size_t>(buffer.size() - size));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            result.error = errorOf(errno);
            result.error->opened = true;
            return result;
        }
        if (got == 0)
            break;
        size += got;
    }
    buffer.truncate(size);
    result.bytes = std::move(buffer);
    return result;
}

} // namespace skelder
