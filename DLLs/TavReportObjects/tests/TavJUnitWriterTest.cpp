// The JUnit file of small merge reports: a test case per Tav file checked, the format error and
// the duplicate IDs as failures of their files, texts that would break the format, and a file
// that cannot be written.

#include "DLLs/TavReportObjects/TavJUnitWriter.h"
#include "DLLs/TavReportObjects/TavReportObjects.h"
#include "common/XmlText.h"
#include "common/testsupport/JUnitFile.h"
#include "common/testsupport/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace TavReportObjects;
namespace test = skelder::test;

namespace {

/** An occurrence of a duplicated ID as the duplicate check records it. */
void addOccurrence(TavDuplicates& group, const QString& file, int line, const QString& source)
{
    // Each call adds one occurrence, so the number of calls for a group is the count expected in
    // "is used 2 times". The arguments are added in the order in which the failure text must list
    // them.
    const auto arguments = group.Add()->Arguments();
    arguments->Add("Location", file);
    arguments->Add("Source", source);
    arguments->Add("EventNumber", "1");
    arguments->Add("LineNumber", QString::number(line));
    arguments->Add("Master", "M");
}

class TavJUnit : public ::testing::Test
{
protected:
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // Writes the report and checks what must hold for every file: no failure reported, totals that
    // match the cases, the root name and a single suite. It returns a value, so it can't use the
    // ASSERT macros, which need a void function; tests therefore assert the suite count again
    // before they index into it.
    test::JUnitFile write(const TavReport& report)
    {
        EXPECT_EQ(test::FailureOf(WriteTavJUnit(report, path("junit.xml"))), std::nullopt);
        const test::JUnitFile file = test::ReadJUnitFile(path("junit.xml"));
        test::ExpectJUnitCountsMatch(file);
        EXPECT_EQ(file.all.name, "Brenvik");
        EXPECT_EQ(file.suites.size(), 1u);
        return file;
    }

    static QStringList namesOf(const test::JUnitSuite& suite)
    {
        QStringList names;
        for (const test::JUnitCase& test : suite.cases)
            names << test.name;
        return names;
    }

    // GoogleTest builds a new fixture for each test, so no test sees a junit.xml left by another.
    // Within one test, repeated calls of write() replace the same file.
    QTemporaryDir m_dir;
};

} // namespace

// CUST is shared by two files and ORDER occurs twice in one, while b.tav has no duplicate and must
// still appear as a passing case.
TEST_F(TavJUnit, ADuplicateIdIsAFailureOfEachFileItIsIn)
{
    auto report = CreateTavReport();
    report->Comments()->Add("ID duplicates were found in Tav files");
    for (const char* name : {"a&b.tav", "b.tav", "c.tav"})
        report->Files()->Add(name, 3);
    const auto shared = report->Errors()->AddDuplicate("CUST");
    addOccurrence(*shared, "a&b.tav", 4, "frm&lt;A&gt;");
    addOccurrence(*shared, "c.tav", 9, "frmC");
    const auto twice = report->Errors()->AddDuplicate("ORDER");
    addOccurrence(*twice, "a&b.tav", 2, "frmA");
    addOccurrence(*twice, "a&b.tav", 12, "frmA");

    const test::JUnitFile file = write(*report);
    ASSERT_EQ(file.suites.size(), 1u);
    const test::JUnitSuite& suite = file.suites[0];
    EXPECT_EQ(suite.name, "Tav files");
    EXPECT_EQ(namesOf(suite), QStringList({"a&b.tav", "b.tav", "c.tav"}));
    // Counts failed cases, not failure entries: a&b.tav has two entries and c.tav one, three in
    // all, but only two cases fail.
    EXPECT_EQ(suite.failures, 2);
    const std::vector<test::JUnitFailure>& first = suite.cases[0].failures;
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].type, "DuplicateID");
    EXPECT_EQ(first[0].message, "ID \"CUST\" is used 2 times: a&b.tav line 4, c.tav line 9");
    // The details as the report shows them: its texts' entity references resolved.
    EXPECT_EQ(first[0].text, "Location: a&b.tav\nSource: frm<A>\nEventNumber: 1\nLineNumber: 4\n"
                             "Master: M\n\nLocation: c.tav\nSource: frmC\nEventNumber: 1\n"
                             "LineNumber: 9\nMaster: M");
    EXPECT_EQ(first[1].message, "ID \"ORDER\" is used 2 times: a&b.tav line 2, a&b.tav line 12");
    EXPECT_TRUE(suite.cases[1].failures.empty());
    ASSERT_EQ(suite.cases[2].failures.size(), 1u);
    // The message names every place the ID is used, so each file involved carries the same one.
    EXPECT_EQ(suite.cases[2].failures[0].message, first[0].message);
}

// The check stops at the second file, so a.tav passes, b<1>.tav fails and c.tav gets no case,
// since a passing case would claim it had been checked.
TEST_F(TavJUnit, AFormatErrorIsItsFilesFailureAndTheFilesAfterItAreNoCases)
{
    // The file list holds the plain name b<1>.tav, while the remark below holds it with entity
    // references. The failure lands on the right case only if the two are matched after resolving
    // them.
    auto report = CreateTavReport();
    for (const char* name : {"a.tav", "b<1>.tav", "c.tav"})
        report->Files()->Add(name, 0);
    // As the format check writes them.
    report->Comments()->Add("Error in Tav file : b&lt;1&gt;.tav");
    // The remarks after the file name become the failure: joined by "; " in the message and by
    // line ends in the text.
    report->Comments()->Add("In &lt;Event&gt; number : 1, starting at line : 2");
    report->Comments()->Add("Missing element &lt;ID&gt;");

    const test::JUnitFile file = write(*report);
    ASSERT_EQ(file.suites.size(), 1u);
    const test::JUnitSuite& suite = file.suites[0];
    EXPECT_EQ(namesOf(suite), QStringList({"a.tav", "b<1>.tav"}));
    EXPECT_TRUE(suite.cases[0].failures.empty());
    ASSERT_EQ(suite.cases[1].failures.size(), 1u);
    const test::JUnitFailure& failure = suite.cases[1].failures[0];
    EXPECT_EQ(failure.type, "FormatError");
    EXPECT_EQ(failure.message, "In <Event> number : 1, starting at line : 2; Missing element <ID>");
    EXPECT_EQ(failure.text, "In <Event> number : 1, starting at line : 2\nMissing element <ID>");
}

TEST_F(TavJUnit, AnEmptyReportAndHostileNamesStillGiveAWellFormedFile)
{
    // A report without files still gives one suite, only with no cases in it.
    EXPECT_TRUE(write(*CreateTavReport()).suites[0].cases.empty());
    for (const test::HostileText& hostile : test::HostileXmlTexts()) {
        SCOPED_TRACE(hostile.name);
        auto report = CreateTavReport();
        report->Files()->Add(hostile.text, 1);
        // The same text serves as file name, ID and source, so it passes through both the message
        // and the details. The single failure expected below also shows that the location still
        // matches its file.
        addOccurrence(*report->Errors()->AddDuplicate(hostile.text), hostile.text, 1, hostile.text);
        const test::JUnitFile file = write(*report);
        ASSERT_EQ(file.suites.size(), 1u);
        ASSERT_EQ(file.suites[0].cases.size(), 1u);
        EXPECT_EQ(file.suites[0].cases[0].failures.size(), 1u);
    }
}

TEST_F(TavJUnit, AFileThatCannotBeWrittenSaysWhyAndLeavesNone)
{
    auto report = CreateTavReport();
    report->Files()->Add("a.tav", 1);
    EXPECT_EQ(test::FailureOf(WriteTavJUnit(*report, path("none/junit.xml"))),
              "No such file or directory");
    // The missing folder must not be created as a side effect of the failed write.
    EXPECT_FALSE(QFileInfo::exists(path("none")));
    // Puts an earlier result in place, so that the checks below can tell whether a failed write
    // leaves it untouched.
    test::WriteBytes(path("junit.xml"), "earlier");
    {
        // Every write past 16 bytes fails, as on a full disk.
        const test::ScopedFileSizeLimit limit(16);
        EXPECT_EQ(test::FailureOf(WriteTavJUnit(*report, path("junit.xml"))), "File too large");
    }
    EXPECT_EQ(test::ReadBytes(path("junit.xml")), "earlier");
    // Hidden files are listed too, so a temporary file left behind under a dot name would also
    // fail the test.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"junit.xml"});
}
