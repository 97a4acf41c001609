#pragma once

// The terminal's view of a run, in batch mode: one line of progress on standard error, and what
// both views say alike (a share done, a wait).

#include "Orvex/engine/AnalysisEvents.h"
#include "common/Progress.h"

#include <QElapsedTimer>
#include <QString>

namespace orvex {

/**
 * The files the decompiler has written below a folder so far, in every folder of it, as the
 * progress window and the terminal line count them (links are not followed).
 */
qsizetype FilesWrittenBelow(const QString& folder);

/** "12" of "12% finished": rounded to the nearest whole number, a half to the even neighbour. */
QString PercentDone(double done, double maximum);

/** "Waiting for another Orvex run to finish with ~/help": what both views say of a wait. */
QString WaitingText(const QString& chmFolder);

/** Batch mode: one line of progress on standard error when it is a terminal, else nothing. */
class TerminalAnalysisView : public AnalysisView
{
public:
    void RunStarted(const RunProgress&) override {}
    void TotalKnown(const RunProgress&) override {}
    void ChmStarted(const RunProgress&) override {}
    void TopicChecked(const RunProgress& progress) override;
    void FindingsCounted(const RunProgress& progress) override;
    void StartFolderWatch(const QString& folder, const QString& chmFileName) override;
    void EndFolderWatch() override { m_watched.clear(); }
    void Waiting(const QString& chmFolder) override;
    void WaitEnded() override;
    void Deleting(int done, int folders) override;
    void RunEnded(const RunEnd&) override;
    void Say(const QString& line) override { m_line.Say(line); }
    void Detail(const QString& detail) override;
    /** While a decompilation is watched: the files written so far, on the terminal line. */
    void ProcessEvents() override;

private:
    /** What the line shows: the stage, and while a CHM is checked how far it is. */
    enum class Stage { None, Checking, Other };
    void show();

    skelder::TerminalProgress m_line;
    Stage m_stage = Stage::None;
    QString m_text; // the stage's own words, where it is not the check
    RunProgress m_progress;
    bool m_totalShown = false; // the total's share is known once a file was checked
    QString m_watched;         // the decompile folder being written
    QString m_watchedChm;
    QString m_checkedChm;         // of the check's line last made,
    QElapsedTimer m_sinceChecked; // and since when
};

} // namespace orvex
