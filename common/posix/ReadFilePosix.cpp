// Reading whole files on POSIX systems.

#include "common/AtomicFile.h"
#include "common/FileNames.h"
#include "common/ReadFile.h"

#include <cerrno>
#include <fcntl.h>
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

FileBytes ReadWholeFile(const QString& path, QByteArray buffer)
{
    FileBytes result;
    // Never waits on a named pipe or a device that took a file's place.
    const FileDescriptor fd(
        open(EncodeFileName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.IsOpen()) {
        result.error = errorOf(errno);
        return result;
    }
    struct stat info
    {
    };
    if (fstat(fd.Get(), &info) != 0) {
        result.error = errorOf(errno);
        return result;
    }
    if (S_ISDIR(info.st_mode)) {
        result.error = errorOf(EISDIR);
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.error = FileError{EINVAL, QStringLiteral("Not a regular file")};
        return result;
    }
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
