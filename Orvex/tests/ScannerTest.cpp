// The byte scanner, the anchor finder and the heading scan, on bytes made in the test.
#include "Orvex/FolderIndex.h"
#include "Orvex/TopicReader.h"
#include "Orvex/modMain.h"
#include "Orvex/tests/EngineFixture.h"
#include "common/testsupport/RecordingMessageBox.h"
#include "common/testsupport/TestSupport.h"

#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orvex;
using orvex::tests::RecordingView;
namespace test = skelder::test;

namespace {

/** A file's bytes and the links the scanner must find: "target|text" each. */
struct ScanRow : test::Row
{
    QByteArray bytes;
    QStringList links;
};

// GoogleTest builds a fresh fixture for each row, so the recorded boxes start out separate. The
// view is a member and the engine a local of the test body, so the view outlives the engine that
// was made on it.
class ParseLinksRows : public ::testing::TestWithParam<ScanRow>
{
protected:
    RecordingView m_view;
    test::ScopedRecordingMessageBox m_box;
};

} // namespace

TEST_P(ParseLinksRows, FindsTheLinksInOrder)
{
    LinkAnalysis engine(m_view);
    // The scanner works on the bytes passed in; the path need not exist and comes back as each
    // link's SourceFile.
    const auto links = engine.ParseLinks(GetParam().bytes, "/d/TEMPx.chm/t.htm");
    // An assertion that ends the test, since the loop below dereferences the result.
    ASSERT_TRUE(links.has_value());
    QStringList found;
    for (const clsHREF& link : *links) {
        // Target and text are joined into one string, so "T_12.htm" and "Widget" compare as
        // "T_12.htm|Widget" and a failure prints both.
        found << link.LinkText + "|" + link.LinkName;
        EXPECT_EQ(link.SourceFile, "/d/TEMPx.chm/t.htm");
    }
    // The lists compare element by element, so order and repeated links count too.
    EXPECT_EQ(found, GetParam().links);
    // A file without links is a normal result: it gives an empty list and no message.
    EXPECT_TRUE(m_box.box->shown.empty());
}

// Several rows pin results that look odd but must stay. "see <abbr>x</abbr>" is cut at "</a",
// which "</abbr>" also begins with, leaving "see <abbr>x". In <a href=T.htm class="c"> the first
// quotes after href enclose c, so c becomes the target. A tab or line break after "<a" gives no
// link, and ms-its: targets are dropped while "Guide.chm::/T.htm" stays. In "padding<a h" the tag
// starts at offset 7 of 11 bytes, too near the end to be looked at. The byte E9 and the pair C3 A9
// must both give é.
INSTANTIATE_TEST_SUITE_P(
    Files, ParseLinksRows,
    ::testing::Values(
        ScanRow{{"PlainLink"}, "<p><a href=\"T_12.htm\">Widget</a></p>\n", {"T_12.htm|Widget"}},
        ScanRow{{"CapitalsThroughout"},
                "<P><A HREF=\"X.CHM::/Y.HTM\">Z</A></P>\n",
                {"X.CHM::/Y.HTM|Z"}},
        ScanRow{{"TabAfterA"}, "<p><a\thref=\"T_1.htm\">x</a> padding</p>", {}},
        ScanRow{{"LineBreakAfterA"}, "<p><a\nhref=\"T_1.htm\">x</a> padding</p>", {}},
        ScanRow{{"NameWithoutHref"}, "<a name=\"top\"></a><p>padding text</p>", {}},
        ScanRow{{"WebAndMailDropped"},
                "<a href=\"http://x.org/a\">w</a><a href=\"mailto:a@b\">m</a>"
                "<a href=\"ms-its:Guide.chm::/T.htm\">p</a><a href=\"Guide.chm::/T.htm\">c</a> end",
                {"Guide.chm::/T.htm|c"}},
        ScanRow{{"SameFileAndEmpty"},
                "<a href=\"#top\">t</a><a href=\"\">e</a><a href=\"T_12.htm#Fields\">f</a> end",
                {"#top|t", "|e", "T_12.htm#Fields|f"}},
        ScanRow{{"TextOverTwoLinesJoined"},
                "<a href=\"T.htm\">Widget\r\nCard</a> end of the file",
                {"T.htm|WidgetCard"}},
        ScanRow{{"InnerTagsStay"},
                "<a href=\"T.htm\"><b>Bold</b> &amp; more</a> end of the file",
                {"T.htm|<b>Bold</b> &amp; more"}},
        ScanRow{{"GreaterThanInsideQuotes"},
                "<a title=\"a>b\" href=\"T.htm\">x</a> end of the file",
                {"T.htm|x"}},
        ScanRow{{"LastHrefDecides"},
                "<a href=\"http://x\" href=\"T.htm\">x</a> end of the file",
                {"T.htm|x"}},
        ScanRow{{"AbbrEndsTheText"},
                "<a href=\"T.htm\">see <abbr>x</abbr></a> end of the file",
                {"T.htm|see <abbr>x"}},
        ScanRow{{"UnquotedHrefTakesTheNextQuotes"},
                "<a href=T.htm class=\"c\">x</a> end of the file",
                {"c|x"}},
        // The first tag's lone quote keeps its ">" inside quotes until the second tag's lone
        // quote: the first tag takes the second's href and text.
        ScanRow{{"UnbalancedQuoteCarriesOver"},
                "<a title='x\"'>one</a> <a title='\"' href=\"B.htm\">two</a> "
                "<a href=\"C.htm\">three</a> end of file",
                {"B.htm|two", "C.htm|three"}},
        ScanRow{{"SixBytesOrFewer"}, "<a hre", {}},
        ScanRow{{"NoTagInTheLastSixBytes"}, "padding<a h", {}},
        ScanRow{{"Windows1252Text"},
                "<a href=\"T.htm\">caf\xE9</a> end of the file",
                {QString::fromUtf8("T.htm|café")}},
        ScanRow{{"Utf8Text"},
                "<a href=\"T.htm\">caf\xC3\xA9</a> end of the file",
                {QString::fromUtf8("T.htm|café")}}),
    test::RowName());

namespace {

// Holds no expected text, because the rows share one message.
struct BrokenRow : test::Row
{
    QByteArray bytes;
};

class ParseLinksFailures : public ::testing::TestWithParam<BrokenRow>
{
};

} // namespace

// A failed scan has two visible effects, both checked here: the result holds no list at all, and
// exactly one box is shown.
TEST_P(ParseLinksFailures, FailTheFileWithItsMessage)
{
    RecordingView view;
    test::ScopedRecordingMessageBox box;
    // The test counts message boxes, so it sets the mode itself instead of relying on what an
    // earlier test left behind.
    skelder::SetBatchMode(false);
    LinkAnalysis engine(view);
    // No value means failure; a file that merely has no links gives an empty list instead.
    EXPECT_FALSE(engine.ParseLinks(GetParam().bytes, "/d/TEMPx.chm/t.htm").has_value());
    // Ends the test on any other count, as shown[0] is read next.
    ASSERT_EQ(box.box->shown.size(), 1u);
    // The quoted path is the second argument of ParseLinks, handed through unchanged.
    EXPECT_EQ(box.box->shown[0].text,
              "An error occurred while analyzing file \"/d/TEMPx.chm/t.htm\" : Subscript out of "
              "range: the file ends inside a tag or a link");
    EXPECT_EQ(box.box->shown[0].title, "Error");
}

// Each row lacks one thing the scanner still has to find: a ">", an "=", a quote or the closing
// tag. It must be absent from the whole rest of the bytes: <a href=T.htm> fails here because no
// quote follows anywhere, whereas the row UnquotedHrefTakesTheNextQuotes succeeds with the quotes
// of a later attribute.
INSTANTIATE_TEST_SUITE_P(
    Files, ParseLinksFailures,
    ::testing::Values(BrokenRow{{"TagWithoutClosingBracket"}, "<a href=\"T.htm\" never closed"},
                      BrokenRow{{"HrefWithoutEquals"}, "<a href>x</a> and then some more"},
                      BrokenRow{{"HrefWithoutQuotes"}, "<a href=T.htm>x</a> and more"},
                      BrokenRow{{"LinkWithoutClosingTag"}, "<a href=\"T.htm\">text that runs"}),
    test::RowName());

namespace {

struct AnchorRow : test::Row
{
    QByteArray bytes;
    // Must be listed in ascending order as well, because the test sorts what it found before
    // comparing.
    QStringList anchors; // lower-cased
};

class Anchors : public ::testing::TestWithParam<AnchorRow>
{
};

} // namespace

TEST_P(Anchors, AreFoundInEverySpellingTheViewerHonours)
{
    QStringList found = FindAnchors(GetParam().bytes).values();
    // Sorting makes the comparison independent of the order in which values() hands the anchors
    // out.
    found.sort();
    EXPECT_EQ(found, GetParam().anchors);
}

// An id counts on h2 and div alike, a name on an <a> tag but not on input or meta. In the row with
// the closing tag and the comment, "x" on </a> is ignored while "y" inside the comment is found,
// so comments are not skipped.
INSTANTIATE_TEST_SUITE_P(
    Spellings, Anchors,
    ::testing::Values(
        AnchorRow{{"DoubleQuotes"}, "<a name=\"Top\"></a>", {"top"}},
        AnchorRow{{"NoQuotes"}, "<a name=Top>", {"top"}},
        AnchorRow{{"SingleQuotes"}, "<a name='Address'></a>", {"address"}},
        AnchorRow{{"BlanksAroundEquals"}, "<a NAME = \"Reorder\">", {"reorder"}},
        AnchorRow{{"OtherAttributesFirst"}, "<a class=\"x\" name=\"n\" title='t'>", {"n"}},
        AnchorRow{{"IdOnAnyTag"}, "<h2 id=\"Buttons\">Buttons</h2><div ID=d>", {"buttons", "d"}},
        AnchorRow{{"NameOnlyOnAnchors"}, "<input name=\"field\"><meta name=x>", {}},
        AnchorRow{{"ClosingTagsAndComments"}, "</a name=\"x\"><!-- <a name=\"y\"> -->", {"y"}},
        AnchorRow{{"HrefIsNoAnchor"}, "<a href=\"#x\">x</a>", {}}),
    test::RowName());

namespace {

struct HeadingRow : test::Row
{
    QByteArray bytes;
    // Three outcomes: the text of the heading, an empty string when there is no heading, and no
    // value when a heading is opened but not closed.
    std::optional<QString> heading;
};

class Headings : public ::testing::TestWithParam<HeadingRow>
{
};

} // namespace

// An optional without a value differs from one holding an empty string, so "no heading" and
// "closing tag missing" cannot pass for each other.
TEST_P(Headings, TheFirstHeadingIsFound)
{
    EXPECT_EQ(FirstHeading(GetParam().bytes), GetParam().heading);
}

// The closing tag's level is not compared with the opening one, so <h1>A</h3> gives "A".
// "<header>" also starts with "<h" but must be passed over, which leaves "H" from the h1 after it.
// Line breaks and inner tags are kept as they stand.
INSTANTIATE_TEST_SUITE_P(
    Topics, Headings,
    ::testing::Values(
        HeadingRow{{"Plain"}, "<h1>Widget Table</h1>", QString("Widget Table")},
        HeadingRow{{"WithAttribute"}, "<H2 class=\"t\">Widget Table</H2>", QString("Widget Table")},
        HeadingRow{{"LevelsNeedNotAgree"}, "<h1>A</h3>", QString("A")},
        HeadingRow{{"LineBreakAndTagsKept"},
                   "<h1>Widget\r\n<b>Card</b></h1>",
                   QString("Widget\r\n<b>Card</b>")},
        HeadingRow{{"FirstOfSeveral"}, "<p>x</p><h3>One</h3><h1>Two</h1>", QString("One")},
        HeadingRow{{"NoHeading"}, "<p>no heading here</p>", QString()},
        HeadingRow{{"HeaderIsNoHeading"}, "<header>x</header><h1>H</h1>", QString("H")},
        HeadingRow{{"ClosingTagMissing"}, "<h1>runs to the end", std::nullopt}),
    test::RowName());

TEST(FolderIndex, FindsFilesIgnoringCaseAndPercentEncoding)
{
    QTemporaryDir dir;
    test::WriteBytes(dir.filePath("T_12.htm"), "x");
    test::WriteBytes(dir.filePath("My Page.htm"), "x");
    test::WriteBytes(dir.filePath("Sub/Page.HTM"), "x");
    test::WriteBytes(dir.filePath(QString::fromUtf8("Über Äpfel.htm")), "x");
    // Enough files that the table grows more than once while it is filled.
    for (int i = 0; i < 300; ++i)
        test::WriteBytes(dir.filePath(QString("Many/F_%1.htm").arg(i)), "x");
    const FolderIndex index(dir.path());
    // The result carries the spelling on disk, not the one asked for.
    EXPECT_EQ(index.Find("t_12.HTM"), dir.filePath("T_12.htm"));
    // Case is ignored beyond ASCII too: ü matches Ü and P matches p.
    EXPECT_EQ(index.Find(QString::fromUtf8("über äPFEL.HTM")),
              dir.filePath(QString::fromUtf8("Über Äpfel.htm")));
    // %C3%BC and %C3%A4 are the UTF-8 bytes of ü and ä, and %20 is a blank; the decoded name is
    // then matched without regard to case.
    EXPECT_EQ(index.Find("%C3%BCber%20%C3%A4pfel.htm"),
              dir.filePath(QString::fromUtf8("Über Äpfel.htm")));
    // Looks up each of the 300 names, so an entry lost or misplaced while the table grew would
    // show.
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(index.Find(QString("MANY/f_%1.HTM").arg(i)),
                  dir.filePath(QString("Many/F_%1.htm").arg(i)));
    // The four single files and the 300 in Many; the folders Sub and Many are not counted.
    EXPECT_EQ(index.FileCount(), 304);
    EXPECT_EQ(index.Find("My%20Page.htm"), dir.filePath("My Page.htm"));
    EXPECT_EQ(index.Find("sub/page.htm"), dir.filePath("Sub/Page.HTM"));
    EXPECT_EQ(index.Find("SUB\\Page.htm"), dir.filePath("Sub/Page.HTM"));
    // The path is resolved as text: there is no folder x, yet "x/.." cancels out and leaves
    // sub/page.htm.
    EXPECT_EQ(index.Find("./sub/x/../page.htm"), dir.filePath("Sub/Page.HTM"));
    // A leading "/" starts at the folder's root, as in the help viewer.
    EXPECT_EQ(index.Find("/T_12.htm"), dir.filePath("T_12.htm"));
    EXPECT_EQ(index.Find("/sub/page.htm"), dir.filePath("Sub/Page.HTM"));
    // Near misses. "../" and "/../" climb above the root, "//" has one slash too many, "Sub" is a
    // folder, "T_12.htmx" and "T_12.ht" are one letter off, F_300 is one past the last file
    // written, and plain U and A do not stand for Ü and Ä.
    for (const char* missing : {"", "Missing.htm", "../T_12.htm", "//T_12.htm", "/../T_12.htm",
                                "Sub", "T_12.htmx", "T_12.ht", "Many/F_300.htm", "Uber Apfel.htm"})
        EXPECT_FALSE(index.Find(missing).has_value()) << missing;
    // With false as second argument the same lookup fails, as it differs from Sub/Page.HTM in
    // case.
    EXPECT_FALSE(FolderIndex(dir.path(), false).Find("sub/page.htm").has_value());
}

// The anchor tells where facts came from: files are first written with "one" and later overwritten
// with "two", so "one" means kept facts and "two" a new read from disk.
TEST(TopicFactsCache, KeepsAtMostItsCapacityAndReadsAnEvictedTopicAgain)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto write = [&](const QString& name, const QByteArray& anchor) {
        test::WriteBytes(dir.filePath(name), "<html><body><h1>" + name.toUtf8() +
                                                 "</h1><a name=\"" + anchor +
                                                 "\"></a></body></html>");
        return dir.filePath(name);
    };
    const QString a = write("a.htm", "one"), b = write("b.htm", "one"), c = write("c.htm", "one");
    TopicFactsCache cache(2);
    EXPECT_TRUE(cache.Of(a).anchors.contains("one"));
    EXPECT_TRUE(cache.Of(b).anchors.contains("one"));
    // Changed on disk after they were read: a kept topic keeps what was read.
    write("a.htm", "two");
    write("b.htm", "two");
    // This lookup also counts as a use of b, which makes a the topic to go when c comes in.
    EXPECT_TRUE(cache.Of(b).anchors.contains("one"));
    // A third topic makes room: the sweep passes b, used again since, and a goes.
    EXPECT_EQ(cache.Of(c).heading, QString("c.htm"));
    // b has to be asked for before a: the cache is full with b and c, so reading a again pushes
    // one of them out.
    EXPECT_TRUE(cache.Of(b).anchors.contains("one"));
    EXPECT_TRUE(cache.Of(a).anchors.contains("two"));
    // Facts kept from the scan's own read are not read again, nor replaced.
    const QString d = write("d.htm", "three");
    TopicFacts kept;
    kept.readable = true;
    kept.anchors = {"kept"};
    cache.Keep(d, kept);
    // The file itself says "three", so finding "kept" shows that it was not read.
    EXPECT_TRUE(cache.Of(d).anchors.contains("kept"));
    cache.Keep(d, TopicFacts());
    // Readable was set by hand in the first facts; the second Keep, with default facts, must leave
    // that in place.
    EXPECT_TRUE(cache.Of(d).readable);
    // An unreadable topic is remembered as such, with its reason.
    const TopicFacts& missing = cache.Of(dir.filePath("missing.htm"));
    EXPECT_FALSE(missing.readable);
    EXPECT_FALSE(missing.error.isEmpty());
}

// Takes the topics from a TopicReader one by one and compares each with a direct call of Prepare
// for the same file, then checks that the facts of each existing topic were delivered once.
TEST(TopicReader, PreparesEveryTopicInOrderAsTheScanWould)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<skelder::FileHandle> topics;
    // Topic 3 has i % 7 == 3 and ends inside its link. Topic 5 is divisible by 5 and names
    // T_999.htm, which does not exist. Topic 1 links T_8.htm, as 1 * 7 + 1 = 8. The first test
    // wins: topic 10 is an unclosed one, though 10 is divisible by 5.
    for (int i = 0; i < 120; ++i) {
        const QString name = QString("T_%1.htm").arg(i);
        // Every seventh file ends inside a link; every fifth names a missing topic; the others
        // link topics further on, which their facts then travel with.
        const QByteArray body =
            i % 7 == 3 ? "<a href=\"T_1.htm\">open"
                       : "<a href=\"T_" + QByteArray::number(i % 5 ? (i * 7 + 1) % 120 : 999) +
                             ".htm#top\">  Next   topic </a>"
                             "<a href=\"Other.chm::/X.htm\">x</a>";
        // The heading repeats the file's name, so facts delivered under the wrong path are noticed
        // below.
        test::WriteBytes(dir.filePath(name), "<h1>" + name.toUtf8() + "</h1>" + body);
        topics.push_back({name, dir.filePath(name)});
    }
    // Listed but not written to disk: the unreadable topic, last in the order.
    topics.push_back({"gone.htm", dir.filePath("gone.htm")});
    const FolderIndex index(dir.path());
    // One worker, as on a single core, and several racing for the same facts.
    for (const unsigned workers : {1U, 4U}) {
        SCOPED_TRACE(workers);
        TopicReader reader(topics, index, true, workers);
        // Made anew for each worker count, since each reader delivers the facts afresh.
        QSet<QString> sentFacts;
        const auto send = [&sentFacts](const QString& path, const TopicFacts& facts) {
            // Facts go out at most once, and as the file holds them.
            EXPECT_FALSE(sentFacts.contains(path)) << path.toStdString();
            sentFacts.insert(path);
            EXPECT_EQ(facts.heading, QFileInfo(path).fileName());
        };
        for (std::size_t n = 0; n < topics.size(); ++n) {
            const skelder::FileHandle& file = topics[n];
            // Called once per pass and before the continue below, so the reader stays in step with
            // the list even at an unreadable topic.
            const PreparedTopic topic = reader.Next();
            const PreparedTopic alone = TopicReader::Prepare(file, index, true);
            ASSERT_EQ(topic.readable, alone.readable) << file.Name.toStdString();
            if (!topic.readable)
                continue;
            // A topic's own facts are missing when they already went out with an earlier link to
            // it.
            if (topic.facts)
                send(file.Path, *topic.facts);
            for (const auto& [path, facts] : topic.targetFacts)
                send(path, facts);
            EXPECT_EQ(topic.scanFailure.has_value(), n % 7 == 3);
            // Ends the test on a mismatch, because the loop indexes both lists.
            ASSERT_EQ(topic.links.size(), alone.links.size());
            for (std::size_t i = 0; i < topic.links.size(); ++i) {
                const PreparedLink& link = topic.links[i];
                EXPECT_EQ(link.link.LinkText, alone.links[i].link.LinkText);
                if (link.where.namesProject) {
                    EXPECT_EQ(link.comparedText, "x");
                    EXPECT_EQ(link.where.project, "Other.chm");
                    EXPECT_FALSE(link.localFile.has_value());
                } else {
                    ASSERT_TRUE(link.localFile.has_value());
                    // There are two levels of optional: the outer one is empty for a link into
                    // another CHM, the inner one when the file was looked for here and not found,
                    // as with T_999.htm.
                    EXPECT_EQ(link.localFile->has_value(), !link.link.LinkText.startsWith("T_999"));
                    EXPECT_TRUE(link.where.hasAnchor);
                    EXPECT_EQ(link.where.anchor, "top");
                    // Blanks at the ends go and runs of them shrink to one: "  Next   topic "
                    // becomes "Next topic".
                    EXPECT_EQ(link.comparedText, "Next topic");
                }
            }
        }
        // Every topic's facts went out, with itself or with a link to it.
        for (const skelder::FileHandle& file : topics)
            EXPECT_EQ(sentFacts.contains(file.Path), file.Name != "gone.htm")
                << file.Name.toStdString();
    }
}
