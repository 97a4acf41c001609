// Starts the decompiler and waits for it while the window stays alive.

#include "Orvex/modMain.h"

#include "common/Termination.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace orvex {

ProcessOutcome RunAndWait(const QString& program, const QStringList& arguments, bool hidden,
                          AnalysisView& view, const ChildSetup& setup)
{
    (void)hidden; // a child without a window of its own either way
    ProcessOutcome outcome;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    const pid_t parent = getpid();
    // In the child, between fork and exec: only calls that are safe there.
    process.setChildProcessModifier([setup, parent]() {
        // Ends when its parent does, however the parent ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(1);
        if (setup.workingFolderFd >= 0 && fchdir(setup.workingFolderFd) != 0) {
            static const char message[] = "cannot enter its destination folder\n";
            (void)!write(STDERR_FILENO, message, sizeof message - 1);
            _exit(1);
        }
        if (setup.passedFd >= 0)
            fcntl(setup.passedFd, F_SETFD, 0);
    });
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
    for (const QByteArray& line : lines) {
        if (!line.trimmed().isEmpty()) {
            outcome.firstMessage = QString::fromUtf8(line.trimmed());
            break;
        }
    }
    return outcome;
}

QString FindDecompiler()
{
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/skelder-hh");
    if (QCoreApplication::instance() && QFileInfo(beside).isExecutable())
        return beside;
    return QStandardPaths::findExecutable(QStringLiteral("skelder-hh"));
}

} // namespace orvex
