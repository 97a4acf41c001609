#pragma once

// Starts the decompiler and waits for it while the window stays alive.

#include "Orvex/engine/AnalysisEvents.h"
#include "common/ChildProcess.h"

#include <QString>
#include <QStringList>

#include <memory>

class QProcess;

namespace orvex {

/** The decompiler's exit status when a folder it wrote was moved away or replaced meanwhile. */
inline constexpr int kDecompileFolderMoved = 3;

/** What RunAndWait learnt of the decompiler: its exit code and its messages, if any. */
struct ProcessOutcome
{
    bool started = false;
    int exitCode = -1;
    QString firstMessage;
    /** Every line it wrote on standard error, the first one first. */
    QStringList messages;
    /** What it wrote on standard output, where that was asked for. */
    QByteArray output;
};

/**
 * A program started with arguments, never through a shell, and not yet waited for. It ends with
 * its parent; a SIGINT or SIGTERM to the parent is for the caller to pass on with Stop.
 */
class RunningProgram
{
public:
    RunningProgram(const QString& program, const QStringList& arguments, bool keepOutput,
                   const skelder::ChildSetup& setup);
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool Started() const { return m_started; }
    /** Waits up to ms milliseconds for it to end, reading what it writes; true once it has. */
    bool Wait(int ms);
    /** Ends it: asked first, then killed. */
    void Stop();
    /** What it said and how it ended, once it has. */
    ProcessOutcome Outcome();

private:
    std::unique_ptr<QProcess> m_process;
    bool m_keepOutput = false;
    bool m_started = false;
};

/**
 * Starts a program with arguments, never through a shell, and waits for it in 300 ms slices. The
 * program ends with its parent; a SIGINT or SIGTERM to the parent ends it at once.
 */
ProcessOutcome RunAndWait(const QString& program, const QStringList& arguments, AnalysisView& view,
                          const skelder::ChildSetup& setup = {});
/** The same, keeping what the program writes on standard output. */
ProcessOutcome RunForOutput(const QString& program, const QStringList& arguments,
                            AnalysisView& view, const skelder::ChildSetup& setup = {});

/**
 * The argument that names a CHM file to the decompiler: its full path, or, for a name that is not
 * UTF-8 (an argument could not carry its bytes), the file opened into open and passed through
 * setup.
 */
QString ChmArgument(const QString& chmPath, skelder::ChildSetup& setup,
                    skelder::FileDescriptor& open);

/** The decompiler beside the running program, else on PATH; empty when there is none. */
QString FindDecompiler();

} // namespace orvex
