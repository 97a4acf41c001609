#include "common/TextCodec.h"
#include "common/testsupport/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace skelder;

namespace {

struct CodecRow
{
    const char* name;
    QByteArray bytes;
    TextEncoding encoding;
    QString text;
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

TEST(TextCodec, DetectsAndDecodesEachEncoding)
{
    const CodecRow rows[] = {
        {"ascii", "abc", TextEncoding::Utf8, "abc"},
        {"utf8",
         "Gr\xC3\xBC\xC3\x9F"
         "e",
         TextEncoding::Utf8, QString::fromUtf8("Grüße")},
        {"utf8bom", "\xEF\xBB\xBFx\xC3\xA9", TextEncoding::Utf8Bom, QString::fromUtf8("xé")},
        {"cp1252", "caf\xE9 \x80 \x96", TextEncoding::Windows1252, QString::fromUtf8("café € –")},
        {"utf16le", QByteArray("\xFF\xFEh\0i\0", 6), TextEncoding::Utf16LE, "hi"},
        {"utf16be", QByteArray("\xFE\xFF\0h\0i", 6), TextEncoding::Utf16BE, "hi"},
        {"cut utf8 sequence", "ab\xC3", TextEncoding::Windows1252, QString::fromUtf8("abÃ")},
    };
    for (const CodecRow& row : rows) {
        EXPECT_EQ(DetectEncoding(row.bytes), row.encoding) << row.name;
        EXPECT_EQ(DecodeText(row.bytes, row.encoding), row.text) << row.name;
        // Encoding the text again gives the same bytes after the mark.
        EXPECT_EQ(ByteOrderMark(row.encoding) + EncodeText(row.text, row.encoding), row.bytes)
            << row.name;
    }
}

TEST(TextCodec, UpperAsciiKeepsOtherLettersAndPositions)
{
    EXPECT_EQ(UpperAscii(QString::fromUtf8("<id>straße é</Id>")),
              QString::fromUtf8("<ID>STRAßE é</ID>"));
    EXPECT_EQ(TrimBlanks(QStringLiteral("  a\tb  ")), "a\tb");
    EXPECT_EQ(TrimBlanks(QStringLiteral("\t a ")), "\t a");
    EXPECT_EQ(TrimBlanks(QByteArrayView("  x y  ")), QByteArrayView("x y"));
}

TEST(TextCodec, IndexOfUpperSearchesAsIfUpperCased)
{
    struct Row
    {
        const char* line;
        const char* needle;
        qsizetype at;
    };
    const Row rows[] = {
        {"<Event Source=\"x\">", "<EVENT SOURCE=", 0},
        {"  <id>a</Id>", "</ID>", 7},
        {"<ID>a</ID>", "<MASTER>", -1},
        {"xsource=\"a\">", "SOURCE=\"", 1},
        {"ab", "ABC", -1},
        {"", "<", -1},
        {"\xC3\xA9<topic>", "<TOPIC>", 2},
        {"aaab", "AAB", 1},
    };
    for (const Row& row : rows)
        EXPECT_EQ(IndexOfUpper(row.line, row.needle), row.at) << row.line << " / " << row.needle;
}

TEST(TextCodec, Utf8Validation)
{
    const std::pair<QByteArray, bool> rows[] = {
        {"plain ascii text that is longer than eight bytes", true},
        {"\xC3\xA9", true},
        {"\xE2\x82\xAC", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xC0\xAF", false},         // overlong
        {"\xED\xA0\x80", false},     // surrogate
        {"\xF4\x90\x80\x80", false}, // past U+10FFFF
        {"\xE2\x82", false},         // cut off
        {"caf\xE9", false},          // Windows-1252
    };
    for (const auto& [bytes, valid] : rows)
        EXPECT_EQ(IsValidUtf8(bytes), valid) << bytes.toHex().constData();
}

TEST(LineReader, SplitsLinesLikeATextStream)
{
    QTemporaryDir dir;
    struct Row
    {
        const char* name;
        QByteArray bytes;
        std::vector<QString> lines;
    };
    const Row rows[] = {
        {"empty", "", {}},
        {"crlf", "a\r\nb\r\n", {"a", "b"}},
        {"lf and no final end", "a\nb", {"a", "b"}},
        {"one empty line", "\r\n", {""}},
        {"blank lines kept", "a\n\n\nb\n", {"a", "", "", "b"}},
        {"lone cr stays in line", "a\rb\n", {"a\rb"}},
    };
    for (const Row& row : rows) {
        const QString path = dir.filePath(QString::fromLatin1(row.name));
        test::WriteBytes(path, row.bytes);
        EXPECT_EQ(readAll(path), row.lines) << row.name;
    }
}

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
