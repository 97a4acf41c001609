// Decompile folders: one "TEMP" + name beside each CHM file, made for one run; for a CHM folder
// that cannot be written, in a private folder of the user's under the temporary folder.

#include "Orvex/LinkAnalysisInternal.h"

#include "Orvex/engine/DecompileFolderName.h"
#include "Orvex/engine/modSyncShell.h"
#include "common/ChildProcess.h"
#include "common/Errors.h"
#include "common/FileNames.h"
#include "common/FolderListing.h"
#include "common/ReadFile.h"
#include "common/ShowError.h"

#include <QFileInfo>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace orvex {

const std::vector<skelder::FileHandle>& LinkAnalysis::filesOf(const QString& folder)
{
    auto it = m_listings.find(folder);
    if (it == m_listings.end()) {
        // A folder this run made is listed through the folder it holds open.
        const MadeFolder* made = madeFolder(folder);
        auto listed = made ? made->folder.Files(folder) : skelder::ListFolderFiles(folder);
        std::vector<skelder::FileHandle> files;
        if (listed)
            files = std::move(*listed);
        else
            m_listingErrors.insert(folder, listed.error().message);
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
        remarkIncomplete(chm.Name.isEmpty()
                             ? QStringLiteral("An error occurred while decompiling : ") + why
                             : QStringLiteral("An error occurred while decompiling ") + chm.Name +
                                   QStringLiteral(" : ") + why,
                         chm.Name);
        skelder::ShowError(QStringLiteral("An error occurred while decompiling"),
                           skelder::vbExclamation, QStringLiteral("Error"));
        return std::nullopt;
    }
    const QString name = DecompileFolderName(chm.Name);
    const QString folder = m_decompileRootPath + QLatin1Char('/') + name;
    const skelder::Folder& root = decompileRoot();
    if (!root.IsOpen())
        throw skelder::errors::PathFileAccessError(
            kComponent, QStringLiteral("cannot create the folder ") + folder +
                            QStringLiteral(": ") + m_chmFolderError);
    // Made, entered and removed only through the folder held open for the run, and used
    // only as the folder made: a name swapped for a link or another folder is never followed.
    // Only a folder of an earlier run is removed; a file or link of its name stays.
    MadeFolder made;
    made.path = folder;
    made.name = skelder::EncodeFileName(name).toStdString();
    if (const auto removed = root.RemoveFolderNamed(made.name); !removed)
        throw skelder::errors::PathFileAccessError(kComponent, QStringLiteral("cannot remove ") +
                                                                   folder + QStringLiteral(": ") +
                                                                   removed.error().message);
    auto subfolder = root.MakeSubfolder(made.name);
    if (!subfolder)
        throw skelder::errors::PathFileAccessError(
            kComponent, QStringLiteral("cannot create the folder ") + folder +
                            QStringLiteral(": ") + subfolder.error().message);
    made.folder = std::move(*subfolder);
    m_madeFolders.push_back(std::move(made));
    const skelder::Folder& decompileFolder = m_madeFolders.back().folder;

    // The window's progress window, or in batch mode the terminal line, counts what is written.
    m_view->StartFolderWatch(folder, chm.Name);
    if (!skelder::BatchMode())
        m_view->ProcessEvents();
    // The decompiler writes into the folder made, as its working folder; a CHM whose name is
    // not UTF-8 reaches it as an open file, since an argument could not carry the bytes.
    skelder::ChildSetup setup;
    setup.workingFolder = &decompileFolder;
    skelder::FileDescriptor chmOpen;
    const QString chmArgument = ChmArgument(chm.Path, setup, chmOpen);
    const ProcessOutcome outcome =
        RunAndWait(DecompilerPath, {QStringLiteral("-decompile"), QStringLiteral("."), chmArgument},
                   false, *m_view, setup);
    DecompileFolders.push_back(folder);
    m_listings.remove(folder);
    if (cancelled()) {
        // Stopped by a signal while it decompiled: nothing to say of this CHM.
    } else if (!FolderIntact(folder)) {
        remarkIncomplete(QStringLiteral("Decompile failed for ") + chm.Name +
                             QStringLiteral(" : ") + replacedFolder(folder),
                         chm.Name);
    } else if (!outcome.started) {
        remarkIncomplete(QStringLiteral("Decompile failed for ") + chm.Name +
                             QStringLiteral(" : the decompiler could not be started: ") +
                             (DecompilerPath.isEmpty()
                                  ? QStringLiteral("there is no skelder-hh beside the program or "
                                                   "on the path")
                                  : DecompilerPath),
                         chm.Name);
    } else if (filesOf(folder).empty()) {
        // The decompiler's reason names the CHM and what kept it from being read.
        remarkIncomplete(QStringLiteral("Decompile failed for ") + chm.Name +
                             (outcome.firstMessage.isEmpty()
                                  ? QString()
                                  : QStringLiteral(" : ") + outcome.firstMessage),
                         chm.Name);
    } else if (outcome.exitCode == kDecompileFolderMoved) {
        // What the folder holds now is not the CHM's: it is not checked.
        m_madeFolders.back().moved = true;
        remarkIncomplete(QStringLiteral("Decompile failed for ") + chm.Name +
                             QStringLiteral(" : ") + outcome.firstMessage +
                             QStringLiteral("; nothing of it was checked"),
                         chm.Name);
    } else if (outcome.exitCode != 0) {
        // The decompiler wrote files but not all: the check of this CHM is partial.
        remarkIncomplete(QStringLiteral("Decompile incomplete for ") + chm.Name +
                             QStringLiteral(" : ") + outcome.firstMessage,
                         chm.Name);
    } else {
        // Written whole, with warnings (a name stored twice with different contents): said, but
        // the check of this CHM is whole.
        for (const QString& message : outcome.messages)
            comment(QStringLiteral("Decompile warning for ") + chm.Name + QStringLiteral(" : ") +
                    message);
    }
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
    // A folder of an earlier run is used as it is.
    return !made || decompileRoot().Holds(made->name, made->folder);
}

QString LinkAnalysis::replacedFolder(const QString& folder, bool file)
{
    return (file ? QStringLiteral("the file ") : QStringLiteral("the folder ")) + folder +
           QStringLiteral(" was replaced while in use; nothing in its place was read or removed");
}

void LinkAnalysis::requireUnswapped(const QString& folder) const
{
    // A decompile folder swapped meanwhile is not read: what is there now is not the CHM's.
    if (!FolderIntact(folder))
        throwReplaced(folder);
    if (const MadeFolder* made = madeFolder(folder); made && made->moved)
        throw FolderReplaced(skelder::errors::PathNotFound(
            kComponent, QStringLiteral("a folder in ") + folder +
                            QStringLiteral(" was moved away or replaced while the decompiler "
                                           "wrote it; nothing of it was read")));
}

void LinkAnalysis::throwReplaced(const QString& path, bool file)
{
    throw FolderReplaced(skelder::errors::PathNotFound(kComponent, replacedFolder(path, file)));
}

LinkAnalysis::AnalysisStart LinkAnalysis::analysisStart() const
{
    return {m_errors, LinkReport->Comments()->Count(), m_incompleteWhy.size()};
}

void LinkAnalysis::replacedDuringAnalysis(const QString& folder, const FolderReplaced& e,
                                          RvReportObjects::RvCHM* chm, const AnalysisStart& start)
{
    // What the analysis said of the files it read is no more true than what it found.
    const auto comments = LinkReport->Comments();
    for (int n = comments->Count(); n > start.comments; --n)
        comments->Remove(n);
    m_incompleteWhy.resize(start.incompleteWhy);
    m_incompleteChm.resize(start.incompleteWhy);
    if (!chm) {
        folderFailed(folder, e); // replaced before anything was found
        return;
    }
    m_errors = start.errors;
    const auto files = chm->HTMFiles();
    for (int n = files->Count(); n > 0; --n)
        files->Remove(n);
    folderFailed(folder,
                 skelder::SkError(e.Number(), e.Source(),
                                  e.Description() + QStringLiteral(", and the findings of ") +
                                      ChmNameOfFolder(folder) + QStringLiteral(" were dropped")));
}

bool LinkAnalysis::analysisFailed(const QString& folder, const skelder::SkError& e,
                                  RvReportObjects::RvCHM* chm, const AnalysisStart& start)
{
    try {
        requireIntact({folder});
    } catch (const FolderReplaced& replaced) {
        replacedDuringAnalysis(folder, replaced, chm, start);
        return true;
    }
    folderFailed(folder, e);
    return false;
}

TopicFacts LinkAnalysis::readFacts(const QString& path) const
{
    for (const MadeFolder& made : m_madeFolders) {
        if (path.size() <= made.path.size() || path[made.path.size()] != QLatin1Char('/') ||
            !path.startsWith(made.path))
            continue;
        const QString relative = path.mid(made.path.size() + 1);
        TopicFacts facts = ReadTopicFacts(made.folder, relative);
        if (!facts.inTheWay.isEmpty())
            throwReplaced(made.path + QLatin1Char('/') + facts.inTheWay,
                          facts.inTheWay == relative);
        return facts;
    }
    return ReadTopicFacts(path); // not in a decompile folder
}

bool LinkAnalysis::holdChmFolder()
{
    m_chmFolderError.clear();
    m_decompileElsewhere = false;
    m_decompileRootPath = CHMFolder.value_or(QString());
    m_chmFolder = skelder::Folder();
    if (CHMFolder && !CHMFolder->isEmpty()) {
        if (auto opened = skelder::Folder::Open(*CHMFolder))
            m_chmFolder = std::move(*opened);
        else
            m_chmFolderError = opened.error().message;
    }
    if (!m_chmFolder.IsOpen())
        return true; // the decompilation says why it cannot make its folders
    // Runs that would use the same decompile folders take turns: the lock is the folder's own,
    // held for the run and let go by the system when the process ends, however it ends.
    bool waiting = false;
    for (;;) {
        const skelder::Folder::Lock lock = m_chmFolder.TryLock();
        if (lock == skelder::Folder::Lock::Taken)
            break;
        if (lock == skelder::Folder::Lock::Unsupported)
            break; // a file system without locks: no turns to take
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
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (waiting)
        m_view->SetFileLabel(QString());
    chooseDecompileRoot();
    return true;
}

void LinkAnalysis::chooseDecompileRoot()
{
    if (m_chmFolder.CanWrite())
        return;
    // One folder per CHM folder, named by what identifies it, so that runs on one folder use
    // the same decompile folders, in turns under the CHM folder's lock, and runs on others
    // never meet them.
    m_decompileElsewhere = true;
    const skelder::FileId id = m_chmFolder.Identity();
    m_privateRootName = "chm-" + std::to_string(id.device) + '-' + std::to_string(id.inode);
    QString error;
    if (auto opened =
            skelder::OpenPrivateFolder(QStringLiteral("orvex"), skelder::PrivatePlace::Temporary)) {
        m_private = std::move(*opened);
    } else {
        m_private = skelder::PrivateFolder();
        error = opened.error().message;
    }
    const QString path =
        m_private.path + QLatin1Char('/') + QString::fromStdString(m_privateRootName);
    if (m_private.folder.IsOpen()) {
        m_privateRoot = m_private.folder.Subfolder(m_privateRootName);
        if (!m_privateRoot.IsOpen()) {
            if (auto made = m_private.folder.MakeSubfolder(m_privateRootName))
                m_privateRoot = std::move(*made);
            else
                error = made.error().message;
        }
    }
    if (!m_privateRoot.IsOpen()) {
        m_chmFolderError =
            QStringLiteral("the CHM folder cannot be written, and no folder for its decompile "
                           "folders could be made: ") +
            (m_private.folder.IsOpen() ? path + QStringLiteral(": ") + error : error);
        return;
    }
    m_decompileRootPath = path;
    comment(QStringLiteral("The CHM folder ") + skelder::DisplayName(*CHMFolder) +
            QStringLiteral(" cannot be written: its decompile folders are in ") +
            skelder::DisplayName(path));
}

const skelder::Folder& LinkAnalysis::decompileRoot() const
{
    return m_decompileElsewhere ? m_privateRoot : m_chmFolder;
}

void LinkAnalysis::releaseDecompileRoot()
{
    // Emptied by now; a decompile folder that could not be deleted was said already.
    if (m_decompileElsewhere && m_private.folder.Holds(m_privateRootName, m_privateRoot))
        (void)m_private.folder.RemoveSubfolder(m_privateRootName);
    m_privateRoot = skelder::Folder();
    m_private = skelder::PrivateFolder();
}

void LinkAnalysis::DeleteDecompileFolders()
{
    m_view->SetFileLabel(QStringLiteral("Deleting temporary files..."));
    m_view->RepaintLabels();
    for (const QString& folder : DecompileFolders) {
        skelder::Expected<void> deleted;
        if (const MadeFolder* made = madeFolder(folder)) {
            // Emptied through the folder held open; the name removed only while it is still
            // that folder.
            deleted = made->folder.RemoveContents();
            if (!FolderIntact(folder)) {
                if (deleted)
                    deleted = skelder::Fail(replacedFolder(folder), folder);
            } else if (auto removed = decompileRoot().RemoveSubfolder(made->name);
                       !removed && deleted) {
                deleted = removed;
            }
        }
        if (!deleted) {
            comment(QStringLiteral("One or more decompile folders could not be deleted. : ") +
                    deleted.error().message +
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
