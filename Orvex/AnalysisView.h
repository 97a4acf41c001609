#pragma once

// What the link analysis drives: the main window, or in batch mode a line on the terminal.

#include "common/Progress.h"

#include <QString>

namespace orvex {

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
    /** How far the current CHM is: files done of all, findings so far (the terminal line). */
    virtual void SetCounts(int done, int files, int findings)
    {
        (void)done;
        (void)files;
        (void)findings;
    }
    /** A line for whoever follows a batch run (the window has the report for it). */
    virtual void Say(const QString& line) { (void)line; }
};

/**
 * The files the decompiler has written below a folder so far, in every folder of it, as the
 * progress window and the terminal line count them (links are not followed).
 */
qsizetype FilesWrittenBelow(const QString& folder);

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
    /** While a decompilation is watched: the files written so far, on the terminal line. */
    void ProcessEvents() override;
    void StartFolderWatch(const QString& folder, const QString& chmFileName) override;
    void EndFolderWatch() override { m_watched.clear(); }
    void ReportPathChanged() override {}
    void ShowReport() override {}
    void Say(const QString& line) override { m_line.Say(line); }
    void SetCounts(int done, int files, int findings) override;

private:
    void show();

    skelder::TerminalProgress m_line;
    QString m_file;
    QString m_total;
    QString m_counts;
    QString m_watched; // the decompile folder being written
    QString m_watchedChm;
};

} // namespace orvex
