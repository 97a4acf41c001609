#pragma once

// Orvex's link analysis run: the CHM set made ready, each CHM decompiled and checked by the
// described check or the whole-set check, the report and the CI files written, with the state
// the front end and the run share.

#include "DLLs/RvReportObjects/RvReportFindings.h"
#include "DLLs/RvReportObjects/RvReportObjects.h"
#include "Orvex/described/clsHREF.h"
#include "Orvex/engine/AnalysisEvents.h"
#include "Orvex/engine/FindingSink.h"
#include "Orvex/engine/RunResult.h"
#include "Orvex/engine/RunSink.h"
#include "Orvex/engine/TitleRule.h"
#include "common/FileHandle.h"
#include "common/SkError.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orvex {

/**
 * The figures of a report's model, before it is written and cleared, with the findings it does
 * not list.
 */
RunFigures FiguresOf(const RvReportObjects::RvReport& report, int chmFiles,
                     const RvReportObjects::RvUnlistedFindings* unlisted = nullptr);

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

/** The kind's name, for the files that name it: "Cancelled", "CouldNotStart", ... */
QString ShortfallName(RunShortfall::Kind kind);

/**
 * How the run went, with what it checked and found: the line a batch run's summary begins with,
 * and what the window's result question says.
 */
QString OutcomeText(const std::optional<RunShortfall>& shortfall, const RunFigures& figures);

/** The remarks that say why a run fell short, verbatim: the first five, then how many more. */
QStringList WhyLines(const RunShortfall& shortfall);

class ChmSet;
class DescribedCheck;
class WholeSetCheck;
struct ProjectToCheck;

/**
 * One link analysis run with the state it shares with the front end: the inputs the front end
 * sets before RunAnalysis, and what the last run found. The CHM set and the checks report to it.
 */
class LinkAnalysis : private RunSink
{
public:
    explicit LinkAnalysis(AnalysisView& view);
    ~LinkAnalysis() override;

    /** What the following runs drive: the main window once it is there. */
    void SetView(AnalysisView& view) { m_view = &view; }

    // What the windows use.
    /** Runs the analysis of these CHM files of CHMFolder. */
    void Analyze(std::vector<skelder::FileHandle> files);
    /** Runs the check of these help projects (.hhp files, or folders that hold them). */
    void AnalyzeProjects(const QStringList& projects);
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
    /**
     * The help projects to check instead of CHM files: .hhp files, or folders whose .hhp files
     * (in them and below) are checked; none: the CHM files of CHMFolder.
     */
    std::optional<QStringList> ProjectFiles;
    /** The folder the SARIF file's locations are relative to (default: the current folder). */
    std::optional<QString> SourceRoot;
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
    /** The heading templates of the VORN file. */
    HeadingTemplateTable HeadingTemplates;

    // The steps of a run, each a call of the CHM set or of a check.
    /** One entry per processed CHM file, empty where its decompilation failed early; none on a
     * failure. */
    std::optional<std::vector<std::optional<QString>>> DecompileAll();
    std::optional<QString> DecompileCHM(const skelder::FileHandle& chm);
    void DeleteDecompileFolders();
    /** The described check of one decompile folder. */
    void AnalyzeFolder(const QString& folder);
    /** The links of one file's bytes, in order; none after a failure (reported). */
    std::optional<std::vector<clsHREF>> ParseLinks(const QByteArray& bytes, const QString& path);
    bool LoadVornFile();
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
    /** The findings of the last run that fail it: of every type but the notes. */
    int LastRunErrors() const;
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

private:
    // What the CHM set and the checks report.
    void Remark(const QString& text) override { comment(text); }
    void RemarkIncomplete(const QString& text, const QString& chm) override;
    void LeftOut(const QString& chm, qint64 count, const QString& remark) override;
    bool Cancelled() override { return cancelled(); }
    void TopicChecked() override { StepProgress(); }
    void FindingsAdded() override { showFindings(); }
    AnalysisView& View() override { return *m_view; }
    AnalysisStart Start() const override;
    void ReplacedDuringAnalysis(const QString& folder, const FolderReplaced& e,
                                RvReportObjects::RvCHM* chm, const AnalysisStart& start) override;
    void FolderFailed(const QString& folder, const skelder::SkError& e) override;

    /** Whether the run is to stop: Cancel, or a signal (which the report then records). */
    bool cancelled();
    /** How far the run is, for the view. */
    RunProgress progress() const;
    /** A run's start: the state of the last one forgotten, the window set to running. */
    void resetRun();
    /** A run's clean-up: its look-ups let go, its decompile folders deleted. */
    void cleanUp();
    /** A run's end: the view told, the window given back. */
    void endRun();
    /** The run's set-up: the VORN file, the report, the CHM folder; false when cancelled. */
    bool setUpRun(bool& reportOpen);
    /** Decompiles every selected CHM and analyses every folder. */
    void analyzeAll();
    /** Checks every help project of the run. */
    void analyzeProjects();
    /**
     * A CHM file or a help project of the run: how the progress names it, the CHM file its time
     * is kept under, how many files its progress counts, and its check.
     */
    struct Step
    {
        QString shown;
        QString chm;
        int files = 0;
        std::function<void()> check;
    };
    /** Runs the steps in turn, until cancelled, with the progress and the time of each. */
    void runSteps(const std::vector<Step>& steps);
    /** Writes the report and says why when it could not be written. */
    void writeReport(bool reportOpen);
    /** Writes the JUnit and SARIF files from the report's findings and says why one was not. */
    void writeCiFiles(const RvReportObjects::RvReportFindings& findings);
    /** The findings so far, on the terminal line with the files done. */
    void showFindings();
    /** The digest of the findings, from the report's model and the notes. */
    RunDigest digestOf(const RvReportObjects::RvReportFindings& findings) const;
    void comment(const QString& text);

    AnalysisView* m_view;
    std::unique_ptr<ChmSet> m_set;
    std::unique_ptr<DescribedCheck> m_described;
    std::unique_ptr<WholeSetCheck> m_whole;
    std::vector<ProjectToCheck> m_projects; // of a project run, read at its start
    QHash<QString, QString> m_projectShown; // each project's compiled file: its folder, shown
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
    std::optional<skelder::SkError> m_decompileFailure;
    RunFigures m_figures;
    std::vector<TopicsLeftOut> m_leftOut;
    RunDigest m_digest;
    bool m_couldNotStart = false;
};

} // namespace orvex
