#include "common/TextCodec.h"
#include "common/testsupport/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace skelder;
namespace test = skelder::test;

namespace {

struct CodecRow : test::Row
{
    QByteArray bytes;
    TextEncoding encoding;
    QString text;
};

class TextCodecRows : public ::testing::TestWithParam<CodecRow>
{
};

struct IndexRow : test::Row
{
    const char* line;
    const char* needle;
    qsizetype at;
};

class IndexOfUpperRows : public ::testing::TestWithParam<IndexRow>
{
};

struct Utf8Row : test::Row
{
    QByteArray bytes;
    bool valid;
};

class Utf8Rows : public ::testing::TestWithParam<Utf8Row>
{
};

struct LinesRow : test::Row
{
    QByteArray bytes;
    std::vector<QString> lines;
};

class LineReaderRows : public ::testing::TestWithParam<LinesRow>
{
};

std::vector<QString> readAll(const QString& path, TextEncoding* encoding = nullptr)
{
    LineReader reader;
    EXPECT_TRUE(reader.Open(path));
    std::vector<QString> lines;
    while (const auto line = reader.ReadLine())
        lines.push_back(*line);
    if (encoding)
        *encoding = reader.Encoding();
    return lines;
}

} // namespace

TEST_P(TextCodecRows, DetectsAndDecodesEachEncoding)
{
    const CodecRow& row = GetParam();
    EXPECT_EQ(DetectEncoding(row.bytes), row.encoding);
    EXPECT_EQ(DecodeText(row.bytes, row.encoding), row.text);
    // Encoding the text again gives the same bytes after the mark.
    EXPECT_EQ(ByteOrderMark(row.encoding) + EncodeText(row.text, row.encoding), row.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, TextCodecRows,
    ::testing::Values(
        CodecRow{{"Ascii"}, "abc", TextEncoding::Utf8, "abc"},
        CodecRow{{"Utf8"},
                 "Gr\xC3\xBC\xC3\x9F"
                 "e",
                 TextEncoding::Utf8,
                 QString::fromUtf8("Grüße")},
        CodecRow{
            {"Utf8Bom"}, "\xEF\xBB\xBFx\xC3\xA9", TextEncoding::Utf8Bom, QString::fromUtf8("xé")},
        CodecRow{{"Cp1252"},
                 "caf\xE9 \x80 \x96",
                 TextEncoding::Windows1252,
                 QString::fromUtf8("café € –")},
        CodecRow{{"Utf16LE"}, QByteArray("\xFF\xFEh\0i\0", 6), TextEncoding::Utf16LE, "hi"},
        CodecRow{{"Utf16BE"}, QByteArray("\xFE\xFF\0h\0i", 6), TextEncoding::Utf16BE, "hi"},
        CodecRow{
            {"CutUtf8Sequence"}, "ab\xC3", TextEncoding::Windows1252, QString::fromUtf8("abÃ")}),
    test::RowName());

TEST(TextCodec, UpperAsciiKeepsOtherLettersAndPositions)
{
    EXPECT_EQ(UpperAscii(QString::fromUtf8("<id>straße é</Id>")),
              QString::fromUtf8("<ID>STRAßE é</ID>"));
    EXPECT_EQ(TrimBlanks(QStringLiteral("  a\tb  ")), "a\tb");
    EXPECT_EQ(TrimBlanks(QStringLiteral("\t a ")), "\t a");
    EXPECT_EQ(TrimBlanks(QByteArrayView("  x y  ")), QByteArrayView("x y"));
}

TEST_P(IndexOfUpperRows, SearchesAsIfUpperCased)
{
    EXPECT_EQ(IndexOfUpper(GetParam().line, GetParam().needle), GetParam().at);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, IndexOfUpperRows,
    ::testing::Values(IndexRow{{"EventSource"}, "<Event Source=\"x\">", "<EVENT SOURCE=", 0},
                      IndexRow{{"ClosingTag"}, "  <id>a</Id>", "</ID>", 7},
                      IndexRow{{"Missing"}, "<ID>a</ID>", "<MASTER>", -1},
                      IndexRow{{"Inside"}, "xsource=\"a\">", "SOURCE=\"", 1},
                      IndexRow{{"LongerThanLine"}, "ab", "ABC", -1},
                      IndexRow{{"EmptyLine"}, "", "<", -1},
                      IndexRow{{"AfterNonAscii"}, "\xC3\xA9<topic>", "<TOPIC>", 2},
                      IndexRow{{"OverlappingStart"}, "aaab", "AAB", 1}),
    test::RowName());

TEST_P(Utf8Rows, Validation)
{
    EXPECT_EQ(IsValidUtf8(GetParam().bytes), GetParam().valid);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, Utf8Rows,
    ::testing::Values(
        Utf8Row{{"PlainAscii"}, "plain ascii text that is longer than eight bytes", true},
        Utf8Row{{"TwoBytes"}, "\xC3\xA9", true}, Utf8Row{{"ThreeBytes"}, "\xE2\x82\xAC", true},
        Utf8Row{{"FourBytes"}, "\xF0\x9F\x98\x80", true}, Utf8Row{{"Overlong"}, "\xC0\xAF", false},
        Utf8Row{{"Surrogate"}, "\xED\xA0\x80", false},
        Utf8Row{{"PastU10FFFF"}, "\xF4\x90\x80\x80", false}, Utf8Row{{"CutOff"}, "\xE2\x82", false},
        Utf8Row{{"Windows1252"}, "caf\xE9", false}),
    test::RowName());

TEST_P(LineReaderRows, SplitsLinesLikeATextStream)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("lines.txt");
    test::WriteBytes(path, GetParam().bytes);
    EXPECT_EQ(readAll(path), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Files, LineReaderRows,
    ::testing::Values(LinesRow{{"Empty"}, "", {}}, LinesRow{{"CrLf"}, "a\r\nb\r\n", {"a", "b"}},
                      LinesRow{{"LfAndNoFinalEnd"}, "a\nb", {"a", "b"}},
                      LinesRow{{"OneEmptyLine"}, "\r\n", {""}},
                      LinesRow{{"BlankLinesKept"}, "a\n\n\nb\n", {"a", "", "", "b"}},
                      LinesRow{{"LoneCrStaysInLine"}, "a\rb\n", {"a\rb"}}),
    test::RowName());

TEST(LineReader, LongFilesAcrossChunksAndUtf16)
{
    QTemporaryDir dir;
    QString text;
    std::vector<QString> expected;
    for (int i = 0; i < 20000; ++i) {
        expected.push_back(QString::fromUtf8("Zeile %1 – äöü").arg(i));
        text += expected.back() + QStringLiteral("\r\n");
    }
    for (const TextEncoding enc :
         {TextEncoding::Utf8, TextEncoding::Utf16LE, TextEncoding::Windows1252}) {
        const QString path = dir.filePath(QStringLiteral("long%1").arg(int(enc)));
        test::WriteBytes(path, ByteOrderMark(enc) + EncodeText(text, enc));
        TextEncoding seen{};
        EXPECT_EQ(readAll(path, &seen), expected);
        EXPECT_EQ(seen, enc);
    }
    LineReader missing;
    EXPECT_FALSE(missing.Open(dir.filePath("nope")));
    EXPECT_FALSE(missing.ErrorString().isEmpty());
}
