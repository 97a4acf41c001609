// The byte scanner, the anchor finder and the heading scan, on bytes made in the test.
#include "Orvex/described/DescribedScanner.h"
#include "Orvex/LinkAnalysis.h"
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

class ParseLinksRows : public ::testing::TestWithParam<ScanRow>
{
protected:
    RecordingView m_view;
    test::ScopedRecordingMessageBox m_box;
};

} // namespace

// Hands the row's bytes straight to ParseLinks. The path names no file made here; it must come
// back as the SourceFile of each link.
TEST_P(ParseLinksRows, FindsTheLinksInOrder)
{
    LinkAnalysis engine(m_view);
    const auto links = engine.ParseLinks(GetParam().bytes, "/d/TEMPx.chm/t.htm");
    ASSERT_TRUE(links.has_value());
    QStringList found;
    for (const clsHREF& link : *links) {
        // LinkText holds the href's target and LinkName the text between the tags, so a link with
        // an empty href and the text e gives "|e".
        found << link.LinkText + "|" + link.LinkName;
        EXPECT_EQ(link.SourceFile, "/d/TEMPx.chm/t.htm");
    }
    EXPECT_EQ(found, GetParam().links);
    EXPECT_TRUE(m_box.box->shown.empty());
}

// A link opens with an a in either case and a blank; a tab or line break there gives none. Targets
// in http, mailto and ms-its are dropped. The target stands between the next quotes after the last
// href, so an unquoted href takes the class value c. The text runs to the first closing tag whose
// name begins with a, abbr included, and loses its line breaks without a blank in their place. A
// tag starting in the last six bytes is passed over, not failed. A lone E9 byte is read as
// Windows-1252, C3 A9 as UTF-8.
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

struct BrokenRow : test::Row
{
    QByteArray bytes;
};

class ParseLinksFailures : public ::testing::TestWithParam<BrokenRow>
{
};

} // namespace

// A file that ends inside a tag or a link gives no value at all, which is distinct from an empty
// list of links, and shows one message with the path it was given.
TEST_P(ParseLinksFailures, FailTheFileWithItsMessage)
{
    RecordingView view;
    test::ScopedRecordingMessageBox box;
    // The setting is kept outside the engine and outlasts a test, so it is switched off here,
    // where the message is expected in a box.
    skelder::SetBatchMode(false);
    LinkAnalysis engine(view);
    EXPECT_FALSE(engine.ParseLinks(GetParam().bytes, "/d/TEMPx.chm/t.htm").has_value());
    ASSERT_EQ(box.box->shown.size(), 1u);
    EXPECT_EQ(box.box->shown[0].text,
              "An error occurred while analyzing file \"/d/TEMPx.chm/t.htm\" : Subscript out of "
              "range: the file ends inside a tag or a link");
    EXPECT_EQ(box.box->shown[0].title, "Error");
}

// The rows run out at four steps in turn: the tag's end, the equals sign, the opening quote and
// the closing tag. HrefWithoutQuotes fails because no quote follows anywhere; with a quoted
// attribute after it, the scanner would take that value instead.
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
    QStringList anchors; // lower-cased
};

class Anchors : public ::testing::TestWithParam<AnchorRow>
{
};

} // namespace

TEST_P(Anchors, AreFoundInEverySpellingTheViewerHonours)
{
    // The anchors come as a set, with no order to rely on, so they are sorted here and a row must
    // list its own in sorted order.
    QStringList found = FindAnchors(GetParam().bytes).values();
    found.sort();
    EXPECT_EQ(found, GetParam().anchors);
}

// A name counts on an a tag only, an id on any tag, and both are kept in lower case, so Top is
// found as top. Closing tags are passed over, but comments are not: the anchor y inside one is
// found.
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
    // Tells two misses apart: an empty string when the topic has no heading, and no value when a
    // heading opens but is not closed.
    std::optional<QString> heading;
};

class Headings : public ::testing::TestWithParam<HeadingRow>
{
};

} // namespace

TEST_P(Headings, TheFirstHeadingIsFound)
{
    EXPECT_EQ(FirstHeading(GetParam().bytes), GetParam().heading);
}

// The first heading in the file wins, whatever its level, so an h3 before an h1 gives One. Any
// heading's closing tag ends the text, which keeps its inner tags and line breaks. The header
// element is not taken for a heading.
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
