#include "common/FolderListing.h"

#include "common/FileNames.h"
#include "common/Folder.h"

#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace skelder {

namespace fs = std::filesystem;

bool ListFolderFiles(const QString& folder, std::vector<FileHandle>& files, QString& error)
{
    files.clear();
    error.clear();
    const Folder open = Folder::Open(folder, &error);
    return open.IsOpen() && open.Files(folder, files, error);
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

bool IsRegularFile(const QString& path)
{
    std::error_code ec;
    return fs::is_regular_file(fs::path(EncodeFileName(path).toStdString()), ec);
}

QString FolderProblem(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.exists())
        return QStringLiteral("No such folder: ") + folder;
    if (!info.isDir())
        return QStringLiteral("Not a folder: ") + folder;
    if (!info.isReadable() || !info.isExecutable())
        return QStringLiteral("Permission denied: ") + folder;
    return QString();
}

QString WriteProblem(const QString& path, const QString& reason)
{
    const QFileInfo info(path);
    const QFileInfo parent(info.absolutePath());
    if (!parent.exists())
        return QStringLiteral("No such folder: ") + parent.filePath();
    if (!parent.isDir())
        return QStringLiteral("Not a folder: ") + parent.filePath();
    if (info.isDir())
        return QStringLiteral("Is a folder: ") + path;
    if (!parent.isWritable() || (info.exists() && !info.isWritable()))
        return QStringLiteral("Permission denied: ") + path;
    return reason.isEmpty() ? QString() : reason + QStringLiteral(": ") + path;
}

QString AbsoluteFolderPath(const QString& folder)
{
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

} // namespace skelder
