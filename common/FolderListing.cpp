#include "common/FolderListing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace skelder {

namespace fs = std::filesystem;

bool ListFolderFiles(const QString& folder, std::vector<FileHandle>& files, QString& error)
{
    files.clear();
    error.clear();
    std::error_code ec;
    const fs::path root(QFile::encodeName(folder).toStdString());
    fs::directory_iterator it(root, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code typeError;
        // Follows links: a link to a file counts, a dangling one does not.
        if (!it->is_regular_file(typeError))
            continue;
        const QString name = QFile::decodeName(it->path().filename().native().c_str());
        files.push_back({name, QDir(folder).filePath(name)});
    }
    if (ec) {
        files.clear();
        error = QString::fromStdString(ec.message());
        return false;
    }
    std::sort(files.begin(), files.end(), [](const FileHandle& a, const FileHandle& b) {
        const int c = QString::compare(a.Name, b.Name, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.Name < b.Name;
    });
    return true;
}

bool IsRegularFile(const QString& path)
{
    std::error_code ec;
    return fs::is_regular_file(fs::path(QFile::encodeName(path).toStdString()), ec);
}

QString AbsoluteFolderPath(const QString& folder)
{
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

} // namespace skelder
