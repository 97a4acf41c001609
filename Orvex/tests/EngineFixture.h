/*
 * Keeps what the engine reports during a run, so that a test can look at it afterwards. Each
 * callback appends to a list or raises a counter, and those that carry progress also overwrite the
 * one latest state. Nothing is cleared between runs, so a view used for a second run holds the
 * records of both.
 */
#pragma once

#include "Orvex/LinkAnalysis.h"

#include <QStringList>

#include <vector>

namespace orvex::tests {

/** A view that records what happened in a run, as the engine reported it. */
class RecordingView : public AnalysisView
{
public:
    void RunStarted(const RunProgress& progress) override
    {
        runningStates.push_back(true);
        last = progress;
    }
    void TotalKnown(const RunProgress& progress) override { last = progress; }
    void ChmStarted(const RunProgress& progress) override
    {
        last = progress;
        chms << progress.chm;
    }
    void TopicChecked(const RunProgress& progress) override
    {
        last = progress;
        checked.push_back(progress);
        counted(progress);
    }
    // Adds to counts but not to checked, so counts can be longer than the list of checked topics.
    void FindingsCounted(const RunProgress& progress) override
    {
        last = progress;
        counted(progress);
    }
    void StartFolderWatch(const QString& folder, const QString& name) override
    {
        watched << folder + "|" + name;
    }
    void EndFolderWatch() override { ++watchesEnded; }
    void Waiting(const QString& folder) override { waits << folder; }
    void WaitEnded() override { ++waitsEnded; }
    void Deleting(int done, int folders) override
    {
        deleting << QString("%1/%2").arg(done).arg(folders);
    }
    void RunEnded(const RunEnd& end) override
    {
        runningStates.push_back(false);
        ends.push_back(end);
        last = end.progress;
    }
    void Say(const QString& line) override { said << line; }
    void ProcessEvents() override { ++eventRuns; }

    // True for each start and false for each end: one finished run leaves true, false.
    std::vector<bool> runningStates;
    RunProgress last;
    std::vector<RunProgress> checked;
    std::vector<RunEnd> ends;
    QStringList chms, watched, waits, deleting, said;
    QStringList counts; // "done/files findings"
    int eventRuns = 0, watchesEnded = 0, waitsEnded = 0;

private:
    // With 3 of 10 files done and 2 findings the line reads "3/10 2".
    void counted(const RunProgress& progress)
    {
        counts << QString("%1/%2 %3")
                      .arg(static_cast<int>(progress.fileDone))
                      .arg(static_cast<int>(progress.fileMax))
                      .arg(progress.findings);
    }
};

} // namespace orvex::tests
