/*
 * Runs programs for tests and prepares or checks the files they work on. Run and RunOnTerminal
 * start a child process and share AwaitEnd, which fills in the ProcessResult; the xmllint checks
 * are built on Run. Captured standard error is split into lines and sorted by isAddedLine into
 * described messages and added ones. The file helpers read and write whole files, and with them
 * MakeChm lays out a help project for chmcmd and ExpectReportMatches compares reports.
 * ScopedFileSizeLimit and FailingLineSink make writes fail on purpose.
 */
#include "common/testsupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <pty.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace skelder::test {

namespace {

/** Waits for a started process, kills it past the timeout, and records how it ended. */
void AwaitEnd(QProcess& process, int timeoutMs, ProcessResult& result)
{
    // A killed process also ends as a crash, so a test that means to tell a hang from a crash has
    // to look at timedOut first. The second wait lets the kill take effect before the exit status
    // and the output are read.
    if (!process.waitForFinished(timeoutMs)) {
        result.timedOut = true;
        process.kill();
        process.waitForFinished(5000);
    }
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
}

} // namespace

ProcessResult Run(const QString& program, const QStringList& arguments,
                  const QProcessEnvironment& env, int timeoutMs, const QByteArray& input,
                  const QString& workingDirectory)
{
    ProcessResult result;
    QProcess process;
    process.setProcessEnvironment(env);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) {
        // Nothing ran, so exitCode keeps its initial -1 and err holds Qt's reason instead of the
        // program's output.
        result.err = process.errorString().toUtf8();
        return result;
    }
    if (!input.isEmpty())
        process.write(input);
    // The child sees the end of its standard input once the pending input is written. Without
    // this, a program that reads to the end would wait until the timeout.
    process.closeWriteChannel();
    AwaitEnd(process, timeoutMs, result);
    result.err = process.readAllStandardError();
    return result;
}

// Only standard error goes to the terminal; standard output still comes through QProcess's pipe
// and is collected by AwaitEnd. If the program does not start, exitCode stays -1 and the clean-up
// below still runs.
ProcessResult RunOnTerminal(const QString& program, const QStringList& arguments,
                            const QProcessEnvironment& env, int columns)
{
    ProcessResult result;
    int master = -1;
    int slave = -1;
    winsize size{};
    size.ws_row = 24;
    size.ws_col = static_cast<unsigned short>(columns);
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
        ADD_FAILURE() << "no pseudo-terminal";
        return result;
    }
    // What the terminal receives, read while the program runs so that it never waits.
    QByteArray received;
    // The loop ends when read gives 0 or an error; Linux reports an error on the master side once
    // no slave descriptor is open.
    std::thread reader([&] {
        char buffer[4096];
        for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
            received.append(buffer, n);
    });
    QProcess process;
    process.setProcessEnvironment(env);
    // Runs in the child between fork and exec, after QProcess has set up its own channels, so the
    // terminal replaces the pipe on standard error.
    process.setChildProcessModifier([slave] { ::dup2(slave, STDERR_FILENO); });
    process.start(program, arguments);
    if (process.waitForStarted(10000)) {
        process.closeWriteChannel();
        AwaitEnd(process, 120000, result);
    }
    // The last writer gone, the reader sees the end.
    ::close(slave);
    // The reader appends to received without a lock, so the buffer may be used only after the
    // join. The slave must be closed before it: while this process holds it open, read would go on
    // waiting and the join would never return.
    reader.join();
    ::close(master);
    result.err = received;
    return result;
}

QProcessEnvironment SealedEnvironment(const QString& root)
{
    QDir(root).mkpath(QStringLiteral("config"));
    QDir(root).mkpath(QStringLiteral("tmp"));
    // Starts from the caller's environment, so that PATH and everything else not changed below
    // still reach the program.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without a runtime folder, the programs' private scratch folders are in TMPDIR too.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
    env.insert(QStringLiteral("TMPDIR"), root + QStringLiteral("/tmp"));
    return env;
}

QStringList ErrorLines(const QByteArray& err)
{
    // Splits at LF alone, so lines captured by RunOnTerminal still end in CR, and a blank line
    // there counts as non-empty.
    return QString::fromUtf8(err).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

namespace {

// DescribedErrorLines and AddedErrorLines both rest on this test, so each line lands in exactly
// one of them. A new kind of added line must be listed here, or it will count as a described
// message.
bool isAddedLine(const QString& line)
{
    static const char* const starts[] = {
        // The summary.
        "checked ", "nothing was checked", "cancelled before the end",
        "incomplete: ", "the analysis could not be completed", "the run could not start",
        "report: ", "SARIF file: ", "JUnit file: ", "exit status ",
        // After it: the remarks that say why, the most-broken targets, the first findings.
        "what the report's remarks say of it:", "most broken targets:", "first findings:", "  ",
        "a Tav file is not in the Tav format", "the merge was cancelled", "the merge failed",
        // The path and reason, or the hint, after a message.
        "No such folder: ", "Not a folder: ", "Permission denied: ", "Is a folder: ",
        "No such file: ", "Cannot be read as a VORN file: ", "write ", "\";\" separates values",
        "parameters are written", "parameter names are written", "file names are separated",
        "see "};
    // What precedes the first ": " is taken for a prefix and dropped. From "prog: report: a.xml"
    // the text "report: a.xml" is compared and matches; a line without ": " is compared whole.
    const qsizetype colon = line.indexOf(QStringLiteral(": "));
    const QString text = colon < 0 ? line : line.mid(colon + 2);
    for (const char* start : starts)
        if (text.startsWith(QLatin1String(start)))
            return true;
    return false;
}

} // namespace

QStringList DescribedErrorLines(const QByteArray& err)
{
    QStringList lines = ErrorLines(err);
    lines.removeIf(isAddedLine);
    return lines;
}

QStringList AddedErrorLines(const QByteArray& err)
{
    QStringList added;
    for (const QString& line : ErrorLines(err))
        if (isAddedLine(line))
            added << line;
    return added;
}

QStringList WithoutPermissionOverride(const QString& program, const QStringList& arguments)
{
    // Other users are already bound by file permissions, so the command is returned unchanged. The
    // first element is the program to start, the rest its arguments.
    if (geteuid() != 0)
        return QStringList{program} + arguments;
    // When root executes a program, it is granted capabilities only within the bounding set, so
    // dropping these two there keeps the new program from getting them back.
    return QStringList{QStringLiteral("setpriv"),
                       QStringLiteral("--bounding-set=-dac_override,-dac_read_search"), program} +
           arguments;
}

QString XmlLintValue(const QString& path, const QString& xpath)
{
    // XPath's string() gives the text of the first matching node, and an empty text when nothing
    // matches, so an empty result does not prove that the node exists.
    const auto r = Run(QStringLiteral(SKELDER_XMLLINT),
                       {QStringLiteral("--xpath"), QStringLiteral("string(") + xpath + ')', path});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    QString value = QString::fromUtf8(r.out);
    if (value.endsWith(QLatin1Char('\n')))
        value.chop(1); // the line end xmllint puts after the value
    return value;
}

QString XmlLintErrors(const QString& path)
{
    const ProcessResult r = Run(QStringLiteral(SKELDER_XMLLINT), {QStringLiteral("--noout"), path});
    // Anything on standard error counts as a complaint, even with exit code 0, so warnings are
    // reported too.
    if (r.exitCode == 0 && !r.crashed && r.err.isEmpty())
        return QString();
    return QStringLiteral("xmllint exit %1: %2").arg(r.exitCode).arg(QString::fromUtf8(r.err));
}

ScopedFileSizeLimit::ScopedFileSizeLimit(long long bytes)
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit is changed. The hard one stays as it was, which lets the destructor
    // raise the soft limit again without privileges.
    m_soft = limit.rlim_cur;
    // Ignored before the limit is lowered, since SIGXFSZ ends the process by default. Both
    // settings hold for the whole process, other threads included, and children started meanwhile
    // inherit the limit.
    m_handler = std::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit()
{
    // Undoes the constructor in reverse: the limit goes back first, so that the signal's old
    // handling never meets the lowered limit. Nested objects must likewise be destroyed in reverse
    // order.
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(m_soft);
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, m_handler);
}

bool FailingLineSink::WriteLine(const QString& line)
{
    // Failed calls are counted too. With failAt 2, calls 0 and 1 are kept and call 2 fails; call 3
    // fails as well, unless once is set, and then it is kept. A refused line is not added to
    // lines.
    const int call = m_calls++;
    if (call == m_failAt || (!m_once && call > m_failAt))
        return false;
    lines << line;
    return true;
}

// Names must stay distinct, as GoogleTest refuses two cases of the same name. The last text is
// built with an explicit length of 6 because it holds NULs, which would otherwise end it after
// "<".
std::vector<HostileText> HostileXmlTexts()
{
    return {
        {{"UpperCasedEntity"}, QStringLiteral("Tom &AMP; Jerry")},
        {{"UndefinedEntities"}, QStringLiteral("&nbsp;&copy;&Lt;")},
        {{"ControlCharacters"}, QStringLiteral("a") + QChar(1) + QChar(0x1F) + QChar(0x0B) + "b"},
        {{"NulCharacter"}, QStringLiteral("before") + QChar(0) + "after"},
        {{"ReferencesToControls"}, QStringLiteral("&#1; &#x0; &#xFFFE; &#xD800; &#1114112;")},
        {{"LoneSurrogates"}, QString(QChar(0xD800)) + "x" + QChar(0xDFFF)},
        {{"NonCharacters"}, QString(QChar(0xFFFE)) + QChar(0xFFFF)},
        {{"Markup"}, QStringLiteral("<a href=\"x\">]]></a> & 'q'")},
        {{"Utf16WithoutMark"}, QString::fromLatin1("<\0E\0V\0", 6)},
    };
}

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    // An unreadable file gives the same empty result as an empty one; callers that care must check
    // for that, as ExpectReportMatches does.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failed assertion leaves only this function; the calling test goes on unless it checks for
    // the failure. Missing parent folders are made above, which is how MakeChm gets its
    // subfolders.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

QString ReadUtf16File(const QString& path)
{
    const QByteArray bytes = ReadBytes(path);
    EXPECT_TRUE(bytes.startsWith("\xFF\xFE"))
        << "no UTF-16LE byte-order mark in " << path.toStdString();
    EXPECT_EQ(bytes.size() % 2, 0);
    const QByteArray body = bytes.mid(2);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(body.constData()), body.size() / 2);
}

QString MakeChm(const QString& folder, const QString& chmName, const std::vector<HelpFile>& files)
{
    return MakeChm(folder, chmName, files, ChmOptions{});
}

QString MakeChm(const QString& folder, const QString& chmName, const std::vector<HelpFile>& files,
                const ChmOptions& options)
{
    return MakeChm(folder, chmName, files, options, ChmSections{});
}

QString MakeChm(const QString& folder, const QString& chmName, const std::vector<HelpFile>& files,
                const ChmOptions& options, const ChmSections& more)
{
    const QString project = folder + QStringLiteral("/") + chmName + QStringLiteral(".project");
    QDir().mkpath(project);
    // Both placeholders are filled in one call, so a "%2" inside the CHM's name is not taken for a
    // placeholder. Without a default topic the first file is named, and with no files the value is
    // empty.
    QString hhp = QStringLiteral("[OPTIONS]\nCompiled file=%1\nDefault topic=%2\nTitle=%1\n")
                      .arg(chmName, !options.defaultTopic.isEmpty() ? options.defaultTopic
                                    : files.empty()                 ? QString()
                                                                    : files.front().path);
    if (!options.contents.isEmpty())
        hhp += QStringLiteral("Contents file=") + options.contents + QStringLiteral("\n");
    if (!options.index.isEmpty())
        hhp += QStringLiteral("Index file=") + options.index + QStringLiteral("\n");
    // Must come before "[FILES]", as lines after that heading no longer belong to the options. The
    // text is inserted as it is, so each of its lines needs its own LF.
    hhp += more.moreOptions;
    hhp +=
        QStringLiteral("Language=0x409 English (United States)\nFull-text search=No\n\n[FILES]\n");
    for (const HelpFile& file : files) {
        WriteBytes(project + QStringLiteral("/") + file.path, file.bytes);
        // The contents and index files are packed as the options name them, not twice.
        if (file.path != options.contents && file.path != options.index)
            hhp += file.path + QStringLiteral("\n");
    }
    if (!more.sections.isEmpty())
        hhp += QStringLiteral("\n") + more.sections;
    WriteBytes(project + QStringLiteral("/project.hhp"), hhp.toUtf8());
    QProcess chmcmd;
    chmcmd.setWorkingDirectory(project);
    chmcmd.start(QStringLiteral(SKELDER_CHMCMD), {QStringLiteral("project.hhp")});
    // The exit code is not consulted; whether the CHM can be moved out of the project folder
    // decides the outcome below.
    chmcmd.waitForFinished(300000);
    const QString built = project + QStringLiteral("/") + chmName;
    const QString target = folder + QStringLiteral("/") + chmName;
    // QFile::rename does not overwrite, so a CHM from an earlier call with the same name has to go
    // first.
    QFile::remove(target);
    if (!QFile::rename(built, target)) {
        ADD_FAILURE() << "chmcmd wrote no " << chmName.toStdString() << ": "
                      << chmcmd.readAllStandardError().toStdString()
                      << chmcmd.readAllStandardOutput().toStdString();
        return QString();
    }
    return target;
}

void ExpectReportMatches(const QString& reportPath, const QString& expectedPath,
                         const QString& libraryFolder)
{
    QString expected = QString::fromUtf8(ReadBytes(expectedPath));
    // An expected file that is missing reads as empty, so this stops the comparison with the
    // file's path in the message.
    ASSERT_FALSE(expected.isEmpty()) << expectedPath.toStdString();
    expected.replace(QStringLiteral("@LIBDIR@"), libraryFolder);
    expected.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    QByteArray expectedBytes("\xFF\xFE");
    // Takes the UTF-16 units as they lie in memory, which is UTF-16LE on a little-endian machine.
    // "A" and LF become three units after the CR is added, so with the mark the report must have 8
    // bytes.
    expectedBytes.append(reinterpret_cast<const char*>(expected.utf16()), expected.size() * 2);
    EXPECT_EQ(ReadUtf16File(reportPath), expected);
    EXPECT_EQ(ReadBytes(reportPath), expectedBytes);
}

QStringList SplitCrLf(const QString& text)
{
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // Drops one empty part at most: "a", CR LF, CR LF gives "a" and one empty line. An empty text
    // gives no lines at all.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace skelder::test
