#pragma once

// What happens in a run, as the engine reports it to a view: the main window, or in batch mode a
// line on the terminal. The views format what they show; the engine formats nothing for them.

#include "Orvex/engine/RunResult.h"

#include <QString>

#include <optional>

namespace orvex {

/** How far a run is: the files of the current CHM and of all CHMs, the findings so far. */
struct RunProgress
{
    QString chm;        // the CHM file being checked, as it is named
    double fileMax = 1; // of the current CHM (at least 1)
    double fileDone = 0;
    double totalMax = 1; // of all CHMs (at least 1)
    double totalDone = 0;
    int findings = 0;
};

/** How a run ended, for the view to give the window back and, where it asks, the result. */
struct RunEnd
{
    RunOutcome outcome = RunOutcome::NotRun;
    bool cancelRequested = false;
    bool reportWritten = false;
    std::optional<RunShortfall> shortfall;
    RunFigures figures;
    RunProgress progress;
};

class AnalysisView
{
public:
    virtual ~AnalysisView() = default;

    /** A run starts: the window's settings are closed to the user until it ends. */
    virtual void RunStarted(const RunProgress& progress) = 0;
    /** How many files of all CHMs the run checks. */
    virtual void TotalKnown(const RunProgress& progress) = 0;
    /** The check of a CHM starts. */
    virtual void ChmStarted(const RunProgress& progress) = 0;
    /** A file or topic of the current CHM was checked. */
    virtual void TopicChecked(const RunProgress& progress) = 0;
    /** Findings were counted other than with a topic (the contents and the index). */
    virtual void FindingsCounted(const RunProgress& progress) = 0;
    /** The decompiler writes a CHM's files into a folder, until EndFolderWatch. */
    virtual void StartFolderWatch(const QString& folder, const QString& chmFileName) = 0;
    virtual void EndFolderWatch() = 0;
    /** Another run holds the CHM folder: this one waits for its turn, until WaitEnded. */
    virtual void Waiting(const QString& chmFolder) = 0;
    virtual void WaitEnded() = 0;
    /** The decompile folders are deleted: so many of all so far. */
    virtual void Deleting(int done, int folders) = 0;
    /** The run ended; the window asks the result question where it ran to its end. */
    virtual void RunEnded(const RunEnd& end) = 0;
    /** A line for whoever follows a batch run (the window has the report for it). */
    virtual void Say(const QString& line) { (void)line; }
    /** The path and the reason of a failure, for whoever follows a batch run. */
    virtual void Detail(const QString& detail) { (void)detail; }
    /** Lets pending user-interface events run. */
    virtual void ProcessEvents() = 0;
};

} // namespace orvex
