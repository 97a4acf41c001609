// The user's private scratch folder, on POSIX systems: in the runtime folder or the temporary one.

#include "common/AtomicFile.h"
#include "common/FileNames.h"
#include "common/PrivateFolder.h"

#include <QDir>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace skelder {

namespace {

/** Why an open folder is not this user's alone; none when it is. */
std::optional<QString> notPrivate(const Folder& folder)
{
    struct stat info
    {
    };
    if (fstat(folder.Descriptor().Get(), &info) != 0)
        return SystemErrorText(errno);
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("not a folder");
    if (info.st_uid != geteuid())
        return QStringLiteral("owned by another user");
    if ((info.st_mode & 077) != 0)
        return QStringLiteral("other users can reach it (mode %1)")
            .arg(info.st_mode & 07777, 4, 8, QLatin1Char('0'));
    return std::nullopt;
}

} // namespace

Expected<PrivateFolder> OpenPrivateFolder(const QString& name, PrivatePlace place)
{
    // The runtime folder counts only when it is the user's alone, as the system makes it.
    PrivateFolder result;
    std::string subfolder = EncodeFileName(name).toStdString();
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    Folder base;
    if (place == PrivatePlace::RuntimeOrTemporary && runtime.startsWith(QLatin1Char('/'))) {
        base = Folder::Open(runtime).value_or(Folder());
        if (base.IsOpen() && !notPrivate(base))
            result.path = QDir::cleanPath(runtime) + QLatin1Char('/') + name;
        else
            base = Folder();
    }
    if (!base.IsOpen()) {
        const QString temp = QDir::tempPath();
        subfolder += '-' + std::to_string(geteuid());
        result.path = QDir::cleanPath(temp) + QLatin1Char('/') + DecodeFileName(subfolder.c_str());
        auto opened = Folder::Open(temp);
        if (!opened)
            return Fail(result.path + QStringLiteral(" cannot be made: ") + opened.error().message,
                        result.path, opened.error().code);
        base = std::move(*opened);
    }
    if (mkdirat(base.Descriptor().Get(), subfolder.c_str(), 0700) != 0 && errno != EEXIST) {
        const int code = errno;
        return Fail(result.path + QStringLiteral(" cannot be made: ") + SystemErrorText(code),
                    result.path, code);
    }
    const auto refuse = [&](const QString& why) {
        return Fail(result.path + QStringLiteral(" is not a private folder: ") + why, result.path);
    };
    struct stat entry
    {
    };
    if (fstatat(base.Descriptor().Get(), subfolder.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
        return refuse(SystemErrorText(errno));
    if (S_ISLNK(entry.st_mode))
        return refuse(QStringLiteral("a link"));
    if (!S_ISDIR(entry.st_mode))
        return refuse(QStringLiteral("not a folder"));
    // Judged by what was opened, never through a link, whatever the name holds by now.
    result.folder = base.Subfolder(subfolder);
    if (!result.folder.IsOpen())
        return refuse(SystemErrorText(errno));
    if (const auto why = notPrivate(result.folder))
        return refuse(*why);
    // Files in it are opened by their paths too: the path must lead to the folder held.
    struct stat held
    {
    };
    struct stat named
    {
    };
    if (fstat(result.folder.Descriptor().Get(), &held) != 0 ||
        lstat(EncodeFileName(result.path).constData(), &named) != 0 ||
        held.st_dev != named.st_dev || held.st_ino != named.st_ino)
        return refuse(QStringLiteral("replaced while it was opened"));
    return result;
}

} // namespace skelder
