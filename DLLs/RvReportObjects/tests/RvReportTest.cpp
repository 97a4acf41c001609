/*
 * These tests pin down the report model and the XML file written from it. Most build a model in
 * memory, pass it through OpenReport, WriteReport and CloseReport in that order, and then examine
 * the bytes on disk with text comparison, an XML parser or an XSLT run. Others feed the writer a
 * sink that fails at a chosen line, or check a single argument's serialisation without a report.
 * The shared filledReport model serves several tests, so a change to it shifts the expected file
 * and the line positions used further down.
 */
#include "DLLs/RvReportObjects/RvReportObjects.h"
#include "DLLs/RvReportObjects/RvReportWriter.h"
#include "common/SkError.h"
#include "common/testsupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace RvReportObjects;
namespace test = skelder::test;

namespace {

// Builds a model whose texts contain what XML has to escape or treat specially: ampersands, angle
// brackets, double quotes and an empty value. It also holds a file without errors and a project
// without files. The expected file and the failAt numbers of the failing-sink rows depend on its
// exact content.
std::shared_ptr<RvReport> filledReport()
{
    auto report = CreateRvReport();
    report->setReportTime("10:11:12");
    report->setNoOfFiles("3 & more");
    report->setDuration("00:00:02");
    report->setReportDate("December 18, 2026");
    report->Comments()->Add("Decompile failed for <x>.chm");
    auto guide = report->CHMS()->Add("Guide.chm", 3);
    guide->HTMFiles()->Add("index.htm"); // no errors: no lines
    auto error = guide->HTMFiles()->Add("t_12.htm")->Errors()->Add("BrokenLink");
    error->Arguments()->Add("LinkText", "Fish & <Chips>");
    error->Arguments()->Add("TargetFile", "My%20Page.htm");
    error->Arguments()->Add("TargetProject", "");
    report->CHMS()->Add("Other \"q\".chm", -1);
    return report;
}

// Google Test makes a new fixture object for each test, so each one gets its own temporary folder,
// which QTemporaryDir removes at the end.
class RvWriter : public ::testing::Test
{
protected:
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    // Writes the report and returns the lines of the finished file. The file is read only after
    // CloseReport, and closing also empties the report's lists, so a caller that wants to look at
    // the model's projects or comments must do so before this call.
    QStringList write(const std::shared_ptr<RvReport>& report, const QString& file)
    {
        EXPECT_TRUE(report->OpenReport(file));
        report->WriteReport();
        report->CloseReport();
        return test::SplitCrLf(test::ReadUtf16File(file));
    }
    QTemporaryDir m_dir;
};

} // namespace

TEST(RvReportModel, NewAndClearedReports)
{
    auto report = CreateRvReport();
    EXPECT_EQ(report->CHMS()->Count(), 0);
    EXPECT_EQ(report->Comments()->Count(), 0);
    // Joining the four texts lets one comparison check them all: the result is empty only if each
    // part is.
    EXPECT_EQ(
        report->Duration() + report->ReportTime() + report->ReportDate() + report->NoOfFiles(), "");
    // The number of files is kept as text, so words are accepted and come back unchanged after the
    // clear below.
    report->setNoOfFiles("not a number");
    auto comment = report->Comments()->Add("c");
    EXPECT_EQ(comment->Position(), RvCommentPosition::RvAtStart);
    auto chm = report->CHMS()->Add("a.chm", 0);
    EXPECT_EQ(chm->FileCount(), 0);
    EXPECT_EQ(chm->HTMFiles()->Count(), 0);
    chm->HTMFiles()->Add("x.htm");
    report->setDuration("00:00:01");
    // An invalid QVariant stands for "no value": ClearReport has nothing to report back.
    EXPECT_FALSE(report->ClearReport().isValid());
    EXPECT_EQ(report->CHMS()->Count(), 0);
    EXPECT_EQ(report->Comments()->Count(), 0);
    EXPECT_EQ(report->NoOfFiles(), "not a number");
    EXPECT_EQ(report->Duration(), "00:00:01");
    EXPECT_EQ(chm->HTMFiles()->Count(), 1); // an element taken before keeps its children
}

TEST(RvReportModel, CollectionsKeepOrderAndKeys)
{
    auto report = CreateRvReport();
    auto files = report->CHMS()->Add("a.chm", 1)->HTMFiles();
    for (const char* name : {"1.htm", "2.htm", "3.htm"})
        files->Add(name);
    files->Add("keyed.htm", "K");
    // Keys are compared without regard to case, so "k" collides with "K". The order checked below
    // also shows that the refused element was not added.
    EXPECT_THROW(files->Add("again.htm", "k"), skelder::SkError);
    // Positions count from 1: removing 2 takes out "2.htm", not "3.htm". The keyed element moves
    // from position 4 to 3 and must still be found by its key.
    files->Remove(2);
    QStringList order;
    for (const auto& f : files->NewEnum())
        order << f->FileName();
    EXPECT_EQ(order, QStringList({"1.htm", "3.htm", "keyed.htm"}));
    EXPECT_EQ(files->Item("K")->FileName(), "keyed.htm");
}

TEST_F(RvWriter, EmptyModelGivesHeaderAndEmptyElements)
{
    const QStringList lines = write(CreateRvReport(), path("empty.xml"));
    const QStringList expected = {"<?xml version=\"1.0\"?>",
                                  "<?xml-stylesheet type=\"text/xsl\" href=\"" + LibraryFolder() +
                                      "/Orvex.xsl\"?>",
                                  "<Orvex>",
                                  "   <Time></Time>",
                                  "   <NoOfFiles></NoOfFiles>",
                                  "   <Duration></Duration>",
                                  "   <Date></Date>",
                                  "   <Report>",
                                  "   </Report>",
                                  "   <Projects>",
                                  "   </Projects>",
                                  "</Orvex>"};
    // Lines 1 to 8, 10, 11, 23 and 24: an empty Report and an empty Projects element.
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(test::XmlLintErrors(path("empty.xml")), "");
}

TEST_F(RvWriter, FilledReportMatchesExpectedBytesAndParses)
{
    const QString file = path("filled.xml");
    auto report = filledReport();
    write(report, file);
    // The stylesheet line contains the library's folder, which differs between machines, so the
    // folder is passed along with the expected file.
    test::ExpectReportMatches(file, RV_TEST_DATA "/filled.expected", LibraryFolder());
    EXPECT_EQ(test::XmlLintErrors(file), "");
    // CloseReport emptied the lists and kept the header texts.
    EXPECT_EQ(report->CHMS()->Count(), 0);
    EXPECT_EQ(report->Comments()->Count(), 0);
    EXPECT_EQ(report->ReportTime(), "10:11:12");

    // No stylesheet is named on the command line, so xsltproc takes it from the file's
    // xml-stylesheet instruction. A wrong href therefore fails here, although the XML itself would
    // still parse.
    const auto result =
        test::Run(SKELDER_XSLTPROC, {"--nonet", "--output", path("filled.html"), file});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, QByteArray());
    const QByteArray html = test::ReadBytes(path("filled.html"));
    // The text must be escaped exactly once on its way through XML and HTML; double escaping would
    // show up as "&amp;amp;".
    EXPECT_NE(html.indexOf("Fish &amp; &lt;Chips&gt;"), -1);
    // The model holds "Guide.chm"; the project name comes out in capitals.
    EXPECT_NE(html.indexOf("GUIDE.CHM"), -1);
}

// An XML parser turns a literal tab or line end inside an attribute into a space, so a name
// written raw would read back as "TWO LINES.CHM". The values survive only if these characters are
// written as character references. The error type also shows that capitals apply to the names but
// not to the type.
TEST_F(RvWriter, TabsAndLineEndsInAttributesReadBackAsWritten)
{
    auto report = CreateRvReport();
    auto chm = report->CHMS()->Add("Two\nLines.chm", 1);
    chm->HTMFiles()->Add("tab\there\r\n.htm")->Errors()->Add("Broken\nLink");
    const QString file = path("blanks.xml");
    write(report, file);
    EXPECT_EQ(test::XmlLintErrors(file), "");
    EXPECT_EQ(test::XmlLintValue(file, "/Orvex/Projects/Project/@Name"), QString("TWO\nLINES.CHM"));
    EXPECT_EQ(test::XmlLintValue(file, "//File/@Name"), QString("TAB\tHERE\r\n.HTM"));
    EXPECT_EQ(test::XmlLintValue(file, "//Error/@Type"), QString("Broken\nLink"));
}

TEST_F(RvWriter, InvalidArgumentNameEndsWithTheMarkerLine)
{
    auto report = CreateRvReport();
    auto error =
        report->CHMS()->Add("a.chm", 1)->HTMFiles()->Add("b.htm")->Errors()->Add("BrokenLink");
    error->Arguments()->Add("LinkText", "ok");
    // The argument's name becomes an element name, and a space is not allowed there. The report
    // breaks off at this argument: the valid one before it stays in the file, and the marker takes
    // the place of everything that would follow, closing tags included.
    error->Arguments()->Add("Link Text", "bad name");
    const QStringList lines = write(report, path("bad.xml"));
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.last(), "THERE WAS AN ERROR GENERATING THE REPORT");
    EXPECT_EQ(lines[lines.size() - 2], QString(21, ' ') + "<LinkText>ok</LinkText>");
}

TEST_F(RvWriter, AWriteThatFailsReachesTheCallerAndKeepsTheEarlierReport)
{
    auto report = filledReport();
    auto chm = report->CHMS()->Add("Big.chm", 1);
    // Enough output to pass the limit below: 200 entries with at least 17 characters each of file
    // name and error type make 3400 characters, or 6800 bytes in UTF-16, against 4096 allowed.
    for (int i = 0; i < 200; ++i)
        chm->HTMFiles()->Add(QStringLiteral("t_%1.htm").arg(i))->Errors()->Add("BrokenLink");
    const QString file = path("full.xml");
    test::WriteBytes(file, "earlier");
    ASSERT_TRUE(report->OpenReport(file));
    try {
        // The limit lasts only to the end of the try block, so closing the report and the checks
        // after it run without it.
        test::ScopedFileSizeLimit limit(4096);
        report->WriteReport();
        ADD_FAILURE() << "the failing marker line must reach the caller";
    } catch (const skelder::SkError& e) {
        EXPECT_EQ(e.Number(), 57);
        EXPECT_EQ(e.Description(), "Device I/O error: File too large");
    }
    report->CloseReport();
    EXPECT_EQ(LastReportFailure(), "File too large");
    EXPECT_EQ(test::ReadBytes(file), "earlier");
    // Hidden files are listed too, so a temporary file left behind by the failed write would be
    // noticed.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"full.xml"});
}

TEST_F(RvWriter, WithoutOpenReportNothingIsWritten)
{
    auto report = filledReport();
    EXPECT_NO_THROW(report->WriteReport());
    EXPECT_NO_THROW(report->CloseReport());
    // A folder that does not exist is answered with false, not with an exception.
    EXPECT_FALSE(report->OpenReport(path("missing/r.xml")));
}

TEST_F(RvWriter, DestroyingOneReportReleasesTheSharedFileSystemObject)
{
    auto first = CreateRvReport();
    auto second = CreateRvReport();
    EXPECT_TRUE(second->OpenReport(path("a.xml")));
    second->CloseReport();
    first.reset();
    EXPECT_FALSE(second->OpenReport(path("b.xml")));
    // Creating a report sets up the shared object again, which lets the second report open files
    // once more. The variable has to live until the end: a temporary would be destroyed at once
    // and release the object, as first.reset() did.
    auto third = CreateRvReport();
    EXPECT_TRUE(second->OpenReport(path("b.xml")));
    second->CloseReport();
}

namespace {

// The inner braces in the rows below initialise the test::Row base. For a row that is not valid,
// xml is left empty and not compared.
struct ArgumentRow : test::Row
{
    const char* argName;
    const char* value;
    bool valid;
    const char* xml;
};

class RvArgumentElement : public ::testing::TestWithParam<ArgumentRow>
{
};

} // namespace

TEST_P(RvArgumentElement, SerialisedByTheDocumentObject)
{
    QString xml;
    EXPECT_EQ(RvReportObjects::SerializeArgument(GetParam().argName, GetParam().value, xml),
              GetParam().valid);
    if (GetParam().valid) {
        EXPECT_EQ(xml, QString::fromUtf8(GetParam().xml));
    }
}

// In element content only "&" and "<" have to be escaped here, so ">" and quotes stay as they are,
// and an empty value gives a self-closing element. The refused names break the rules for XML
// names: a space, a leading digit, no character at all.
INSTANTIATE_TEST_SUITE_P(
    Arguments, RvArgumentElement,
    ::testing::Values(
        ArgumentRow{{"Markup"},
                    "LinkText",
                    "a & b < c > d",
                    true,
                    "<LinkText>a &amp; b &lt; c > d</LinkText>"},
        ArgumentRow{
            {"Quotes"}, "TargetFile", "say \"x\"", true, "<TargetFile>say \"x\"</TargetFile>"},
        ArgumentRow{{"EmptyValue"}, "Empty", "", true, "<Empty/>"},
        ArgumentRow{{"NameWithSpace"}, "Has Space", "v", false, ""},
        ArgumentRow{{"NameStartingWithDigit"}, "1digit", "v", false, ""},
        ArgumentRow{{"EmptyName"}, "", "v", false, ""}),
    test::RowName());

namespace {

// RvWriter already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class RvWriterHostileText : public RvWriter, public ::testing::WithParamInterface<test::HostileText>
{
};

} // namespace

TEST_P(RvWriterHostileText, EveryFieldKeepsTheReportWellFormed)
{
    const QString text = GetParam().text;
    auto report = CreateRvReport();
    report->setReportTime(text);
    report->setNoOfFiles(text);
    report->setDuration(text);
    report->setReportDate(text);
    report->Comments()->Add(text);
    auto chm = report->CHMS()->Add(text + ".chm", 1);
    auto error = chm->HTMFiles()->Add(text + ".htm")->Errors()->Add(text);
    // The text goes only into values. As an argument name it could be invalid and end the report
    // with the marker line.
    error->Arguments()->Add("LinkText", text);
    error->Arguments()->Add("TargetFile", text);
    const QString file = path("hostile.xml");
    const QStringList lines = write(report, file);
    EXPECT_EQ(test::XmlLintErrors(file), "");
    EXPECT_EQ(lines.last(), "</Orvex>");
}

INSTANTIATE_TEST_SUITE_P(Texts, RvWriterHostileText, ::testing::ValuesIn(test::HostileXmlTexts()),
                         test::RowName());

namespace {

// failAt counts from 0 and equals the number of lines taken before the failure. With 4, the sink
// takes the XML declaration, the stylesheet line, the root tag and the time, then fails on
// NoOfFiles; if the marker is accepted, it is the fifth line.
struct RvFailRow : test::Row
{
    int failAt;
    bool once; // the sink takes the marker line after the failed one
};

class RvWriterFailingSink : public ::testing::TestWithParam<RvFailRow>
{
};

} // namespace

TEST_P(RvWriterFailingSink, WritesTheMarkerLineOrTellsTheCaller)
{
    // The writer gets the sink directly, so no report file is opened and the result does not
    // depend on the disk.
    test::FailingLineSink sink(GetParam().failAt, GetParam().once);
    const auto report = filledReport();
    if (GetParam().once) {
        // A failed line is followed by the marker line, and the caller learns nothing.
        EXPECT_NO_THROW(WriteRvReport(*report, &sink));
        ASSERT_EQ(sink.lines.size(), GetParam().failAt + 1);
        EXPECT_EQ(sink.lines.last(), QString::fromLatin1(RvReportFailedMarker));
        return;
    }
    // The marker line fails too: that failure reaches the caller.
    try {
        WriteRvReport(*report, &sink);
        ADD_FAILURE() << "the failing marker line must reach the caller";
    } catch (const skelder::SkError& e) {
        EXPECT_EQ(e.Number(), 57);
        EXPECT_EQ(e.Description(), "Device I/O error: No space left on device");
    }
    EXPECT_EQ(sink.lines.size(), GetParam().failAt);
}

// The row names describe lines of filledReport: index 8, for example, is the comment, right after
// the opening Report tag. Adding or removing lines there means choosing these numbers again.
INSTANTIATE_TEST_SUITE_P(Lines, RvWriterFailingSink,
                         ::testing::Values(RvFailRow{{"FirstLineThenMarker"}, 0, true},
                                           RvFailRow{{"HeaderThenMarker"}, 4, true},
                                           RvFailRow{{"ArgumentThenMarker"}, 16, true},
                                           RvFailRow{{"FirstLineAndMarker"}, 0, false},
                                           RvFailRow{{"CommentAndMarker"}, 8, false},
                                           RvFailRow{{"ClosingLineAndMarker"}, 28, false}),
                         test::RowName());
