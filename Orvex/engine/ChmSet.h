#pragma once

// The CHM set both checks stand on: the CHM folder held open and locked for a run, its CHM files
// and their index, the decompile folders (made, held, checked intact, removed), the listings and
// indexes of those folders with their cache, and the topic tree of each.

#include "Orvex/engine/FolderIndex.h"
#include "Orvex/engine/RunSink.h"
#include "Orvex/engine/TopicTree.h"
#include "Orvex/engine/modSyncShell.h"
#include "common/Failure.h"
#include "common/FileHandle.h"
#include "common/Folder.h"
#include "common/PrivateFolder.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvex {

/**
 * The CHM files a run checks and the folders it decompiles them into, for one run at a time:
 * Reset and Hold start it, Release and Unlock end it. Everything in a decompile folder is read
 * through the folder held open, never by its path.
 */
class ChmSet
{
public:
    explicit ChmSet(RunSink& run) : m_run(run) {}
    ~ChmSet();
    ChmSet(const ChmSet&) = delete;
    ChmSet& operator=(const ChmSet&) = delete;

    /** A run's start: the folder of the CHM files (none: not chosen) and the decompiler. */
    void Reset(const std::optional<QString>& chmFolder, const QString& decompiler);
    /**
     * Opens the CHM folder for the run and takes its lock, waiting for another run that holds
     * it; chooses where the decompile folders go. False when cancelled meanwhile.
     */
    bool Hold();
    /** Lists the CHM files of the folder, so that links into them are found by name. */
    void IndexChmFiles();

    /**
     * Decompiles a CHM file of the selection into a folder of its own: the folder, whose remarks
     * say why it is empty or partial; none when no CHM folder was chosen. Throws when the folder
     * cannot be made.
     */
    std::optional<QString> Decompile(const skelder::FileHandle& chm);
    /**
     * Decompiles the CHM files of the selection, side by side, as Decompile does each: their
     * folders in the same order, up to the one where the run was cancelled. Throws, once the
     * ones started have ended, when a folder cannot be made.
     */
    std::vector<std::optional<QString>> DecompileAll(const std::vector<skelder::FileHandle>& chms);
    /** A decompile folder of the selection, for links into its CHM. */
    void Adopt(const QString& chmName, const QString& folder);
    /** The decompile folder of a CHM file in the folder, decompiled now when there is none. */
    std::optional<QString> TargetFolderFor(const QString& chmName);
    /** The CHM file of the folder a link names, whatever its letter case. */
    std::optional<QString> FindChm(const QString& name) const;
    QString ChmPath(const QString& name) const;
    const QString& DecompilerPath() const { return m_decompiler; }

    /** The files directly in a decompile folder, listed once per run. */
    const std::vector<skelder::FileHandle>& FilesOf(const QString& folder);
    /** Whether a folder could be listed, once FilesOf listed it; the system's reason if not. */
    skelder::Expected<void> Listed(const QString& folder) const;
    const FolderIndex& IndexOf(const QString& folder);
    /** The topic tree of a decompile folder, listed once per run (its listed says whether the
     * folder itself could be). */
    std::shared_ptr<const TopicTree> TreeOf(const QString& folder);

    /**
     * Whether a decompile folder of the run is still the folder that was made at its path (one
     * of an earlier run: always).
     */
    bool FolderIntact(const QString& folder) const;
    /** Throws FolderReplaced when the decompile folder, or one in it, was replaced. */
    void RequireUnswapped(const QString& folder) const;
    /** Throws when one of the folders a folder's analysis read was swapped meanwhile. */
    void RequireIntact(const QSet<QString>& used) const;
    [[noreturn]] static void ThrowReplaced(const QString& path, bool file = false);
    static QString ReplacedText(const QString& folder, bool file = false);

    /** The held folder a path lies in, and the path from it; none: not in a decompile folder. */
    struct Held
    {
        const skelder::Folder* folder = nullptr;
        QString root;
        QString relative;
    };
    std::optional<Held> HeldFor(const QString& path) const;
    /** The folder that holds the decompile folders, by its path. */
    const QString& DecompileRootPath() const { return m_decompileRootPath; }
    /** The decompile folders this run made, by path. */
    const std::vector<QString>& DecompileFolders() const { return m_decompileFolders; }

    /** Deletes the decompile folders the run made, each only while it is still that folder. */
    void DeleteDecompileFolders();
    /** A run's end: its look-ups let go (on a thread of their own), its folders deleted. */
    void Release();
    /** Lets go of the CHM folder, so that the next run on it may start. */
    void Unlock();

private:
    /**
     * A decompile folder this run uses, held open, with what identifies it: one it made, or one
     * an earlier run left, held from its first use. Everything in it is read through it.
     */
    struct MadeFolder
    {
        QString path;
        std::string name; // in the folder of the decompile folders, as the file system holds it
        skelder::Folder folder;
        /** The decompiler found a folder in it moved away or replaced: it is not the CHM's. */
        bool moved = false;
    };
    const MadeFolder* madeFolder(const QString& folder) const;
    /** Makes the decompile folder of a CHM, held open; throws when it cannot. */
    MadeFolder& makeFolder(const QString& chmName);
    struct Decompiling;
    /** The decompilers run at most side by side: past that, the disk is the limit. */
    static constexpr std::size_t kMostDecompilers = 8;
    std::vector<std::optional<QString>> decompile(const std::vector<skelder::FileHandle>& chms,
                                                  bool stopWhenCancelled);
    /**
     * Makes the CHM's folder, has the view count what is written in it when watched, and starts
     * its decompiler (jobs 0: as many workers as it likes).
     */
    std::unique_ptr<Decompiling> startDecompile(const skelder::FileHandle& chm, unsigned jobs,
                                                bool watched);
    /** The decompiler has ended: its folder is the run's, and how it ended is said. */
    void endDecompile(Decompiling& decompiling);
    /** Says how the decompilation of a CHM ended, in a remark. */
    void remarkDecompiled(const skelder::FileHandle& chm, const QString& folder,
                          const ProcessOutcome& outcome);
    /** Where the run's decompile folders go: the CHM folder, or, when it cannot be written, a
     * folder for it in the user's private folder under the temporary folder (said in a remark). */
    void chooseDecompileRoot();
    const skelder::Folder& decompileRoot() const;
    /** The private folder for a CHM folder that cannot be written, removed once it is empty. */
    void releaseDecompileRoot();
    /** The decompile folders an earlier run left, listed once. */
    void listLeftoverFolders();

    RunSink& m_run;
    std::optional<QString> m_chmFolderPath;
    QString m_decompiler;
    skelder::Folder m_chmFolder;          // held, and locked, for the run
    QString m_chmFolderError;             // why it could not be opened
    bool m_decompileElsewhere = false;    // the CHM folder cannot be written
    skelder::PrivateFolder m_private;     // then: the user's private folder,
    std::string m_privateRootName;        // the folder in it for this CHM folder,
    skelder::Folder m_privateRoot;        // held for the run
    QString m_decompileRootPath;          // the path of decompileRoot()
    std::deque<MadeFolder> m_madeFolders; // stays put as folders are added
    std::vector<QString> m_decompileFolders;
    std::unique_ptr<FolderIndex> m_chmFiles;   // the CHM files of the CHM folder
    QHash<QString, QString> m_projectFolders;  // CHM name (lower case) -> folder
    QHash<QString, QString> m_leftoverFolders; // of earlier runs, listed once
    std::unique_ptr<FolderIndexCache> m_indexes;
    QHash<QString, std::vector<skelder::FileHandle>> m_listings;
    QHash<QString, skelder::Failure> m_listingFailures;
    QHash<QString, std::shared_ptr<TopicTree>> m_trees;
};

/**
 * A folder's analysis failed: a file gone from under it may mean a folder in it moved away
 * meanwhile, which is then said as a folder replaced (true); else the failure is said.
 */
bool AnalysisFailed(const ChmSet& set, RunSink& sink, const QString& folder,
                    const skelder::SkError& e, RvReportObjects::RvCHM* chm,
                    const AnalysisStart& start);

} // namespace orvex
