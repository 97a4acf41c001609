// Batch runs of the real orvex program where the CHM folder is shared: names in the decompile
// folders' place, runs at the same time, signals, names that are not UTF-8.
#include "DLLs/RvReportObjects/tests/SarifValidation.h"
#include "Orvex/tests/BatchFixture.h"
#include "common/testsupport/JUnitFile.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace orvex::tests {
namespace {

/** The CHM folder locked as a running Orvex run holds it, while this lives. */
class HeldChmFolder
{
public:
    explicit HeldChmFolder(const QString& folder)
        : m_fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        EXPECT_EQ(::flock(m_fd, LOCK_EX | LOCK_NB), 0);
    }
    ~HeldChmFolder() { Release(); }
    HeldChmFolder(const HeldChmFolder&) = delete;
    HeldChmFolder& operator=(const HeldChmFolder&) = delete;
    void Release()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

class RunSafety : public OrvexBatch
{
protected:
    /** Starts orvex without waiting for it. */
    std::unique_ptr<QProcess> start(const QStringList& args)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(m_env);
        process->start(ORVEX_BIN, args);
        EXPECT_TRUE(process->waitForStarted(10000));
        return process;
    }

    /** Waits until standard error holds text; what it read so far is kept in m_err. */
    bool waitForError(QProcess& process, const QByteArray& text, int timeoutMs = 30000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!m_err.contains(text) && clock.elapsed() < timeoutMs &&
               process.state() == QProcess::Running) {
            process.waitForReadyRead(100);
            m_err += process.readAllStandardError();
        }
        m_err += process.readAllStandardError();
        return m_err.contains(text);
    }

    /** The temporary files beside the report. */
    QStringList reportTemporaries() const
    {
        return QDir(path("out")).entryList({".report.xml.*"}, QDir::Files | QDir::Hidden);
    }

    /** A help set of topics linking to each other and to one missing file each. */
    void makeLargeChm(const QString& name, int topics)
    {
        std::vector<test::HelpFile> files;
        for (int i = 0; i < topics; ++i)
            files.push_back(
                {QString("T_%1.htm").arg(i),
                 page("Topic " + QByteArray::number(i),
                      "<a href=\"T_" + QByteArray::number((i + 1) % topics) + ".htm\">Topic " +
                          QByteArray::number((i + 1) % topics) + "</a> <a href=\"Gone_" +
                          QByteArray::number(i) + ".htm\">gone</a>")});
        makeChm(name, files);
    }

    QByteArray m_err;
};

// A file, or a link to a folder or to a file, that carries a decompile folder's name is the
// user's: it stays as it is, and the run fails with the reason.
struct InTheWayRow : test::Row
{
    enum Kind { File, LinkToFolder, LinkToFile } kind;
};

class InTheWay : public RunSafety, public ::testing::WithParamInterface<InTheWayRow>
{
};

TEST_P(InTheWay, StaysAndTheRunSaysWhyItCannotDecompile)
{
    makeChm("Guide.chm", {{"index.htm", page("Guide", "<a href=\"Missing.htm\">m</a>")}});
    test::WriteBytes(path("outside/keep.htm"), "keep");
    const QString name = path("chm/TEMPGuide.chm");
    switch (GetParam().kind) {
    case InTheWayRow::File:
        test::WriteBytes(name, "notes");
        break;
    case InTheWayRow::LinkToFolder:
        ASSERT_TRUE(QFile::link(path("outside"), name));
        break;
    case InTheWayRow::LinkToFile:
        ASSERT_TRUE(QFile::link(path("outside/keep.htm"), name));
        break;
    }
    const auto r = orvex(standardArgs() << "CHMFILES=Guide.chm");
    EXPECT_EQ(r.exitCode, 1);
    const QString reason = "cannot create the folder " + name + ": File exists";
    EXPECT_EQ(
        lines(r.err),
        QStringList({"orvex: An error occurred while decompiling files for analysis : "
                     "Path/File access error: " +
                         reason,
                     "orvex: Could not complete analysis : Path/File access error: " + reason}));
    const Report report = readReport(path("out/report.xml"));
    EXPECT_EQ(report.comments,
              QStringList({"Could not complete analysis : Path/File access error: " + reason}));
    if (GetParam().kind == InTheWayRow::File) {
        EXPECT_EQ(test::ReadBytes(name), "notes");
    } else {
        EXPECT_EQ(
            QFileInfo(name).symLinkTarget(),
            path(GetParam().kind == InTheWayRow::LinkToFolder ? "outside" : "outside/keep.htm"));
    }
    EXPECT_EQ(test::ReadBytes(path("outside/keep.htm")), "keep");
    EXPECT_EQ(QDir(path("outside")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"keep.htm"}));
}

INSTANTIATE_TEST_SUITE_P(Names, InTheWay,
                         ::testing::Values(InTheWayRow{{"File"}, InTheWayRow::File},
                                           InTheWayRow{{"LinkToFolder"}, InTheWayRow::LinkToFolder},
                                           InTheWayRow{{"LinkToFile"}, InTheWayRow::LinkToFile}),
                         test::RowName());

TEST_F(RunSafety, AStaleFolderThatCannotBeRemovedSaysWhy)
{
    // A decompile folder an earlier run (of another user, say) left, which this run may not
    // empty: as root only without the permission override, so the run is started without it.
    makeChm("Guide.chm", {{"index.htm", page("Guide", "<a href=\"Missing.htm\">m</a>")}});
    const QString stale = path("chm/TEMPGuide.chm");
    test::WriteBytes(stale + "/index.htm", "left behind");
    ASSERT_TRUE(QFile::setPermissions(stale, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const QStringList command = test::WithoutPermissionOverride(ORVEX_BIN, standardArgs());
    const auto r = test::Run(command.first(), command.mid(1), m_env);
    QFile::setPermissions(stale,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(r.exitCode, 1);
    const QString reason = "Path/File access error: cannot remove " + stale + ": Permission denied";
    EXPECT_EQ(
        lines(r.err),
        QStringList({"orvex: An error occurred while decompiling files for analysis : " + reason,
                     "orvex: Could not complete analysis : " + reason}));
    EXPECT_EQ(readReport(path("out/report.xml")).comments,
              QStringList({"Could not complete analysis : " + reason}));
    EXPECT_EQ(test::ReadBytes(stale + "/index.htm"), "left behind");
}

TEST_F(RunSafety, ACancelledRunIsAnErrorInJUnitAndNoSuccessInSarif)
{
    makeChm("Guide.chm", {{"index.htm", page("Guide", "<a href=\"Missing.htm\">m</a>")}});
    HeldChmFolder held(path("chm"));
    auto run = start(standardArgs() << "SARIFFILE=" + path("out/links.sarif")
                                    << "JUNITFILE=" + path("out/links.junit.xml"));
    ASSERT_TRUE(waitForError(*run, "Waiting for another Orvex run")) << m_err.toStdString();
    ::kill(static_cast<pid_t>(run->processId()), SIGINT);
    ASSERT_TRUE(run->waitForFinished(60000));
    m_err += run->readAllStandardError();
    EXPECT_EQ(run->exitCode(), 1) << m_err.toStdString();
    EXPECT_TRUE(m_err.contains("orvex: cancelled before the end; ")) << m_err.toStdString();

    const test::JUnitFile junit = test::ReadJUnitFile(path("out/links.junit.xml"));
    test::ExpectJUnitCountsMatch(junit, 1);
    ASSERT_EQ(junit.suites.size(), 1u);
    ASSERT_EQ(junit.suites[0].cases.size(), 1u);
    ASSERT_EQ(junit.suites[0].cases[0].errors.size(), 1u);
    EXPECT_EQ(junit.suites[0].cases[0].errors[0].type, "Cancelled");
    EXPECT_EQ(junit.suites[0].cases[0].errors[0].message, "cancelled before the end");
    const QJsonObject sarif = test::ReadJsonObject(path("out/links.sarif"));
    EXPECT_FALSE(sarif["runs"][0]["invocations"][0]["executionSuccessful"].toBool(true));
}

TEST_F(RunSafety, RunsOnOneChmFolderTakeTurnsAndEachReportsTheWholeSet)
{
    makeLargeChm("Guide.chm", 150);
    makeChm("Other.chm", {{"O.htm", page("O", "<a href=\"Guide.chm::/T_1.htm\">Topic 1</a>"
                                              "<a href=\"Guide.chm::/Nope.htm\">n</a>")}});
    constexpr int kRuns = 4;
    std::vector<std::unique_ptr<QProcess>> runs;
    for (int i = 0; i < kRuns; ++i)
        runs.push_back(start({"CHMDIR=" + path("chm"),
                              "REPORTFILE=" + path(QString("out/report%1.xml").arg(i)),
                              "VORNFILE=" + path("ObjectNames.ini"), "NAMECHECK=FALSE"}));
    for (int i = 0; i < kRuns; ++i) {
        ASSERT_TRUE(runs[i]->waitForFinished(120000));
        EXPECT_EQ(runs[i]->exitCode(), 3) << runs[i]->readAllStandardError().toStdString();
        const Report report = readReport(path(QString("out/report%1.xml").arg(i)));
        EXPECT_TRUE(report.comments.isEmpty()) << report.comments.join('\n').toStdString();
        EXPECT_EQ(report.findings.size(), 151) << i;
        EXPECT_TRUE(report.findings.contains("OTHER.CHM/O.HTM BrokenLink LinkText=n|"
                                             "TargetFile=Nope.htm|TargetProject=Guide.chm"));
    }
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(RunSafety, RunsOnReadOnlyChmFoldersTakeTurnsInPrivateFoldersOfTheirOwn)
{
    // Two installed help sets, say: folders that cannot be written, each checked by several
    // runs at once.
    makeLargeChm("Guide.chm", 150);
    makeChm("Other.chm", {{"O.htm", page("O", "<a href=\"Guide.chm::/T_1.htm\">Topic 1</a>"
                                              "<a href=\"Guide.chm::/Nope.htm\">n</a>")}});
    QDir().mkpath(path("chm2"));
    ASSERT_TRUE(QFile::copy(path("chm/Guide.chm"), path("chm2/Guide.chm")));
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
    for (const char* folder : {"chm", "chm2"})
        ASSERT_TRUE(QFile::setPermissions(path(folder), readOnly));
    struct Run
    {
        QString folder;
        std::unique_ptr<QProcess> process;
    };
    std::vector<Run> runs;
    for (int i = 0; i < 5; ++i) {
        const QString folder = path(i < 3 ? "chm" : "chm2");
        const QStringList command = test::WithoutPermissionOverride(
            ORVEX_BIN,
            {"CHMDIR=" + folder, "REPORTFILE=" + path(QString("out/report%1.xml").arg(i)),
             "VORNFILE=" + path("ObjectNames.ini"), "NAMECHECK=FALSE"});
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(m_env);
        process->start(command.first(), command.mid(1));
        EXPECT_TRUE(process->waitForStarted(10000));
        runs.push_back({folder, std::move(process)});
    }
    QSet<QString> privateFolders;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        ASSERT_TRUE(runs[i].process->waitForFinished(120000));
        EXPECT_EQ(runs[i].process->exitCode(), 3)
            << runs[i].process->readAllStandardError().toStdString();
        const Report report = readReport(path(QString("out/report%1.xml").arg(i)));
        ASSERT_EQ(report.comments.size(), 1) << report.comments.join('\n').toStdString();
        const QString said = "The CHM folder " + runs[i].folder +
                             " cannot be written: its decompile folders are in ";
        ASSERT_TRUE(report.comments[0].startsWith(said)) << report.comments[0].toStdString();
        privateFolders.insert(runs[i].folder + " " + report.comments[0].mid(said.size()));
        EXPECT_EQ(report.findings.size(), runs[i].folder == path("chm") ? 151 : 150) << i;
    }
    // One folder for each CHM folder, whichever run used it; none left behind.
    EXPECT_EQ(privateFolders.size(), 2)
        << QStringList(privateFolders.values()).join('\n').toStdString();
    const QString privateFolder = path("tmp/orvex-") + QString::number(geteuid());
    EXPECT_EQ(QDir(privateFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList());
    const auto writable = readOnly | QFileDevice::WriteOwner;
    for (const char* folder : {"chm", "chm2"})
        ASSERT_TRUE(QFile::setPermissions(path(folder), writable));
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(RunSafety, ARunThatWaitsForItsTurnSaysSoAndThenRuns)
{
    makeChm("Guide.chm", {{"index.htm", page("Guide", "<a href=\"Missing.htm\">m</a>")}});
    HeldChmFolder held(path("chm"));
    auto run = start(standardArgs());
    ASSERT_TRUE(waitForError(*run, "orvex: Waiting for another Orvex run to finish with " +
                                       path("chm").toUtf8()))
        << m_err.toStdString();
    // Nothing of its own made yet.
    QThread::msleep(300);
    EXPECT_EQ(leftovers(), QStringList());
    EXPECT_EQ(run->state(), QProcess::Running);
    held.Release();
    ASSERT_TRUE(run->waitForFinished(60000));
    EXPECT_EQ(run->exitCode(), 3);
    EXPECT_EQ(readReport(path("out/report.xml")).findings.size(), 1);
    EXPECT_EQ(leftovers(), QStringList());
}

// SIGINT and SIGTERM cancel the run: it removes what it made and writes its report; a second
// signal ends it at once, and the next run removes what that left.
struct SignalRow : test::Row
{
    int signal;
    bool whileDecompiling; // else while it waits for its turn
    bool twice;
};

class Signals : public RunSafety, public ::testing::WithParamInterface<SignalRow>
{
};

TEST_P(Signals, CancelTheRunAndLeaveNothingBehind)
{
    const SignalRow& row = GetParam();
    if (row.whileDecompiling)
        makeLargeChm("Guide.chm", 3000);
    else
        makeChm("Guide.chm", {{"index.htm", page("Guide", "<a href=\"Missing.htm\">m</a>")}});
    std::optional<HeldChmFolder> held;
    if (!row.whileDecompiling)
        held.emplace(path("chm"));
    auto run = start(standardArgs());
    if (row.whileDecompiling) {
        // As soon as its decompile folder is there.
        QElapsedTimer clock;
        clock.start();
        while (!QFileInfo::exists(path("chm/TEMPGuide.chm")) && clock.elapsed() < 30000)
            QThread::msleep(2);
    } else {
        ASSERT_TRUE(waitForError(*run, "Waiting for another Orvex run"));
    }
    ASSERT_EQ(run->state(), QProcess::Running) << "the run ended before the signal";
    ::kill(static_cast<pid_t>(run->processId()), row.signal);
    if (row.twice) {
        QThread::msleep(20);
        ::kill(static_cast<pid_t>(run->processId()), row.signal);
    }
    ASSERT_TRUE(run->waitForFinished(60000));
    m_err += run->readAllStandardError();
    held.reset();
    if (row.twice) {
        // Ended by the second signal, at once: what it left goes with the next run.
        EXPECT_EQ(run->exitStatus(), QProcess::CrashExit);
        const auto next = orvex(standardArgs());
        EXPECT_EQ(next.exitCode, 3) << next.err.toStdString();
    } else {
        EXPECT_EQ(run->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run->exitCode(), 1) << m_err.toStdString();
        const Report report = readReport(path("out/report.xml"));
        EXPECT_TRUE(report.parsed);
        EXPECT_EQ(report.comments, QStringList({"ANALYSIS CANCELLED"}));
        EXPECT_EQ(test::XmlLintErrors(path("out/report.xml")), "");
    }
    EXPECT_EQ(leftovers(), QStringList());
    EXPECT_EQ(reportTemporaries(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Runs, Signals,
    ::testing::Values(SignalRow{{"InterruptWhileWaiting"}, SIGINT, false, false},
                      SignalRow{{"TerminateWhileWaiting"}, SIGTERM, false, false},
                      SignalRow{{"InterruptWhileDecompiling"}, SIGINT, true, false},
                      SignalRow{{"TerminateWhileDecompiling"}, SIGTERM, true, false},
                      SignalRow{{"SecondSignalEndsAtOnce"}, SIGTERM, false, true}),
    test::RowName());

// A signal reaches the whole-set check's readers in the middle of a topic: the run ends,
// cancelled, however long that topic would take to read (a tag of 250,000 attributes took
// minutes), and the topic it reads next is no faster.
TEST_F(RunSafety, AnInterruptReachesTheTopicsBeingRead)
{
    QByteArray crowded = "<a href=\"gone.htm\"";
    for (int i = 0; i < 250000; ++i)
        crowded += " a" + QByteArray::number(i);
    // Tags of as many attributes as are read: bounded, yet long to read.
    QByteArray tags;
    for (int tag = 0; tag < 400; ++tag) {
        tags += "<p";
        for (int i = 0; i < 1000; ++i)
            tags += " a" + QByteArray::number(i);
        tags += ">\n";
    }
    makeChm("Guide.chm",
            {{"a.htm", page("A", crowded + ">x</a>")},
             {"b.htm", page("B", tags)},
             {"index.htm", page("Index", "<a href=\"a.htm\">a</a><a href=\"b.htm\">b</a>")}},
            {QString(), QString(), "index.htm"});
    auto run = start(standardArgs() + QStringList{"ALLTOPICS=TRUE"});
    // Its topics are being read once its readers run: the only threads it starts.
    const QString tasks = QString("/proc/%1/task").arg(run->processId());
    QElapsedTimer clock;
    clock.start();
    while (run->state() == QProcess::Running &&
           QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size() < 2 &&
           clock.elapsed() < 60000)
        QThread::msleep(2);
    ASSERT_EQ(run->state(), QProcess::Running) << "the run ended before the signal";
    ::kill(static_cast<pid_t>(run->processId()), SIGINT);
    // Generous: only so that a run the signal does not reach ends the test.
    ASSERT_TRUE(run->waitForFinished(30000)) << "the signal did not reach the readers";
    m_err += run->readAllStandardError();
    EXPECT_EQ(run->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run->exitCode(), 1) << m_err.toStdString();
    const Report report = readReport(path("out/report.xml"));
    EXPECT_TRUE(report.parsed);
    EXPECT_EQ(report.comments, QStringList({"ANALYSIS CANCELLED"}));
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(RunSafety, TheDecompilerEndsWithAnOrvexThatWasKilled)
{
    constexpr int kTopics = 3000;
    makeLargeChm("Guide.chm", kTopics);
    // The decompiler started for this CHM, found by its command line.
    const QByteArray chm = path("chm/Guide.chm").toUtf8() + '\0';
    const auto decompiler = [&]() -> pid_t {
        for (const QString& pid : QDir("/proc").entryList(QDir::Dirs)) {
            QFile cmdline("/proc/" + pid + "/cmdline");
            if (!cmdline.open(QIODevice::ReadOnly))
                continue;
            const QByteArray words = cmdline.readAll();
            if (words.contains("-decompile") && words.endsWith(chm))
                return static_cast<pid_t>(pid.toInt());
        }
        return 0;
    };
    const auto written = [&]() {
        int files = 0;
        for (QDirIterator it(path("chm/TEMPGuide.chm"), QDir::Files, QDirIterator::Subdirectories);
             it.hasNext(); it.next())
            ++files;
        return files;
    };
    auto run = start(standardArgs());
    QElapsedTimer clock;
    clock.start();
    pid_t child = 0;
    while (!(child = decompiler()) && clock.elapsed() < 30000)
        ;
    ASSERT_NE(child, 0) << "no decompiler seen";
    // Held still while Orvex is killed, then let go: it must not write on for a parent that is
    // gone.
    ASSERT_EQ(::kill(child, SIGSTOP), 0);
    QThread::msleep(50);
    const int before = written();
    ASSERT_LT(before, kTopics) << "the decompiler had finished";
    ::kill(static_cast<pid_t>(run->processId()), SIGKILL);
    ASSERT_TRUE(run->waitForFinished(10000));
    ::kill(child, SIGCONT);
    clock.restart();
    while (decompiler() == child && clock.elapsed() < 30000)
        QThread::msleep(10);
    EXPECT_NE(decompiler(), child);
    EXPECT_EQ(written(), before);
    // The next run removes the folder it left.
    const auto next = orvex(standardArgs());
    EXPECT_EQ(next.exitCode, 3) << next.err.toStdString();
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(RunSafety, NamesThatAreNotUtf8AreCheckedLikeAnyOther)
{
    // A topic named with a Windows-1252 byte, linked from a topic in that encoding, in a CHM
    // whose own name holds such a byte. The CHM's directory keeps names uncompressed: the
    // placeholder's name is given the odd bytes there, at the same length.
    const QByteArray odd = "bbbbbbbbbb\xe9.htm";
    ASSERT_EQ(odd.size(), QByteArray("placeholder.htm").size());
    const QString built = test::MakeChm(
        path("src"), "Built.chm",
        {{"index.htm", page("Guide", "<a href=\"" + odd + "\">Odd</a> <a href=\"Gone.htm\">g</a>")},
         {"placeholder.htm",
          page("Odd", "<a href=\"index.htm\">i</a> <a href=\"Missing.htm\">m</a>")}});
    ASSERT_FALSE(built.isEmpty());
    QByteArray bytes = test::ReadBytes(built);
    ASSERT_GE(bytes.indexOf("/placeholder.htm"), 0);
    bytes.replace("/placeholder.htm", "/" + odd);
    const QByteArray chm = QFile::encodeName(path("chm")) + "/Caf\xe9.chm";
    const int fd = ::open(chm.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())), bytes.size());
    ::close(fd);

    const auto r = orvex(standardArgs());
    EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
    EXPECT_EQ(lines(r.err), QStringList());
    const Report report = readReport(path("out/report.xml"));
    EXPECT_EQ(report.comments, QStringList());
    const QString project = QString::fromUtf8("CAF\uFFFD.CHM");
    EXPECT_EQ(report.projects, QStringList({project + " Files=3"}));
    // Both topics read and checked; the link to the odd name finds it.
    EXPECT_EQ(report.findings,
              QStringList({project +
                               "/BBBBBBBBBB\uFFFD.HTM BrokenLink LinkText=m|"
                               "TargetFile=Missing.htm|TargetProject=" +
                               project,
                           project +
                               "/INDEX.HTM BrokenLink LinkText=g|TargetFile=Gone.htm|"
                               "TargetProject=" +
                               project}));
    EXPECT_EQ(test::XmlLintErrors(path("out/report.xml")), "");
    EXPECT_EQ(leftovers(), QStringList());
}

} // namespace
} // namespace orvex::tests
