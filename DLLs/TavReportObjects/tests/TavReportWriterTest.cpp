/*
 * Checks the report from the model to the bytes on disk, and what is shown when writing fails. The
 * file tests follow one order: OpenReport names the target, WriteReport appends the XML lines, and
 * CloseReport puts the finished file in place and clears the model except for its comments. The
 * failing-sink tests call WriteTavReport directly, so they can stop the output at a chosen line
 * without a file. Failures reach the user as a message box, which the fixture records, so a test
 * can check both its text and that none was shown.
 */
#include "DLLs/TavReportObjects/TavReportWriter.h"
#include "DLLs/TavReportObjects/TavReportObjects.h"
#include "common/testsupport/RecordingMessageBox.h"
#include "common/testsupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace TavReportObjects;
namespace test = skelder::test;

namespace {

class TavWriter : public ::testing::Test
{
protected:
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // Runs the whole open, write and close cycle and gives back the file's lines. The report comes
    // back cleared except for its comments, so a caller must fill it again before writing it a
    // second time.
    QStringList write(const std::shared_ptr<TavReport>& report, const QString& file)
    {
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(report->OpenReport(file));
        report->WriteReport();
        report->CloseReport();
        return test::SplitCrLf(test::ReadUtf16File(file));
    }

    QTemporaryDir m_dir;
    test::ScopedRecordingMessageBox m_box;
};

// One report with the cases that need care: markup characters in names and texts, a quote inside a
// file name, a negative entry count, a duplicate without arguments, an error of another type and a
// duplicate error with no duplicates. It comes to 33 lines, a number the failing-sink tests rely
// on, so an element added here shifts their rows and changes filled.expected.
std::shared_ptr<TavReport> filledReport()
{
    auto report = CreateTavReport();
    report->setNoOfFiles(2);
    report->setDuration("00:00:01");
    report->setReportDate("12/18/2026");
    report->setReportTime("22:10:05");
    report->Comments()->Add("ID duplicates were found in Tav files");
    // Mixes text that is already escaped with a bare "&". The HTML test expects "&lt;" to come out
    // escaped once, not twice, and the bare "&" as "&amp;".
    report->Comments()->Add("In &lt;Event&gt; number : 1 & more");
    report->Files()->Add("a&b.tav", 3);
    report->Files()->Add("say \"x\".tav", -1);
    auto dups = report->Errors()->AddDuplicate("E<1>");
    auto first = dups->Add();
    first->Arguments()->Add("Location", "a&b.tav");
    first->Arguments()->Add("Source", "Main <form>");
    first->Arguments()->Add("EventNumber", "1");
    dups->Add();                                       // a duplicate without arguments
    report->Errors()->Add(2, TavVariant(QVariant(5))); // not a duplicate: no output
    report->Errors()->AddDuplicate("empty");
    return report;
}

} // namespace

TEST_F(TavWriter, EmptyModelGivesTwelveLines)
{
    const QStringList lines = write(CreateTavReport(), path("empty.xml"));
    // Files and Errors are written even when they are empty, while a report without comments has
    // no element for them.
    const QStringList expected = {"<?xml version=\"1.0\"?>",
                                  "<?xml-stylesheet type=\"text/xsl\" href=\"" + LibraryFolder() +
                                      "/Brenvik.xsl\"?>",
                                  "<Brenvik>",
                                  "   <NoOfFiles>0</NoOfFiles>",
                                  "   <Duration></Duration>",
                                  "   <Date></Date>",
                                  "   <Time></Time>",
                                  "   <Files>",
                                  "   </Files>",
                                  "   <Errors>",
                                  "   </Errors>",
                                  "</Brenvik>"};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(test::XmlLintErrors(path("empty.xml")), "");
    EXPECT_TRUE(m_box.box->shown.empty());
}

TEST_F(TavWriter, FilledReportMatchesExpectedBytesAndParses)
{
    const QString file = path("filled.xml");
    auto report = filledReport();
    ASSERT_TRUE(report->OpenReport(file));
    report->WriteReport();
    report->CloseReport();

    // The library folder is passed along because the stylesheet line contains it, and it differs
    // from one installation to another.
    test::ExpectReportMatches(file, TAV_TEST_DATA "/filled.expected", LibraryFolder());
    EXPECT_EQ(test::XmlLintErrors(file), "");
    EXPECT_TRUE(m_box.box->shown.empty());

    // CloseReport cleared the model, keeping its comments.
    EXPECT_EQ(report->Files()->Count(), 0);
    EXPECT_EQ(report->Errors()->Count(), 0);
    EXPECT_EQ(report->Comments()->Count(), 2);
    EXPECT_EQ(report->NoOfFiles(), 0);
}

TEST_F(TavWriter, StylesheetTurnsAFilledReportIntoHtml)
{
    const QString file = path("filled.xml");
    write(filledReport(), file);
    ASSERT_TRUE(QFile::exists(LibraryFolder() + "/Brenvik.xsl"));
    // No stylesheet is named here, so xsltproc takes the one from the report's own xml-stylesheet
    // line. That tests the written href as well as the stylesheet.
    const auto result =
        test::Run(SKELDER_XSLTPROC, {"--nonet", "--output", path("filled.html"), file});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, QByteArray()); // no warnings
    const QByteArray html = test::ReadBytes(path("filled.html"));
    // Two occurrences: the one with arguments and the one without both count.
    EXPECT_NE(html.indexOf("ID E&lt;1&gt; occurs 2 times"), -1);
    EXPECT_NE(html.indexOf("a&amp;b.tav"), -1);
    EXPECT_NE(html.indexOf("In &lt;Event&gt; number : 1 &amp; more"), -1);
}

TEST_F(TavWriter, WriteWithoutOpenReportShowsTheBoxAndWritesNothing)
{
    auto report = filledReport();
    // Without an open report the failure becomes a box and no exception, and the model stays
    // filled until CloseReport.
    report->WriteReport();
    ASSERT_EQ(m_box.box->shown.size(), 1u);
    EXPECT_TRUE(
        m_box.box->shown[0].text.startsWith("There was an error while generating the report : "));
    EXPECT_EQ(m_box.box->shown[0].title, "Error");
    EXPECT_EQ(m_box.box->shown[0].style, 48);
    EXPECT_NO_THROW(report->CloseReport()); // nothing open: fails nowhere
    EXPECT_EQ(report->Files()->Count(), 0);
    EXPECT_EQ(report->Comments()->Count(), 2);
}

TEST_F(TavWriter, DuplicateErrorWithoutDuplicatesDataStopsWithTheBoxAndKeepsTheEarlierReport)
{
    auto report = CreateTavReport();
    // The type promises duplicates but the data is a text, so the writer fails partway, after
    // OpenReport has already succeeded.
    report->Errors()->Add(ertErrDuplicate, TavVariant(QVariant(QStringLiteral("not an object"))));
    const QString file = path("bad.xml");
    test::WriteBytes(file, "earlier");
    ASSERT_TRUE(report->OpenReport(file));
    report->WriteReport();
    report->CloseReport();
    ASSERT_EQ(m_box.box->shown.size(), 1u);
    EXPECT_EQ(m_box.box->shown[0].text,
              "There was an error while generating the report : Type mismatch");
    // Half a report is not put in place: the earlier one stays, no temporary file is left.
    EXPECT_EQ(test::ReadBytes(file), "earlier");
    EXPECT_EQ(LastReportFailure(), "Type mismatch");
    // Hidden files are listed too, since a temporary file with a leading dot would otherwise go
    // unnoticed.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"bad.xml"});
}

TEST_F(TavWriter, AWriteThatFailsKeepsTheEarlierReportAndGivesTheSystemsReason)
{
    auto report = filledReport();
    // Makes the report certain to pass the limit below: the names file0.tav to file199.tav have
    // 2090 characters, which in UTF-16 take 4180 bytes, more than 4096 before any markup is
    // counted.
    for (int i = 0; i < 200; ++i)
        report->Files()->Add(QStringLiteral("file%1.tav").arg(i), i);
    const QString file = path("full.xml");
    test::WriteBytes(file, "earlier");
    ASSERT_TRUE(report->OpenReport(file));
    {
        // The limit covers WriteReport alone. CloseReport runs after it is lifted, so it must go
        // by the earlier failure and not put the file in place just because writing works again.
        test::ScopedFileSizeLimit limit(4096);
        report->WriteReport();
    }
    report->CloseReport();
    ASSERT_EQ(m_box.box->shown.size(), 1u);
    // The message names the report, whose path the library was given.
    EXPECT_EQ(m_box.box->shown[0].text, "There was an error while generating the report : "
                                        "Device I/O error: " +
                                            file + ": File too large");
    // Only the system's reason, without the prefix and path that the box adds.
    EXPECT_EQ(LastReportFailure(), "File too large");
    EXPECT_EQ(test::ReadBytes(file), "earlier");
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"full.xml"});

    // The next report that is written whole takes its place.
    write(filledReport(), file);
    // A report written whole also clears the failure kept from the one before.
    EXPECT_EQ(LastReportFailure(), "");
    EXPECT_EQ(test::XmlLintErrors(file), "");
}

TEST_F(TavWriter, OpenReportEmptiesOrFails)
{
    auto report = CreateTavReport();
    const QString file = path("old.xml");
    test::WriteBytes(file, QByteArray(5000, 'x'));
    EXPECT_TRUE(report->OpenReport(file));
    report->CloseReport();
    // Open and close without a write still replace the 5000 old bytes; what remains is the UTF-16
    // little-endian byte order mark.
    EXPECT_EQ(test::ReadBytes(file), QByteArray("\xFF\xFE"));
    EXPECT_FALSE(report->OpenReport(path("missing/r.xml")));
    EXPECT_FALSE(report->OpenReport(m_dir.path()));
}

TEST_F(TavWriter, WriteTwiceGivesTwoCopiesAndNegativeNumbers)
{
    auto report = CreateTavReport();
    report->setNoOfFiles(-3);
    ASSERT_TRUE(report->OpenReport(path("twice.xml")));
    report->WriteReport();
    // The second call appends to the same open file. The model is not cleared until CloseReport,
    // so both copies have the same 12 lines.
    report->WriteReport();
    report->CloseReport();
    const QStringList lines = test::SplitCrLf(test::ReadUtf16File(path("twice.xml")));
    ASSERT_EQ(lines.size(), 24);
    EXPECT_EQ(lines[3], "   <NoOfFiles>-3</NoOfFiles>");
    EXPECT_EQ(lines.mid(0, 12), lines.mid(12));
}

TEST_F(TavWriter, TabsAndLineEndsInAttributesReadBackAsWritten)
{
    auto report = CreateTavReport();
    // An XML parser turns a literal tab or line end in an attribute into a blank, so these values
    // read back unchanged only if they are written as character references.
    report->Files()->Add("Two\nLines.tav", 1);
    report->Errors()->AddDuplicate("E\t1\r\n")->Add()->Arguments()->Add("Location", "x");
    const QString file = path("blanks.xml");
    write(report, file);
    EXPECT_EQ(test::XmlLintErrors(file), "");
    EXPECT_EQ(test::XmlLintValue(file, "/Brenvik/Files/File/@Name"), QString("Two\nLines.tav"));
    EXPECT_EQ(test::XmlLintValue(file, "//Duplicates/@EventID"), QString("E\t1\r\n"));
    EXPECT_TRUE(m_box.box->shown.empty());
}

TEST_F(TavWriter, InvalidArgumentNameIsWrittenUnchanged)
{
    auto report = CreateTavReport();
    // Argument names become element names as they are. With blanks in the name the result is not
    // well-formed XML, so this test compares the line and does not run the lint.
    report->Errors()->AddDuplicate("x")->Add()->Arguments()->Add("Not A Name", "v");
    const QStringList lines = write(report, path("name.xml"));
    EXPECT_TRUE(lines.contains("               <Not A Name>v</Not A Name>"));
}

namespace {

class TavWriterHostileText : public TavWriter,
                             public ::testing::WithParamInterface<test::HostileText>
{
};

} // namespace

// Puts the same text into element content and into attributes, which need different escaping. The
// argument names stay fixed because they are written unchanged.
TEST_P(TavWriterHostileText, EveryFieldKeepsTheReportWellFormed)
{
    const QString text = GetParam().text;
    auto report = CreateTavReport();
    report->setDuration(text);
    report->setReportDate(text);
    report->setReportTime(text);
    report->Comments()->Add(text);
    report->Files()->Add(text + ".tav", 1);
    auto duplicate = report->Errors()->AddDuplicate(text)->Add();
    duplicate->Arguments()->Add("Location", text);
    duplicate->Arguments()->Add("Source", text);
    const QString file = path("hostile.xml");
    write(report, file);
    EXPECT_EQ(test::XmlLintErrors(file), "");
    EXPECT_TRUE(m_box.box->shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Texts, TavWriterHostileText, ::testing::ValuesIn(test::HostileXmlTexts()),
                         test::RowName());

namespace {

struct FailAtRow : test::Row
{
    // The number of lines the sink accepts, which is also the zero-based index of the line that
    // fails.
    int failAt;
};

class TavWriterFailingSink : public TavWriter, public ::testing::WithParamInterface<FailAtRow>
{
};

} // namespace

TEST_P(TavWriterFailingSink, StopsAtTheFailedLineWithTheBox)
{
    test::FailingLineSink sink(GetParam().failAt);
    WriteTavReport(*filledReport(), &sink);
    // The count equals failAt only if nothing more is accepted after the failure.
    EXPECT_EQ(sink.lines.size(), GetParam().failAt);
    ASSERT_EQ(m_box.box->shown.size(), 1u);
    EXPECT_EQ(m_box.box->shown[0].text, "There was an error while generating the report : "
                                        "Device I/O error: No space left on device");
    EXPECT_EQ(m_box.box->shown[0].title, "Error");
    EXPECT_EQ(m_box.box->shown[0].style, 48);
    EXPECT_EQ(sink.failedWith, "Device I/O error: No space left on device");
}

// One row for each part of the filled report. Index 0 fails before anything is written, and 32 is
// the last of the 33 lines.
INSTANTIATE_TEST_SUITE_P(Lines, TavWriterFailingSink,
                         ::testing::Values(FailAtRow{{"Declaration"}, 0},
                                           FailAtRow{{"Stylesheet"}, 1}, FailAtRow{{"Header"}, 5},
                                           FailAtRow{{"Comments"}, 9}, FailAtRow{{"Files"}, 12},
                                           FailAtRow{{"Duplicates"}, 20},
                                           FailAtRow{{"ClosingLine"}, 32}),
                         test::RowName());

TEST_F(TavWriter, ASinkThatNeverFailsGetsTheWholeReport)
{
    // A limit far above the 33 lines, so the sink never fails.
    test::FailingLineSink sink(1000);
    WriteTavReport(*filledReport(), &sink);
    EXPECT_TRUE(m_box.box->shown.empty());
    EXPECT_EQ(sink.lines.size(), 33);
    EXPECT_EQ(sink.lines.last(), "</Brenvik>");
}
