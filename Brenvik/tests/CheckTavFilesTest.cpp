/*
 * Feeds small Tav files to the engine's format check and compares what it leaves behind: the
 * return value, the comments in the merge report, the progress captions and the recorded message
 * boxes. The table-driven test writes one row's lines as f.tav and puts a malformed later.tav
 * behind it, so the comments also show whether the check went on to the next file. A merge report
 * has to be created before each first check, because the engine writes its comments there and the
 * fixture reads them back from it. Two text helpers are tested at the end.
 */
#include "Brenvik/tests/EngineFixture.h"

using namespace brenvik;
using namespace brenvik::test;

namespace {

// One case of the format rules. The first braces of a row fill the base, which carries the test's
// name, and the rest follow in member order.
struct CheckRow : skelder::test::Row
{
    std::vector<const char*> lines;
    // The verdict on f.tav taken alone: 1 passes, 0 is a format error. The test body turns a 1
    // into the 0 that later.tav causes.
    int result;
    // Left empty in passing rows, where the test does not read it. The texts are expected as the
    // report holds them, with angle brackets escaped and quoted file text in capitals.
    std::vector<const char*> comments; // after "Error in Tav file : f.tav"
};

class FormatCheck : public EngineFixture, public ::testing::WithParamInterface<CheckRow>
{
};

// Shared by the rows whose error lies inside an event. It holds only while the row opens its first
// event on its second line, right after the block's opening tag.
constexpr const char* E1 = "In &lt;Event&gt; number : 1, starting at line : 2";

} // namespace

TEST_P(FormatCheck, RecordsTheFirstErrorOnly)
{
    const CheckRow& row = GetParam();
    QStringList lines;
    for (const char* l : row.lines)
        lines << QString::fromUtf8(l);
    addFile("f.tav", lines);
    addFile("later.tav", {"not read at all"}); // a format error in f.tav ends the check
    engine.MergeReport = TavReportObjects::CreateTavReport();
    const int result = engine.CheckTavFiles();
    EXPECT_EQ(result, row.result == 1 ? 0 : row.result); // later.tav fails when f.tav passes
    QStringList expected;
    // A failing f.tav must leave its own comments and nothing more. A passing one leaves no trace,
    // so the three comments come from later.tav, with the line count back at 1 and the quoted text
    // in capitals.
    if (row.result == 0) {
        expected << "Error in Tav file : f.tav";
        for (const char* c : row.comments)
            expected << QString::fromUtf8(c);
    } else {
        expected << "Error in Tav file : later.tav"
                 << "An expected &lt;Events&gt; was not found in line : 1"
                 << "containing the following text : NOT READ AT ALL";
    }
    EXPECT_EQ(comments(), expected);
    // A format error is a finding for the report, not a run-time error, so no message box may
    // appear.
    EXPECT_TRUE(m_box.box->shown.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Rules, FormatCheck,
    ::testing::Values(
        CheckRow{{"EmptyFilePasses"}, {}, 1, {}},
        CheckRow{{"DeclarationsOnlyPass"}, {"<?xml version=\"1.0\"?>", "<?other?>"}, 1, {}},
        CheckRow{{"LowerCaseTagsPass"},
                 {"<events>", "<event source=\"a\">", "<id>x</id>", "<master>m</master>",
                  "<context>5</context>", "</event>", "</events>"},
                 1,
                 {}},
        CheckRow{{"BlankLineBeforeEvents"},
                 {"", "<EVENTS>"},
                 0,
                 {"An expected &lt;Events&gt; was not found in line : 1",
                  "containing the following text : "}},
        CheckRow{{"BlankLineInsideBlock"},
                 {"<EVENTS>", "  "},
                 0,
                 {"An expected &lt;Event&gt; was not found in line : 2",
                  "containing the following text : "}},
        CheckRow{{"BlankLineAfterBlock"},
                 {"<EVENTS>", "</EVENTS>", ""},
                 0,
                 {"An expected &lt;Events&gt; was not found in line : 3",
                  "containing the following text : "}},
        CheckRow{{"TwoSpacesBeforeSource"},
                 {"<EVENTS>", "  <Event  Source=\"x\">  "},
                 0,
                 {"An expected &lt;Event&gt; was not found in line : 2",
                  "containing the following text : &lt;EVENT  SOURCE=\"X\"&gt;"}},
        CheckRow{{"CommentsInBlockAreSkipped"},
                 {"<EVENTS>", "<!-- x -->", "<EVENT SOURCE=\"a\">", "<ID>x</ID>",
                  "<MASTER>m</MASTER>", "<TOPIC>t</TOPIC>", "</EVENT>", "<!-- y -->", "</EVENTS>"},
                 1,
                 {}},
        CheckRow{{"EventWithoutElements"},
                 {"<EVENTS>", "<EVENT SOURCE=\"a\">", "</EVENT>", "</EVENTS>"},
                 0,
                 {E1, "Missing element &lt;ID&gt;"}},
        CheckRow{{"FirstElementLineClosesTheEvent"},
                 {"<EVENTS>", "<EVENT SOURCE=\"a\">", "<ID>x</ID></EVENT>", "</EVENTS>"},
                 0,
                 {E1, "Missing element &lt;ID&gt;"}},
        CheckRow{{"IdOfOneSpaceHasContent"},
                 {"<EVENTS>", "<EVENT SOURCE=\"a\">", "<ID> </ID>", "<MASTER>m</MASTER>",
                  "<TOPIC>t</TOPIC>", "</EVENT>", "</EVENTS>"},
                 1,
                 {}},
        CheckRow{{"IdWithoutContent"},
                 {"<EVENTS>", "<EVENT SOURCE=\"a\">", "  <Id></Id>  ", "</EVENT>", "</EVENTS>"},
                 0,
                 {E1, "Missing content in element &lt;ID&gt; in line : 3",
                  "containing the text : &lt;ID&gt;&lt;/ID&gt;"}},
        CheckRow{{"IdWithoutClosingTag"},
                 {"<EVENTS>", "<EVENT SOURCE=\"a\">", "<ID>abc", "</EVENT>", "</EVENTS>"},
                 0,
                 {E1, "Missing content in element &lt;ID&gt; in line : 3",
                  "containing the text : &lt;ID&gt;ABC"}},
        CheckRow{{"MissingMaster"},
                 {"<EVENTS>", "<EVENT SOURCE=\"a\">", "<ID>x</ID>", "<TOPIC>t</TOPIC>", "</EVENT>",
                  "</EVENTS>"},
                 0,
                 {E1, "Missing element &lt;Master&gt;"}},
        CheckRow{{"EmptySlave"},
                 {"<EVENTS>", "<EVENT SOURCE=\"a\">", "<ID>x</ID>", "<MASTER>m</MASTER>",
                  "<SLAVE></SLAVE>", "<TOPIC></TOPIC>", "</EVENT>", "</EVENTS>"},
                 0,
                 {E1, "Missing content in element &lt;Slave&gt; in line : 5",
                  "containing the text : &lt;SLAVE&gt;&lt;/SLAVE&gt;"}},
        CheckRow{{"NeitherTopicNorContext"},
                 {"<EVENTS>", "<EVENT SOURCE=\"a\">", "<ID>x</ID>", "<MASTER>m</MASTER>",
                  "<PRIORITY></PRIORITY>", "</EVENT>", "</EVENTS>"},
                 0,
                 {E1, "Missing element &lt;Topic&gt; or &lt;Context&gt;"}},
        CheckRow{{"EmptyPriorityAfterTopic"},
                 {"<EVENTS>", "<EVENT SOURCE=\"a\">", "<ID>x</ID>", "<MASTER>m</MASTER>",
                  "<PRIORITY></PRIORITY>", "<TOPIC>t</TOPIC>", "<WINDOW></WINDOW>", "</EVENT>",
                  "</EVENTS>"},
                 0,
                 {E1, "Missing content in element &lt;Priority&gt; in line : 5",
                  "containing the text : &lt;PRIORITY&gt;&lt;/PRIORITY&gt;"}},
        CheckRow{{"EmptyContextOnly"},
                 {"<EVENTS>", "<EVENT SOURCE=\"a\">", "<ID>x</ID>", "<MASTER>m</MASTER>",
                  "<CONTEXT></CONTEXT>", "</EVENT>", "</EVENTS>"},
                 0,
                 {E1, "Missing content in element &lt;Context&gt; in line : 5",
                  "containing the text : &lt;CONTEXT&gt;&lt;/CONTEXT&gt;"}},
        CheckRow{{"RepeatedElementKeepsLastLineAndAnyContent"},
                 {"<EVENTS>", "<EVENT SOURCE=\"a\">", "<ID>x</ID>", "<ID></ID>",
                  "<MASTER>m</MASTER>", "<WINDOW></WINDOW>", "<WINDOW></WINDOW>",
                  "<TOPIC>t</TOPIC>", "</EVENT>", "</EVENTS>"},
                 0,
                 {E1, "Missing content in element &lt;Window&gt; in line : 7",
                  "containing the text : &lt;WINDOW&gt;&lt;/WINDOW&gt;"}},
        CheckRow{{"UnknownElement"},
                 {"<EVENTS>", "<EVENT SOURCE=\"a\">", "<ID>x</ID>", "<!-- a comment -->",
                  "</EVENT>", "</EVENTS>"},
                 0,
                 {E1, "An unknown element was found in line : 4",
                  "containing the following text : &lt;!-- A COMMENT --&gt;"}},
        CheckRow{{"EightElementLines"},
                 {"<EVENTS>", "<EVENT SOURCE=\"a\">", "<ID>x</ID>", "<ID>x</ID>", "<ID>x</ID>",
                  "<ID>x</ID>", "<ID>x</ID>", "<ID>x</ID>", "<ID>x</ID>", "junk", "</EVENT>",
                  "</EVENTS>"},
                 0,
                 {E1, "To many elements in element &lt;Event&gt;"}},
        CheckRow{
            {"NextEventBeforeEnd"},
            {"<EVENTS>", "<EVENT SOURCE=\"a\">", "<ID>x</ID>", "<EVENT SOURCE=\"b\">", "</EVENTS>"},
            0,
            {E1, "Missing end of element &lt;/Event&gt;"}},
        CheckRow{{"EndsInsideAnEvent"},
                 {"<EVENTS>", "<EVENT SOURCE=\"a\">", "<ID>x</ID>"},
                 0,
                 {"Missing end element &lt;/Events&gt;"}},
        CheckRow{{"EndsInsideABlock"},
                 {"<?xml?>", "<EVENTS>"},
                 0,
                 {"Missing end element &lt;/Events&gt;"}}),
    skelder::test::RowName());

// The first file passes and the second fails, which shows that line numbers start again with each
// file.
TEST_F(EngineFixture, CheckNumbersEventsAndLinesPerFile)
{
    addFile("a.tav", Block(Event("A1") + Event("A2")));
    QStringList second = Block(Event("B1") + Event("B2"));
    second.insert(second.size() - 1, "<MASTER>m</MASTER>"); // an element line outside any event
    addFile("b&c.tav", second);
    engine.MergeReport = TavReportObjects::CreateTavReport();
    EXPECT_EQ(engine.CheckTavFiles(), 0);
    // The "&" of the file name comes back as it is, since only angle brackets are replaced in
    // these texts.
    EXPECT_EQ(comments(),
              QStringList({"Error in Tav file : b&c.tav",
                           "An expected &lt;Event&gt; was not found in line : 13",
                           "containing the following text : &lt;MASTER&gt;M&lt;/MASTER&gt;"}));
    EXPECT_EQ(progress.captions, QStringList({"Checking format in Tav-file : a.tav",
                                              "Checking format in Tav-file : b&c.tav"}));
    EXPECT_EQ(progress.maximum, 2);
}

// Both halves expect -1, which is kept apart from the 0 of a format error: first for a file that
// cannot be opened, then for a cancel.
TEST_F(EngineFixture, CheckReportsAnUnreadableFileAndCancels)
{
    // A "%2" in the name stays text.
    engine.SelectedFiles.push_back({"gone%2.tav", m_dir.filePath("gone%2.tav")});
    engine.MergeReport = TavReportObjects::CreateTavReport();
    EXPECT_EQ(engine.CheckTavFiles(), -1);
    ASSERT_EQ(m_box.box->shown.size(), 1u);
    // The line is 0 because the file failed before a line of it was read.
    EXPECT_EQ(m_box.box->shown[0].title,
              "Error while tjecking Tav file : gone%2.tav , in line : 0");
    EXPECT_TRUE(m_box.box->shown[0].text.startsWith("Error # 53 was generated by Brenvik\r"));

    // The box and the selection are emptied, so that the second half sees only the good file and
    // any box shown belongs to the cancel.
    m_box.box->shown.clear();
    engine.SelectedFiles.clear();
    addFile("a.tav", Block(Event("A")));
    // The hook runs inside the engine's own event processing, so the request arrives in the middle
    // of the check and not before it.
    progress.onEvents = [&](int) { engine.CancelRequested = true; };
    EXPECT_EQ(engine.CheckTavFiles(), -1);
    EXPECT_TRUE(m_box.box->shown.empty()); // a cancel is silent
}

// An "&" is left alone, so this is not a full XML escape. Hours do not wrap at a day: 26 * 3600 +
// 61 seconds give 26:01:01.
TEST(EscapeAngleBrackets, ReplacesBracketsOnly)
{
    EXPECT_EQ(EscapeAngleBrackets("In <Event> & <<x>>"), "In &lt;Event&gt; & &lt;&lt;x&gt;&gt;");
    EXPECT_EQ(FormatDuration(0), "00:00:00");
    EXPECT_EQ(FormatDuration(65), "00:01:05");
    EXPECT_EQ(FormatDuration(26 * 3600 + 61), "26:01:01");
}
