#pragma once

#include "common/SkelderCommonExport.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace skelder {

// Message-box style codes: buttons plus icon.
inline constexpr int vbOKOnly = 0;
inline constexpr int vbOKCancel = 1;
inline constexpr int vbYesNo = 4;
inline constexpr int vbCritical = 16;
inline constexpr int vbQuestion = 32;
inline constexpr int vbExclamation = 48;
inline constexpr int vbInformation = 64;

// Message-box answers.
inline constexpr int vbOK = 1;
inline constexpr int vbCancel = 2;
inline constexpr int vbYes = 6;
inline constexpr int vbNo = 7;

/** Shows a modal message box and returns the answer. Tests replace it to read the text and answer.
 */
class SKCOMMON_EXPORT MessageBoxPresenter
{
public:
    virtual ~MessageBoxPresenter() = default;
    virtual int Show(const QString& text, int style, const QString& title) = 0;
    /** The same with a second, informative text under the first (where the box has room). */
    virtual int ShowWithDetails(const QString& text, const QString& informative, int style,
                                const QString& title)
    {
        (void)informative;
        return Show(text, style, title);
    }
};

/** Writes message boxes to standard error, for when no display can be had. Answers OK or No. */
class SKCOMMON_EXPORT StderrMessageBox : public MessageBoxPresenter
{
public:
    int Show(const QString& text, int style, const QString& title) override;
};

/**
 * Where batch-mode messages go: the application event log. Tests replace it to read the
 * entries without writing to the machine's log.
 */
class SKCOMMON_EXPORT EventLogSink
{
public:
    virtual ~EventLogSink() = default;
    /** Starts logging under the program's name. */
    virtual void Start(const QString& ident) = 0;
    /** Writes one error entry. */
    virtual void Write(const QString& message) = 0;
};

/**
 * The system log (syslog, priority error) with every entry also as one line on standard error.
 * With the environment variable SKELDER_EVENT_LOG set to "stderr" only the line is written.
 */
class SKCOMMON_EXPORT SystemEventLog : public EventLogSink
{
public:
    void Start(const QString& ident) override;
    void Write(const QString& message) override;

private:
    QByteArray m_ident; // openlog keeps the pointer, so it must stay alive
    bool m_syslog = false;
};

/** The sink every event-log entry goes through; SystemEventLog until one is set. */
SKCOMMON_EXPORT void SetEventLogSink(std::shared_ptr<EventLogSink> sink);

/** The presenter every message box of the process goes through; standard error until one is set. */
SKCOMMON_EXPORT void SetMessageBoxPresenter(std::shared_ptr<MessageBoxPresenter> presenter);
SKCOMMON_EXPORT std::shared_ptr<MessageBoxPresenter> GetMessageBoxPresenter();
SKCOMMON_EXPORT int MsgBox(const QString& text, int style, const QString& title);
/** A message box whose text stays as it is, with the figures under it as its informative text. */
SKCOMMON_EXPORT int MsgBox(const QString& text, const QString& informative, int style,
                           const QString& title);

/** The program name used as the event log's ident and before each line on standard error. */
SKCOMMON_EXPORT void SetProgramName(const QString& name);
SKCOMMON_EXPORT QString ProgramName();

/** Starts logging to the system log (syslog, priority error). */
SKCOMMON_EXPORT void StartEventLog();
/** One error entry: syslog, and one line on standard error. */
SKCOMMON_EXPORT void LogEvent(const QString& message);

/** A line on standard error only, terminal or not: what a batch run says to whoever runs it. */
SKCOMMON_EXPORT void SayOnStandardError(const QString& line);

/** Program-wide batch flag: ShowError logs instead of showing a box while it is set. */
SKCOMMON_EXPORT void SetBatchMode(bool batch);
SKCOMMON_EXPORT bool BatchMode();

/** Reports a message: a modal box interactively, an event-log entry in batch mode. Never fails. */
SKCOMMON_EXPORT void ShowError(const QString& message, int style, const QString& title);

/** The text as one line: carriage returns and line feeds become blanks. */
SKCOMMON_EXPORT QString OneLine(const QString& text);

} // namespace skelder
