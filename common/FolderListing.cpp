#include "common/FolderListing.h"

#include "common/FileNames.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace skelder {

namespace fs = std::filesystem;

bool ListFolderFiles(const QString& folder, std::vector<FileHandle>& files, QString& error)
{
    files.clear();
    error.clear();
    const int fd = ::open(EncodeFileName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    const bool listed = ListOpenFolderFiles(fd, folder, files, error);
    ::close(fd);
    return listed;
}

bool ListOpenFolderFiles(int folderFd, const QString& folder, std::vector<FileHandle>& files,
                         QString& error)
{
    files.clear();
    error.clear();
    std::vector<FolderEntry> entries;
    if (!ListOpenFolder(folderFd, entries, error))
        return false;
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    std::vector<std::pair<QString, FileHandle>> keyed; // case-folded name first, for the order
    keyed.reserve(entries.size());
    for (const FolderEntry& entry : entries) {
        // The type the listing gives; only a link costs a look at what it points to. A link to
        // a file counts, a dangling one does not.
        bool file = entry.type == DT_REG;
        struct stat info
        {
        };
        if (entry.type == DT_LNK || entry.type == DT_UNKNOWN)
            file = fstatat(folderFd, entry.name.c_str(), &info, 0) == 0 && S_ISREG(info.st_mode);
        if (!file)
            continue;
        // Kept as the bytes the folder holds, whether they are UTF-8 or not.
        const QString name =
            DecodeFileName(entry.name.data(), static_cast<qsizetype>(entry.name.size()));
        keyed.push_back({name.toCaseFolded(), {name, prefix + name}});
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second.Name < b.second.Name;
    });
    files.reserve(keyed.size());
    for (auto& entry : keyed)
        files.push_back(std::move(entry.second));
    return true;
}

std::optional<QString> SelectFolderFiles(const QString& folder,
                                         const std::optional<QStringList>& names,
                                         std::vector<FileHandle>& selected)
{
    if (names) {
        const QString prefix =
            folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
        for (const QString& name : *names) {
            const QString path = prefix + name;
            if (!IsRegularFile(path))
                return QLatin1Char('"') + path + QStringLiteral("\" does not exist");
            selected.push_back({QFileInfo(path).fileName(), path});
        }
        return std::nullopt;
    }
    std::vector<FileHandle> files;
    QString error;
    if (!ListFolderFiles(folder, files, error))
        return QLatin1Char('"') + folder + QStringLiteral("\" cannot be listed: ") + error;
    selected.insert(selected.end(), files.begin(), files.end());
    return std::nullopt;
}

bool ListOpenFolder(int folderFd, std::vector<FolderEntry>& entries, QString& error)
{
    entries.clear();
    const int listFd = dup(folderFd);
    DIR* listing = listFd >= 0 ? fdopendir(listFd) : nullptr;
    if (!listing) {
        if (listFd >= 0)
            close(listFd);
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // A duplicate shares the folder's read position: start from the first entry.
    rewinddir(listing);
    while (const dirent* entry = readdir(listing)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        // The type the listing gave; only where it gives none is the entry itself looked at.
        unsigned char type = entry->d_type;
        struct stat info
        {
        };
        if (type == DT_UNKNOWN && fstatat(folderFd, name, &info, AT_SYMLINK_NOFOLLOW) == 0)
            type = S_ISDIR(info.st_mode)   ? DT_DIR
                   : S_ISLNK(info.st_mode) ? DT_LNK
                   : S_ISREG(info.st_mode) ? DT_REG
                                           : DT_UNKNOWN;
        entries.push_back({name, type});
    }
    closedir(listing);
    return true;
}

bool IsRegularFile(const QString& path)
{
    std::error_code ec;
    return fs::is_regular_file(fs::path(EncodeFileName(path).toStdString()), ec);
}

QString AbsoluteFolderPath(const QString& folder)
{
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

} // namespace skelder
