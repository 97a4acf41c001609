/*
 * Checks how an ini file and a command line each become one line of arguments, and how an
 * unreadable ini file is refused. Tables of bytes are written to a temporary file and read back as
 * joined text. Paths that could block a reader are read on a second thread, with a recorder in
 * place of the message box, so that a hang shows up as a failed expectation. The command line
 * tests need no files and compare the joined words alone.
 */
#include "common/ReadIniFile.h"
#include "common/SkError.h"
#include "common/testsupport/RecordingMessageBox.h"
#include "common/testsupport/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

using namespace skelder;

namespace {

struct IniRow : test::Row
{
    QByteArray bytes;
    QString text;
};

class ReadIniFileLines : public ::testing::TestWithParam<IniRow>
{
};

} // namespace

// The blank comes before each line and not between lines, so a text that has any line starts with
// a blank: "A=1" and "B=2" give " A=1 B=2".
TEST_P(ReadIniFileLines, JoinsTrimmedLinesEachAfterOneBlank)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("run.ini");
    test::WriteBytes(path, GetParam().bytes);
    EXPECT_EQ(ReadIniFile(path), GetParam().text);
}

// A file without a line gives no text, while one empty line still gives its blank. Only blanks are
// trimmed, so tabs at either end stay. A line end inside quotes becomes a blank like any other.
// The byte E9 is no valid UTF-8 here and is read as Windows-1252.
INSTANTIATE_TEST_SUITE_P(
    Files, ReadIniFileLines,
    ::testing::Values(IniRow{{"TwoLines"},
                             "TAVDIR=/help\r\n   REPORTFILE=/help/r.xml   \r\n",
                             " TAVDIR=/help REPORTFILE=/help/r.xml"},
                      IniRow{{"NoLine"}, "", ""}, IniRow{{"OneEmptyLine"}, "\r\n", " "},
                      IniRow{{"QuoteAcrossLines"}, "A=\"x\ny\"\n", " A=\"x y\""},
                      IniRow{{"TabsStay"}, "\tA=1\t\n", " \tA=1\t"},
                      IniRow{{"Windows1252"},
                             "DESTTAVFILE=/tmp/caf\xE9.tav\n",
                             QString::fromUtf8(" DESTTAVFILE=/tmp/café.tav")}),
    test::RowName());

namespace {

/** A path the ini reader must refuse: made in the test's folder, or a fixed one. */
struct UnreadableRow : test::Row
{
    // A function and not a path, because the temporary folder exists only once the test runs.
    QString (*make)(const QTemporaryDir& dir);
};

class ReadIniFileUnreadable : public ::testing::TestWithParam<UnreadableRow>
{
};

// EXPECT and not ASSERT, since ASSERT can't be used in a function that returns a value.
QString namedPipe(const QTemporaryDir& dir)
{
    const QString path = dir.filePath("pipe.ini");
    EXPECT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0) << std::strerror(errno);
    return path;
}

/**
 * ReadIniFile on a thread of its own. While it still waits on a named pipe after some seconds,
 * the pipe gets writers that close at once, so each open of it ends (reading nothing) and the
 * test fails instead of hanging.
 */
std::future<QString> readInOwnThread(const QString& path, bool& waited)
{
    // The async policy is needed: a deferred call would not start until get(), and wait_for would
    // never report it ready.
    auto reading = std::async(std::launch::async, [path] { return ReadIniFile(path); });
    waited = reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready;
    for (int i = 0; waited && i < 100; ++i) {
        // Without O_NONBLOCK this open would itself wait whenever no reader is at the pipe; with
        // it the open fails and the next round tries again.
        const int writer = open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            close(writer);
        if (reading.wait_for(std::chrono::milliseconds(100)) == std::future_status::ready)
            break;
    }
    // A future from std::async waits for its thread when destroyed, so a reader still stuck here
    // would hang the test after all.
    return reading;
}

} // namespace

TEST_P(ReadIniFileUnreadable, ShowsItsMessageAndFailsWithoutWaiting)
{
    QTemporaryDir dir;
    test::ScopedRecordingMessageBox recorder;
    // Set here so that the box is expected whatever mode an earlier test left.
    SetBatchMode(false);
    const QString path = GetParam().make(dir);
    bool waited = false;
    auto reading = readInOwnThread(path, waited);
    EXPECT_FALSE(waited) << "ReadIniFile waited on " << path.toStdString();
    // get() throws in this thread what the reader threw in its own, and by then the recorder is
    // complete.
    EXPECT_THROW(reading.get(), SkError) << path.toStdString();
    ASSERT_EQ(recorder.box->shown.size(), 1u);
    EXPECT_EQ(recorder.box->shown[0].text, "Unable to parse inifile");
    EXPECT_EQ(recorder.box->shown[0].title, "Error");
    EXPECT_EQ(recorder.box->shown[0].style, 48);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing.ini"))); // not created
}

// The device could be opened and would read as an empty file, so it has to be refused for its
// kind. The link to a pipe shows that what counts is the link's target.
INSTANTIATE_TEST_SUITE_P(
    Paths, ReadIniFileUnreadable,
    ::testing::Values(
        UnreadableRow{{"Missing"},
                      [](const QTemporaryDir& dir) { return dir.filePath("missing.ini"); }},
        UnreadableRow{{"Folder"}, [](const QTemporaryDir& dir) { return dir.path(); }},
        UnreadableRow{{"NamedPipe"}, namedPipe},
        UnreadableRow{{"LinkToANamedPipe"},
                      [](const QTemporaryDir& dir) {
                          const QString link = dir.filePath("link.ini");
                          EXPECT_TRUE(QFile::link(namedPipe(dir), link));
                          return link;
                      }},
        UnreadableRow{{"Device"},
                      [](const QTemporaryDir&) { return QStringLiteral("/dev/null"); }}),
    test::RowName());

TEST(ReadIniFile, ALinkToAFileIsRead)
{
    QTemporaryDir dir;
    test::WriteBytes(dir.filePath("real.ini"), "A=1\r\nB=2\r\n");
    ASSERT_TRUE(QFile::link(dir.filePath("real.ini"), dir.filePath("link.ini")));
    EXPECT_EQ(ReadIniFile(dir.filePath("link.ini")), " A=1 B=2");
}

TEST(JoinArguments, QuotesWordsWithBlanks)
{
    const char* argv[] = {"brenvik", "TAVDIR=/help", "DESTTAVFILE=/tmp/My Files/all.tav", "A=1"};
    // The program's own name is left out, and the quotes go round the whole word, not just the
    // value.
    EXPECT_EQ(JoinArguments(4, argv), "TAVDIR=/help \"DESTTAVFILE=/tmp/My Files/all.tav\" A=1");
    EXPECT_EQ(JoinArguments(1, argv), "");
}

namespace {

struct JoinRow : test::Row
{
    const char* argument;
    const char* word;
};

class JoinArgumentWords : public ::testing::TestWithParam<JoinRow>
{
};

} // namespace

// Matched quotes inside an argument are dropped, and the word is quoted anew only if it holds a
// blank: A="x" becomes A=x, while "A"="b c";"d e" becomes "A=b c;d e".
TEST_P(JoinArgumentWords, EachArgumentStaysOneWordWhateverQuotesItHolds)
{
    const char* argv[] = {"brenvik", GetParam().argument};
    EXPECT_EQ(JoinArguments(2, argv), QString::fromUtf8(GetParam().word));
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, JoinArgumentWords,
    ::testing::Values(
        JoinRow{{"QuotedPathWithBlank"}, "DESTTAVFILE=\"D/x y.tav\"", "\"DESTTAVFILE=D/x y.tav\""},
        JoinRow{{"QuotedNameAndValues"}, "\"A\"=\"b c\";\"d e\"", "\"A=b c;d e\""},
        JoinRow{{"QuotedValue"}, "A=\"x\"", "A=x"}, JoinRow{{"EmptyQuotes"}, "A=\"\"", "A="},
        // Unmatched: still fails the parse, as typed.
        JoinRow{{"UnmatchedWithBlank"}, "A=\"x y", "\"A=\"x y\""},
        JoinRow{{"Unmatched"}, "A=\"x", "A=\"x"}),
    test::RowName());

TEST(ReadIniFile, ItsFailureNamesTheFileAndTheReason)
{
    QTemporaryDir dir;
    test::ScopedRecordingMessageBox recorder;
    SetBatchMode(false);
    const QString missing = dir.filePath("missing.ini");
    try {
        ReadIniFile(missing);
        // Without this line a call that returns normally would let the test pass.
        ADD_FAILURE() << "no failure";
    } catch (const SkError& e) {
        EXPECT_EQ(e.Description(), "File not found: " + missing + ": No such file or directory");
    }
    try {
        ReadIniFile(dir.path());
        ADD_FAILURE() << "no failure";
    } catch (const SkError& e) {
        // Only the path is pinned down for a folder; the wording of the reason is left open.
        EXPECT_TRUE(e.Description().contains(dir.path() + ": ")) << e.Description().toStdString();
    }
}
