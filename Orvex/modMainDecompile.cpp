// Decompile folders: one "TEMP" + name beside each CHM file, made for one run.

#include "Orvex/modMain.h"

#include "common/Errors.h"
#include "common/FileNames.h"
#include "common/FolderListing.h"
#include "common/ShowError.h"
#include "common/Termination.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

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

// The system's reason for the last failure.
QString lastReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Removes a folder of an earlier run, named name in the open folder parentFd, with everything in
// it. Only a folder is removed: a file or a link of that name stays.
void removeStaleFolder(int parentFd, const QByteArray& name)
{
    struct stat info
    {
    };
    if (fstatat(parentFd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISDIR(info.st_mode))
        return;
    const skelder::FileDescriptor fd(
        openat(parentFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.IsOpen())
        return;
    QString ignored; // what cannot be removed makes the folder's creation fail, with its reason
    removeBelow(fd.Get(), ignored);
    unlinkat(parentFd, name.constData(), AT_REMOVEDIR);
}

} // namespace

const std::vector<skelder::FileHandle>& LinkAnalysis::filesOf(const QString& folder)
{
    auto it = m_listings.find(folder);
    if (it == m_listings.end()) {
        std::vector<skelder::FileHandle> files;
        QString error;
        // A folder this run made is listed through the folder it holds open.
        const MadeFolder* made = madeFolder(folder);
        if (!(made ? skelder::ListOpenFolderFiles(made->fd.Get(), folder, files, error)
                   : skelder::ListFolderFiles(folder, files, error)))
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
            if (cancelled())
                break;
            folders.push_back(DecompileCHM(file));
            m_view->ProcessEvents();
        }
    } catch (const skelder::SkError& e) {
        skelder::ShowError(
            QStringLiteral("An error occurred while decompiling files for analysis : ") +
                e.Description(),
            skelder::vbExclamation, QStringLiteral("Error"));
        m_decompileFailure = e; // the run's failure carries the reason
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
    const QString name = QStringLiteral("TEMP") + chm.Name;
    const QString folder = *CHMFolder + QLatin1Char('/') + name;
    if (!m_chmFolderFd.IsOpen())
        throw skelder::errors::PathFileAccessError(
            kComponent, QStringLiteral("cannot create the folder ") + folder +
                            QStringLiteral(": ") + m_chmFolderError);
    // Made, entered and removed only through the CHM folder held open for the run, and used
    // only as the folder made: a name swapped for a link or another folder is never followed.
    const QByteArray native = skelder::EncodeFileName(name);
    removeStaleFolder(m_chmFolderFd.Get(), native);
    if (mkdirat(m_chmFolderFd.Get(), native.constData(), 0777) != 0)
        throw skelder::errors::PathFileAccessError(
            kComponent, QStringLiteral("cannot create the folder ") + folder +
                            QStringLiteral(": ") + lastReason());
    MadeFolder made;
    made.path = folder;
    made.name = native;
    made.fd.Reset(openat(m_chmFolderFd.Get(), native.constData(),
                         O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info
    {
    };
    if (!made.fd.IsOpen() || fstat(made.fd.Get(), &info) != 0)
        throw skelder::errors::PathFileAccessError(
            kComponent, QStringLiteral("cannot open the folder ") + folder + QStringLiteral(": ") +
                            lastReason());
    made.device = info.st_dev;
    made.inode = info.st_ino;
    const int folderFd = made.fd.Get();
    m_madeFolders.push_back(std::move(made));

    if (!skelder::BatchMode()) {
        m_view->StartFolderWatch(folder, chm.Name);
        m_view->ProcessEvents();
    }
    // The decompiler writes into the folder made, as its working folder; a CHM whose name is
    // not UTF-8 reaches it as an open file, since an argument could not carry the bytes.
    ChildSetup setup;
    setup.workingFolderFd = folderFd;
    const QString chmFile = QFileInfo(chm.Path).absoluteFilePath();
    QString chmArgument = chmFile;
    skelder::FileDescriptor chmFd;
    if (skelder::HoldsRawBytes(chmFile)) {
        chmFd.Reset(open(skelder::EncodeFileName(chmFile).constData(), O_RDONLY | O_CLOEXEC));
        setup.passedFd = chmFd.Get();
        chmArgument = QStringLiteral("/dev/fd/") + QString::number(chmFd.Get());
    }
    const ProcessOutcome outcome =
        RunAndWait(DecompilerPath, {QStringLiteral("-decompile"), QStringLiteral("."), chmArgument},
                   false, *m_view, setup);
    DecompileFolders.push_back(folder);
    m_listings.remove(folder);
    if (cancelled()) {
        // Stopped by a signal while it decompiled: nothing to say of this CHM.
    } else if (!FolderIntact(folder)) {
        comment(QStringLiteral("Decompile failed for ") + chm.Name + QStringLiteral(" : ") +
                replacedFolder(folder));
        m_incomplete = true;
    } else if (filesOf(folder).empty()) {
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

const LinkAnalysis::MadeFolder* LinkAnalysis::madeFolder(const QString& folder) const
{
    for (const MadeFolder& made : m_madeFolders)
        if (made.path == folder)
            return &made;
    return nullptr;
}

bool LinkAnalysis::FolderIntact(const QString& folder) const
{
    const MadeFolder* made = madeFolder(folder);
    if (!made)
        return true; // a folder of an earlier run, used as it is
    struct stat info
    {
    };
    return fstatat(m_chmFolderFd.Get(), made->name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISDIR(info.st_mode) && info.st_dev == made->device && info.st_ino == made->inode;
}

QString LinkAnalysis::replacedFolder(const QString& folder)
{
    return QStringLiteral("the folder ") + folder +
           QStringLiteral(" was replaced while in use; nothing in its place was read or removed");
}

bool LinkAnalysis::holdChmFolder()
{
    m_chmFolderError.clear();
    m_chmFolderFd.Reset(CHMFolder && !CHMFolder->isEmpty()
                            ? open(skelder::EncodeFileName(*CHMFolder).constData(),
                                   O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                            : -1);
    if (!m_chmFolderFd.IsOpen()) {
        m_chmFolderError = lastReason();
        return true; // the decompilation says why it cannot make its folders
    }
    // Runs that would use the same decompile folders take turns: the lock is the folder's own,
    // held for the run and let go by the system when the process ends, however it ends.
    bool waiting = false;
    while (flock(m_chmFolderFd.Get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            return true; // a file system without locks: no turns to take
        if (!waiting) {
            const QString text = QStringLiteral("Waiting for another Orvex run to finish with ") +
                                 skelder::DisplayName(*CHMFolder);
            if (skelder::BatchMode()) {
                const QByteArray line =
                    (skelder::ProgramName() + QStringLiteral(": ") + text).toUtf8();
                std::fprintf(stderr, "%s\n", line.constData());
                std::fflush(stderr);
            } else {
                m_view->SetFileLabel(text);
                m_view->RepaintLabels();
            }
            waiting = true;
        }
        m_view->ProcessEvents();
        if (cancelled())
            return false;
        usleep(100 * 1000);
    }
    if (waiting)
        m_view->SetFileLabel(QString());
    return true;
}

void LinkAnalysis::DeleteDecompileFolders()
{
    m_view->SetFileLabel(QStringLiteral("Deleting temporary files..."));
    m_view->RepaintLabels();
    for (const QString& folder : DecompileFolders) {
        QString error;
        const MadeFolder* made = madeFolder(folder);
        if (made) {
            // Emptied through the folder held open; the name removed only while it is still
            // that folder.
            removeBelow(made->fd.Get(), error);
            if (!FolderIntact(folder)) {
                if (error.isEmpty())
                    error = replacedFolder(folder);
            } else if (unlinkat(m_chmFolderFd.Get(), made->name.constData(), AT_REMOVEDIR) != 0 &&
                       error.isEmpty()) {
                error = lastReason();
            }
        }
        if (!error.isEmpty()) {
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
    m_madeFolders.clear();
}

} // namespace orvex
