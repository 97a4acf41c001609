#pragma once

#include "Orvex/LinkAnalysis.h"

#include <QStringList>

namespace orvex::tests {

/** A view that records what the analysis showed. */
class RecordingView : public AnalysisView
{
public:
    void SetRunning(bool running) override { runningStates.push_back(running); }
    void SetFileBar(double maximum, double value) override
    {
        fileMax = maximum;
        fileValue = value;
    }
    void SetTotalBar(double maximum, double value) override
    {
        totalMax = maximum;
        totalValue = value;
    }
    void SetFileLabel(const QString& text) override
    {
        fileLabel = text;
        fileLabels << text;
    }
    QString FileLabel() const override { return fileLabel; }
    void SetTotalLabel(const QString& text) override { totalLabels << text; }
    void RepaintLabels() override { ++repaints; }
    void ProcessEvents() override { ++eventRuns; }
    void StartFolderWatch(const QString& folder, const QString& name) override
    {
        watched << folder + "|" + name;
    }
    void EndFolderWatch() override { ++watchesEnded; }
    void ReportPathChanged() override { ++reportPathChanges; }
    void ShowReport() override { ++reportsShown; }
    void SetCounts(int done, int files, int findings) override
    {
        counts << QString("%1/%2 %3").arg(done).arg(files).arg(findings);
    }

    std::vector<bool> runningStates;
    double fileMax = 0, fileValue = 0, totalMax = 0, totalValue = 0;
    QString fileLabel;
    QStringList fileLabels, totalLabels, watched;
    QStringList counts; // "done/files findings"
    int repaints = 0, eventRuns = 0, watchesEnded = 0, reportPathChanges = 0, reportsShown = 0;
};

} // namespace orvex::tests
