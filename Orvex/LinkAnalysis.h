#pragma once

// Orvex's link analysis engine: decompilation, link scanning, target verification, title check
// and the run that sequences them, with the state the front end and the engine share.

#include "DLLs/RvReportObjects/RvReportFindings.h"
#include "DLLs/RvReportObjects/RvReportObjects.h"
#include "Orvex/AnalysisView.h"
#include "Orvex/described/Bookmark.h"
#include "Orvex/described/DescribedFacts.h"
#include "Orvex/described/DescribedLink.h"
#include "Orvex/described/clsHREF.h"
#include "Orvex/engine/Component.h"
#include "Orvex/engine/FindingSink.h"
#include "Orvex/engine/FolderIndex.h"
#include "Orvex/engine/TopicTree.h"
#include "common/FileHandle.h"
#include "common/Folder.h"
#include "common/PrivateFolder.h"
#include "common/SkError.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvex {

/** The decoration of one object type's headings. */
struct HeadingTemplate
{
    QString prefix;
    QString suffix;
};

/** What the last run checked and found, for the lines a batch run ends with. */
struct RunFigures
{
    int chmFiles = 0;
    int topics = 0;
    QMap<QString, int> findings; // by type
    /** The topic files of the checked CHM files that the described check left out. */
    qint64 topicsLeftOut = 0;
};

/**
 * The figures of a report's model, before it is written and cleared, with the findings it does
 * not list.
 */
RunFigures FiguresOf(const RvReportObjects::RvReport& report, int chmFiles,
                     const RvReportObjects::RvUnlistedFindings* unlisted = nullptr);

/** "3 broken links, 1 title mismatch" (or "no findings"). */
QString FindingsText(const QMap<QString, int>& findings);

/** A CHM file's topic files that the described check left out (in subfolders or named .html). */
struct TopicsLeftOut
{
    QString chm; // as the CHM file is named
    qint64 count = 0;
    QString remark; // the report's remark on them, without the CHM's name
};

/** What a batch run shows of its findings: the most-broken targets and the first findings. */
struct RunDigest
{
    struct Target
    {
        QString target;
        int references = 0;
        int files = 0;
    };
    std::vector<Target> targets; // the most-broken first
    QStringList findings;        // "file:line: type "text" -> target (reason)"
};

/**
 * "checked 0 of 20,200 topic files: the described check reads the .htm files directly inside
 * each CHM; ALLTOPICS=TRUE checks every topic": what the run says of the topics it left out.
 */
QString TopicsLeftOutText(const RunFigures& figures);

/** "checked 2 CHM files, 40 topics: 3 broken links, 1 title mismatch" (or "no findings"). */
QString FiguresText(const RunFigures& figures);

/** How the last run ended. */
enum class RunOutcome { NotRun, Completed, Cancelled, Failed };

/** Why a run did not deliver its whole result, in the words its summary and CI files use. */
struct RunShortfall
{
    enum class Kind {
        NothingSelected,
        CouldNotStart,
        Cancelled,
        Failed,
        Incomplete,
        NothingChecked,
        ReportNotWritten,
        CiFileNotWritten
    };
    Kind kind;
    /** What happened: "cancelled before the end", "the run could not start", ... */
    QString what;
    /** The messages or remarks that say why, where there are any. */
    QStringList why;
};

/** The kind's name, for the files that name it: "Cancelled", "CouldNotStart", ... */
QString ShortfallName(RunShortfall::Kind kind);

/**
 * How the run went, with what it checked and found: the line a batch run's summary begins with,
 * and what the window's result question says.
 */
QString OutcomeText(const std::optional<RunShortfall>& shortfall, const RunFigures& figures);

/** The remarks that say why a run fell short, verbatim: the first five, then how many more. */
QStringList WhyLines(const RunShortfall& shortfall);

/**
 * One link analysis engine with the state a run shares: the inputs the front end sets before
 * RunAnalysis, and what the stages pass on to each other.
 */
class LinkAnalysis
{
public:
    explicit LinkAnalysis(AnalysisView& view);
    ~LinkAnalysis();

    /** What the following runs drive: the main window once it is there. */
    void SetView(AnalysisView& view) { m_view = &view; }

    // What the windows use.
    /** Runs the analysis of these CHM files of CHMFolder. */
    void Analyze(std::vector<skelder::FileHandle> files);
    bool IsRunning() const { return AnalysisRunning; }
    /** Stops the run at its next check; the report says so, once. */
    void RequestCancel();
    bool CancelIsRequested() const { return CancelRequested; }
    void SetChmFolder(const std::optional<QString>& folder) { CHMFolder = folder; }
    void SetReportFile(const QString& path) { ReportFilePath = path; }
    const QString& ReportFile() const { return ReportFilePath; }
    void SetVornFile(const QString& path) { VORNFilePath = path; }
    const QString& VornFile() const { return VORNFilePath; }
    void SetTitleCheck(bool on) { CheckTitles = on; }
    bool TitleCheck() const { return CheckTitles; }
    void SetAllTopicsCheck(bool on) { CheckAllTopics = on; }
    bool AllTopicsCheck() const { return CheckAllTopics; }

    // Inputs of a run.
    std::vector<skelder::FileHandle> SelectedFiles;
    /** The folder of the CHM files, by its full path, once one is chosen. */
    std::optional<QString> CHMFolder;
    QString ReportFilePath;
    QString VORNFilePath;
    /** The SARIF log and the JUnit file written with the report, for CI systems; empty: none. */
    QString SarifFilePath;
    QString JUnitFilePath;
    bool CheckTitles = false;
    /** The whole-set check: every topic in every folder, all it loads, contents and index. */
    bool CheckAllTopics = false;
    bool CancelRequested = false;
    /** The decompiler's program (skelder-hh, in place of "hh -decompile"). */
    QString DecompilerPath;

    // Program-wide state.
    bool AnalysisRunning = false;
    std::shared_ptr<RvReportObjects::RvReport> LinkReport;
    /** The decompile folders this run made, by path. */
    std::vector<QString> DecompileFolders;
    /** Object types 1 to 8 (index 0 unused; 4 has none). */
    std::array<HeadingTemplate, 10> HeadingTemplates;

    // Decompilation.
    /** One entry per processed CHM file, empty where its decompilation failed early; none on a
     * failure. */
    std::optional<std::vector<std::optional<QString>>> DecompileAll();
    std::optional<QString> DecompileCHM(const skelder::FileHandle& chm);
    void DeleteDecompileFolders();

    // Scanning.
    void AnalyzeFolder(const QString& folder);
    /** The links of one file's bytes, in order; none after a failure (reported). */
    std::optional<std::vector<clsHREF>> ParseLinks(const QByteArray& bytes, const QString& path);
    /** The same for bytes whose encoding is known already. */
    std::optional<std::vector<clsHREF>> ParseLinks(const QByteArray& bytes, const QString& path,
                                                   bool utf8);

    // Title check.
    bool LoadVornFile();
    void CheckLinkTitle(const clsHREF& link, const QString& targetPath,
                        RvReportObjects::RvHTMFile& entry);
    /** The same, with the link's compared text worked out already. */
    void CheckLinkTitle(const clsHREF& link, const QString& comparedText, const QString& targetPath,
                        RvReportObjects::RvHTMFile& entry);
    static int ObjectTypeOfFile(const QString& fileName);
    QString StripHeadingTemplate(const QString& heading, int objectType) const;
    static QString NormalizeSpaces(const QString& text);

    // The run.
    void RunAnalysis();
    void ResetFileProgress(int files);
    void StepProgress();

    /** How the last run ended, and whether it found all it was asked to check. */
    RunOutcome LastOutcome() const { return m_outcome; }
    /** A CHM that could not be decompiled (whole) or a folder whose analysis failed. */
    bool LastRunIncomplete() const { return m_incomplete; }
    /** The findings of the last run, of every type. */
    int LastRunErrors() const { return m_findings.Found(); }
    const RunFigures& LastRunFigures() const { return m_figures; }
    /** The CHM files whose topic files the last run left out in part. */
    const std::vector<TopicsLeftOut>& LastRunTopicsLeftOut() const { return m_leftOut; }
    /** The most-broken targets and the first findings of the last run. */
    const RunDigest& LastRunDigest() const { return m_digest; }
    /** Whether the last run stopped before its start: no VORN file, or no report file. */
    bool LastRunCouldNotStart() const { return m_couldNotStart; }
    /** Whether the last run's report file was written whole. */
    bool ReportWritten() const { return m_reportWritten; }
    /** Whether the last run's SARIF file and JUnit file, where it was asked for one, were written
     * whole. */
    bool SarifWritten() const { return m_sarifWritten; }
    bool JUnitWritten() const { return m_junitWritten; }
    /**
     * Why the last run did not deliver its whole result: it had no file to check, could not
     * start, was cancelled, failed, checked only part of what it was given, or could not write
     * its report or a SARIF or JUnit file it was asked for; none when it delivered it. The one
     * rule of the batch exit status and of the CI files' verdict on the run.
     */
    std::optional<RunShortfall> LastRunShortfall() const;

    /**
     * Whether a decompile folder of the run is still the folder that was made at its path (one
     * of an earlier run: always).
     */
    bool FolderIntact(const QString& folder) const;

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
    static QString replacedFolder(const QString& folder, bool file = false);
    /** A folder (or a file) found replaced while a folder's analysis read what is below it. */
    struct FolderReplaced;
    [[noreturn]] static void throwReplaced(const QString& path, bool file = false);
    /** Throws as throwReplaced does when the decompile folder, or one in it, was replaced. */
    void requireUnswapped(const QString& folder) const;
    /** Where the run stood when a folder's analysis began: what it had found and remarked. */
    struct AnalysisStart
    {
        int errors = 0;
        int comments = 0;
        qsizetype incompleteWhy = 0;
    };
    AnalysisStart analysisStart() const;
    /**
     * A folder found replaced ends the analysis of the folder being analysed: what it found so
     * far is dropped (the CHM's entries, with their findings, and its remarks), and the remark
     * says so.
     */
    void replacedDuringAnalysis(const QString& folder, const FolderReplaced& e,
                                RvReportObjects::RvCHM* chm, const AnalysisStart& start);
    /**
     * A folder's analysis failed: a file gone from under it may mean a folder in it moved away
     * meanwhile, which is then said as replacedDuringAnalysis says it (true); else the failure.
     */
    bool analysisFailed(const QString& folder, const skelder::SkError& e,
                        RvReportObjects::RvCHM* chm, const AnalysisStart& start);
    /** The facts of a file of a decompile folder, read through the folder held. */
    TopicFacts readFacts(const QString& path) const;
    /** Opens the CHM folder for the run and takes its lock; false when cancelled meanwhile. */
    bool holdChmFolder();
    /**
     * Where the run's decompile folders go: the CHM folder, or, when it cannot be written, a
     * folder for it in the user's private folder under the temporary folder (said in a remark).
     */
    void chooseDecompileRoot();
    /** The folder that holds the decompile folders, held for the run. */
    const skelder::Folder& decompileRoot() const;
    /** The private folder for a CHM folder that cannot be written, removed once it is empty. */
    void releaseDecompileRoot();
    /** Whether the run is to stop: Cancel, or a signal (which the report then records). */
    bool cancelled();
    /** A run's start: the state of the last one forgotten, the window set to running. */
    void resetRun();
    /** A run's clean-up: its look-ups let go, its decompile folders deleted. */
    void cleanUp();
    /** A run's end: the window given back, the result question asked. */
    void endRun();
    /** The run's set-up: the VORN file, the report, the CHM folder; false when cancelled. */
    bool setUpRun(bool& reportOpen);
    /** Decompiles every selected CHM and analyses every folder. */
    void analyzeAll();
    /** Writes the report and says why when it could not be written. */
    void writeReport(bool reportOpen);
    /** Writes the JUnit and SARIF files from the report's findings and says why one was not. */
    void writeCiFiles(const RvReportObjects::RvReportFindings& findings);
    /** The findings so far, on the terminal line with the files done. */
    void showFindings();
    /** The digest of the findings, from the report's model and the notes. */
    RunDigest digestOf(const RvReportObjects::RvReportFindings& findings) const;
    /** The question that ends a run in the window, with what it checked. */
    void askResultQuestion();
    /** A remark on what made the run check only part of what it was given: that CHM file. */
    void remarkIncomplete(const QString& text, const QString& chm = QString());

    struct FolderState;
    struct WholeSet;
    struct WholeFolder;
    /** The whole-set check of one decompile folder. */
    void analyzeWholeFolder(const QString& folder);
    /** Lists the topics of the checked CHM files that nothing reaches. */
    void listUnreferencedTopics();
    /** The topic tree of a decompile folder, listed once per run. */
    const TopicTree& treeOf(const QString& folder);
    /** The files the default check leaves out, said in a remark. */
    void remarkUncheckedTopics(const QString& folder);
    /** Throws when one of the folders a folder's analysis read was swapped meanwhile. */
    void requireIntact(const QSet<QString>& used) const;
    /** A folder whose analysis failed: the run is incomplete, the report and the log say why. */
    void folderFailed(const QString& folder, const skelder::SkError& e);
    void verifyLink(const PreparedLink& prepared, FolderState& state);
    /** Says why a file's links could not be scanned, and keeps it for the folder's comment. */
    void reportScanFailure(const QString& path, const skelder::SkError& e);
    void recordBrokenLink(RvReportObjects::RvHTMFile& entry, const clsHREF& link,
                          const QString& targetPath, const QString& targetProject, FindingNote why);
    /** The decompile folder of a CHM file in CHMFolder, decompiled now when there is none. */
    std::optional<QString> targetFolderFor(const QString& chmName);
    const FolderIndex& indexOf(const QString& folder);
    /** The files directly in a decompile folder, listed once per run. */
    const std::vector<skelder::FileHandle>& filesOf(const QString& folder);
    TopicFacts& factsOf(const QString& path);
    void comment(const QString& text);
    QString chmPath(const QString& name) const;

    AnalysisView* m_view;
    std::optional<skelder::SkError> m_scanFailure; // why ParseLinks gave no list
    RunOutcome m_outcome = RunOutcome::NotRun;
    bool m_incomplete = false;
    bool m_reportWritten = false;
    QString m_reportFailure;
    bool m_sarifWritten = true;
    bool m_junitWritten = true;
    bool m_nothingSelected = false;
    QStringList m_incompleteWhy;
    QStringList m_incompleteChm; // the CHM file of each, as spelled, where it names one
    // The findings: recorded into the report, counted, kept past its bound, with their notes.
    FindingSink m_findings;
    QHash<QString, double> m_chmSeconds; // how long each CHM file's check took, by its name
    double m_runSeconds = 0;
    QStringList m_startProblems;
    QString m_failure;
    QString m_currentChmName;
    double m_fileMax = 1, m_fileValue = 0, m_totalMax = 1, m_totalValue = 0;
    std::unique_ptr<FolderIndexCache> m_indexes;
    std::unique_ptr<FolderIndex> m_chmFiles;   // the CHM files of CHMFolder
    QHash<QString, QString> m_projectFolders;  // CHM name (lower case) -> folder
    QHash<QString, QString> m_leftoverFolders; // of earlier runs, listed once
    QHash<QString, std::vector<skelder::FileHandle>> m_listings;
    QHash<QString, QString> m_listingErrors;
    std::unique_ptr<TopicFactsCache> m_facts;
    skelder::Folder m_chmFolder;          // held, and locked, for the run
    QString m_chmFolderError;             // why it could not be opened
    bool m_decompileElsewhere = false;    // the CHM folder cannot be written
    skelder::PrivateFolder m_private;     // then: the user's private folder,
    std::string m_privateRootName;        // the folder in it for this CHM folder,
    skelder::Folder m_privateRoot;        // held for the run
    QString m_decompileRootPath;          // the path of decompileRoot()
    std::deque<MadeFolder> m_madeFolders; // stays put as folders are added
    std::optional<skelder::SkError> m_decompileFailure;
    std::unique_ptr<WholeSet> m_whole; // the whole-set check's state, for the run
    RunFigures m_figures;
    std::vector<TopicsLeftOut> m_leftOut;
    RunDigest m_digest;
    bool m_couldNotStart = false;
};

} // namespace orvex
