// Which file a path names, on POSIX systems.

#include "common/FileIdentity.h"
#include "common/FileNames.h"

#include <sys/stat.h>

namespace skelder {

std::optional<FileId> IdentityOf(const QString& path)
{
    struct stat info
    {
    };
    if (::stat(EncodeFileName(path).constData(), &info) != 0)
        return std::nullopt;
    return FileId{info.st_dev, info.st_ino};
}

} // namespace skelder
