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

namespace {

ProcessOutcome run(const QString& program, const QStringList& arguments, bool keepOutput,
                   AnalysisView& view, const skelder::ChildSetup& setup)
{
    ProcessOutcome outcome;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    if (!keepOutput)
        process.setStandardOutputFile(QProcess::nullDevice());
    skelder::PrepareChildProcess(process, setup);
    process.start();
    if (!process.waitForStarted(10000))
        return outcome;
    outcome.started = true;
    // 300 ms slices keep the window, its Cancel button and the progress window's timer alive.
    while (!process.waitForFinished(300)) {
        if (process.state() == QProcess::NotRunning)
            break;
        if (skelder::SignalReceived()) {
            // The run is to stop: so is what it started.
            process.terminate();
            if (!process.waitForFinished(2000)) {
                process.kill();
                process.waitForFinished(2000);
            }
            break;
        }
        view.ProcessEvents();
    }
    outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    const QList<QByteArray> lines = process.readAllStandardError().split('\n');
    for (const QByteArray& line : lines)
        if (!line.trimmed().isEmpty())
            outcome.messages << QString::fromUtf8(line.trimmed());
    if (!outcome.messages.isEmpty())
        outcome.firstMessage = outcome.messages.first();
    if (keepOutput)
        outcome.output = process.readAllStandardOutput();
    return outcome;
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
