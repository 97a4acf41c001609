#include "common/ShowError.h"

#include <QByteArray>

#include <cstdio>
#include <mutex>
#include <syslog.h>

namespace skelder {
namespace {

struct State
{
    std::mutex mutex;
    std::shared_ptr<MessageBoxPresenter> presenter = std::make_shared<StderrMessageBox>();
    QByteArray ident = "skelder"; // openlog keeps the pointer, so it must stay alive
    bool logStarted = false;
    bool batchMode = false;
};

State& state()
{
    static State s;
    return s;
}

void writeStderrLine(const QString& text)
{
    const QByteArray line = (ProgramName() + QStringLiteral(": ") + OneLine(text)).toUtf8() + '\n';
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    std::fflush(stderr);
}

} // namespace

QString OneLine(const QString& text)
{
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    out.replace(QLatin1Char('\r'), QLatin1Char(' '));
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return out;
}

int StderrMessageBox::Show(const QString& text, int style, const QString& title)
{
    writeStderrLine(title.isEmpty() ? text : title + QStringLiteral(": ") + text);
    const int buttons = style & 0x0F;
    return (buttons == vbYesNo || buttons == 3) ? vbNo : (buttons == vbOKCancel ? vbCancel : vbOK);
}

void SetMessageBoxPresenter(std::shared_ptr<MessageBoxPresenter> presenter)
{
    std::lock_guard lock(state().mutex);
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

void SetProgramName(const QString& name)
{
    std::lock_guard lock(state().mutex);
    state().ident = name.toUtf8();
    if (state().logStarted)
        openlog(state().ident.constData(), LOG_PID, LOG_USER);
}

QString ProgramName()
{
    std::lock_guard lock(state().mutex);
    return QString::fromUtf8(state().ident);
}

void StartEventLog()
{
    std::lock_guard lock(state().mutex);
    openlog(state().ident.constData(), LOG_PID, LOG_USER);
    state().logStarted = true;
}

void LogEvent(const QString& message)
{
    syslog(LOG_ERR, "%s", OneLine(message).toUtf8().constData());
    writeStderrLine(message);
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

void ShowError(const QString& message, int style, const QString& title)
{
    try {
        if (BatchMode())
            LogEvent(message);
        else
            MsgBox(message, style, title);
    } catch (...) {
        // Reporting must never fail towards the caller.
    }
}

} // namespace skelder
