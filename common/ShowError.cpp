/*
 * Routes messages to a message box, the event log or standard error. The presenter, log sink,
 * program name and batch flag live in one mutex-guarded state; ShowError reads the batch flag and
 * picks between LogEvent and MsgBox. Both copy the shared pointer under the lock and call it after
 * releasing it, because the default implementations end in writeStderrLine, which locks again to
 * read the program name.
 */
#include "common/ShowError.h"

#include "common/FileNames.h"
#include "common/Progress.h"
#include "common/SystemLog.h"

#include <QByteArray>

#include <cstdio>
#include <mutex>

namespace skelder {
namespace {

struct State
{
    std::mutex mutex;
    std::shared_ptr<MessageBoxPresenter> presenter = std::make_shared<StderrMessageBox>();
    std::shared_ptr<EventLogSink> eventLog = std::make_shared<SystemEventLog>();
    QString ident = QStringLiteral("skelder");
    bool logStarted = false;
    bool batchMode = false;
};

// Built on first use, so it is ready even for calls made during static initialisation.
State& state()
{
    static State s;
    return s;
}

// Callers must not hold the state mutex: ProgramName takes it, and a std::mutex cannot be locked
// twice by one thread.
void writeStderrLine(const QString& text)
{
    const QByteArray line = (ProgramName() + QStringLiteral(": ") + OneLine(text)).toUtf8() + '\n';
    // Above a batch run's progress line, never after it on the same line.
    TerminalProgress::ClearStandardErrorLine();
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    std::fflush(stderr);
    TerminalProgress::RedrawStandardErrorLine();
}

} // namespace

void SayOnStandardError(const QString& line)
{
    writeStderrLine(line);
}

QString OneLine(const QString& text)
{
    QString out = text;
    // The pair goes first, so that CR LF gives one blank and not two.
    out.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    out.replace(QLatin1Char('\r'), QLatin1Char(' '));
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return out;
}

int StderrMessageBox::Show(const QString& text, int style, const QString& title)
{
    writeStderrLine(title.isEmpty() ? text : title + QStringLiteral(": ") + text);
    // The low four bits carry the buttons: vbYesNo + vbExclamation is 52, and 52 & 15 gives 4,
    // answered with vbNo.
    const int buttons = style & 0x0F;
    return (buttons == vbYesNo || buttons == 3) ? vbNo : (buttons == vbOKCancel ? vbCancel : vbOK);
}

void SetMessageBoxPresenter(std::shared_ptr<MessageBoxPresenter> presenter)
{
    std::lock_guard lock(state().mutex);
    // Null brings the default back, so MsgBox can use the pointer without a check.
    state().presenter = presenter ? std::move(presenter) : std::make_shared<StderrMessageBox>();
}

std::shared_ptr<MessageBoxPresenter> GetMessageBoxPresenter()
{
    std::lock_guard lock(state().mutex);
    return state().presenter;
}

int MsgBox(const QString& text, int style, const QString& title)
{
    return GetMessageBoxPresenter()->Show(text, style, title);
}

int MsgBox(const QString& text, const QString& informative, int style, const QString& title)
{
    return GetMessageBoxPresenter()->ShowWithDetails(text, informative, style, title);
}

void SystemEventLog::Start(const QString& ident)
{
    // Until Start has run m_syslog is false, and Write reaches standard error only.
    m_syslog = qEnvironmentVariable("SKELDER_EVENT_LOG") != QLatin1String("stderr");
    if (!m_syslog)
        return;
    m_ident = ident.toUtf8();
    OpenSystemLog(m_ident);
}

void SystemEventLog::Write(const QString& message)
{
    if (m_syslog)
        WriteSystemLog(OneLine(message).toUtf8());
    writeStderrLine(message);
}

void SetEventLogSink(std::shared_ptr<EventLogSink> sink)
{
    std::lock_guard lock(state().mutex);
    state().eventLog = sink ? std::move(sink) : std::make_shared<SystemEventLog>();
    // Start runs with the mutex held, so a sink's Start must not call LogEvent, ProgramName or
    // anything else here that locks it.
    if (state().logStarted)
        state().eventLog->Start(state().ident);
}

void SetProgramName(const QString& name)
{
    std::lock_guard lock(state().mutex);
    state().ident = name;
    // Before logging has started the name is only stored; StartEventLog passes it on later.
    if (state().logStarted)
        state().eventLog->Start(state().ident);
}

QString ProgramName()
{
    std::lock_guard lock(state().mutex);
    return state().ident;
}

void StartEventLog()
{
    std::lock_guard lock(state().mutex);
    state().eventLog->Start(state().ident);
    state().logStarted = true;
}

void LogEvent(const QString& message)
{
    std::shared_ptr<EventLogSink> sink;
    {
        std::lock_guard lock(state().mutex);
        sink = state().eventLog;
    }
    sink->Write(message);
}

void SetBatchMode(bool batch)
{
    std::lock_guard lock(state().mutex);
    state().batchMode = batch;
}

bool BatchMode()
{
    std::lock_guard lock(state().mutex);
    return state().batchMode;
}

void ShowError(const QString& rawMessage, int style, const QString& title)
{
    try {
        // A file name that is not UTF-8 shows its odd bytes as U+FFFD.
        const QString message = DisplayName(rawMessage);
        if (BatchMode())
            LogEvent(message);
        else
            MsgBox(message, style, title);
    } catch (...) {
        // Reporting must never fail towards the caller.
    }
}

} // namespace skelder
