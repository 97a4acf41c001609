/*
 * Checks how text is made fit for XML by three functions: EscapeXmlText for element content,
 * EscapeXmlAttribute for attribute values, and XmlCharactersOnly, which replaces characters but
 * escapes nothing. Two tables drive the parameterised tests. In the first, a row gives separate
 * results for element text and attribute; in the second, one result that the three functions must
 * share. The plain tests at the end cover a bad character inside a would-be reference, and the
 * line ends that unescaped text keeps.
 */
#include "common/XmlText.h"
#include "common/testsupport/TestSupport.h"

#include <gtest/gtest.h>

using namespace skelder;
namespace test = skelder::test;

namespace {

// The strings are UTF-8 and are decoded by the test. Both results are spelled out in each row
// because element text and attributes differ in two cases: double quotes, and tab, LF and CR.
struct EscapeRow : test::Row
{
    const char* in;
    const char* text;
    const char* attribute;
};

class XmlEscape : public ::testing::TestWithParam<EscapeRow>
{
};

// U+FFFD, the replacement character. It stands in for one UTF-16 unit at a time, so a replaced
// text keeps its length.
const QChar kBad(0xFFFD);

// Holds QString rather than char pointers because the inputs include NUL, which would end a C
// string, and lone surrogates, which UTF-8 cannot encode.
struct CharacterRow : test::Row
{
    QString in;
    QString out;
};

class XmlCharacters : public ::testing::TestWithParam<CharacterRow>
{
};

} // namespace

TEST_P(XmlEscape, EscapesMarkupButKeepsReferences)
{
    EXPECT_EQ(EscapeXmlText(QString::fromUtf8(GetParam().in)), QString::fromUtf8(GetParam().text));
    EXPECT_EQ(EscapeXmlAttribute(QString::fromUtf8(GetParam().in)),
              QString::fromUtf8(GetParam().attribute));
}

// An ampersand stays only if a complete, valid reference follows. The hexadecimal "x" must be
// lower case, so "&#x26;" stays while "&#X26;" becomes "&amp;#X26;". The number must be a
// character XML allows: 1114112 is 0x110000, one past the last code point, and the twenty-digit
// number must be refused rather than wrap round to a valid one.
INSTANTIATE_TEST_SUITE_P(
    Texts, XmlEscape,
    ::testing::Values(
        EscapeRow{{"Plain"}, "plain", "plain", "plain"},
        EscapeRow{{"AngleBrackets"}, "a<b>c", "a&lt;b&gt;c", "a&lt;b&gt;c"},
        EscapeRow{{"Ampersand"}, "Tom & Jerry", "Tom &amp; Jerry", "Tom &amp; Jerry"},
        EscapeRow{{"EscapedAlready"},
                  "In &lt;Event&gt; number",
                  "In &lt;Event&gt; number",
                  "In &lt;Event&gt; number"},
        EscapeRow{{"References"},
                  "&amp; &#38; &#x26; &#X26;",
                  "&amp; &#38; &#x26; &amp;#X26;",
                  "&amp; &#38; &#x26; &amp;#X26;"},
        EscapeRow{{"NoReferences"},
                  "& &; &#; &#x; &1a; &a b;",
                  "&amp; &amp;; &amp;#; &amp;#x; &amp;1a; &amp;a b;",
                  "&amp; &amp;; &amp;#; &amp;#x; &amp;1a; &amp;a b;"},
        EscapeRow{{"Quotes"}, "say \"hi\" 'x'", "say \"hi\" 'x'", "say &quot;hi&quot; 'x'"},
        EscapeRow{{"TrailingAmpersand"}, "trailing &", "trailing &amp;", "trailing &amp;"},
        // Only XML's five entities stand; other names are not defined in a report.
        EscapeRow{
            {"PredefinedEntities"}, "&quot;&apos;&gt;", "&quot;&apos;&gt;", "&quot;&apos;&gt;"},
        EscapeRow{{"OtherEntities"},
                  "&AMP; &Lt; &nbsp; &copy;",
                  "&amp;AMP; &amp;Lt; &amp;nbsp; &amp;copy;",
                  "&amp;AMP; &amp;Lt; &amp;nbsp; &amp;copy;"},
        // References only to characters XML can hold.
        EscapeRow{{"ReferencesToCharacters"},
                  "&#9;&#x1F600;&#65533;",
                  "&#9;&#x1F600;&#65533;",
                  "&#9;&#x1F600;&#65533;"},
        EscapeRow{{"ReferencesToNoCharacters"},
                  "&#1; &#x0; &#xD800; &#xFFFE; &#1114112; &#99999999999999999999;",
                  "&amp;#1; &amp;#x0; &amp;#xD800; &amp;#xFFFE; &amp;#1114112; "
                  "&amp;#99999999999999999999;",
                  "&amp;#1; &amp;#x0; &amp;#xD800; &amp;#xFFFE; &amp;#1114112; "
                  "&amp;#99999999999999999999;"},
        EscapeRow{{"EndOfCData"}, "]]>", "]]&gt;", "]]&gt;"},
        // A parser reads a raw tab, LF or CR in an attribute as a blank; element text keeps them.
        EscapeRow{{"TabLfCr"},
                  "tab\tLF\nCR\rCRLF\r\n",
                  "tab\tLF\nCR\rCRLF\r\n",
                  "tab&#9;LF&#10;CR&#13;CRLF&#13;&#10;"}),
    test::RowName());

// One expected text serves the three functions because no input here holds markup, quotes, tabs or
// line ends, so that escaping has nothing to add.
TEST_P(XmlCharacters, WhatXmlCannotHoldBecomesTheReplacementCharacter)
{
    EXPECT_EQ(XmlCharactersOnly(GetParam().in), GetParam().out);
    EXPECT_EQ(EscapeXmlText(GetParam().in), GetParam().out);
    EXPECT_EQ(EscapeXmlAttribute(GetParam().in), GetParam().out);
}

// Surrogates count only as a high one followed by a low one. In ReversedPair both units are
// present but in the wrong order, so each is replaced by itself; the emoji of the last row is a
// proper pair and stays whole.
INSTANTIATE_TEST_SUITE_P(
    Texts, XmlCharacters,
    ::testing::Values(
        CharacterRow{{"Controls"},
                     QString("a") + QChar(1) + "b" + QChar(0x1F) + "c",
                     QString("a") + kBad + "b" + kBad + "c"},
        CharacterRow{{"Nul"}, QString(QChar(0)), QString(kBad)},
        CharacterRow{
            {"NonCharacters"}, QString(QChar(0xFFFE)) + QChar(0xFFFF), QString(kBad) + kBad},
        CharacterRow{
            {"LoneHighSurrogate"}, QString("x") + QChar(0xD800) + "y", QString("x") + kBad + "y"},
        CharacterRow{
            {"ReversedPair"}, QString(QChar(0xDC00)) + QChar(0xD800), QString(kBad) + kBad},
        CharacterRow{{"PairsAndLettersStay"},
                     QString::fromUtf8("\xF0\x9F\x98\x80 \xC3\xA9"),
                     QString::fromUtf8("\xF0\x9F\x98\x80 \xC3\xA9")}),
    test::RowName());

TEST(XmlText, TheCharacterCheckReachesIntoReferences)
{
    EXPECT_EQ(EscapeXmlText(QString("&") + QChar(1) + ";"), QString("&amp;") + kBad + ";");
}

TEST(XmlText, TextForASerializerKeepsTabLfAndCr)
{
    EXPECT_EQ(XmlCharactersOnly("tab\tLF\nCR\r"), "tab\tLF\nCR\r");
}
