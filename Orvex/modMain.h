#pragma once

// Orvex's link analysis: decompilation, link scanning, target verification, title check and the
// run that sequences them, with the program-wide state the front end and the engine share.

#include "DLLs/RvReportObjects/RvReportObjects.h"
#include "Orvex/Bookmark.h"
#include "Orvex/FolderIndex.h"
#include "Orvex/clsHREF.h"
#include "common/FileDescriptor.h"
#include "common/FileHandle.h"
#include "common/Progress.h"
#include "common/SkError.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <sys/types.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace orvex {

/** The name the engine's errors give as their source, and the program's name. */
inline const QString kComponent = QStringLiteral("Orvex");

/**
 * What the analysis drives: the main window's two progress bars and their labels, its buttons,
 * the decompile progress window and the point where pending window events run. In batch mode a
 * terminal line stands in for it.
 */
class AnalysisView
{
public:
    virtual ~AnalysisView() = default;
    /** A run starts (settings frame, Start and Show Report off, Cancel on) or ends. */
    virtual void SetRunning(bool running) = 0;
    /** PBar: files of the current CHM. */
    virtual void SetFileBar(double maximum, double value) = 0;
    /** PBarTotal: files of all CHMs. */
    virtual void SetTotalBar(double maximum, double value) = 0;
    /** lblPBar and lblPBarTotal. */
    virtual void SetFileLabel(const QString& text) = 0;
    virtual QString FileLabel() const = 0;
    virtual void SetTotalLabel(const QString& text) = 0;
    virtual void RepaintLabels() = 0;
    /** Lets pending user-interface events run. */
    virtual void ProcessEvents() = 0;
    /** The decompile progress window watches a folder while the decompiler writes into it. */
    virtual void StartFolderWatch(const QString& folder, const QString& chmFileName) = 0;
    virtual void EndFolderWatch() = 0;
    /** The handler of a change of the report path box, run when a run ends. */
    virtual void ReportPathChanged() = 0;
    /** The Show Report button's handler. */
    virtual void ShowReport() = 0;
};

/** Batch mode: one line of progress on standard error when it is a terminal, else nothing. */
class TerminalAnalysisView : public AnalysisView
{
public:
    void SetRunning(bool) override {}
    void SetFileBar(double, double) override {}
    void SetTotalBar(double, double) override {}
    void SetFileLabel(const QString& text) override;
    QString FileLabel() const override { return m_file; }
    void SetTotalLabel(const QString& text) override;
    void RepaintLabels() override {}
    void ProcessEvents() override {}
    void StartFolderWatch(const QString&, const QString&) override {}
    void EndFolderWatch() override {}
    void ReportPathChanged() override {}
    void ShowReport() override {}

private:
    void show();

    skelder::TerminalProgress m_line;
    QString m_file;
    QString m_total;
};

/** Where a link points: its CHM (empty: the CHM that holds the link), file and anchor. */
struct LinkTarget
{
    bool namesProject = false;
    QString project;
    QString target;
    bool hasAnchor = false;
    QString anchor;
};

/** A link's text split at "::/" (a CHM before it) and at "#" (an anchor after it). */
LinkTarget SplitLinkTarget(const QString& linkText);

/** A link, with what can be worked out before its verification. */
struct PreparedLink
{
    clsHREF link;
    LinkTarget where;
    /** For a link into its own CHM: the target file in the folder (none: not there). */
    std::optional<std::optional<QString>> localFile;
    /** The link's text as the title check compares it. */
    QString comparedText;
};

/** A link's text as the title check compares it: trimmed, runs of blanks as one. */
QString ComparedLinkText(const QString& linkName);

/** The decoration of one object type's headings. */
struct HeadingTemplate
{
    QString prefix;
    QString suffix;
};

/** How the last run ended. */
enum class RunOutcome { NotRun, Completed, Cancelled, Failed };

/** What RunAndWait learnt of the decompiler: its exit code and its first message, if any. */
struct ProcessOutcome
{
    bool started = false;
    int exitCode = -1;
    QString firstMessage;
};

/** What a started program gets besides its arguments. */
struct ChildSetup
{
    /** Its working folder, as an open folder (-1: the caller's). */
    int workingFolderFd = -1;
    /** A descriptor it inherits under its own number (-1: none). */
    int passedFd = -1;
};

/**
 * Starts a program with arguments, never through a shell, and waits for it in 300 ms slices. The
 * program ends with its parent; a SIGINT or SIGTERM to the parent ends it at once.
 */
ProcessOutcome RunAndWait(const QString& program, const QStringList& arguments, bool hidden,
                          AnalysisView& view, const ChildSetup& setup = {});

/** The decompiler beside the running program, else on PATH; empty when there is none. */
QString FindDecompiler();

/** The cores the program may run on (its CPU affinity), at least one. */
unsigned UsableCores();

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

    // Inputs of a run.
    std::vector<skelder::FileHandle> SelectedFiles;
    /** The folder of the CHM files, by its full path, once one is chosen. */
    std::optional<QString> CHMFolder;
    QString ReportFilePath;
    QString VORNFilePath;
    bool CheckTitles = false;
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
    /** BrokenLink and LinkMismatch errors of the last run. */
    int LastRunErrors() const { return m_errors; }
    /** Whether the last run's report file was written whole. */
    bool ReportWritten() const { return m_reportWritten; }

    /**
     * Whether a decompile folder of the run is still the folder that was made at its path (one
     * of an earlier run: always).
     */
    bool FolderIntact(const QString& folder) const;

private:
    /** A decompile folder this run made, held open, with what identifies it. */
    struct MadeFolder
    {
        QString path;
        QByteArray name; // in the CHM folder
        skelder::FileDescriptor fd;
        dev_t device = 0;
        ino_t inode = 0;
    };
    const MadeFolder* madeFolder(const QString& folder) const;
    static QString replacedFolder(const QString& folder);
    /** Opens the CHM folder for the run and takes its lock; false when cancelled meanwhile. */
    bool holdChmFolder();
    /** Whether the run is to stop: Cancel, or a signal (which the report then records). */
    bool cancelled();
    /** The run's set-up: the VORN file, the report, the CHM folder; false when cancelled. */
    bool setUpRun(bool& reportOpen);
    /** Decompiles every selected CHM and analyses every folder. */
    void analyzeAll();
    /** Writes the report and says why when it could not be written. */
    void writeReport(bool reportOpen);

    struct FolderState;
    void verifyLink(const PreparedLink& prepared, FolderState& state);
    /** Says why a file's links could not be scanned, and keeps it for the folder's comment. */
    void reportScanFailure(const QString& path, const skelder::SkError& e);
    void recordBrokenLink(RvReportObjects::RvHTMFile& entry, const clsHREF& link,
                          const QString& targetPath, const QString& targetProject);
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
    int m_errors = 0;
    QString m_currentChmName;
    double m_fileMax = 1, m_fileValue = 0, m_totalMax = 1, m_totalValue = 0;
    std::unique_ptr<FolderIndexCache> m_indexes;
    std::unique_ptr<FolderIndex> m_chmFiles;   // the CHM files of CHMFolder
    QHash<QString, QString> m_projectFolders;  // CHM name (lower case) -> folder
    QHash<QString, QString> m_leftoverFolders; // of earlier runs, listed once
    QHash<QString, std::vector<skelder::FileHandle>> m_listings;
    QHash<QString, QString> m_listingErrors;
    std::unique_ptr<TopicFactsCache> m_facts;
    skelder::FileDescriptor m_chmFolderFd; // held, and locked, for the run
    QString m_chmFolderError;              // why it could not be opened
    std::vector<MadeFolder> m_madeFolders;
    std::optional<skelder::SkError> m_decompileFailure;
};

/**
 * The links of one file's bytes, in order; throws ScanPastEnd where the file ends inside a tag
 * or a link. Stops early once *cancel is set (none: runs to the end).
 */
std::vector<clsHREF> ScanLinks(const QByteArray& bytes, const QString& path, bool utf8,
                               const bool* cancel = nullptr);

/** Whether a file is a topic: the piece of its name after the first dot is "htm", any case. */
bool IsTopicFile(const QString& fileName);

/** The scanner's failure: a position past the end of the file was needed. */
skelder::SkError ScanPastEnd();

/** A file's bytes and one added zero, as the scanners read them; past that is ScanPastEnd. */
class TopicBytes
{
public:
    explicit TopicBytes(const QByteArray& bytes) : m_data(bytes.constData()), m_last(bytes.size())
    {
    }
    char operator[](qsizetype i) const
    {
        if (i < 0 || i > m_last)
            throw ScanPastEnd();
        return i == m_last ? '\0' : m_data[i];
    }
    /** The highest index: the added zero. */
    qsizetype Last() const { return m_last; }
    const char* Data() const { return m_data; }

private:
    const char* m_data;
    qsizetype m_last;
};

/** The first heading of a topic's bytes; none when its closing tag is missing. */
std::optional<QString> FirstHeading(const QByteArray& bytes);
std::optional<QString> FirstHeading(const QByteArray& bytes, bool utf8);

} // namespace orvex
