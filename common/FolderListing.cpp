/*
 * Lists, picks and checks files and folders, and puts what goes wrong into words for the user.
 * SelectFolderFiles either checks the given names one by one or takes the whole listing from
 * ListFolderFiles. CheckFolder and WriteProblem describe the file system as it is when they are
 * called, so a later operation can still fail.
 */
#include "common/FolderListing.h"

#include "common/FileNames.h"
#include "common/Folder.h"

#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace skelder {

namespace fs = std::filesystem;

Expected<std::vector<FileHandle>> ListFolderFiles(const QString& folder)
{
    const auto open = Folder::Open(folder);
    if (!open)
        return Unexpected(open.error());
    return open->Files(folder);
}

Expected<void> SelectFolderFiles(const QString& folder, const std::optional<QStringList>& names,
                                 std::vector<FileHandle>& selected)
{
    // An empty list of names selects nothing; only an absent one selects the whole folder.
    if (names) {
        const QString prefix =
            folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
        for (const QString& name : *names) {
            const QString path = prefix + name;
            // Files named before a missing one are already in selected when this fails.
            if (!IsRegularFile(path))
                return Fail(QLatin1Char('"') + path + QStringLiteral("\" does not exist"), path);
            selected.push_back({QFileInfo(path).fileName(), path});
        }
        return {};
    }
    const auto files = ListFolderFiles(folder);
    if (!files)
        return Fail(QLatin1Char('"') + folder + QStringLiteral("\" cannot be listed: ") +
                        files.error().message,
                    folder);
    selected.insert(selected.end(), files->begin(), files->end());
    return {};
}

bool IsRegularFile(const QString& path)
{
    std::error_code ec;
    // The error_code form returns false instead of throwing when the path cannot be examined;
    // links are followed.
    return fs::is_regular_file(fs::path(EncodeFileName(path).toStdString()), ec);
}

Expected<void> CheckFolder(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.exists())
        return Fail(QStringLiteral("No such folder: ") + folder, folder);
    if (!info.isDir())
        return Fail(QStringLiteral("Not a folder: ") + folder, folder);
    // Listing a folder needs read permission, and reaching its entries needs execute permission.
    if (!info.isReadable() || !info.isExecutable())
        return Fail(QStringLiteral("Permission denied: ") + folder, folder);
    return {};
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
    // None of the checks explains the failure, so the caller's reason is used; an empty one gives
    // an empty result.
    return reason.isEmpty() ? QString() : reason + QStringLiteral(": ") + path;
}

QString AbsoluteFolderPath(const QString& folder)
{
    // The cleaning works on the text alone and resolves no links: "/a/b/../c/" becomes "/a/c".
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

} // namespace skelder
