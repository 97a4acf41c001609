// Decompile folders: one "TEMP" + name beside each CHM file, made for one run.

#include "Orvex/modMain.h"

#include "common/Errors.h"
#include "common/FolderListing.h"
#include "common/ShowError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace orvex {

namespace {

// Removes what is below an open folder, each entry relative to its own folder's descriptor: a
// link is removed as the link and never followed, so nothing outside is touched even when a
// folder is swapped meanwhile. A folder of many files is emptied by several threads: much of
// a removal's work is done outside the folder's lock.
void removeBelow(int folderFd, QString& error)
{
    std::vector<skelder::FolderEntry> entries;
    if (!skelder::ListOpenFolder(folderFd, entries, error))
        return;
    std::vector<std::string> files;
    std::vector<std::string> folders;
    for (skelder::FolderEntry& entry : entries)
        (entry.type == DT_DIR ? folders : files).push_back(std::move(entry.name));
    for (const std::string& name : folders) {
        const int sub =
            openat(folderFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub >= 0) {
            removeBelow(sub, error);
            close(sub);
        }
        if (unlinkat(folderFd, name.c_str(), AT_REMOVEDIR) != 0 && error.isEmpty())
            error = QString::fromLocal8Bit(std::strerror(errno));
    }
    constexpr std::size_t kFilesPerThread = 512;
    const std::size_t threads =
        std::clamp<std::size_t>(files.size() / kFilesPerThread, 1, std::min(4U, UsableCores()));
    std::mutex errorMutex;
    const auto removeShare = [&](std::size_t first) {
        for (std::size_t i = first; i < files.size(); i += threads) {
            if (unlinkat(folderFd, files[i].c_str(), 0) == 0)
                continue;
            const QString why = QString::fromLocal8Bit(std::strerror(errno));
            const std::lock_guard<std::mutex> lock(errorMutex);
            if (error.isEmpty())
                error = why;
        }
    };
    std::vector<std::thread> helpers;
    std::size_t share = 1;
    try {
        for (; share < threads; ++share)
            helpers.emplace_back(removeShare, share);
    } catch (const std::system_error&) {
        // The shares without a thread are removed here.
    }
    for (std::size_t mine = share; mine < threads; ++mine)
        removeShare(mine);
    removeShare(0);
    for (std::thread& helper : helpers)
        helper.join();
}

// Removes a folder with everything in it; a link in its place is removed as the link.
bool removeTree(const QString& path, QString& error)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info
    {
    };
    if (lstat(native.constData(), &info) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(info.st_mode)) {
        if (unlink(native.constData()) == 0)
            return true;
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    const int fd = open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    removeBelow(fd, error);
    close(fd);
    if (rmdir(native.constData()) != 0 && error.isEmpty())
        error = QString::fromLocal8Bit(std::strerror(errno));
    return error.isEmpty();
}

} // namespace

const std::vector<skelder::FileHandle>& LinkAnalysis::filesOf(const QString& folder)
{
    auto it = m_listings.find(folder);
    if (it == m_listings.end()) {
        std::vector<skelder::FileHandle> files;
        QString error;
        if (!skelder::ListFolderFiles(folder, files, error))
            m_listingErrors.insert(folder, error);
        it = m_listings.emplace(folder, std::move(files));
    }
    return it.value();
}

QString LinkAnalysis::chmPath(const QString& name) const
{
    return *CHMFolder + QLatin1Char('/') + name;
}

std::optional<std::vector<std::optional<QString>>> LinkAnalysis::DecompileAll()
{
    std::vector<std::optional<QString>> folders;
    try {
        for (const skelder::FileHandle& file : SelectedFiles) {
            if (CancelRequested)
                break;
            folders.push_back(DecompileCHM(file));
            m_view->ProcessEvents();
        }
    } catch (const skelder::SkError& e) {
        skelder::ShowError(
            QStringLiteral("An error occurred while decompiling files for analysis : ") +
                e.Description(),
            skelder::vbExclamation, QStringLiteral("Error"));
        return std::nullopt;
    }
    return folders;
}

std::optional<QString> LinkAnalysis::DecompileCHM(const skelder::FileHandle& chm)
{
    if (!CHMFolder || CHMFolder->isEmpty()) {
        const QString why =
            QString::fromLatin1(skelder::ErrorText(skelder::ErrorCode::ObjectVariableNotSet));
        comment(chm.Name.isEmpty() ? QStringLiteral("An error occurred while decompiling : ") + why
                                   : QStringLiteral("An error occurred while decompiling ") +
                                         chm.Name + QStringLiteral(" : ") + why);
        skelder::ShowError(QStringLiteral("An error occurred while decompiling"),
                           skelder::vbExclamation, QStringLiteral("Error"));
        m_incomplete = true;
        return std::nullopt;
    }
    const QString folder = *CHMFolder + QStringLiteral("/TEMP") + chm.Name;
    QString ignored;
    removeTree(folder, ignored); // a stale folder of an earlier run
    if (!QDir().mkdir(folder))
        throw skelder::errors::PathFileAccessError(
            kComponent, QStringLiteral("cannot create the folder ") + folder);

    if (!skelder::BatchMode()) {
        m_view->StartFolderWatch(folder, chm.Name);
        m_view->ProcessEvents();
    }
    const ProcessOutcome outcome = RunAndWait(
        DecompilerPath, {QStringLiteral("-decompile"), folder, chm.Path}, false, *m_view);
    DecompileFolders.push_back(folder);
    m_listings.remove(folder);
    if (filesOf(folder).empty()) {
        comment(QStringLiteral("Decompile failed for ") + chm.Name);
        m_incomplete = true;
    } else if (outcome.exitCode != 0) {
        // The decompiler wrote files but not all: the check of this CHM is partial.
        comment(QStringLiteral("Decompile incomplete for ") + chm.Name + QStringLiteral(" : ") +
                outcome.firstMessage);
        m_incomplete = true;
    }
    if (!skelder::BatchMode())
        m_view->EndFolderWatch();
    return folder;
}

void LinkAnalysis::DeleteDecompileFolders()
{
    m_view->SetFileLabel(QStringLiteral("Deleting temporary files..."));
    m_view->RepaintLabels();
    for (const QString& folder : DecompileFolders) {
        QString error;
        if (!removeTree(folder, error)) {
            comment(QStringLiteral("One or more decompile folders could not be deleted. : ") +
                    error +
                    QStringLiteral("\r\nall decompile folder must be manually removed before "
                                   "next use of this tool"));
            skelder::ShowError(QStringLiteral("There was an error deleting some temporary files"),
                               skelder::vbExclamation, QStringLiteral("Error"));
        }
        m_view->SetFileLabel(m_view->FileLabel() + QStringLiteral(".."));
        m_view->RepaintLabels();
    }
    DecompileFolders.clear();
}

} // namespace orvex
