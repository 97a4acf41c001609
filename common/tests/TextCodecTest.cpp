/*
 * Checks how bytes are recognised as one of several encodings, decoded, encoded again and split
 * into lines. Most tests run over tables of bytes and expected results. The codec table sends each
 * row through detection, decoding at once, encoding and the piecewise decoder, which must agree
 * with one another. The piecewise decoder may ask for a restart when bytes taken for UTF-8 turn
 * out not to be, so its helper reads the same bytes a second time as Windows-1252. The line reader
 * is tested on real files, including ones longer than a single piece.
 */
#include "common/TextCodec.h"
#include "common/testsupport/TestSupport.h"

#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

using namespace skelder;
namespace test = skelder::test;

namespace {

// The bytes include the byte order mark if there is one; the text never does.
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
    // Counted in bytes from the start of the line; -1 when the needle isn't found.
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
    // Asked for only after the last line, because bytes late in a file can still change the
    // encoding.
    if (encoding)
        *encoding = reader.Encoding();
    return lines;
}

/**
 * The text of bytes fed to a TextDecoder in pieces of a size, read again as Windows-1252 when
 * the decoder asks for it, as the whole-set reader does; the encoding it ended with.
 */
QString decodeInPieces(const QByteArray& bytes, qsizetype size, TextEncoding& encoding)
{
    // The first pass lets the decoder detect the encoding and the second one fixes it as
    // Windows-1252.
    for (const bool again : {false, true}) {
        auto decoder = again ? std::make_unique<TextDecoder>(TextEncoding::Windows1252)
                             : std::make_unique<TextDecoder>();
        // Made anew in each pass, so text decoded before a restart is thrown away and not doubled.
        QByteArray out;
        bool restart = false;
        for (qsizetype at = 0; at < bytes.size() && !restart; at += size)
            restart = decoder->Feed(
                          QByteArrayView(bytes).sliced(at).first(std::min(size, bytes.size() - at)),
                          out) == TextDecoder::Step::Restart;
        // A sequence cut off by the end of the bytes is noticed only here: after "ab" and C3 the
        // decoder may still hope for a second byte.
        if (!restart)
            restart = decoder->Finish(out) == TextDecoder::Step::Restart;
        // A decoder that is already told to use Windows-1252 has nothing left to fall back on, so
        // it must not ask again.
        EXPECT_FALSE(again && restart);
        if (!restart) {
            encoding = decoder->Encoding();
            // The decoder writes UTF-8 whatever encoding it reads.
            return QString::fromUtf8(out);
        }
    }
    return QString();
}

// 71680 bytes, against a first piece of 65536.
const QByteArray kLongAscii((70 << 10), 'a'); // past the first piece the whole-set reader takes

// Writes the two bytes of each unit in the order asked for, without a mark: "<" becomes 3C 00, or
// 00 3C with bigEndian. The text ends at the first zero unit.
QByteArray utf16(const char16_t* text, bool bigEndian)
{
    QByteArray out;
    for (const char16_t* c = text; *c; ++c) {
        const char high = static_cast<char>(*c >> 8);
        const char low = static_cast<char>(*c & 0xFF);
        out.append(bigEndian ? high : low);
        out.append(bigEndian ? low : high);
    }
    return out;
}

} // namespace

TEST_P(TextCodecRows, DetectsAndDecodesEachEncoding)
{
    const CodecRow& row = GetParam();
    EXPECT_EQ(TextDecoder::EncodingOf(row.bytes), row.encoding);
    // The bytes are passed with their mark, which must not show up in the text.
    EXPECT_EQ(DecodeText(row.bytes, row.encoding), row.text);
    EXPECT_EQ(DecodeAuto(row.bytes), row.text);
    // Encoding the text again gives the same bytes after the mark.
    EXPECT_EQ(ByteOrderMark(row.encoding) + EncodeText(row.text, row.encoding), row.bytes);
    // In pieces of any size, cut inside a mark, a sequence or the start: the same text.
    for (const qsizetype size : {1, 2, 3, 7, 1023, 1024, 1025, 64 << 10, 1 << 20}) {
        TextEncoding encoding{};
        EXPECT_EQ(decodeInPieces(row.bytes, size, encoding), row.text) << "pieces of " << size;
        EXPECT_EQ(encoding, row.encoding) << "pieces of " << size;
    }
}

// Bytes with zeros in them need their length given, or the array would end at the first zero. The
// literal for "Grüße" is split because an "e" right after \x9F would be read as another hex digit.
// In the boundary row 65535 letters come first, so E2 is the last byte of the first 65536 and the
// other two bytes of the euro sign fall in the next piece. A lone C3 at the end makes the whole
// text Windows-1252.
INSTANTIATE_TEST_SUITE_P(
    Encodings, TextCodecRows,
    ::testing::Values(
        CodecRow{{"Empty"}, "", TextEncoding::Utf8, ""},
        CodecRow{{"Ascii"}, "abc", TextEncoding::Utf8, "abc"},
        CodecRow{{"Utf8"},
                 "Gr\xC3\xBC\xC3\x9F"
                 "e \xE2\x82\xAC \xF0\x9F\x98\x80",
                 TextEncoding::Utf8,
                 QString::fromUtf8("Grüße € 😀")},
        CodecRow{
            {"Utf8Bom"}, "\xEF\xBB\xBFx\xC3\xA9", TextEncoding::Utf8Bom, QString::fromUtf8("xé")},
        CodecRow{{"Cp1252"},
                 "caf\xE9 \x80 \x96",
                 TextEncoding::Windows1252,
                 QString::fromUtf8("café € –")},
        CodecRow{{"Utf16LE"}, QByteArray("\xFF\xFEh\0i\0", 6), TextEncoding::Utf16LE, "hi"},
        CodecRow{{"Utf16BE"}, QByteArray("\xFE\xFF\0h\0i", 6), TextEncoding::Utf16BE, "hi"},
        // A character past U+FFFF: a surrogate pair that pieces of an odd size cut in two.
        CodecRow{{"Utf16LESurrogatePair"},
                 QByteArray("\xFF\xFEh\0\x3D\xD8\x00\xDEi\0", 10),
                 TextEncoding::Utf16LE,
                 QString::fromUtf8("h\xF0\x9F\x98\x80i")},
        CodecRow{{"Utf16BESurrogatePair"},
                 QByteArray("\xFE\xFF\0h\xD8\x3D\xDE\x00\0i", 10),
                 TextEncoding::Utf16BE,
                 QString::fromUtf8("h\xF0\x9F\x98\x80i")},
        CodecRow{{"Utf16LENoMark"},
                 utf16(u"<p>caf\u00E9</p>", false),
                 TextEncoding::Utf16LENoMark,
                 QString::fromUtf8("<p>café</p>")},
        CodecRow{{"Utf16BENoMark"},
                 utf16(u"<p>caf\u00E9</p>", true),
                 TextEncoding::Utf16BENoMark,
                 QString::fromUtf8("<p>café</p>")},
        CodecRow{{"Cp1252AfterTheFirstPiece"},
                 kLongAscii + "caf\xE9",
                 TextEncoding::Windows1252,
                 QString::fromLatin1(kLongAscii) + QString::fromUtf8("café")},
        // UTF-8 past ASCII before it: what was decoded as UTF-8 is Windows-1252 too.
        CodecRow{{"Utf8ThenCp1252AfterTheFirstPiece"},
                 "\xC3\xA9" + kLongAscii + "\xE9",
                 TextEncoding::Windows1252,
                 QString::fromUtf8("Ã©") + QString::fromLatin1(kLongAscii) +
                     QString::fromUtf8("é")},
        CodecRow{{"Utf8SequenceAcrossThePieceBoundary"},
                 QByteArray((64 << 10) - 1, 'a') + "\xE2\x82\xAC",
                 TextEncoding::Utf8,
                 QString((64 << 10) - 1, QLatin1Char('a')) + QString::fromUtf8("€")},
        CodecRow{
            {"CutUtf8Sequence"}, "ab\xC3", TextEncoding::Windows1252, QString::fromUtf8("abÃ")},
        CodecRow{{"Utf8ThenCutSequence"},
                 "\xC3\xA9" + kLongAscii + "\xC3",
                 TextEncoding::Windows1252,
                 QString::fromUtf8("Ã©") + QString::fromLatin1(kLongAscii) +
                     QString::fromUtf8("Ã")}),
    test::RowName());

TEST(TextCodec, UpperAsciiKeepsOtherLettersAndPositions)
{
    // Full upper-casing would turn "ß" into "SS" and shift what follows, so positions found in the
    // result would no longer fit the original.
    EXPECT_EQ(UpperAscii(QString::fromUtf8("<id>straße é</Id>")),
              QString::fromUtf8("<ID>STRAßE é</ID>"));
    EXPECT_EQ(TrimBlanks(QStringLiteral("  a\tb  ")), "a\tb");
    // Only blanks are trimmed: the tab in front stays and so protects the blank behind it.
    EXPECT_EQ(TrimBlanks(QStringLiteral("\t a ")), "\t a");
    EXPECT_EQ(TrimBlanks(QByteArrayView("  x y  ")), QByteArrayView("x y"));
}

TEST_P(IndexOfUpperRows, SearchesAsIfUpperCased)
{
    // The needle has to be in upper case already; only the line is treated as if it were.
    EXPECT_EQ(IndexOfUpper(GetParam().line, GetParam().needle), GetParam().at);
}

// The closing tag stands at 7, after two blanks, the four bytes of "<id>" and the "a". The letter
// before "<topic>" takes two bytes, hence 2. In "aaab" a match begun at 0 fails on its third
// letter, and the search has to go on from 1 and not from behind the failed part.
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

// The refused rows are "/" written in two bytes, the surrogate U+D800, the value 0x110000 just
// past the last character, a sequence with its third byte missing, and E9, which announces two
// more bytes that never come.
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

// A line end closes a line and opens none, so "a\r\nb\r\n" has two lines, while text after the
// last line end still counts as one.
TEST_P(LineReaderRows, SplitsLinesLikeATextStream)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("lines.txt");
    test::WriteBytes(path, GetParam().bytes);
    EXPECT_EQ(readAll(path), GetParam().lines);
}

// A carriage return belongs to the line end only right before a line feed; alone it stays in the
// text. In the last row the byte that rules out UTF-8 comes more than 70000 bytes in, and the long
// first line must still appear once and whole.
INSTANTIATE_TEST_SUITE_P(
    Files, LineReaderRows,
    ::testing::Values(LinesRow{{"Empty"}, "", {}}, LinesRow{{"CrLf"}, "a\r\nb\r\n", {"a", "b"}},
                      LinesRow{{"LfAndNoFinalEnd"}, "a\nb", {"a", "b"}},
                      LinesRow{{"OneEmptyLine"}, "\r\n", {""}},
                      LinesRow{{"BlankLinesKept"}, "a\n\n\nb\n", {"a", "", "", "b"}},
                      LinesRow{{"LoneCrStaysInLine"}, "a\rb\n", {"a\rb"}},
                      LinesRow{{"Cp1252AfterTheFirstChunk"},
                               kLongAscii + "\r\ncaf\xE9\r\n",
                               {QString::fromLatin1(kLongAscii), QString::fromUtf8("café")}}),
    test::RowName());

TEST(LineReader, LongFilesAcrossChunksAndUtf16)
{
    QTemporaryDir dir;
    QString text;
    std::vector<QString> expected;
    // About 369000 characters in all, so each of the files below spans several pieces, with lines
    // cut at varying places.
    for (int i = 0; i < 20000; ++i) {
        expected.push_back(QString::fromUtf8("Zeile %1 – äöü").arg(i));
        text += expected.back() + QStringLiteral("\r\n");
    }
    // The dash and the umlauts exist in each of these encodings, Windows-1252 included, so one
    // list of expected lines serves them all.
    for (const TextEncoding enc : {TextEncoding::Utf8, TextEncoding::Utf16LE,
                                   TextEncoding::Utf16LENoMark, TextEncoding::Windows1252}) {
        const QString path = dir.filePath(QStringLiteral("long%1").arg(int(enc)));
        test::WriteBytes(path, ByteOrderMark(enc) + EncodeText(text, enc));
        TextEncoding seen{};
        EXPECT_EQ(readAll(path, &seen), expected);
        // For UTF-16 without a mark the encoding has to be told from the text's bytes alone.
        EXPECT_EQ(seen, enc);
    }
    LineReader missing;
    EXPECT_FALSE(missing.Open(dir.filePath("nope")));
    // A failed open has to leave a reason that can be shown.
    EXPECT_FALSE(missing.ErrorString().isEmpty());
}
