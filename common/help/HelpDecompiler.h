#pragma once

// The decompiler (skelder-hh) as both programs start it: a child process never run through a
// shell, the argument that names a CHM file to it, and what its reading commands print.

#include "common/ChildProcess.h"
#include "common/FileDescriptor.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QProcess;

namespace skelder {

/** What a run of the decompiler came to: its exit code and its messages, if any. */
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
    /** input: what it reads on standard input (empty: nothing, the null device). */
    RunningProgram(const QString& program, const QStringList& arguments, bool keepOutput,
                   const ChildSetup& setup, const QByteArray& input = QByteArray());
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
 * Runs a program to its end in 300 ms slices, letting events run between them (a window and its
 * Cancel button stay alive); a SIGINT or SIGTERM to this process stops it at once.
 */
ProcessOutcome RunToTheEnd(const QString& program, const QStringList& arguments, bool keepOutput,
                           const std::function<void()>& processEvents, const ChildSetup& setup = {},
                           const QByteArray& input = QByteArray());

/**
 * The argument that names a CHM file to the decompiler: its full path, or, for a name that is not
 * UTF-8 (an argument could not carry its bytes), the file opened into open and passed through
 * setup.
 */
QString ChmArgument(const QString& chmPath, ChildSetup& setup, FileDescriptor& open);

/** The decompiler beside the running program, else on PATH; empty when there is none. */
QString FindDecompiler();

/** A window type of a CHM: its name and the topics it opens first and on Home (empty: none). */
struct ChmWindowType
{
    QString name;
    QString defaultTopic;
    QString home;
};

/** What the decompiler's -system prints: what the viewer opens the CHM by. */
struct ChmSystem
{
    QString contents;
    QString index;
    QString defaultTopic;
    QString title;
    std::vector<ChmWindowType> windows;
};
ChmSystem ParseSystemLines(const QByteArray& output);

/** A context number of a CHM's map and its topic, as the compiler stored it. */
struct ChmContext
{
    std::uint32_t number = 0;
    QString topic;
};
/** What the decompiler's -contexts prints; a line that is no NUMBER=TOPIC is left out. */
std::vector<ChmContext> ParseContextLines(const QByteArray& output);

/** What the decompiler's -list prints: a content file's path a line. */
QStringList ParseListLines(const QByteArray& output);

} // namespace skelder
