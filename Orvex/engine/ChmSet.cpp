// The CHM set: the CHM folder held and locked, and the decompile folders, one "TEMP" + name
// beside each CHM file, made for one run; for a CHM folder that cannot be written, in a private
// folder of the user's under the temporary folder.

#include "Orvex/engine/ChmSet.h"

#include "Orvex/engine/AnalysisEvents.h"
#include "Orvex/engine/Component.h"
#include "Orvex/engine/DecompileFolderName.h"
#include "Orvex/engine/TopicText.h"
#include "common/ChildProcess.h"
#include "common/Errors.h"
#include "common/FileNames.h"
#include "common/FolderListing.h"
#include "common/ShowError.h"
#include "common/Termination.h"
#include "common/Threads.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <exception>
#include <string>
#include <thread>
#include <vector>

namespace orvex {

ChmSet::~ChmSet() = default;

void ChmSet::Reset(const std::optional<QString>& chmFolder, const QString& decompiler)
{
    m_chmFolderPath = chmFolder;
    m_decompiler = decompiler;
    m_decompileFolders.clear();
    m_madeFolders.clear();
    m_decompileElsewhere = false;
    m_decompileRootPath = chmFolder.value_or(QString());
    m_indexes = std::make_unique<FolderIndexCache>();
    m_chmFiles.reset();
    m_projectFolders.clear();
    m_leftoverFolders.clear();
    m_listings.clear();
    m_listingFailures.clear();
    m_trees.clear();
}

QString ChmSet::ChmPath(const QString& name) const
{
    return m_chmFolderPath.value_or(QString()) + QLatin1Char('/') + name;
}

void ChmSet::IndexChmFiles()
{
    m_chmFiles = std::make_unique<FolderIndex>(m_chmFolderPath.value_or(QString()), false);
}

std::optional<QString> ChmSet::FindChm(const QString& name) const
{
    return m_chmFiles ? m_chmFiles->Find(name) : std::nullopt;
}

const std::vector<skelder::FileHandle>& ChmSet::FilesOf(const QString& folder)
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
            m_listingFailures.insert(folder, listed.error());
        it = m_listings.emplace(folder, std::move(files));
    }
    return it.value();
}

skelder::Expected<void> ChmSet::Listed(const QString& folder) const
{
    if (const auto failure = m_listingFailures.constFind(folder);
        failure != m_listingFailures.constEnd())
        return skelder::Unexpected(failure.value());
    return {};
}

const FolderIndex& ChmSet::IndexOf(const QString& folder)
{
    // A folder this run made is indexed through the folder it holds open.
    const MadeFolder* made = madeFolder(folder);
    return m_indexes->Of(folder, made ? &made->folder : nullptr);
}

std::shared_ptr<const TopicTree> ChmSet::TreeOf(const QString& folder)
{
    if (const auto known = m_trees.constFind(folder); known != m_trees.constEnd())
        return known.value();
    auto tree = std::make_shared<TopicTree>();
    if (const MadeFolder* made = madeFolder(folder)) {
        *tree = ListTopicTree(made->folder, folder);
    } else {
        if (const auto open = skelder::Folder::Open(folder))
            *tree = ListTopicTree(*open, folder);
        else
            tree->listed = skelder::Unexpected(open.error());
    }
    m_trees.insert(folder, tree);
    return tree;
}

ChmSet::MadeFolder& ChmSet::makeFolder(const QString& chmName)
{
    const QString name = DecompileFolderName(chmName);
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
    return m_madeFolders.back();
}

/** A CHM file being decompiled into its folder, by a decompiler of its own. */
struct ChmSet::Decompiling
{
    const skelder::FileHandle* chm = nullptr;
    QString folder;
    skelder::FileDescriptor chmOpen; // the CHM passed open, for a name that is not UTF-8
    std::unique_ptr<RunningProgram> decompiler;
    bool ended = false;
    bool watched = false; // the view counts what it writes
};

std::optional<QString> ChmSet::Decompile(const skelder::FileHandle& chm)
{
    return decompile({chm}, false).front();
}

std::vector<std::optional<QString>>
ChmSet::DecompileAll(const std::vector<skelder::FileHandle>& chms)
{
    return decompile(chms, true);
}

std::unique_ptr<ChmSet::Decompiling> ChmSet::startDecompile(const skelder::FileHandle& chm,
                                                            unsigned jobs, bool watched)
{
    auto started = std::make_unique<Decompiling>();
    started->chm = &chm;
    const MadeFolder& made = makeFolder(chm.Name);
    started->folder = made.path;
    // The window's progress window, or in batch mode the terminal line, counts what is written.
    if (watched) {
        started->watched = true;
        m_run.View().StartFolderWatch(started->folder, chm.Name);
    }
    // The decompiler writes into the folder made, as its working folder; a CHM whose name is
    // not UTF-8 reaches it as an open file, since an argument could not carry the bytes.
    skelder::ChildSetup setup;
    setup.workingFolder = &made.folder;
    QStringList arguments{QStringLiteral("-decompile"), QStringLiteral("."),
                          ChmArgument(chm.Path, setup, started->chmOpen)};
    if (jobs > 0)
        arguments << QStringLiteral("-jobs") << QString::number(jobs);
    started->decompiler = std::make_unique<RunningProgram>(m_decompiler, arguments, false, setup);
    if (!started->decompiler->Started())
        started->ended = true;
    return started;
}

void ChmSet::endDecompile(Decompiling& decompiling)
{
    const ProcessOutcome outcome = decompiling.decompiler->Outcome();
    m_decompileFolders.push_back(decompiling.folder);
    m_listings.remove(decompiling.folder);
    // Stopped by a signal while it decompiled: nothing to say of this CHM.
    if (!m_run.Cancelled())
        remarkDecompiled(*decompiling.chm, decompiling.folder, outcome);
    if (decompiling.watched)
        m_run.View().EndFolderWatch();
}

std::vector<std::optional<QString>> ChmSet::decompile(const std::vector<skelder::FileHandle>& chms,
                                                      bool stopWhenCancelled)
{
    std::vector<std::optional<QString>> folders;
    AnalysisView& view = m_run.View();
    if (!m_chmFolderPath || m_chmFolderPath->isEmpty()) {
        const QString why =
            QString::fromLatin1(skelder::ErrorText(skelder::ErrorCode::ObjectVariableNotSet));
        for (const skelder::FileHandle& chm : chms) {
            if (stopWhenCancelled && m_run.Cancelled())
                break;
            m_run.RemarkIncomplete(
                chm.Name.isEmpty() ? QStringLiteral("An error occurred while decompiling : ") + why
                                   : QStringLiteral("An error occurred while decompiling ") +
                                         chm.Name + QStringLiteral(" : ") + why,
                chm.Name);
            skelder::ShowError(QStringLiteral("An error occurred while decompiling"),
                               skelder::vbExclamation, QStringLiteral("Error"));
            folders.push_back(std::nullopt);
            view.ProcessEvents();
        }
        return folders;
    }
    // As many decompilers side by side as there are cores and CHM files, each given its share
    // of the cores; one alone takes them all. They end in any order; each is said in the order
    // of the CHM files, as one after the other would have been.
    const unsigned cores = skelder::UsableCores();
    const auto side = static_cast<std::size_t>(
        std::clamp<std::size_t>(chms.size(), 1, std::min<std::size_t>(cores, kMostDecompilers)));
    const unsigned jobs = side > 1 ? std::max(1U, cores / static_cast<unsigned>(side)) : 0;
    std::deque<std::unique_ptr<Decompiling>> running;
    std::size_t next = 0;
    std::exception_ptr failure;
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    for (;;) {
        const auto ending = static_cast<std::size_t>(
            std::count_if(running.begin(), running.end(), [](const auto& d) { return !d->ended; }));
        if (!failure && ending < side && next < chms.size() &&
            !(stopWhenCancelled && m_run.Cancelled())) {
            try {
                running.push_back(startDecompile(chms[next], jobs, running.empty()));
                ++next;
            } catch (...) {
                failure = std::current_exception(); // said once the ones started have ended
            }
            continue;
        }
        // The first in order is the one the view counts.
        while (!running.empty()) {
            Decompiling& first = *running.front();
            if (!first.watched) {
                first.watched = true;
                view.StartFolderWatch(first.folder, first.chm->Name);
            }
            if (!first.ended)
                break;
            endDecompile(first);
            folders.push_back(first.folder);
            running.pop_front();
            view.ProcessEvents();
        }
        if (running.empty()) {
            if (failure)
                std::rethrow_exception(failure);
            if (next == chms.size() || (stopWhenCancelled && m_run.Cancelled()))
                return folders;
            continue;
        }
        // 300 ms slices keep the window, its Cancel button and the progress window's timer
        // alive; with several, each is looked at in turn, the first waited for a moment.
        bool anyEnded = false;
        for (const auto& d : running)
            if (!d->ended && d.get() != running.front().get() && d->decompiler->Wait(0))
                anyEnded = d->ended = true;
        Decompiling& first = *running.front();
        if (!first.ended && first.decompiler->Wait(anyEnded ? 0 : running.size() > 1 ? 20 : 300))
            first.ended = true;
        if (skelder::SignalReceived()) {
            // The run is to stop: so is what it started.
            for (const auto& d : running)
                if (!d->ended) {
                    d->decompiler->Stop();
                    d->ended = true;
                }
            stopWhenCancelled = true;
        }
        if (running.size() == 1 || sinceEvents.elapsed() >= 300) {
            view.ProcessEvents();
            sinceEvents.restart();
        }
    }
}

void ChmSet::remarkDecompiled(const skelder::FileHandle& chm, const QString& folder,
                              const ProcessOutcome& outcome)
{
    const auto failed = [&](const QString& text) {
        m_run.RemarkIncomplete(QStringLiteral("Decompile failed for ") + chm.Name + text, chm.Name);
    };
    if (!FolderIntact(folder)) {
        failed(QStringLiteral(" : ") + ReplacedText(folder));
    } else if (!outcome.started) {
        failed(QStringLiteral(" : the decompiler could not be started: ") +
               (m_decompiler.isEmpty()
                    ? QStringLiteral("there is no skelder-hh beside the program or on the path")
                    : m_decompiler));
    } else if (FilesOf(folder).empty()) {
        // The decompiler's reason names the CHM and what kept it from being read.
        failed(outcome.firstMessage.isEmpty() ? QString()
                                              : QStringLiteral(" : ") + outcome.firstMessage);
    } else if (outcome.exitCode == kDecompileFolderMoved) {
        // What the folder holds now is not the CHM's: it is not checked.
        for (MadeFolder& made : m_madeFolders)
            if (made.path == folder)
                made.moved = true;
        failed(QStringLiteral(" : ") + outcome.firstMessage +
               QStringLiteral("; nothing of it was checked"));
    } else if (outcome.exitCode != 0) {
        // The decompiler wrote files but not all: the check of this CHM is partial.
        m_run.RemarkIncomplete(QStringLiteral("Decompile incomplete for ") + chm.Name +
                                   QStringLiteral(" : ") + outcome.firstMessage,
                               chm.Name);
    } else {
        // Written whole, with warnings (a name stored twice with different contents): said, but
        // the check of this CHM is whole.
        for (const QString& message : outcome.messages)
            m_run.Remark(QStringLiteral("Decompile warning for ") + chm.Name +
                         QStringLiteral(" : ") + message);
    }
}

void ChmSet::Adopt(const QString& chmName, const QString& folder)
{
    m_projectFolders.insert(FoldedName(chmName), folder);
}

void ChmSet::listLeftoverFolders()
{
    if (!m_leftoverFolders.isEmpty())
        return;
    // Folders only: a link of such a name is not followed.
    std::vector<skelder::FolderEntry> entries;
    if (decompileRoot().IsOpen())
        entries = decompileRoot().Entries().value_or(std::vector<skelder::FolderEntry>());
    for (const skelder::FolderEntry& entry : entries) {
        const QString name =
            skelder::DecodeFileName(entry.name.data(), static_cast<qsizetype>(entry.name.size()));
        if (entry.kind == skelder::EntryKind::Folder && IsDecompileFolderName(name))
            m_leftoverFolders.insert(FoldedName(ChmNameOfFolder(name)),
                                     m_decompileRootPath + QLatin1Char('/') + name);
    }
    m_leftoverFolders.insert(QString(), QString()); // listed
}

std::optional<QString> ChmSet::TargetFolderFor(const QString& chmName)
{
    // A decompile folder of this run, or one an earlier run left, is used as it is: a CHM file
    // is decompiled at most once per run.
    const QString key = FoldedName(chmName);
    if (const auto known = m_projectFolders.constFind(key); known != m_projectFolders.constEnd())
        return known.value();
    listLeftoverFolders();
    std::optional<QString> folder;
    if (const auto left = m_leftoverFolders.constFind(key); left != m_leftoverFolders.constEnd()) {
        // Held from now on, as a folder made by the run: read through it, never by its path.
        MadeFolder held;
        held.path = left.value();
        held.name =
            skelder::EncodeFileName(held.path.mid(held.path.lastIndexOf(QLatin1Char('/')) + 1))
                .toStdString();
        held.folder = decompileRoot().Subfolder(held.name);
        if (held.folder.IsOpen()) {
            m_madeFolders.push_back(std::move(held));
            folder = left.value();
        }
    }
    // None, or no longer a folder: decompiled anew.
    if (!folder)
        folder = Decompile({chmName, ChmPath(chmName)});
    if (folder)
        m_projectFolders.insert(key, *folder);
    return folder;
}

const ChmSet::MadeFolder* ChmSet::madeFolder(const QString& folder) const
{
    for (const MadeFolder& made : m_madeFolders)
        if (made.path == folder)
            return &made;
    return nullptr;
}

std::optional<ChmSet::Held> ChmSet::HeldFor(const QString& path) const
{
    for (const MadeFolder& made : m_madeFolders) {
        if (path.size() <= made.path.size() || path[made.path.size()] != QLatin1Char('/') ||
            !path.startsWith(made.path))
            continue;
        return Held{&made.folder, made.path, path.mid(made.path.size() + 1)};
    }
    return std::nullopt;
}

bool ChmSet::FolderIntact(const QString& folder) const
{
    const MadeFolder* made = madeFolder(folder);
    // A folder of an earlier run is used as it is.
    return !made || decompileRoot().Holds(made->name, made->folder);
}

QString ChmSet::ReplacedText(const QString& folder, bool file)
{
    return (file ? QStringLiteral("the file ") : QStringLiteral("the folder ")) + folder +
           QStringLiteral(" was replaced while in use; nothing in its place was read or removed");
}

void ChmSet::RequireUnswapped(const QString& folder) const
{
    // A decompile folder swapped meanwhile is not read: what is there now is not the CHM's.
    if (!FolderIntact(folder))
        ThrowReplaced(folder);
    if (const MadeFolder* made = madeFolder(folder); made && made->moved)
        throw FolderReplaced(skelder::errors::PathNotFound(
            kComponent, QStringLiteral("a folder in ") + folder +
                            QStringLiteral(" was moved away or replaced while the decompiler "
                                           "wrote it; nothing of it was read")));
}

void ChmSet::RequireIntact(const QSet<QString>& used) const
{
    for (const QString& folder : used) {
        RequireUnswapped(folder);
        // A folder below it renamed or swapped while it was read, also between two listings.
        if (const FolderIndex* index = m_indexes->Made(folder))
            if (const auto unchanged = index->CheckUnchanged(); !unchanged)
                throw FolderReplaced(
                    skelder::errors::PathNotFound(kComponent, unchanged.error().message));
    }
}

void ChmSet::ThrowReplaced(const QString& path, bool file)
{
    throw FolderReplaced(skelder::errors::PathNotFound(kComponent, ReplacedText(path, file)));
}

bool AnalysisFailed(const ChmSet& set, RunSink& sink, const QString& folder,
                    const skelder::SkError& e, RvReportObjects::RvCHM* chm,
                    const AnalysisStart& start)
{
    try {
        set.RequireIntact({folder});
    } catch (const FolderReplaced& replaced) {
        sink.ReplacedDuringAnalysis(folder, replaced, chm, start);
        return true;
    }
    sink.FolderFailed(folder, e);
    return false;
}

bool ChmSet::Hold()
{
    m_chmFolderError.clear();
    m_decompileElsewhere = false;
    m_decompileRootPath = m_chmFolderPath.value_or(QString());
    m_chmFolder = skelder::Folder();
    if (m_chmFolderPath && !m_chmFolderPath->isEmpty()) {
        if (auto opened = skelder::Folder::Open(*m_chmFolderPath))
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
            m_run.View().Waiting(*m_chmFolderPath);
            waiting = true;
        }
        m_run.View().ProcessEvents();
        if (m_run.Cancelled())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (waiting)
        m_run.View().WaitEnded();
    chooseDecompileRoot();
    return true;
}

void ChmSet::chooseDecompileRoot()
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
    m_run.Remark(QStringLiteral("The CHM folder ") + skelder::DisplayName(*m_chmFolderPath) +
                 QStringLiteral(" cannot be written: its decompile folders are in ") +
                 skelder::DisplayName(path));
}

const skelder::Folder& ChmSet::decompileRoot() const
{
    return m_decompileElsewhere ? m_privateRoot : m_chmFolder;
}

void ChmSet::releaseDecompileRoot()
{
    // Emptied by now; a decompile folder that could not be deleted was said already.
    if (m_decompileElsewhere && m_private.folder.Holds(m_privateRootName, m_privateRoot))
        (void)m_private.folder.RemoveSubfolder(m_privateRootName);
    m_privateRoot = skelder::Folder();
    m_private = skelder::PrivateFolder();
}

void ChmSet::DeleteDecompileFolders()
{
    AnalysisView& view = m_run.View();
    view.Deleting(0, static_cast<int>(m_decompileFolders.size()));
    int deleted = 0;
    for (const QString& folder : m_decompileFolders) {
        skelder::Expected<void> removed;
        if (const MadeFolder* made = madeFolder(folder)) {
            // Emptied through the folder held open; the name removed only while it is still
            // that folder.
            removed = made->folder.RemoveContents();
            if (!FolderIntact(folder)) {
                if (removed)
                    removed = skelder::Fail(ReplacedText(folder), folder);
            } else if (auto gone = decompileRoot().RemoveSubfolder(made->name); !gone && removed) {
                removed = gone;
            }
        }
        if (!removed) {
            m_run.Remark(QStringLiteral("One or more decompile folders could not be deleted. : ") +
                         removed.error().message +
                         QStringLiteral("\r\nall decompile folder must be manually removed before "
                                        "next use of this tool"));
            skelder::ShowError(QStringLiteral("There was an error deleting some temporary files"),
                               skelder::vbExclamation, QStringLiteral("Error"));
        }
        view.Deleting(++deleted, static_cast<int>(m_decompileFolders.size()));
    }
    m_decompileFolders.clear();
    m_madeFolders.clear();
}

void ChmSet::Release()
{
    // The run's look-ups are let go on a thread of their own while the folders are deleted:
    // nothing after the analysis needs them.
    struct Lookups
    {
        std::unique_ptr<FolderIndexCache> indexes;
        std::unique_ptr<FolderIndex> chmFiles;
        QHash<QString, std::vector<skelder::FileHandle>> listings;
        QHash<QString, std::shared_ptr<TopicTree>> trees;
    };
    const auto looked = std::make_shared<Lookups>(Lookups{
        std::move(m_indexes), std::move(m_chmFiles), std::move(m_listings), std::move(m_trees)});
    m_listings.clear();
    m_trees.clear();
    const auto release = [looked]() {
        looked->indexes.reset();
        looked->chmFiles.reset();
        looked->listings.clear();
        looked->trees.clear();
    };
    std::vector<std::thread> releasing;
    if (skelder::StartThreads(releasing, 1, release) == 0)
        release(); // no thread to be had: let go here
    DeleteDecompileFolders();
    releaseDecompileRoot();
    for (std::thread& thread : releasing)
        thread.join();
}

void ChmSet::Unlock()
{
    m_chmFolder = skelder::Folder(); // the next run on this folder may start
}

} // namespace orvex
