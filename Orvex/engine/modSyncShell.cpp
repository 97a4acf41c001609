// Starts the decompiler and waits for it while the window stays alive.

#include "Orvex/engine/modSyncShell.h"

#include "common/FileNames.h"
#include "common/ReadFile.h"
#include "common/Termination.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace orvex {

RunningProgram::RunningProgram(const QString& program, const QStringList& arguments,
                               bool keepOutput, const skelder::ChildSetup& setup)
    : m_process(std::make_unique<QProcess>()), m_keepOutput(keepOutput)
{
    m_process->setProgram(program);
    m_process->setArguments(arguments);
    m_process->setStandardInputFile(QProcess::nullDevice());
    if (!keepOutput)
        m_process->setStandardOutputFile(QProcess::nullDevice());
    skelder::PrepareChildProcess(*m_process, setup);
    m_process->start();
    m_started = m_process->waitForStarted(10000);
}

RunningProgram::~RunningProgram()
{
    if (m_started && m_process->state() != QProcess::NotRunning)
        Stop();
}

bool RunningProgram::Wait(int ms)
{
    return m_process->waitForFinished(ms) || m_process->state() == QProcess::NotRunning;
}

void RunningProgram::Stop()
{
    m_process->terminate();
    if (!m_process->waitForFinished(2000)) {
        m_process->kill();
        m_process->waitForFinished(2000);
    }
}

ProcessOutcome RunningProgram::Outcome()
{
    ProcessOutcome outcome;
    if (!m_started)
        return outcome;
    outcome.started = true;
    outcome.exitCode = m_process->exitStatus() == QProcess::NormalExit ? m_process->exitCode() : -1;
    const QList<QByteArray> lines = m_process->readAllStandardError().split('\n');
    for (const QByteArray& line : lines)
        if (!line.trimmed().isEmpty())
            outcome.messages << QString::fromUtf8(line.trimmed());
    if (!outcome.messages.isEmpty())
        outcome.firstMessage = outcome.messages.first();
    if (m_keepOutput)
        outcome.output = m_process->readAllStandardOutput();
    return outcome;
}

namespace {

ProcessOutcome run(const QString& program, const QStringList& arguments, bool keepOutput,
                   AnalysisView& view, const skelder::ChildSetup& setup)
{
    RunningProgram child(program, arguments, keepOutput, setup);
    if (!child.Started())
        return {};
    // 300 ms slices keep the window, its Cancel button and the progress window's timer alive.
    while (!child.Wait(300)) {
        if (skelder::SignalReceived()) {
            // The run is to stop: so is what it started.
            child.Stop();
            break;
        }
        view.ProcessEvents();
    }
    return child.Outcome();
}

} // namespace

ProcessOutcome RunAndWait(const QString& program, const QStringList& arguments, AnalysisView& view,
                          const skelder::ChildSetup& setup)
{
    return run(program, arguments, false, view, setup);
}

ProcessOutcome RunForOutput(const QString& program, const QStringList& arguments,
                            AnalysisView& view, const skelder::ChildSetup& setup)
{
    return run(program, arguments, true, view, setup);
}

QString ChmArgument(const QString& chmPath, skelder::ChildSetup& setup,
                    skelder::FileDescriptor& open)
{
    const QString path = QFileInfo(chmPath).absoluteFilePath();
    if (!skelder::HoldsRawBytes(path))
        return path;
    open = skelder::OpenForReading(path).value_or(skelder::FileDescriptor());
    setup.passedFile = &open;
    return skelder::InheritedFileArgument(open);
}

QString FindDecompiler()
{
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/skelder-hh");
    if (QCoreApplication::instance() && QFileInfo(beside).isExecutable())
        return beside;
    return QStandardPaths::findExecutable(QStringLiteral("skelder-hh"));
}

} // namespace orvex
