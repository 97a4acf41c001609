#pragma once

#include "common/SkelderCommonExport.h"

#include <QElapsedTimer>

#include <QString>
#include <cstdio>

namespace skelder {

/**
 * What an engine drives while it runs: a progress bar with range and value, a caption, and the
 * point where pending window events may run. The main window implements it; batch mode uses
 * TerminalProgress.
 */
class SKCOMMON_EXPORT Progress
{
public:
    virtual ~Progress() = default;
    virtual void SetRange(int minimum, int maximum) = 0;
    virtual void SetValue(int value) = 0;
    /** Sets the caption and shows it at once. */
    virtual void SetCaption(const QString& caption) = 0;
    /** Lets pending user-interface events run. */
    virtual void ProcessEvents() = 0;
};

/**
 * Batch-mode progress: one rewritten line on standard error when that is a terminal, else
 * nothing. The line fits the terminal's width, measured at each redraw; a caption without a
 * stage (empty, or figures alone) takes the line away instead of drawing it.
 */
class SKCOMMON_EXPORT TerminalProgress : public Progress
{
public:
    TerminalProgress();
    /** Draws on out whatever it is (a test reads what a terminal would show). */
    explicit TerminalProgress(std::FILE* out);
    ~TerminalProgress() override;
    void SetRange(int minimum, int maximum) override;
    void SetValue(int value) override;
    void SetCaption(const QString& caption) override;
    void ProcessEvents() override {}
    /** Writes a line on standard error, terminal or not, above the progress line. */
    void Say(const QString& line);
    /** Whether a progress line is drawn at all (standard error is a terminal). */
    bool Draws() const { return m_enabled; }
    /**
     * Takes away the progress line on standard error that is shown, if one is, before another
     * line is written there (a message, the summary); Redraw puts it back after it.
     */
    static void ClearStandardErrorLine();
    static void RedrawStandardErrorLine();

private:
    void show();
    /** Takes the line away, so that what is written next starts on an empty line. */
    void clear();
    int width() const;

    bool m_enabled;
    std::FILE* m_out;
    bool m_shown = false;
    // Redrawn at most ten times a second, and when the caption's stage changes: a line drawn
    // for every file costs more than the file and cannot be read.
    QElapsedTimer m_sinceDrawn;
    QString m_stage; // of the caption
    QString m_drawn; // the stage last drawn
    int m_drawnWidth = 0;
    int m_maximum = 0;
    int m_value = 0;
    QString m_caption;
};

} // namespace skelder
