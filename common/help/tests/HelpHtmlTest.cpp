// What the HTML reader finds in a topic: the references as a browser's tokenizer sees them, the
// anchors, the first heading, the entries of a contents or index file; and that no file can make
// it crash, hang or hold more than a few megabytes.

#include "common/help/HelpHtml.h"

#include "common/testsupport/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace skelder {
namespace {

namespace test = skelder::test;

/** "element=value" of each reference, in order. */
QStringList references(const HtmlDocument& document)
{
    QStringList found;
    for (const HtmlReference& reference : document.references)
        found << reference.element + QLatin1Char('=') + reference.value;
    return found;
}

struct Tokens
{
    const char* name;
    QByteArray html;
    QStringList expected;
};

void PrintTo(const Tokens& row, std::ostream* os)
{
    *os << row.name;
}

class Tokenizer : public ::testing::TestWithParam<Tokens>
{
};

TEST_P(Tokenizer, FindsTheReferencesABrowserLoads)
{
    const HtmlDocument document = ParseHtml(GetParam().html);
    EXPECT_TRUE(document.readable);
    EXPECT_EQ(references(document), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Topics, Tokenizer,
    ::testing::Values(
        Tokens{"DoubleQuotes", "<a href=\"a.htm\">x</a>", {"a href=a.htm"}},
        Tokens{"SingleQuotes", "<a href='a b.htm'>x</a>", {"a href=a b.htm"}},
        Tokens{"Unquoted", "<a href=a.htm#top>x</a>", {"a href=a.htm#top"}},
        Tokens{"Capitals",
               "<A HREF=\"A.HTM\">x</A><IMG SRC=I.PNG>",
               {"a href=A.HTM", "img src=I.PNG"}},
        Tokens{"CharacterReferences",
               "<a href=\"b.htm?x=1&amp;y=2\">x</a><a href=\"&#x41;&#66;.htm\">y</a>"
               "<a href=\"caf&eacute;.htm\">z</a>",
               {"a href=b.htm?x=1&y=2", "a href=AB.htm", "a href=caf\u00e9.htm"}},
        Tokens{"EveryElement",
               "<link rel=stylesheet href=s.css><script src=j.js></script><img src=i.png>"
               "<map><area href=m.htm alt=M></map><iframe src=f.htm></iframe>"
               "<frameset><frame src=g.htm></frameset>",
               {"link href=s.css", "script src=j.js", "img src=i.png", "area href=m.htm",
                "iframe src=f.htm", "frame src=g.htm"}},
        Tokens{"Comment", "<!-- <a href=\"c.htm\">c</a> --><a href=d.htm>d</a>", {"a href=d.htm"}},
        Tokens{"ScriptContent",
               "<script>document.write('<a href=\"s.htm\">s</a>');</script><a href=e.htm>e</a>",
               {"a href=e.htm"}},
        Tokens{"StyleContent",
               "<style>a[href=\"x.htm\"] { }</style><img src=j.png>",
               {"img src=j.png"}},
        Tokens{"SrcsetIgnored", "<img src=a.png srcset=\"b.png 2x, c.png 3x\">", {"img src=a.png"}},
        Tokens{"NoHrefNoReference", "<a name=top>t</a><a>x</a><img alt=none>", {}},
        Tokens{"NulBytes",
               QByteArray("<a href=a.htm>a</a>") + QByteArray(2, '\0') + "<a href=b.htm>b</a>",
               {"a href=a.htm", "a href=b.htm"}},
        // The parser keeps what a file cut off inside a tag was about to say.
        Tokens{
            "UnclosedTag", "<a href=a.htm>a</a><a href=\"b.htm", {"a href=a.htm", "a href=b.htm"}},
        Tokens{"UnclosedComment", "<a href=a.htm>a</a><!-- <a href=c.htm>", {"a href=a.htm"}},
        Tokens{"BaseIsNoReference", "<base href=sub/><a href=a.htm>a</a>", {"a href=a.htm"}}),
    [](const ::testing::TestParamInfo<Tokens>& info) { return info.param.name; });

TEST(HtmlFacts, AnchorsHeadingLinesAndTexts)
{
    const HtmlDocument document =
        ParseHtml("<html><head><base href=\"../ref/\"></head><body>\n"
                  "<H2 class=x>Install <b>the</b>\r\n  Tool</H2><h1>Later</h1>\n"
                  "<a NAME=\"Top\"></a><p ID=Fig%3AOne>f</p><div id='Two'></div>\n"
                  "<a href=\"x.htm\">Go\r\nthere <i>now</i></a>\n"
                  "<area href=m.htm alt=\"Map\r\npart\">\n");
    EXPECT_EQ(document.heading, QStringLiteral("Install the Tool"));
    ASSERT_EQ(document.anchors.Count(), 3);
    EXPECT_EQ(document.anchors.At(0), QStringLiteral("fig%3aone"));
    EXPECT_EQ(document.anchors.At(1), QStringLiteral("top"));
    EXPECT_EQ(document.anchors.At(2), QStringLiteral("two"));
    EXPECT_TRUE(document.anchors.Holds(QStringLiteral("top")));
    EXPECT_FALSE(document.anchors.Holds(QStringLiteral("Top")));
    ASSERT_TRUE(document.base);
    EXPECT_EQ(*document.base, QStringLiteral("../ref/"));
    ASSERT_EQ(document.references.size(), 2U);
    EXPECT_EQ(document.references[0].text, QStringLiteral("Gothere now"));
    EXPECT_EQ(document.references[0].line, 5);
    EXPECT_EQ(document.references[1].text, QStringLiteral("Mappart"));
    EXPECT_EQ(document.references[1].line, 7); // a tag across lines: the line it starts on
}

struct Encoded
{
    const char* name;
    QByteArray bytes;
};

void PrintTo(const Encoded& row, std::ostream* os)
{
    *os << row.name;
}

class Encodings : public ::testing::TestWithParam<Encoded>
{
};

QByteArray utf16(const QString& text, bool bigEndian, bool mark)
{
    QByteArray bytes;
    if (mark)
        bytes += bigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
    for (const QChar c : text) {
        const char high = static_cast<char>(c.unicode() >> 8);
        const char low = static_cast<char>(c.unicode() & 0xFF);
        bytes += bigEndian ? QByteArray{&high, 1} + QByteArray{&low, 1}
                           : QByteArray{&low, 1} + QByteArray{&high, 1};
    }
    return bytes;
}

const QString kAccented =
    QStringLiteral("<h1>Caf\u00e9 \u201cno\u201d</h1><a href=\"caf\u00e9.htm\">x</a>");

TEST_P(Encodings, ReadAsTheirEncoding)
{
    const HtmlDocument document = ParseHtml(GetParam().bytes);
    EXPECT_EQ(document.heading, QStringLiteral("Caf\u00e9 \u201cno\u201d"));
    EXPECT_EQ(references(document), QStringList{"a href=caf\u00e9.htm"});
    EXPECT_FALSE(document.holdsNul);
}

INSTANTIATE_TEST_SUITE_P(
    Topics, Encodings,
    ::testing::Values(Encoded{"Utf8", kAccented.toUtf8()},
                      Encoded{"Utf8Mark", "\xEF\xBB\xBF" + kAccented.toUtf8()},
                      Encoded{"Windows1252",
                              "<h1>Caf\xE9 \x93no\x94</h1><a href=\"caf\xE9.htm\">x</a>"},
                      Encoded{"Utf16LEMark", utf16(kAccented, false, true)},
                      Encoded{"Utf16LE", utf16(kAccented, false, false)},
                      Encoded{"Utf16BEMark", utf16(kAccented, true, true)},
                      Encoded{"Utf16BE", utf16(kAccented, true, false)},
                      // Past the first piece the reader takes, as a whole-file decode reads it.
                      Encoded{"Windows1252AfterTheFirstPiece",
                              "<p>" + QByteArray(70 << 10, 'a') +
                                  "</p><h1>Caf\xE9 \x93no\x94</h1><a href=\"caf\xE9.htm\">x</a>"}),
    [](const ::testing::TestParamInfo<Encoded>& info) { return info.param.name; });

TEST(HtmlFacts, SiteMapEntries)
{
    const HtmlDocument document = ParseSiteMap(
        "<HTML><BODY><OBJECT type=\"text/site properties\"><param name=\"Local\" "
        "value=\"props.htm\"></OBJECT>\n<UL><LI><OBJECT type=\"text/sitemap\">\n"
        "<param name=\"Name\" value=\"Getting &amp; started\"><param name=\"Local\" "
        "value=\"html/a.html#x\"></OBJECT>\n"
        "<LI><object TYPE=\"TEXT/SITEMAP\"><PARAM NAME=\"name\" VALUE=\"keyword\">"
        "<param name=\"Name\" value=\"First\"><param name=\"LOCAL\" value=\"b.htm\">\n"
        "<param name=\"Name\" value=\"Second\"><param name=\"Local\" value=\"c.htm\"></object>\n"
        "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"See also\">"
        "<param name=\"See Also\" value=\"x\"></OBJECT></UL></BODY></HTML>");
    ASSERT_EQ(document.entries.size(), 3U);
    EXPECT_TRUE(document.holdsObjects);
    EXPECT_EQ(document.entries[0].name, QStringLiteral("Getting & started"));
    EXPECT_EQ(document.entries[0].local, QStringLiteral("html/a.html#x"));
    EXPECT_EQ(document.entries[0].line, 3);
    // An index keyword with several topics: one entry per topic, named by the keyword.
    EXPECT_EQ(document.entries[1].name, QStringLiteral("keyword"));
    EXPECT_EQ(document.entries[1].local, QStringLiteral("b.htm"));
    EXPECT_EQ(document.entries[2].name, QStringLiteral("keyword"));
    EXPECT_EQ(document.entries[2].local, QStringLiteral("c.htm"));
    EXPECT_EQ(document.entries[2].line, 5);
}

// A file that is UTF-8 past ASCII until a Windows-1252 byte after the first piece: read from
// files and bytes, with and without a sink, it gives what a whole-file decode gives, each entry
// once (those handed on before the parse is read again are not handed on twice).
TEST(HtmlFacts, LateWindows1252IsReadAgainFromTheStart)
{
    const QByteArray entry = "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"%1\">"
                             "<param name=\"Local\" value=\"%2.htm\"></OBJECT>\n";
    const auto object = [&](const QByteArray& name, const char* local) {
        return QByteArray(entry).replace("%1", name).replace("%2", local);
    };
    // An ASCII first piece, whose entry is handed on at once; UTF-8 in the second, then the byte.
    const QByteArray padding(70 << 10, ' ');
    const QByteArray bytes = "<HTML><BODY><UL>\n" + object("Start", "a") + padding +
                             object("Caf\xC3\xA9", "b") + padding + object("Th\xE9", "c") +
                             "</UL><h1>Caf\xC3\xA9</h1></BODY></HTML>\n";
    const QStringList expected{"Start a.htm", QString::fromUtf8("CafÃ© b.htm"),
                               QString::fromUtf8("Thé c.htm")};
    QTemporaryDir dir;
    const QString path = dir.filePath("index.hhk");
    test::WriteBytes(path, bytes);
    const auto names = [](const std::vector<SiteMapEntry>& entries) {
        QStringList found;
        for (const SiteMapEntry& e : entries)
            found << e.name + QLatin1Char(' ') + e.local;
        return found;
    };
    std::vector<SiteMapEntry> sunk;
    const HtmlDocument streamed =
        ReadSiteMap(path, [&](const SiteMapEntry& e) { sunk.push_back(e); });
    EXPECT_TRUE(streamed.readable);
    EXPECT_EQ(names(sunk), expected);
    EXPECT_EQ(names(ParseSiteMap(bytes).entries), expected);
    EXPECT_EQ(sunk.back().line, 4); // the lines are those of the file
    const HtmlDocument topic = ReadHtmlFile(path);
    EXPECT_TRUE(topic.readable);
    EXPECT_EQ(topic.heading, QString::fromUtf8("CafÃ©"));
}

TEST(HtmlFacts, UnreadableFileSaysWhy)
{
    QTemporaryDir dir;
    const HtmlDocument missing = ReadHtmlFile(dir.filePath("none.htm"));
    EXPECT_FALSE(missing.readable);
    EXPECT_FALSE(missing.error.isEmpty());
    const HtmlDocument folder = ReadHtmlFile(dir.path());
    EXPECT_FALSE(folder.readable);
    EXPECT_FALSE(folder.error.isEmpty());
}

// Files no tokenizer can make sense of: read in pieces to their end or to where reading stops,
// never whole.
TEST(HtmlFacts, HostileFilesEndWithinBounds)
{
    QTemporaryDir dir;
    const QString unclosed = dir.filePath("unclosed.htm");
    {
        QFile file(unclosed);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html><body>\n<a href=a.htm>a</a>\n<!-- ");
        const QByteArray line(1000, 'x');
        for (int i = 0; i < 12000; ++i) // 12 MB of comment that never ends
            file.write(line + "<a href=\"in.htm\">\n");
    }
    const HtmlDocument comment = ReadHtmlFile(unclosed);
    EXPECT_TRUE(comment.readable);
    EXPECT_EQ(references(comment), QStringList{"a href=a.htm"});
    EXPECT_GT(comment.stoppedAt, 2);
    EXPECT_FALSE(comment.stopReason.isEmpty());

    QByteArray many = "<html><body>\n";
    for (int i = 0; i < 100000; ++i)
        many +=
            "<a href=\"t" + QByteArray::number(i) + ".htm\">" + QByteArray::number(i) + "</a>\n";
    const HtmlDocument crowded = ParseHtml(many);
    ASSERT_EQ(crowded.references.size(), 100000U);
    EXPECT_EQ(crowded.references.back().line, 100001);
    EXPECT_EQ(crowded.stoppedAt, 0);

    // Past a quarter of a million references a topic's are counted, not kept.
    QByteArray crowdedMore = "<html><body>\n";
    for (int i = 0; i < kReferenceLimit + 10; ++i)
        crowdedMore += "<img src=i.png>";
    const HtmlDocument past = ParseHtml(crowdedMore);
    EXPECT_EQ(static_cast<qsizetype>(past.references.size()), kReferenceLimit);
    EXPECT_EQ(past.referencesLeftOut, 10);

    QByteArray noise(3 << 20, '\0');
    quint32 state = 12345;
    for (char& byte : noise) {
        state = state * 1103515245U + 12345U;
        byte = static_cast<char>(state >> 24);
    }
    const HtmlDocument binary = ParseHtml(noise);
    EXPECT_TRUE(binary.readable);
    EXPECT_TRUE(binary.holdsNul);
}

/** count attributes of their own names, " a0 a1 ..." (each written as pattern gives it). */
QByteArray attributes(int count, const char* pattern = " a%1")
{
    QByteArray written;
    for (int i = 0; i < count; ++i)
        written += QByteArray(pattern).replace("%1", QByteArray::number(i));
    return written;
}

QByteArray anchors(int count)
{
    QByteArray written;
    for (int i = 0; i < count; ++i)
        written += "<p id=N" + QByteArray::number(i) + ">";
    return written;
}

// What a topic may hold is bounded: anchors past the bound and attributes of a tag past the
// bound are counted, not kept or read, and everything else of the topic still is.
struct BoundRow : test::Row
{
    QByteArray html;
    QStringList references; // "element=value@line"
    qsizetype attributesLeftOut;
    qsizetype anchorsKept;
    qsizetype anchorsLeftOut;
    QStringList anchorsHeld;    // lower-cased, looked up
    QStringList anchorsNotHeld; // lower-cased, looked up
};

class TopicBounds : public ::testing::TestWithParam<BoundRow>
{
};

TEST_P(TopicBounds, CountWhatIsLeftOutAndKeepTheRest)
{
    const BoundRow& row = GetParam();
    const HtmlDocument document = ParseHtml(row.html);
    ASSERT_TRUE(document.readable);
    EXPECT_EQ(document.stoppedAt, 0);
    QStringList found;
    for (const HtmlReference& reference : document.references)
        found << reference.element + '=' + reference.value + '@' + QString::number(reference.line);
    EXPECT_EQ(found, row.references);
    EXPECT_EQ(document.attributesLeftOut, row.attributesLeftOut);
    EXPECT_EQ(document.anchors.Kept(), row.anchorsKept);
    EXPECT_EQ(document.anchors.LeftOut(), row.anchorsLeftOut);
    for (const QString& anchor : row.anchorsHeld)
        EXPECT_TRUE(document.anchors.Holds(anchor)) << anchor.toStdString();
    for (const QString& anchor : row.anchorsNotHeld)
        EXPECT_FALSE(document.anchors.Holds(anchor)) << anchor.toStdString();
}

// A tag that starts this far in is cut by the end of the first piece the parser is given.
const QByteArray kPadding = "<p>" + QByteArray(65536 - 3 - 100, 'x') + "\n";

INSTANTIATE_TEST_SUITE_P(
    Topics, TopicBounds,
    ::testing::Values(
        BoundRow{{"AttributesPastTheBound"},
                 "<a href=before.htm>b</a>\n<a href=in.htm" + attributes(1500) +
                     ">i</a>\n<img src=after.png>",
                 {"a href=before.htm@1", "a href=in.htm@2", "img src=after.png@3"},
                 501,
                 0,
                 0,
                 {},
                 {}},
        // Values with blanks, ">" and line breaks are skipped whole; the lines stay the file's.
        BoundRow{{"QuotedValuesPastTheBound"},
                 "<a href=in.htm" + attributes(1200, "\n a%1=\"x > <a href=no.htm> y\"") +
                     " id=late>i</a>\n<img src=after.png>",
                 {"a href=in.htm@1", "img src=after.png@1202"},
                 202,
                 0,
                 0,
                 {},
                 {"late"}},
        BoundRow{{"SingleQuotedAndUnquoted"},
                 "<img src=i.png" + attributes(1100, " a%1='>'") + attributes(10, " b%1=v") +
                     "><a href=after.htm>a</a>",
                 {"img src=i.png@1", "a href=after.htm@1"},
                 111,
                 0,
                 0,
                 {},
                 {}},
        BoundRow{{"TagCutByThePieces"},
                 kPadding + "<a href=in.htm" + attributes(3000) + ">i</a>\n<a href=after.htm>",
                 {"a href=in.htm@2", "a href=after.htm@3"},
                 2001,
                 0,
                 0,
                 {},
                 {}},
        // Markup in comments, scripts and styles holds no attributes.
        BoundRow{{"NoTagsInCommentsScriptsAndStyles"},
                 "<!-- <p" + attributes(1500) + "> --><script>x = '<p" + attributes(1500) +
                     ">'</script><style>p" + attributes(1500) +
                     "{}</style><a href=after.htm id=kept>",
                 {"a href=after.htm@1"},
                 0,
                 1,
                 0,
                 {"kept"},
                 {}},
        // An empty element ends its tag: what follows is no script text.
        BoundRow{{"EmptyScriptElement"},
                 "<script src=s.js /><a href=after.htm" + attributes(1001) + ">",
                 {"script src=s.js@1", "a href=after.htm@1"},
                 2,
                 0,
                 0,
                 {},
                 {}},
        BoundRow{{"AnchorsPastTheBound"},
                 "<a href=before.htm>b</a>" + anchors(kAnchorLimit + 10) + "\n<a href=after.htm>",
                 {"a href=before.htm@1", "a href=after.htm@2"},
                 0,
                 kAnchorLimit,
                 10,
                 {"n0", "n1", "n249999"},
                 {"n250000", "n250009", "N0"}},
        BoundRow{{"AnchorsOnceEach"},
                 "<a name=Top></a><p id=top><h2 id=\"TOP\">x</h2><p id=caf\xc3\xa9>",
                 {},
                 0,
                 4,
                 0,
                 {"top", "caf\u00e9"},
                 {"caf"}}),
    test::RowName());

} // namespace
} // namespace skelder
