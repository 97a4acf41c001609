// Batch runs of the real orvex program over CHM files compiled in the test with chmcmd.
#include "Orvex/tests/BatchFixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace orvex::tests;

namespace {

// The links of the link-form table: each a unique text, so its finding can be found again.
const QByteArray kIndexLinks =
    "<a name=\"top\"></a>"
    "<p><a href=\"T_1.htm\">L01</a> <a href=\"t_1.HTM\">L02</a> <a href=\"Missing.htm\">L03</a>\r\n"
    "<a href=\"sub/Deep.htm\">L04</a> <a href=\"SUB\\Deep.htm\">L05</a>\r\n"
    "<a href=\"My%20Page.htm\">L06</a> <a href=\"No%20Page.htm\">L07</a>\r\n"
    "<a href=\"#top\">L08</a> <a href=\"#nowhere\">L09</a> <a href=\"T_1.htm#Fields\">L10</a>\r\n"
    "<a href=\"T_1.htm#Nope\">L11</a> <a href=\"Missing.htm#x\">L12</a>\r\n"
    "<a href=\"T_1.htm#single\">L13</a> <a href=\"T_1.htm#SPACED\">L14</a>\r\n"
    "<a href=\"Other.chm::/O_1.htm\">L15</a> <a href=\"OTHER.CHM::/o_1.htm#Mark\">L16</a>\r\n"
    "<a href=\"Other.chm::/Nope.htm\">L17</a> <a href=\"Missing.chm::/T.htm\">L18</a>\r\n"
    "<a href=\"http://example.com/x\">L19</a> <a href=\"mailto:a@b.example\">L20</a>\r\n"
    "<a href=\"ms-its:Other.chm::/O_1.htm\">L21</a> <a href=\"\">L22</a>\r\n"
    "<a href=\"Other.chm::/O_1.htm#Nope\">L23</a> <a href=\"sub/Deep.htm#deep\">L24</a>\r\n"
    "<a href=\"/sub/Deep.htm\">L25</a> <a href=\"/index.htm#top\">L26</a>\r\n"
    "<a href=\"/Missing.htm\">L27</a> <a href=\"/sub/Deep.htm#nope\">L28</a></p>";

/** Runs the link-form help set once for all rows. */
class LinkForms : public OrvexBatch
{
protected:
    // The statics outlive a single test, so they are cleared per suite. LinkFormRows inherits both
    // functions and the same s_report, so the plain and the parameterised suite each start with an
    // empty pointer and make a run of their own.
    static void SetUpTestSuite() { s_report.reset(); }
    static void TearDownTestSuite() { s_report.reset(); }

    // Compiles and checks the help set at the first call and returns the stored result afterwards.
    // The run happens in the folder of whichever test calls first, and that folder goes away with
    // the test, so whatever later tests need has to be copied into the statics here. A later test
    // must not look for the files themselves.
    const Report& report()
    {
        // The pointer doubles as the "already run" mark. makeChm() uses ASSERT_TRUE, which leaves
        // makeChm() alone and not this function, so the run is still tried after a failed compile;
        // callers therefore assert r.parsed before they judge findings.
        if (!s_report) {
            makeChm("Guide.chm",
                    {{"index.htm", page("Guide", kIndexLinks)},
                     {"T_1.htm", page("One Table", "<h2 id=\"Fields\">F</h2><a name='single'></a>"
                                                   "<a class=x NAME = spaced>s</a>")},
                     {"My Page.htm", page("My Page", "")},
                     {"sub/Deep.htm", page("Deep", "<a name=\"deep\"></a>")}});
            makeChm("Other.chm", {{"O_1.htm", page("Other", "<a name=\"Mark\"></a>")}});
            const auto r = orvex(standardArgs() << "CHMFILES=Guide.chm");
            s_exitCode = r.exitCode;
            s_err = r.err;
            // Taken after the program has ended, while this test's CHM folder still exists; a
            // later test has a fresh folder in which this could no longer be seen.
            s_leftovers = leftovers();
            s_lint = test::XmlLintErrors(path("out/report.xml"));
            // Set last, after the other statics: a non-null s_report promises that s_exitCode,
            // s_err, s_leftovers and s_lint belong to the same run.
            s_report = std::make_unique<Report>(readReport(path("out/report.xml")));
        }
        return *s_report;
    }

    /** The finding of the link with this text, or an empty text. */
    QString findingOf(const QString& linkText)
    {
        // The bar after the text closes the match, so a text that is the beginning of another one
        // is not mistaken for it. It relies on recordBrokenLink() adding LinkText first with other
        // arguments behind it, as in "BrokenLink LinkText=L03|TargetFile=Missing.htm|...". Titles
        // are not checked in this run, so no other argument order has to be handled.
        for (const QString& finding : report().findings)
            if (finding.contains("LinkText=" + linkText + "|"))
                return finding;
        // Stands for two cases that the report does not tell apart: the link was verified and
        // passed, or ScanLinks() dropped it as not pointing into a CHM.
        return QString();
    }

    static inline std::unique_ptr<Report> s_report;
    // Starts at a value that no expectation accepts, so a test that reads it before report() has
    // run fails.
    static inline int s_exitCode = -1;
    static inline QByteArray s_err;
    static inline QStringList s_leftovers;
    static inline QString s_lint;
};

// An aggregate with a base class: in the table below the inner braces fill test::Row with the
// row's name, and the remaining values fill the members in their declared order.
struct LinkFormRow : test::Row
{
    // Has to be unique in kIndexLinks, as findingOf() returns the first finding with this text and
    // would hide a second one.
    const char* linkText;
    const char* finding; // after "GUIDE.CHM/INDEX.HTM "; empty: the link passes or is dropped
};

// Adds the row parameter to LinkForms without adding state, so all rows are judged against the one
// report that LinkForms::report() keeps.
class LinkFormRows : public LinkForms, public ::testing::WithParamInterface<LinkFormRow>
{
public:
    using ::testing::WithParamInterface<LinkFormRow>::GetParam;
};

} // namespace

TEST_P(LinkFormRows, AreJudgedByTheirTarget)
{
    // Has to come before findingOf() is trusted: a report that could not be parsed has few or no
    // findings, and the rows with an empty expectation would then pass for the wrong reason.
    const Report& r = report();
    ASSERT_TRUE(r.parsed);
    const QString expected = QString::fromUtf8(GetParam().finding);
    // The whole finding is compared, so the order of the arguments and their spelling count too.
    // For a row without a finding both sides are empty strings.
    EXPECT_EQ(findingOf(GetParam().linkText),
              expected.isEmpty() ? QString() : "GUIDE.CHM/INDEX.HTM " + expected);
}

// The part before the first colon decides whether a link is judged: "http", "mailto" and "ms-its"
// have no extension "chm", so isChmLink() drops L19 to L21, while "Other.chm::/O_1.htm" is kept.
// TargetFile is the target as the link spells it, undecoded and with a leading slash, but without
// "#" and the anchor; for the bare anchor of L09 it is the name of the file that holds the link.
// TargetProject is upper case when the link names no CHM, because verifyLink() takes it from the
// report's entry, and has the link's own spelling otherwise.
INSTANTIATE_TEST_SUITE_P(
    Links, LinkFormRows,
    ::testing::Values(
        LinkFormRow{{"SameChm"}, "L01", ""}, LinkFormRow{{"LetterCaseIgnored"}, "L02", ""},
        LinkFormRow{{"MissingFile"},
                    "L03",
                    "BrokenLink LinkText=L03|TargetFile=Missing.htm|TargetProject=GUIDE.CHM"},
        LinkFormRow{{"Subfolder"}, "L04", ""}, LinkFormRow{{"BackslashAndCase"}, "L05", ""},
        LinkFormRow{{"PercentDecoded"}, "L06", ""},
        LinkFormRow{{"PercentDecodedMissing"},
                    "L07",
                    "BrokenLink LinkText=L07|TargetFile=No%20Page.htm|TargetProject=GUIDE.CHM"},
        LinkFormRow{{"AnchorInTheSameFile"}, "L08", ""},
        LinkFormRow{{"MissingAnchorInTheSameFile"},
                    "L09",
                    "BrokenLink LinkText=L09|TargetFile=index.htm|TargetProject=GUIDE.CHM"},
        LinkFormRow{{"AnchorAsIdInTheTarget"}, "L10", ""},
        LinkFormRow{{"MissingAnchorInTheTarget"},
                    "L11",
                    "BrokenLink LinkText=L11|TargetFile=T_1.htm|TargetProject=GUIDE.CHM"},
        LinkFormRow{{"AnchorInAMissingFile"},
                    "L12",
                    "BrokenLink LinkText=L12|TargetFile=Missing.htm|TargetProject=GUIDE.CHM"},
        LinkFormRow{{"AnchorInSingleQuotes"}, "L13", ""},
        LinkFormRow{{"AnchorWithBlanksAndCase"}, "L14", ""},
        LinkFormRow{{"OtherChmDecompiledOnDemand"}, "L15", ""},
        LinkFormRow{{"OtherChmCaseAndAnchor"}, "L16", ""},
        LinkFormRow{{"OtherChmMissingFile"},
                    "L17",
                    "BrokenLink LinkText=L17|TargetFile=Nope.htm|TargetProject=Other.chm"},
        LinkFormRow{{"MissingChm"},
                    "L18",
                    "BrokenLink LinkText=L18|TargetFile=T.htm|TargetProject=Missing.chm"},
        LinkFormRow{{"WebAddressDropped"}, "L19", ""},
        LinkFormRow{{"MailAddressDropped"}, "L20", ""},
        LinkFormRow{{"ProtocolFormDropped"}, "L21", ""},
        LinkFormRow{
            {"EmptyHref"}, "L22", "BrokenLink LinkText=L22|TargetFile=|TargetProject=GUIDE.CHM"},
        LinkFormRow{{"OtherChmMissingAnchor"},
                    "L23",
                    "BrokenLink LinkText=L23|TargetFile=O_1.htm|TargetProject=Other.chm"},
        LinkFormRow{{"AnchorInASubfolderFile"}, "L24", ""},
        LinkFormRow{{"FromTheChmsRoot"}, "L25", ""},
        LinkFormRow{{"FromTheChmsRootWithAnchor"}, "L26", ""},
        LinkFormRow{{"FromTheChmsRootMissing"},
                    "L27",
                    "BrokenLink LinkText=L27|TargetFile=/Missing.htm|TargetProject=GUIDE.CHM"},
        LinkFormRow{{"FromTheChmsRootMissingAnchor"},
                    "L28",
                    "BrokenLink LinkText=L28|TargetFile=/sub/Deep.htm|TargetProject=GUIDE.CHM"}),
    test::RowName());

TEST_F(LinkForms, TheRunItselfIsWholeAndCleansUp)
{
    // Called before the statics are read, since it fills them. s_lint and s_leftovers start out
    // empty, which is also what is expected of them below, so without this call those two checks
    // would prove nothing.
    const Report& r = report();
    ASSERT_TRUE(r.parsed);
    EXPECT_EQ(s_lint, "");
    // Exit status 3 means a complete check with findings. The tests below expect 0 for a complete
    // check without findings and 1 for a run that failed or stayed partial.
    EXPECT_EQ(s_exitCode, 3) << s_err.toStdString(); // links are broken
    EXPECT_EQ(r.noOfFiles, "1");
    // Files directly in the folder: four topics' files and chmcmd's _#_README_#_, which has no
    // dot and is counted and skipped.
    EXPECT_EQ(r.projects, QStringList({"GUIDE.CHM Files=4"}));
    // One each for L03, L07, L09, L11, L12, L17, L18, L22, L23, L27 and L28. The total also
    // catches a finding that no row asks for, such as one with a damaged link text or one from
    // another topic.
    EXPECT_EQ(r.findings.size(), 11);
    // The one topic in a subfolder is left out, and said to be.
    EXPECT_EQ(r.comments, QStringList{"Guide.chm: 1 topic file not checked (in subfolders or "
                                      "named .html); ALLTOPICS=TRUE checks every topic"});
    // Other.chm was decompiled on demand; no decompile folder is left behind.
    EXPECT_EQ(s_leftovers, QStringList());
}

namespace {

// Built like LinkFormRow: the inner braces of a table entry name the row, then come the link text
// and the expected finding.
struct TitleRow : test::Row
{
    // The text as ScanLinks() delivers it, with inner markup and outer blanks: "<b>Widget</b>" and
    // "  Size  " are searched for in exactly this form.
    const char* linkText;
    const char* finding; // after "TITLES.CHM/INDEX.HTM "; empty: the title matches
};

// Takes the fixture helpers from LinkForms but not its run: titles() compiles another help set and
// keeps that report in s_titles, so s_report plays no part in these rows.
class TitleRows : public LinkForms, public ::testing::WithParamInterface<TitleRow>
{
public:
    using ::testing::WithParamInterface<TitleRow>::GetParam;

protected:
    // Hides the function of the same name in LinkForms, so that this suite begins by clearing the
    // report it really uses.
    static void SetUpTestSuite() { s_titles.reset(); }
    // Works like LinkForms::report(): one run at the first call, in that test's own folder, with
    // the parsed report kept for the other rows. Here the title check is on, so links that resolve
    // go on to CheckLinkTitle().
    const Report& titles()
    {
        // Each target below pairs a file name with a heading made from the templates in kVorn.
        // "T_5.htm" with "Widget Table" fits "<table> Table" and leaves "Widget"; "R_3.htm" with
        // "Report Sales" fits "Report <report>" and leaves "Sales"; "x.htm" has no such prefix,
        // and its heading is compared whole.
        if (!s_titles) {
            makeChm(
                "Titles.chm",
                {{"index.htm",
                  page("Index",
                       "<a href=\"T_5.htm\">Widget</a> <a href=\"T_5.htm\">WIDGET</a>\r\n"
                       "<a href=\"T_5.htm\">Widgets</a> <a href=\"T_5.htm\"><b>Widget</b></a>\r\n"
                       "<a href=\"T_5_1.htm\">  Size  </a> <a href=\"F_2.htm\">Order</a>\r\n"
                       "<a href=\"R_3.htm\">Sales</a> <a href=\"B_4.htm\">Nightly</a>\r\n"
                       "<a href=\"x.htm\">WidgetCard</a> <a href=\"x.htm\">Widget Card</a>\r\n"
                       "<a href=\"T_6.htm\">Long</a>")},
                 {"T_5.htm", page("Widget Table", "<a name=\"top\"></a>")},
                 {"T_5_1.htm", page("Size Field", "")},
                 {"F_2.htm", "<html><body><h1 class=\"x\">Order Form</h1></body></html>"},
                 {"R_3.htm", page("Report Sales", "")},
                 {"B_4.htm", page("Nightly Batch Job", "")},
                 {"x.htm", page("Widget\r\nCard", "")},
                 {"T_6.htm", page("Table", "")}});
            const auto r = orvex(standardArgs(true) << "CHMFILES=Titles.chm");
            // EXPECT and not ASSERT, because a function that returns a value cannot contain Google
            // Test's fatal assertions. The status is 3 since four of the links are meant to
            // mismatch.
            EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
            EXPECT_EQ(test::XmlLintErrors(path("out/report.xml")), "");
            s_titles = std::make_unique<Report>(readReport(path("out/report.xml")));
        }
        return *s_titles;
    }
    static inline std::unique_ptr<Report> s_titles;
};

} // namespace

TEST_P(TitleRows, CompareTheLinkTextWithTheTargetsHeading)
{
    const Report& r = titles();
    ASSERT_TRUE(r.parsed);
    // A list and not the first hit, so that a link reported twice fails its row.
    QStringList found;
    // In a LinkMismatch finding the text follows TargetFile, so it stands between two bars, and
    // "|LinkText=Widget|" matches neither "Widgets" nor "<b>Widget</b>". The second condition
    // accepts a finding in which the text is the last argument and no bar follows.
    for (const QString& finding : r.findings)
        if (finding.contains("|LinkText=" + QString::fromUtf8(GetParam().linkText) + "|") ||
            finding.endsWith("LinkText=" + QString::fromUtf8(GetParam().linkText)))
            found << finding;
    const QString expected = QString::fromUtf8(GetParam().finding);
    EXPECT_EQ(found,
              expected.isEmpty() ? QStringList() : QStringList{"TITLES.CHM/INDEX.HTM " + expected});
}

// Letter case and outer blanks do not count in the comparison, while inner markup does. A line
// break in the heading is removed without a blank in its place: "Widget", break, "Card" equals
// "WidgetCard" and differs from "Widget Card", though TargetHeading still shows the break. The
// fixed part of "<table> Table" is " Table" with its blank, six characters, so the five characters
// of the heading "Table" cannot lose it and are compared as they are.
INSTANTIATE_TEST_SUITE_P(
    Titles, TitleRows,
    ::testing::Values(
        TitleRow{{"TableTemplateRemoved"}, "Widget", ""},
        TitleRow{{"LetterCaseIgnored"}, "WIDGET", ""},
        TitleRow{{"Mismatch"},
                 "Widgets",
                 "LinkMismatch TargetFile=T_5.htm|LinkText=Widgets|TargetHeading=Widget|"
                 "TargetProject=Titles.chm"},
        TitleRow{{"InnerMarkupNeverMatches"},
                 "<b>Widget</b>",
                 "LinkMismatch TargetFile=T_5.htm|LinkText=<b>Widget</b>|TargetHeading=Widget|"
                 "TargetProject=Titles.chm"},
        TitleRow{{"BlanksAroundIgnored"}, "  Size  ", ""},
        TitleRow{{"HeadingWithAttribute"}, "Order", ""}, TitleRow{{"PrefixTemplate"}, "Sales", ""},
        TitleRow{{"BatchJob"}, "Nightly", ""},
        TitleRow{{"LineBreakRemovedWithoutBlank"}, "WidgetCard", ""},
        TitleRow{{"LineBreakIsNoBlank"},
                 "Widget Card",
                 "LinkMismatch TargetFile=x.htm|LinkText=Widget Card|TargetHeading=Widget\r\nCard|"
                 "TargetProject=Titles.chm"},
        TitleRow{{"HeadingShorterThanTemplateStays"},
                 "Long",
                 "LinkMismatch TargetFile=T_6.htm|LinkText=Long|TargetHeading=Table|"
                 "TargetProject=Titles.chm"}),
    test::RowName());

TEST_F(OrvexBatch, ALowerCaseTopicAndAnAnchoredLinkAreComparedAsTheyAre)
{
    // Both links have the same text and both targets the same heading, so the one expected finding
    // shows that the file name alone makes the difference. The anchor "top" exists in T_5.htm,
    // because a missing anchor would be reported as a broken link before any title is compared.
    makeChm("Titles.chm", {{"index.htm", page("Index", "<a href=\"t_9.htm\">Widget</a>"
                                                       "<a href=\"T_5.htm#top\">Widget</a>")},
                           {"T_5.htm", page("Widget Table", "<a name=\"top\"></a>")},
                           {"t_9.htm", page("Widget Table", "")}});
    // No CHMFILES: the whole folder is selected, which here is the one file.
    const auto r = orvex(standardArgs(true));
    EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
    // t_9.htm is no table topic: its whole heading counts. The anchored link reads T_5.htm.
    EXPECT_EQ(readReport(path("out/report.xml")).findings,
              QStringList({"TITLES.CHM/INDEX.HTM LinkMismatch TargetFile=t_9.htm|LinkText=Widget|"
                           "TargetHeading=Widget Table|TargetProject=Titles.chm"}));
}

TEST_F(OrvexBatch, ACleanHelpSetExitsZeroAndStoresItsSettings)
{
    makeChm("Clean.chm", {{"index.htm", page("Clean", "<a href=\"T_1.htm\">One</a>")},
                          {"T_1.htm", page("One Table", "")}});
    // Lies in the folder during both runs below. The first names Clean.chm and must pass over this
    // file; the second selects the whole folder and must stumble on it.
    test::WriteBytes(path("chm/notes.txt"), "not a CHM file, selected all the same");
    const auto r = orvex(standardArgs(true) << "CHMFILES=Clean.chm");
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // No error is described, while the summary lines, which lines() leaves out, are still written
    // and are checked next.
    EXPECT_EQ(lines(r.err), QStringList());
    EXPECT_EQ(test::AddedErrorLines(r.err),
              (QStringList{"orvex: checked 1 CHM file, 2 topics: no findings",
                           "orvex: report: " + path("out/report.xml"),
                           "orvex: exit status 0: no findings"}));
    // Compared line by line and not through readReport(), because indentation, line ends and the
    // order of elements are part of what is tested here.
    const QStringList report = test::SplitCrLf(test::ReadUtf16File(path("out/report.xml")));
    // Seven lines at the top and the nine compared as the tail make 16. Fatal, because the
    // indexing below would run past the end of a shorter list.
    ASSERT_GE(report.size(), 16);
    // Time, duration and date change from run to run, so only their form is matched.
    EXPECT_TRUE(
        QRegularExpression("^   <Time>\\d\\d:\\d\\d:\\d\\d</Time>$").match(report[3]).hasMatch());
    EXPECT_EQ(report[4], "   <NoOfFiles>1</NoOfFiles>");
    // Zero hours and minutes are required, so the run has to take less than a minute.
    EXPECT_TRUE(
        QRegularExpression("^   <Duration>00:00:\\d\\d</Duration>$").match(report[5]).hasMatch());
    // An English-style date with the month spelled out, a day of two digits and a year of four, as
    // in "January 05, 2000".
    EXPECT_TRUE(QRegularExpression("^   <Date>[A-Z][a-z]+ \\d\\d, \\d{4}</Date>$")
                    .match(report[6])
                    .hasMatch())
        << report[6].toStdString();
    // Name is the upper-case form and Spelled the file's own spelling. Files is 3 for two topics,
    // as chmcmd adds a file without an extension that is counted too. The Files element is empty
    // because a file is listed there for its findings and there are none.
    EXPECT_EQ(report.mid(7),
              QStringList({"   <Report>", "   </Report>", "   <Projects>",
                           "      <Project Name=\"CLEAN.CHM\" Spelled=\"Clean.chm\" Files=\"3\">",
                           "         <Files>", "         </Files>", "      </Project>",
                           "   </Projects>", "</Orvex>"}));
    // The settings are read back from the sealed environment's configuration folder, so a user's
    // own settings are neither read nor changed.
    EXPECT_EQ(setting("CHMDirPath"), path("chm"));
    EXPECT_EQ(setting("ReportFilePath"), path("out/report.xml"));
    // A title check that is on is stored as -1 and one that is off as 0; the second run below
    // turns this value over.
    EXPECT_EQ(setting("CheckTitles"), "-1");
    EXPECT_EQ(setting("VORNFilePath"), path("ObjectNames.ini"));

    // Without CHMFILES every file of the folder is selected, notes.txt too: skelder-hh cannot
    // read it, so the check is partial and says so.
    const auto all = orvex(standardArgs() << "NAMECHECK=false");
    EXPECT_EQ(all.exitCode, 1);
    const Report whole = readReport(path("out/report.xml"));
    // The unreadable file still counts as selected, and it gets a project of its own below, with
    // no files in it.
    EXPECT_EQ(whole.noOfFiles, "2");
    EXPECT_EQ(whole.comments, QStringList({"Decompile failed for notes.txt : skelder-hh: " +
                                           path("chm/notes.txt") + ": not a CHM file"}));
    EXPECT_EQ(whole.projects, QStringList({"CLEAN.CHM Files=3", "NOTES.TXT Files=0"}));
    // The run before stored -1, so this also shows that a later run overwrites the stored setting.
    EXPECT_EQ(setting("CheckTitles"), "0");
    EXPECT_EQ(leftovers(), QStringList({"notes.txt"}));
}

TEST_F(OrvexBatch, AStaleDecompileFolderIsReplacedAndAPartialDecompileSaysSo)
{
    // A set without findings, so that any finding in the first run has to come from the leftover
    // folder made next.
    makeChm("Guide.chm", {{"index.htm", page("Guide", "<a href=\"T_1.htm\">One</a>")},
                          {"T_1.htm", page("One", "")}});
    // A folder an earlier run left, with a topic of its own that must not be analysed.
    test::WriteBytes(path("chm/TEMPGuide.chm/stale.htm"), page("x", "<a href=\"Gone.htm\">g</a>"));
    // Links in it to a folder and a file outside: removed as links, never followed.
    test::WriteBytes(path("outside/keep.htm"), "keep");
    // The links take names inside the folder that is about to be removed. Removing them must
    // unlink them; going through them would delete the files in "outside".
    ASSERT_TRUE(QFile::link(path("outside"), path("chm/TEMPGuide.chm/sub")));
    ASSERT_TRUE(QFile::link(path("outside/keep.htm"), path("chm/TEMPGuide.chm/keep.htm")));
    // Enough files, above and in a folder, that several threads share their removal.
    for (int i = 0; i < 2100; ++i) {
        // Puts 2100 files at the top and, for every even number, one two folders down, 1050 in
        // all.
        test::WriteBytes(path(QString("chm/TEMPGuide.chm/old_%1.txt").arg(i)), "x");
        if (i % 2 == 0)
            test::WriteBytes(path(QString("chm/TEMPGuide.chm/deep/er/old_%1.txt").arg(i)), "x");
    }
    auto r = orvex(standardArgs());
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // stale.htm links to Gone.htm, which does not exist. Had the old folder been used as it was,
    // that link would be reported here.
    EXPECT_TRUE(readReport(path("out/report.xml")).findings.isEmpty());
    EXPECT_EQ(leftovers(), QStringList());
    // The file behind both links is still there with its contents, so neither the linked folder
    // nor the linked file was followed.
    EXPECT_EQ(test::ReadBytes(path("outside/keep.htm")), "keep");

    // One entry's name bytes damaged: skelder-hh skips it, writes the rest and says why.
    QByteArray bytes = test::ReadBytes(path("chm/Guide.chm"));
    // The slash in front picks the name in the CHM's directory: the link in index.htm is written
    // without one, as "T_1.htm".
    const qsizetype at = bytes.indexOf("/T_1.htm");
    // Fatal, as replacing at position -1 would not damage the entry and the rest of the test would
    // judge an intact file.
    ASSERT_GE(at, 0);
    // Eight bytes take the place of eight, so the lengths and offsets stored in the CHM stay right
    // and just this name becomes one that leads out of the folder.
    bytes.replace(at, 8, "/../1.ht");
    test::WriteBytes(path("chm/Guide.chm"), bytes);
    r = orvex(standardArgs());
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    const Report report = readReport(path("out/report.xml"));
    ASSERT_EQ(report.comments.size(), 1);
    EXPECT_TRUE(report.comments[0].startsWith("Decompile incomplete for Guide.chm : skelder-hh: "))
        << report.comments[0].toStdString();
    // T_1.htm was not written, so the link to it is broken in this run although it was found in
    // the run before.
    EXPECT_EQ(report.findings, QStringList({"GUIDE.CHM/INDEX.HTM BrokenLink LinkText=One|"
                                            "TargetFile=T_1.htm|TargetProject=GUIDE.CHM"}));
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(OrvexBatch, AFileThatCannotBeScannedEndsItsFolderAndTheNextChmIsStillAnalysed)
{
    // No "</a" follows the first link up to the end of the file, so ScanLinks() runs out of bytes
    // while it looks for the end of the link's text and throws. b.htm holds a broken link that
    // would show up if the folder were still analysed after that.
    makeChm("A.chm", {{"a.htm", page("A", "<a href=\"x.htm\">never closed")},
                      {"b.htm", page("B", "<a href=\"Missing.htm\">m</a>")}});
    makeChm("B.chm", {{"c.htm", page("C", "<a href=\"Missing.htm\">m</a>")}});
    test::WriteBytes(path("chm/Bad.chm"), QByteArray(5000, 'x'));
    const auto r = orvex(standardArgs() << "CHMFILES=A.chm;Bad.chm;B.chm");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(lines(r.err),
              QStringList({"orvex: An error occurred while analyzing file \"" +
                               path("chm/TEMPA.chm/a.htm") +
                               "\" : Subscript out of range: the file ends inside a tag or a link",
                           "orvex: An error occurred while analyzing folder"}));
    const Report report = readReport(path("out/report.xml"));
    EXPECT_EQ(report.comments,
              QStringList({"Decompile failed for Bad.chm : skelder-hh: " + path("chm/Bad.chm") +
                               ": not a CHM file",
                           "An error occurred during analysis of folder A: Subscript out of range: "
                           "the file ends inside a tag or a link"}));
    // b.htm comes after a.htm and is not scanned; B.chm is.
    EXPECT_EQ(report.findings, QStringList({"B.CHM/C.HTM BrokenLink LinkText=m|"
                                            "TargetFile=Missing.htm|TargetProject=B.CHM"}));
    EXPECT_EQ(test::XmlLintErrors(path("out/report.xml")), "");
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(OrvexBatch, AMissingVornFileOrReportFolderCancelsTheRun)
{
    // Has a broken link, so a run that went on in spite of the missing file would show it.
    makeChm("Guide.chm", {{"index.htm", page("Guide", "<a href=\"Missing.htm\">m</a>")}});
    auto r = orvex({"CHMDIR=" + path("chm"), "REPORTFILE=" + path("out/report.xml"),
                    "VORNFILE=" + path("nowhere.ini")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(lines(r.err), QStringList({"orvex: Unable to open VORN ini file"}));
    // The report file is written even though the run was cancelled, and it has to be well formed,
    // with zero files and no projects.
    const Report report = readReport(path("out/report.xml"));
    EXPECT_EQ(report.noOfFiles, "0");
    EXPECT_TRUE(report.projects.isEmpty());
    EXPECT_EQ(test::XmlLintErrors(path("out/report.xml")), "");

    r = orvex({"CHMDIR=" + path("chm"), "REPORTFILE=" + path("none/report.xml"),
               "VORNFILE=" + path("ObjectNames.ini")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(lines(r.err), QStringList({"orvex: Unable to open Report file"}));
    // The missing report folder is not created on the way.
    EXPECT_FALSE(QFileInfo::exists(path("none")));
    EXPECT_EQ(leftovers(), QStringList());
}

namespace {

/** A CHM folder that cannot be written (an installed help set), checked whole in batch mode. */
struct ReadOnlyFolderRow : test::Row
{
    // Adds ALLTOPICS=TRUE to the command line, so that both kinds of check are tried on a folder
    // that cannot be written.
    bool wholeSet;
    bool temporaryFolderWritable;
};

class OrvexReadOnlyChmFolder : public OrvexBatch,
                               public ::testing::WithParamInterface<ReadOnlyFolderRow>
{
protected:
    // Sets the owner's rights as a whole: reading and entering stay allowed in both cases, so the
    // folder can still be listed and its CHM files opened, and just the creation and removal of
    // entries is switched.
    static void setWritable(const QString& folder, bool writable)
    {
        ASSERT_TRUE(QFile::setPermissions(
            folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                        (writable ? QFileDevice::WriteOwner : QFileDevice::Permissions())));
    }
};

} // namespace

TEST_P(OrvexReadOnlyChmFolder, IsDecompiledInAPrivateFolderOrSaysWhyNot)
{
    const ReadOnlyFolderRow& row = GetParam();
    makeChm("Guide.chm",
            {{"index.htm", page("Guide", "<a href=\"T_1.htm\">One</a> <a href=\"Gone.htm\">g</a> "
                                         "<a href=\"Ref.chm::/R_1.htm\">Ref</a> "
                                         "<a href=\"Ref.chm::/Nope.htm\">Nope</a>")},
             {"T_1.htm", page("One", "")}});
    makeChm("Ref.chm", {{"R_1.htm", page("Ref", "")}});
    QStringList args = standardArgs();
    if (row.wholeSet)
        args << "ALLTOPICS=TRUE";
    args << "CHMFILES=Guide.chm";
    // As a folder that can be written is checked.
    const auto writable = orvex(args);
    // Read before the second run, which writes its report to the same path.
    const Report expected = readReport(path("out/report.xml"));
    ASSERT_EQ(writable.exitCode, 3) << writable.err.toStdString();
    // Guards the comparison further down: two reports without findings would be equal as well.
    ASSERT_EQ(expected.findings.size(), 2);

    setWritable(path("chm"), false);
    if (!row.temporaryFolderWritable)
        setWritable(path("tmp"), false);
    // The program and its arguments come back as one list, so the first entry is what is run and
    // the rest are its arguments.
    const QStringList command = test::WithoutPermissionOverride(ORVEX_BIN, args);
    const auto r = test::Run(command.first(), command.mid(1), m_env);
    // Both folders are made writable again before anything is checked. A fatal assertion leaves
    // the test at once, and the temporary directory could not be removed with a folder in it that
    // cannot be written.
    setWritable(path("chm"), true);
    setWritable(path("tmp"), true);
    const Report report = readReport(path("out/report.xml"));
    EXPECT_TRUE(report.parsed);
    // The program's folder under the temporary folder carries the effective user id, so the
    // expected path is built from the id this test runs under.
    const QString privateFolder = path("tmp/orvex-") + QString::number(geteuid());
    if (row.temporaryFolderWritable) {
        EXPECT_EQ(r.exitCode, writable.exitCode) << r.err.toStdString();
        EXPECT_EQ(report.findings, expected.findings);
        // Said once; the folder is named by the CHM folder's device and number.
        const QStringList said = report.comments.filter("cannot be written");
        ASSERT_EQ(said.size(), 1) << report.comments.join('\n').toStdString();
        // The paths are escaped, since a dot or another special character in them would otherwise
        // act as a pattern. The two numbers differ from system to system, so any digits are
        // accepted.
        EXPECT_TRUE(
            QRegularExpression("^The CHM folder " + QRegularExpression::escape(path("chm")) +
                               " cannot be written: its decompile folders are in " +
                               QRegularExpression::escape(privateFolder) + "/chm-\\d+-\\d+$")
                .match(said[0])
                .hasMatch())
            << said[0].toStdString();
        // The notice is the one comment more than in the run before, so nothing else was remarked
        // on.
        EXPECT_EQ(report.comments.size(), expected.comments.size() + 1);
        // Nothing is left behind, in the private folder nor beside the CHM files.
        EXPECT_TRUE(QFileInfo(privateFolder).isDir());
        EXPECT_EQ(
            QDir(privateFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList());
    } else {
        EXPECT_EQ(r.exitCode, 1);
        // Both messages carry the reasons.
        const QString why = "Path/File access error: cannot create the folder " +
                            path("chm/TEMPGuide.chm") +
                            ": the CHM folder cannot be written, and no folder for its decompile "
                            "folders could be made: " +
                            privateFolder + " cannot be made: Permission denied";
        // The same reason ends both messages. It gives the folder that was wanted first and then
        // why the replacement failed, so a user sees both places that refused.
        EXPECT_EQ(
            lines(r.err),
            QStringList({"orvex: An error occurred while decompiling files for analysis : " + why,
                         "orvex: Could not complete analysis : " + why}));
        // The report folder is not one of the two that were locked, so the report is still written
        // and carries the reason.
        EXPECT_EQ(report.comments, QStringList({"Could not complete analysis : " + why}));
        EXPECT_FALSE(QFileInfo::exists(privateFolder));
    }
    EXPECT_EQ(leftovers(), QStringList());
}

// With the temporary folder closed just the described check is run; the whole-set check appears
// with a usable temporary folder.
INSTANTIATE_TEST_SUITE_P(Folders, OrvexReadOnlyChmFolder,
                         ::testing::Values(ReadOnlyFolderRow{{"DescribedCheck"}, false, true},
                                           ReadOnlyFolderRow{{"WholeSetCheck"}, true, true},
                                           ReadOnlyFolderRow{
                                               {"TemporaryFolderNotWritableEither"}, false, false}),
                         test::RowName());

TEST_F(OrvexBatch, AChmThatCannotBeReadIsNamedWithTheReason)
{
    makeChm("Guide.chm", {{"index.htm", page("Guide", "")}});
    // Takes away the right to read and leaves the one to write, so opening the file fails while
    // its entry in the folder is still found and selected.
    ASSERT_TRUE(QFile::setPermissions(path("chm/Guide.chm"), QFileDevice::WriteOwner));
    const QStringList command = test::WithoutPermissionOverride(ORVEX_BIN, standardArgs());
    const auto r = test::Run(command.first(), command.mid(1), m_env);
    // Given back before the checks, in the same way as the folder rights above.
    QFile::setPermissions(path("chm/Guide.chm"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(readReport(path("out/report.xml")).comments,
              QStringList({"Decompile failed for Guide.chm : skelder-hh: cannot open " +
                           path("chm/Guide.chm") + ": Permission denied"}));
    EXPECT_EQ(leftovers(), QStringList());
}

namespace {

/**
 * A CHM whose directory holds its contents file twice, as chmcmd's HTML scan writes it when a
 * topic links to the contents file; with the copies' bytes made to differ by renaming another
 * entry in the directory. Checked by either check.
 */
struct DuplicateEntryRow : test::Row
{
    // Adds ALLTOPICS=TRUE, as in ReadOnlyFolderRow.
    bool wholeSet;
    // False leaves the two entries as chmcmd wrote them, with the same contents; true adds a third
    // entry of that name with other contents.
    bool differentContents;
};

class OrvexDuplicateEntry : public OrvexBatch,
                            public ::testing::WithParamInterface<DuplicateEntryRow>
{
};

} // namespace

TEST_P(OrvexDuplicateEntry, IsNoFailureOfTheCheck)
{
    const QByteArray toc =
        "<HTML><BODY><UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"One\">"
        "<param name=\"Local\" value=\"T_1.htm\"></OBJECT></UL></BODY></HTML>\n";
    test::ChmOptions options;
    // Naming the contents file here gives it one entry in the CHM's directory. The link to Toc.hhc
    // in index.htm makes chmcmd add it a second time.
    options.contents = "Toc.hhc";
    makeChm("Guide.chm",
            {{"index.htm", page("Guide", "<a href=\"Toc.hhc\">Contents</a> "
                                         "<a href=\"T_1.htm\">One</a>")},
             {"T_1.htm", page("One", "<a href=\"Gone.htm\">g</a>")},
             {"Toc.hhc", toc},
             {"Toe.hhc", "<HTML><BODY>other contents of its length ........</BODY></HTML>\n"}},
            options);
    QByteArray bytes = test::ReadBytes(path("chm/Guide.chm"));
    // In a CHM directory an entry's name follows its length, and "/Toc.hhc" has 8 characters,
    // hence the byte in front. It ties the match to directory entries, so the name in a link or in
    // the file list is not counted. The escape ends at the slash, which is no hexadecimal digit.
    const QByteArray entry("\x08/Toc.hhc");
    // Fatal, as the test rests on the double entry: with a single one it would pass without having
    // tried anything.
    ASSERT_EQ(bytes.count(entry), 2); // the option's entry and the scan's
    // "/Toe.hhc" is as long as "/Toc.hhc", so its entry can be renamed in place without moving a
    // byte. The directory then has three entries of the same name, and the third still points at
    // the other contents, which is why the warning below speaks of 3 times.
    if (GetParam().differentContents) {
        ASSERT_EQ(bytes.count("\x08/Toe.hhc"), 1);
        bytes.replace("\x08/Toe.hhc", entry);
        test::WriteBytes(path("chm/Guide.chm"), bytes);
    }
    QStringList args = standardArgs();
    if (GetParam().wholeSet)
        args << "ALLTOPICS=TRUE";
    const auto r = orvex(args);
    // The broken link is found, and the check is whole.
    EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("incomplete")) << r.err.toStdString();
    const Report report = readReport(path("out/report.xml"));
    QStringList decompileRemarks;
    for (const QString& comment : report.comments)
        if (comment.startsWith("Decompile"))
            decompileRemarks << comment;
    // Copies with the same contents pass without a word, as it makes no difference which one is
    // written. Copies that differ give a warning and not a failure, and it says which one was
    // taken.
    EXPECT_EQ(decompileRemarks,
              GetParam().differentContents
                  ? QStringList{"Decompile warning for Guide.chm : skelder-hh: \"/Toc.hhc\" is "
                                "stored 3 times with different contents: the first is written"}
                  : QStringList());
    // Filtered by target, since this test is about T_1.htm being checked as usual and not about
    // what else each kind of check may find.
    EXPECT_EQ(report.findings.filter("Gone.htm").size(), 1)
        << report.findings.join('\n').toStdString();
    EXPECT_EQ(leftovers(), QStringList());
}

// Both kinds of check with equal and with differing copies, the four combinations of the two
// flags.
INSTANTIATE_TEST_SUITE_P(
    Checks, OrvexDuplicateEntry,
    ::testing::Values(DuplicateEntryRow{{"DescribedCheck"}, false, false},
                      DuplicateEntryRow{{"WholeSetCheck"}, true, false},
                      DuplicateEntryRow{{"DescribedCheckCopiesDiffer"}, false, true},
                      DuplicateEntryRow{{"WholeSetCheckCopiesDiffer"}, true, true}),
    test::RowName());

namespace {

/** A command line that must be refused; "@" stands for the test's folder with "/" after it. */
struct BadRow : test::Row
{
    // Passed in this order after expand(), and nothing is added to them: the missing parameters
    // are what several rows are about.
    std::vector<const char*> args;
    // The complete list in the order of output, so a message too many fails the row as well.
    std::vector<const char*> messages; // after "orvex: "
    // Whether out/r.xml exists afterwards. A refused command line must not have created the report
    // file.
    bool runs;
};

class OrvexBadParameters : public OrvexBatch, public ::testing::WithParamInterface<BadRow>
{
protected:
    // Replaces each "@" in the text, so a row can name several paths, as "@out/r.xml and
    // @chm/../out/r.xml" does. A literal "@" cannot be used in a row.
    QString expand(const char* text) const
    {
        return QString::fromUtf8(text).replace('@', m_dir.path() + '/');
    }
};

// The closing line of a refused command line, shared with the table of special files further down.
// The unmatched quote is the exception and spells out its own line.
const char* const kSummary = "Orvex failed to complete analysis";

} // namespace

TEST_P(OrvexBadParameters, GiveTheirMessagesAndExitStatus)
{
    // Needed by the row IniFileInsideIniFile. The file it names does not exist, and the expected
    // message shows that the nesting is refused before that matters.
    test::WriteBytes(path("inner.ini"), "INIFILE=" + path("x.ini").toUtf8() + "\r\n");
    // Needed by the last row, which selects it through CHMFILES; it is made for all rows, as they
    // share this body.
    test::WriteBytes(path("chm/none.chm.txt"), "x"); // a file that is no CHM
    QStringList args;
    for (const char* arg : GetParam().args)
        args << expand(arg);
    QStringList expected;
    for (const char* message : GetParam().messages)
        expected << "orvex: " + expand(message);
    const auto r = orvex(args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(r.crashed);
    // lines() leaves out the summary and detail lines, so the rows list the described messages
    // alone.
    EXPECT_EQ(lines(r.err), expected);
    EXPECT_EQ(QFileInfo::exists(path("out/r.xml")), GetParam().runs);
}

// Most rows stop at the first fault and add the summary line. A CHM folder that does not exist
// gives the summary alone. The two rows on equal output files show that paths are compared by the
// file they lead to, so "@chm/../out/r.xml" is the same as "@out/r.xml", while the message repeats
// them as they were typed; it names the SARIF file before the JUnit file whatever the order on the
// command line.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, OrvexBadParameters,
    ::testing::Values(
        BadRow{{"UnknownParameter"},
               {"CHMDIR=@chm", "HelpDir=x"},
               {"\"HelpDir\" is not a valid parameter", kSummary},
               false},
        BadRow{{"NamesAreComparedExactly"},
               {"chmdir=@chm"},
               {"\"chmdir\" is not a valid parameter", kSummary},
               false},
        BadRow{{"TwoFolders"}, {"CHMDIR=a;b"}, {"CHMDIR takes only one value", kSummary}, false},
        BadRow{{"ReportWithoutValue"},
               {"REPORTFILE="},
               {"REPORTFILE takes only one value", kSummary},
               false},
        BadRow{{"VornWithTwoValues"},
               {"VORNFILE=a;b"},
               {"VORNFILE takes only one value", kSummary},
               false},
        BadRow{{"SarifWithTwoValues"},
               {"SARIFFILE=a;b"},
               {"SARIFFILE takes only one value", kSummary},
               false},
        BadRow{{"JUnitWithoutValue"},
               {"JUNITFILE="},
               {"JUNITFILE takes only one value", kSummary},
               false},
        BadRow{{"SarifIsTheReportSpelledOtherwise"},
               {"CHMDIR=@chm", "REPORTFILE=@out/r.xml", "VORNFILE=@ObjectNames.ini",
                "SARIFFILE=@chm/../out/r.xml"},
               {"The report file and the SARIF file are the same file: @out/r.xml and "
                "@chm/../out/r.xml",
                kSummary},
               false},
        BadRow{
            {"JUnitIsTheSarifFile"},
            {"CHMDIR=@chm", "REPORTFILE=@out/r.xml", "VORNFILE=@ObjectNames.ini",
             "JUNITFILE=@out/ci", "SARIFFILE=@out/ci"},
            {"The SARIF file and the JUnit file are the same file: @out/ci and @out/ci", kSummary},
            false},
        BadRow{{"NameCheckNotABoolean"},
               {"NAMECHECK=yes"},
               {"\"yes\" is not valid for NAMECHECK. Enter \"TRUE\" or \"FALSE\"", kSummary},
               false},
        BadRow{{"MissingReport"}, {"CHMDIR=@chm"}, {"No report path specified", kSummary}, false},
        BadRow{{"MissingVornAlsoWithoutTitleCheck"},
               {"CHMDIR=@chm", "REPORTFILE=@out/r.xml", "NAMECHECK=FALSE"},
               {"No VORN file specified", kSummary},
               false},
        BadRow{{"MissingFolderParameter"},
               {"REPORTFILE=@out/r.xml", "VORNFILE=@ObjectNames.ini"},
               {"No CHM directory specified", kSummary},
               false},
        BadRow{{"FolderDoesNotExist"},
               {"CHMDIR=@nowhere", "REPORTFILE=@out/r.xml", "VORNFILE=@ObjectNames.ini"},
               {kSummary},
               false},
        BadRow{{"ChmFilesNamesAMissingFile"},
               {"CHMDIR=@chm", "REPORTFILE=@out/r.xml", "VORNFILE=@ObjectNames.ini",
                "CHMFILES=Missing.chm"},
               {"\"@chm/Missing.chm\" does not exist", kSummary},
               false},
        BadRow{{"IniFileInsideIniFile"},
               {"INIFILE=@inner.ini"},
               {"INIFILE parameter not valid in inifile", kSummary},
               false},
        BadRow{{"MissingIniFile"},
               {"INIFILE=@none.ini"},
               {"Unable to parse inifile", kSummary},
               false},
        BadRow{{"UnmatchedQuote"},
               {"A=\"x"},
               {"ApplicationError: Orvex failed to complete analysis"},
               false},
        // Reported, and the run goes on (with nothing selected, a clean run but for the
        // message, which makes it no success either).
        BadRow{{"NameCheckWithTwoValuesGoesOn"},
               {"CHMDIR=@chm", "REPORTFILE=@out/r.xml", "VORNFILE=@ObjectNames.ini",
                "NAMECHECK=TRUE;FALSE", "CHMFILES=none.chm.txt"},
               {"NAMECHECK takes only one value"},
               true}),
    test::RowName());

TEST_F(OrvexBatch, ParametersFromAnIniFileAndTheFolderByItsFullPath)
{
    makeChm("Guide.chm", {{"index.htm", page("Guide", "<a href=\"Missing.htm\">m</a>")}});
    // Each line tries another form: blanks around the parameter, a relative folder with a slash at
    // its end, a plain line, and a parameter quoted as a whole. The parameters must come out as if
    // they had been given on the command line.
    test::WriteBytes(path("run.ini"), ("  CHMDIR=chm/  \r\nREPORTFILE=" + path("out/ini.xml") +
                                       "\r\n\"VORNFILE=" + path("ObjectNames.ini") + "\"\r\n")
                                          .toUtf8());
    // "Ignored=1" would be refused as an unknown parameter by itself, but next to INIFILE it is
    // not looked at. The last argument is the working folder, against which the relative "chm/"
    // has to be resolved.
    const auto r = test::Run(ORVEX_BIN, {"INIFILE=" + path("run.ini"), "Ignored=1"}, m_env, 120000,
                             QByteArray(), m_dir.path());
    EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
    EXPECT_EQ(readReport(path("out/ini.xml")).findings.size(), 1);
    // Stored as a full path and without the slash at the end, so the setting does not depend on
    // the folder the program was started in.
    EXPECT_EQ(setting("CHMDirPath"), path("chm"));
    // The ini file has no NAMECHECK line, so this is the value used when the parameter is missing.
    EXPECT_EQ(setting("CheckTitles"), "0");
}

TEST_F(OrvexBatch, HelpVersionAndNoDisplay)
{
    auto r = orvex({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains("CHMDIR=folder"));
    r = orvex({"--version"});
    EXPECT_TRUE(r.out.startsWith("orvex "));
    // Without parameters the program would open its window. The sealed environment has no display,
    // so it has to end with a message that points to batch mode and to the help.
    r = orvex({});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("batch mode") && r.err.contains("--help")) << r.err.toStdString();
}

TEST_F(OrvexBatch, TheExamplesGiveWhatTheirReadmeLists)
{
    for (const char* chm : {"Sales.chm", "Stock.chm"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(SKELDER_BUILD_DIR "/examples/chm/") + chm,
                                path(QString("chm/") + chm)));
    const auto r = orvex({"CHMDIR=" + path("chm"), "REPORTFILE=" + path("out/report.xml"),
                          "VORNFILE=" SKELDER_SOURCE_DIR "/examples/chm/vorn/ObjectNames.ini",
                          "NAMECHECK=TRUE"});
    // The examples contain faults on purpose, so 3 is the right result.
    EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
    EXPECT_EQ(test::XmlLintErrors(path("out/report.xml")), "");
    const Report report = readReport(path("out/report.xml"));

    // The finding tables of EXPECTED.md: "| File | `href`, "text" | Type: TargetFile `x`, ..."
    const QString expected =
        QString::fromUtf8(test::ReadBytes(SKELDER_SOURCE_DIR "/examples/chm/EXPECTED.md"));
    QStringList listed;
    QString project;
    // Captures the file, the link's text, the kind of finding and the list of its arguments. The
    // href between backquotes is matched but not kept, as the report does not contain it. Headings
    // and rows of other tables do not match and are skipped.
    static const QRegularExpression row(
        "^\\| (\\S+) \\| `[^`]*`, \"([^\"]*)\" \\| (BrokenLink|LinkMismatch): (.*) \\|$");
    for (const QString& line : expected.split('\n')) {
        // The rows do not name their CHM, so the last heading seen decides: "## Sales.chm" makes
        // the project of the rows below it "SALES.CHM".
        if (line.startsWith("## ") && line.endsWith(".chm"))
            project = line.mid(3).toUpper();
        const auto m = row.match(line);
        if (!m.hasMatch())
            continue;
        // Turned into the form that readReport() builds, so both sides can be compared as plain
        // strings.
        QString args = m.captured(4);
        // Has to go before the arguments are picked out, since a word followed by a quoted text in
        // the explanation would be taken for one more argument.
        args.remove(QRegularExpression(" \\(.*\\)$")); // the explanation
        QString finding = project + "/" + m.captured(1).toUpper() + " " + m.captured(3);
        // BrokenLink: LinkText first; LinkMismatch: TargetFile, LinkText, TargetHeading, Project.
        QStringList parts;
        // Takes a name and its value in backquotes or double quotes: TargetFile `x.htm` becomes
        // "TargetFile=x.htm".
        static const QRegularExpression arg("(\\w+) [`\"]([^`\"]*)[`\"]");
        auto it = arg.globalMatch(args);
        while (it.hasNext()) {
            const auto a = it.next();
            parts << a.captured(1) + "=" + a.captured(2);
        }
        // For a broken link the text is taken from the table's second column and put first, where
        // recordBrokenLink() writes it. A LinkMismatch row lists its LinkText among the arguments
        // already.
        if (m.captured(3) == "BrokenLink")
            parts.prepend("LinkText=" + m.captured(2));
        listed << finding + " " + parts.join('|');
    }
    // If the table's layout changed so that no row matched, both lists could only be told apart by
    // this count; it also ties the test to the number of faults in the examples.
    ASSERT_EQ(listed.size(), 11);
    QStringList found = report.findings;
    // The loop runs over references, because the entries themselves are shortened to what the
    // table lists.
    for (QString& f : found) // the same-page mismatch lists no project in the table
        if (f.contains("LinkText=fields|"))
            f.remove(QRegularExpression("\\|TargetProject=.*$"));
    // The table and the report need not have the same order, so both are sorted; a finding listed
    // or reported twice still counts twice.
    listed.sort();
    found.sort();
    EXPECT_EQ(found, listed);
}

namespace {

/** A VORN or ini file that is no regular file; "@" stands for the test's folder with "/". */
struct SpecialFileRow : test::Row
{
    // Decides the whole command line: an ini file is passed alone, while a VORN file comes with
    // the CHM folder and the report path that a run needs.
    const char* parameter; // "VORNFILE" or "INIFILE"
    const char* file;
    std::vector<const char*> messages; // after "orvex: "
    // A VORN file is opened when the run has begun, so a report is left behind. An ini file is
    // refused while the parameters are still being read, before a report path is known.
    bool runs;                         // the run starts, cancels and writes its report
};

class OrvexSpecialFile : public OrvexBatch, public ::testing::WithParamInterface<SpecialFileRow>
{
};

} // namespace

TEST_P(OrvexSpecialFile, IsRefusedWithoutWaiting)
{
    // Opening a pipe for reading normally blocks until somebody opens it for writing, and nobody
    // does here. So the program has to see what kind of file it is before it waits on it.
    ASSERT_EQ(test::Run("mkfifo", {path("pipe.ini")}).exitCode, 0);
    // A symbolic link to the pipe: the check has to judge the file at the end of the link and not
    // the link.
    ASSERT_TRUE(QFile::link(path("pipe.ini"), path("link.ini")));
    makeChm("Guide.chm", {{"index.htm", page("Guide", "<a href=\"Missing.htm\">m</a>")}});
    // "/dev/null" contains no "@" and is passed on as it is.
    const QString file = QString::fromUtf8(GetParam().file).replace('@', m_dir.path() + '/');
    const QString parameter = QString::fromLatin1(GetParam().parameter);
    const QStringList args =
        parameter == "INIFILE"
            ? QStringList{"INIFILE=" + file}
            : QStringList{"CHMDIR=" + path("chm"), "REPORTFILE=" + path("out/report.xml"),
                          "VORNFILE=" + file};
    // A run that waits on the pipe is ended after some seconds, and fails.
    const auto r = test::Run(ORVEX_BIN, args, m_env, 20000);
    // Running out of time would mean that the program waited on the pipe; this is checked apart
    // from the exit status so that the cause is plain.
    EXPECT_FALSE(r.timedOut);
    EXPECT_FALSE(r.crashed);
    EXPECT_EQ(r.exitCode, 1);
    QStringList expected;
    for (const char* message : GetParam().messages)
        expected << QStringLiteral("orvex: ") + message;
    // The messages are the same as for a file that is missing, so a special file gets no wording
    // of its own.
    EXPECT_EQ(lines(r.err), expected);
    EXPECT_EQ(QFileInfo::exists(path("out/report.xml")), GetParam().runs);
    if (GetParam().runs) {
        // The report exists but counts no CHM file: the run was cancelled before Guide.chm, whose
        // broken link would otherwise be listed.
        EXPECT_EQ(readReport(path("out/report.xml")).noOfFiles, "0");
        EXPECT_EQ(test::XmlLintErrors(path("out/report.xml")), "");
    }
    EXPECT_EQ(leftovers(), QStringList());
}

// /dev/null can be opened and reads as empty without any wait, so its rows show that it is refused
// for its kind and not because reading it would hang. The link is tried with VORNFILE alone.
INSTANTIATE_TEST_SUITE_P(Files, OrvexSpecialFile,
                         ::testing::Values(SpecialFileRow{{"VornFileIsANamedPipe"},
                                                          "VORNFILE",
                                                          "@pipe.ini",
                                                          {"Unable to open VORN ini file"},
                                                          true},
                                           SpecialFileRow{{"VornFileLinksToANamedPipe"},
                                                          "VORNFILE",
                                                          "@link.ini",
                                                          {"Unable to open VORN ini file"},
                                                          true},
                                           SpecialFileRow{{"VornFileIsADevice"},
                                                          "VORNFILE",
                                                          "/dev/null",
                                                          {"Unable to open VORN ini file"},
                                                          true},
                                           SpecialFileRow{{"IniFileIsANamedPipe"},
                                                          "INIFILE",
                                                          "@pipe.ini",
                                                          {"Unable to parse inifile", kSummary},
                                                          false},
                                           SpecialFileRow{{"IniFileIsADevice"},
                                                          "INIFILE",
                                                          "/dev/null",
                                                          {"Unable to parse inifile", kSummary},
                                                          false}),
                         test::RowName());
