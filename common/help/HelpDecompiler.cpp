// The decompiler as both programs start it, and what its reading commands print.

#include "common/help/HelpDecompiler.h"

#include "common/FileNames.h"
#include "common/ReadFile.h"
#include "common/Termination.h"
#include "common/TextCodec.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace skelder {

RunningProgram::RunningProgram(const QString& program, const QStringList& arguments,
                               bool keepOutput, const ChildSetup& setup, const QByteArray& input)
    : m_process(std::make_unique<QProcess>()), m_keepOutput(keepOutput)
{
    m_process->setProgram(program);
    m_process->setArguments(arguments);
    // With no input the child reads end of file at once instead of waiting on a pipe nobody writes
    // to.
    if (input.isEmpty())
        m_process->setStandardInputFile(QProcess::nullDevice());
    if (!keepOutput)
        m_process->setStandardOutputFile(QProcess::nullDevice());
    PrepareChildProcess(*m_process, setup);
    m_process->start();
    // Blocks for up to ten seconds. On failure m_started stays false, and Outcome then returns its
    // defaults: not started, exit code -1.
    m_started = m_process->waitForStarted(10000);
    // Written while it runs and is waited for; the end of it is the end of its input.
    if (m_started && !input.isEmpty()) {
        m_process->write(input);
        m_process->closeWriteChannel();
    }
}

RunningProgram::~RunningProgram()
{
    if (m_started && m_process->state() != QProcess::NotRunning)
        Stop();
}

bool RunningProgram::Wait(int ms)
{
    // waitForFinished also returns false for a process that has already ended, so the state is
    // checked too; otherwise a loop on Wait might never finish.
    return m_process->waitForFinished(ms) || m_process->state() == QProcess::NotRunning;
}

void RunningProgram::Stop()
{
    m_process->terminate();
    // Blocks for at most about four seconds: two after the request, two more after the kill.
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
    // A child ended by a signal has no exit code of its own, so -1 stands for it.
    outcome.exitCode = m_process->exitStatus() == QProcess::NormalExit ? m_process->exitCode() : -1;
    // Reading empties the process's buffers, so a second call would find neither messages nor
    // output.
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

ProcessOutcome RunToTheEnd(const QString& program, const QStringList& arguments, bool keepOutput,
                           const std::function<void()>& processEvents, const ChildSetup& setup,
                           const QByteArray& input)
{
    RunningProgram child(program, arguments, keepOutput, setup, input);
    if (!child.Started())
        return {};
    while (!child.Wait(300)) {
        if (SignalReceived()) {
            // The run is to stop: so is what it started.
            child.Stop();
            // Outcome is still collected below, with whatever the child wrote before it was
            // stopped.
            break;
        }
        if (processEvents)
            processEvents();
    }
    return child.Outcome();
}

QString ChmArgument(const QString& chmPath, ChildSetup& setup, FileDescriptor& open)
{
    const QString path = QFileInfo(chmPath).absoluteFilePath();
    if (!HoldsRawBytes(path))
        return path;
    open = OpenForReading(path).value_or(FileDescriptor());
    // setup keeps only the address of open, so the caller must keep open alive and in place until
    // the child has been started.
    setup.passedFile = &open;
    return InheritedFileArgument(open);
}

QString FindDecompiler()
{
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/skelder-hh");
    if (QCoreApplication::instance() && QFileInfo(beside).isExecutable())
        return beside;
    return QStandardPaths::findExecutable(QStringLiteral("skelder-hh"));
}

namespace {

/** Each KEY=VALUE line of the output, its value decoded as the CHM's texts are. */
template <typename Each> void forEachSetting(const QByteArray& output, Each&& each)
{
    for (const QByteArray& line : output.split('\n')) {
        // Only the first "=" separates: "Title=A=B" gives the key Title and the value "A=B". Lines
        // without "=" or with nothing before it are skipped.
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            each(line.left(equals), DecodeAuto(line.mid(equals + 1)));
    }
}

} // namespace

ChmSystem ParseSystemLines(const QByteArray& output)
{
    ChmSystem system;
    // Order matters for windows: each Window line adds one, and the WindowDefaultTopic and
    // WindowHome lines after it fill in the latest. Before any Window line they are ignored. Of
    // repeated single settings, the last wins.
    forEachSetting(output, [&](const QByteArray& key, const QString& value) {
        if (key == "Contents")
            system.contents = value;
        else if (key == "Index")
            system.index = value;
        else if (key == "DefaultTopic")
            system.defaultTopic = value;
        else if (key == "Title")
            system.title = value;
        else if (key == "Window")
            system.windows.push_back({value, QString(), QString()});
        else if (key == "WindowDefaultTopic" && !system.windows.empty())
            system.windows.back().defaultTopic = value;
        else if (key == "WindowHome" && !system.windows.empty())
            system.windows.back().home = value;
    });
    return system;
}

std::vector<ChmContext> ParseContextLines(const QByteArray& output)
{
    std::vector<ChmContext> contexts;
    forEachSetting(output, [&](const QByteArray& key, const QString& value) {
        bool ok = false;
        // Decimal only; a negative number or one above 4294967295 fails and drops the line.
        // Repeated numbers are all kept, in printed order.
        const std::uint32_t number = key.toUInt(&ok);
        if (ok)
            contexts.push_back({number, value});
    });
    return contexts;
}

QStringList ParseListLines(const QByteArray& output)
{
    QStringList paths;
    // Lines are taken whole, so a path containing "=" survives. The empty piece after the final
    // line break is skipped.
    for (const QByteArray& line : output.split('\n'))
        if (!line.isEmpty())
            paths << DecodeAuto(line);
    return paths;
}

} // namespace skelder
