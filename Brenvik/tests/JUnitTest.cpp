// The JUnit file of real brenvik runs: a test case per Tav file checked, its format error and
// duplicate IDs as its failures, counts that hold, and a file that cannot be written.

#include "Brenvik/tests/BatchFolder.h"
#include "common/testsupport/JUnitFile.h"
#include "common/testsupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace test = skelder::test;

namespace {

const QString kExamples = QStringLiteral(SKELDER_SOURCE_DIR "/examples/tav");

/** A Tav file of one event per ID. */
QByteArray tavFile(const QByteArrayList& ids)
{
    QByteArray text = "<?xml version=\"1.0\"?>\r\n<EVENTS>\r\n";
    for (const QByteArray& id : ids)
        text += "<EVENT SOURCE=\"frm\">\r\n<ID>" + id +
                "</ID>\r\n<MASTER>m</MASTER>\r\n<TOPIC>t</TOPIC>\r\n</EVENT>\r\n";
    return text + "</EVENTS>\r\n";
}

class JUnit : public brenvik::tests::BatchFolder
{
protected:
    /** A run of the folder with the report and destination in out, and the JUnit file given. */
    test::ProcessResult brenvik(const QString& junit, const QStringList& more = {})
    {
        return test::Run(BRENVIK_BIN,
                         QStringList{"TAVDIR=" + path("tav"),
                                     "REPORTFILE=" + path("out/report.xml"),
                                     "DESTTAVFILE=" + path("out/all.tav"), "JUNITFILE=" + junit} +
                             more,
                         m_env);
    }

    void copyExample(const QString& example)
    {
        for (const QString& name : QDir(kExamples + "/" + example).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(kExamples + "/" + example + "/" + name, path("tav/" + name)));
    }

    /** The file's one suite, its counts checked. */
    test::JUnitSuite suiteOf(const QString& file)
    {
        const test::JUnitFile junit = test::ReadJUnitFile(file);
        test::ExpectJUnitCountsMatch(junit);
        EXPECT_EQ(junit.suites.size(), 1u);
        return junit.suites.empty() ? test::JUnitSuite{} : junit.suites[0];
    }

    static QStringList casesOf(const test::JUnitSuite& suite)
    {
        QStringList names;
        for (const test::JUnitCase& test : suite.cases)
            names << test.name + " " + QString::number(test.failures.size());
        return names;
    }
};

} // namespace

TEST_F(JUnit, AMergedFolderPassesAndTheFileInItIsNoTavFileOfTheNextRun)
{
    copyExample("help");
    // Written into the folder it merges: the next run of the whole folder leaves it out.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        const auto r = brenvik(path("tav/junit.xml"));
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(casesOf(suiteOf(path("tav/junit.xml"))),
                  QStringList({"Customers.tav 0", "Orders.tav 0", "Stock.tav 0", "System.tav 0"}));
    }
}

TEST_F(JUnit, DuplicateIdsAreFailuresOfTheFilesThatUseThem)
{
    test::WriteBytes(path("tav/a.tav"), tavFile({"SAME", "OWN_A", "TWICE", "TWICE"}));
    test::WriteBytes(path("tav/b.tav"), tavFile({"OWN_B"}));
    test::WriteBytes(path("tav/c.tav"), tavFile({"SAME"}));
    const auto r = brenvik(path("out/junit.xml"));
    EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(path("out/all.tav")));
    const test::JUnitSuite suite = suiteOf(path("out/junit.xml"));
    EXPECT_EQ(casesOf(suite), QStringList({"a.tav 2", "b.tav 0", "c.tav 1"}));
    ASSERT_EQ(suite.cases.size(), 3u);
    QStringList messages;
    for (const test::JUnitFailure& failure : suite.cases[0].failures) {
        EXPECT_EQ(failure.type, "DuplicateID");
        messages << failure.message;
    }
    // The line of each event's ID: an event takes five lines after the two of the prolog.
    EXPECT_EQ(messages,
              QStringList({"ID \"SAME\" is used 2 times: a.tav line 4, c.tav line 4",
                           "ID \"TWICE\" is used 2 times: a.tav line 14, a.tav line 19"}));
    EXPECT_TRUE(suite.cases[0].failures[0].text.startsWith(
        "Location: a.tav\nSource: frm\nEventNumber: 1\nLineNumber: 4\nMaster: m\nTopic: t\n\n"))
        << suite.cases[0].failures[0].text.toStdString();
    // The report lists the same two IDs.
    const QString report = test::ReadUtf16File(path("out/report.xml"));
    EXPECT_EQ(report.count("<Error Type=\"Duplicate\">"), 2);
}

TEST_F(JUnit, AFormatErrorIsTheLastCaseTheFilesAfterItWereNotChecked)
{
    test::WriteBytes(path("tav/a.tav"), tavFile({"A"}));
    test::WriteBytes(path("tav/b.tav"),
                     "<EVENTS>\r\n<EVENT SOURCE=\"x\">\r\n<MASTER>m</MASTER>\r\n</EVENT>\r\n"
                     "</EVENTS>\r\n");
    test::WriteBytes(path("tav/c.tav"), "garbage\r\n");
    const auto r = brenvik(path("out/junit.xml"));
    EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
    const test::JUnitSuite suite = suiteOf(path("out/junit.xml"));
    EXPECT_EQ(casesOf(suite), QStringList({"a.tav 0", "b.tav 1"}));
    ASSERT_EQ(suite.cases.size(), 2u);
    ASSERT_EQ(suite.cases[1].failures.size(), 1u);
    EXPECT_EQ(suite.cases[1].failures[0].type, "FormatError");
    EXPECT_EQ(suite.cases[1].failures[0].message,
              "In <Event> number : 1, starting at line : 2; Missing element <ID>");
}

namespace {

/** A JUnit file the run cannot write ("@" is the test's folder and "/"), and the reason. */
struct UnwritableRow : test::Row
{
    const char* junit;
    const char* reason;
};

class JUnitUnwritable : public JUnit, public ::testing::WithParamInterface<UnwritableRow>
{
};

} // namespace

TEST_P(JUnitUnwritable, SaysWhyExitsOneAndLeavesNoFile)
{
    copyExample("help");
    QDir().mkpath(path("out/folder"));
    const auto r = brenvik(QString::fromUtf8(GetParam().junit).replace('@', m_dir.path() + '/'));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(test::DescribedErrorLines(r.err),
              QStringList{"brenvik: There was an error while writing the JUnit file : " +
                          QString::fromUtf8(GetParam().junit).replace('@', m_dir.path() + '/') +
                          ": " + QString::fromUtf8(GetParam().reason)});
    EXPECT_FALSE(QFileInfo::exists(path("none")));
    EXPECT_TRUE(QFileInfo(path("out/folder")).isDir());
    // The report and the destination are whole; nothing else was left beside them.
    EXPECT_EQ(test::XmlLintErrors(path("out/report.xml")), "");
    EXPECT_EQ(QDir(path("out")).entryList(QDir::Files | QDir::Hidden),
              QStringList({"all.tav", "report.xml"}));
}

INSTANTIATE_TEST_SUITE_P(Paths, JUnitUnwritable,
                         ::testing::Values(
                             UnwritableRow{
                                 {"FolderMissing"}, "@none/junit.xml", "No such file or directory"},
                             UnwritableRow{{"AFolder"}, "@out/folder", "Is a directory"}),
                         test::RowName());
