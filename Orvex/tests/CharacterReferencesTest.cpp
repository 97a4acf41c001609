// Character references as the described check decodes them, beside what libxml2's HTML parser
// makes of the same attribute for the whole-set check: the two read every reference alike, and
// what is no reference is left as it is.

#include "Orvex/engine/CharacterReferences.h"
#include "Orvex/described/DescribedScanner.h"
#include "Orvex/engine/HelpRules.h"

#include "common/testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace orvex {
namespace {

namespace test = skelder::test;

struct ReferenceRow : test::Row
{
    QString value;   // as written in the attribute
    QString decoded; // what it stands for
    // Whether libxml2 gives the same; it cuts a value off at a numeric reference it cannot use.
    bool parserAgrees = true;
};

class Decoding : public ::testing::TestWithParam<ReferenceRow>
{
};

TEST_P(Decoding, AsTheWholeSetChecksParserReadsIt)
{
    const ReferenceRow& row = GetParam();
    EXPECT_EQ(DecodeCharacterReferences(row.value), row.decoded);
    // The described check's anchors: decoded, then lower-cased.
    const QByteArray html = "<p id=\"" + row.value.toUtf8() + "\">x</p>";
    EXPECT_EQ(FindAnchors(html, true), QSet<QString>{row.decoded.toLower()});
    if (!row.parserAgrees)
        return;
    const HtmlDocument document = ParseHtml("<a href=\"" + row.value.toUtf8() + "\">x</a>");
    ASSERT_EQ(document.references.size(), 1U);
    EXPECT_EQ(document.references[0].value, row.decoded);
}

INSTANTIATE_TEST_SUITE_P(
    Values, Decoding,
    ::testing::Values(
        ReferenceRow{{"Decimal"}, "c.&#64;alias.data", "c.@alias.data"},
        ReferenceRow{{"DecimalBeyondAscii"}, "caf&#233;", QString::fromUtf8("caf\u00e9")},
        ReferenceRow{{"Hex"}, "b&#x2E;htm", "b.htm"},
        ReferenceRow{{"HexCapitalX"}, "&#X41;&#x62;", "Ab"},
        ReferenceRow{{"BeyondTheBasicPlane"}, "&#x1F600;", QString::fromUtf8("\U0001F600")},
        ReferenceRow{{"LeadingZeros"}, "&#0000046;", "."},
        ReferenceRow{{"Named"}, "caf&eacute;", QString::fromUtf8("caf\u00e9")},
        ReferenceRow{{"NamedCapital"}, "&Eacute;t&eacute;", QString::fromUtf8("\u00c9t\u00e9")},
        ReferenceRow{{"NamedInTheWrongCase"}, "&EACUTE;", "&EACUTE;"},
        ReferenceRow{{"Ampersand"}, "a&amp;b.htm", "a&b.htm"},
        ReferenceRow{{"DecodedOnce"}, "a&amp;#64;", "a&#64;"},
        ReferenceRow{{"DecimalWithoutSemicolon"}, "b&#46htm", "b.htm"},
        ReferenceRow{{"HexTakesEveryHexDigit"}, "&#x40b", QString::fromUtf8("\u040b")},
        ReferenceRow{{"UnknownName"}, "a&zz;b", "a&zz;b"},
        ReferenceRow{{"NameWithoutSemicolon"}, "a&eacute b", "a&eacute b"},
        ReferenceRow{{"NameRunningOn"}, "a&eacuteb", "a&eacuteb"},
        ReferenceRow{{"LoneAmpersand"}, "a& b&", "a& b&"}, ReferenceRow{{"NoName"}, "a&;b", "a&;b"},
        ReferenceRow{{"NoDigits"}, "a&#;b", "a&#;b", false},
        ReferenceRow{{"NoHexDigits"}, "a&#xZZ;b", "a&#xZZ;b", false},
        ReferenceRow{
            {"NoCharacter"}, "a&#0;b&#xD800;c&#99999999;", "a&#0;b&#xD800;c&#99999999;", false}),
    test::RowName());

} // namespace
} // namespace orvex
