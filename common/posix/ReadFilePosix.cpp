// Reading files on POSIX systems, by path or below a folder held open.

#include "common/AtomicFile.h"
#include "common/FileNames.h"
#include "common/Folder.h"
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

Expected<FileDescriptor> OpenForReading(const QString& path)
{
    FileDescriptor fd(open(EncodeFileName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (!fd.IsOpen()) {
        const FileError error = errorOf(errno);
        return Fail(error.message, path, error.code);
    }
    return fd;
}

namespace {

// Refuses what is open unless it is a regular file: a folder, a pipe, a device.
void requireRegular(FileDescriptor& fd, struct stat& info, std::optional<FileError>& error)
{
    if (fstat(fd.Get(), &info) != 0)
        error = errorOf(errno);
    else if (S_ISDIR(info.st_mode))
        error = errorOf(EISDIR);
    else if (!S_ISREG(info.st_mode))
        error = FileError{EINVAL, QStringLiteral("Not a regular file")};
    if (error)
        fd.Reset();
}

// Never waits on a named pipe or a device that took a file's place.
FileDescriptor openRegular(const QString& path, struct stat& info, std::optional<FileError>& error)
{
    FileDescriptor fd(open(EncodeFileName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.IsOpen()) {
        error = errorOf(errno);
        return fd;
    }
    requireRegular(fd, info, error);
    return fd;
}

// Walks down from the folder one name at a time, each opened relative to the folder before it
// and never followed as a link: the path as a whole is never handed to the system.
FileDescriptor openRegularBelow(const Folder& folder, const QString& relative, struct stat& info,
                                std::optional<FileError>& error)
{
    const QByteArray path = EncodeFileName(relative);
    FileDescriptor reached; // the folder walked into last; none: the folder itself
    int at = folder.Descriptor().Get();
    qsizetype start = 0;
    for (;;) {
        const qsizetype slash = path.indexOf('/', start);
        const bool last = slash < 0;
        const QByteArray name = path.mid(start, last ? -1 : slash - start);
        if (name == "..") {
            error = FileError{EINVAL, QStringLiteral("Not a path below the folder")};
            return FileDescriptor();
        }
        if (last) {
            if (name.isEmpty() || name == ".") {
                error = errorOf(EISDIR);
                return FileDescriptor();
            }
            FileDescriptor fd(
                openat(at, name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
            if (!fd.IsOpen()) {
                const int code = errno;
                error = errorOf(code);
                if (code == ELOOP) // the file itself is a link
                    error->inTheWay = relative;
                return fd;
            }
            requireRegular(fd, info, error);
            return fd;
        }
        if (!name.isEmpty() && name != ".") {
            FileDescriptor next(
                openat(at, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!next.IsOpen()) {
                const int code = errno;
                error = errorOf(code);
                // A link, or something that is no folder, where a folder was.
                if (code == ENOTDIR || code == ELOOP)
                    error->inTheWay = DecodeFileName(path.constData(), slash);
                return FileDescriptor();
            }
            reached = std::move(next);
            at = reached.Get();
        }
        start = slash + 1;
    }
}

// Reads what is open to its end, straight into the buffer, sized by the file; a file that grows
// meanwhile is read on.
FileBytes readOpen(const FileDescriptor& fd, const struct stat& info, QByteArray buffer)
{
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
            FileError error = errorOf(errno);
            error.opened = true;
            return Unexpected(std::move(error));
        }
        if (got == 0)
            break;
        size += got;
    }
    buffer.truncate(size);
    return buffer;
}

} // namespace

OpenedFile OpenRegularFile(const QString& path)
{
    struct stat info
    {
    };
    std::optional<FileError> failure;
    FileDescriptor fd = openRegular(path, info, failure);
    if (failure)
        return Unexpected(std::move(*failure));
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

OpenedFile OpenRegularFile(const Folder& folder, const QString& relative)
{
    struct stat info
    {
    };
    std::optional<FileError> failure;
    FileDescriptor fd = openRegularBelow(folder, relative, info, failure);
    if (failure)
        return Unexpected(std::move(*failure));
    return fd;
}

FileBytes ReadWholeFile(const QString& path, QByteArray buffer)
{
    struct stat info
    {
    };
    std::optional<FileError> failure;
    const FileDescriptor fd = openRegular(path, info, failure);
    if (failure)
        return Unexpected(std::move(*failure));
    return readOpen(fd, info, std::move(buffer));
}

FileBytes ReadWholeFile(const Folder& folder, const QString& relative, QByteArray buffer)
{
    struct stat info
    {
    };
    std::optional<FileError> failure;
    const FileDescriptor fd = openRegularBelow(folder, relative, info, failure);
    if (failure)
        return Unexpected(std::move(*failure));
    return readOpen(fd, info, std::move(buffer));
}

} // namespace skelder
