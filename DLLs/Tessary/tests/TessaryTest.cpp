/*
 * Checks the command line parser through its public interface, first with a table of inputs and
 * then with two tests of object behaviour. Each table row is assigned to a fresh command line, and
 * the resulting collection is flattened by describe into one string, so a single comparison covers
 * names, values and their order. The later tests keep one command line across several calls,
 * because what carries over from one call to the next is what they check.
 */
#include "DLLs/Tessary/Tessary.h"
#include "common/SkError.h"

#include <QStringList>

#include "common/testsupport/TestSupport.h"

#include <gtest/gtest.h>

using namespace Tessary;

namespace {

// "NAME: v1, v2. NAME2: no values" as in the worked examples.
QString describe(const KpCommandLine& commandLine)
{
    QStringList parts;
    for (const auto& parameter : commandLine.Parameters()->NewEnum()) {
        QStringList values;
        for (const auto& value : parameter->Values()->NewEnum())
            values << value->ValueString();
        // An empty collection and empty values must look different: "A=" has no values and gives
        // "A: no values", while "A=;" has two empty ones and gives "A: , ".
        parts << parameter->ParamName() + QStringLiteral(": ") +
                     (values.isEmpty() ? QStringLiteral("no values")
                                       : values.join(QStringLiteral(", ")));
    }
    return parts.join(QStringLiteral(". "));
}

struct ParseRow : skelder::test::Row
{
    const char* input; // ' is written for a double quote, to keep the table readable
    bool fails;
    // Compared for failing rows too, so it holds whatever was appended before the error: "A: 1"
    // for a blank-separated '' after A=1, but nothing when the quotes are unpaired.
    const char* result;
};

QString withQuotes(const char* text)
{
    return QString::fromUtf8(text).replace(QLatin1Char('\''), QLatin1Char('"'));
}

class ParseTable : public ::testing::TestWithParam<ParseRow>
{
};

} // namespace

TEST_P(ParseTable, GivesTheDocumentedParameters)
{
    const ParseRow& row = GetParam();
    auto commandLine = CreateKpCommandLine();
    const QString input = withQuotes(row.input);
    // A flag instead of EXPECT_THROW, so that the parameters and the kept text are checked after
    // success and failure alike.
    bool failed = false;
    try {
        commandLine->setCommandLineString(input);
    } catch (const skelder::SkError& e) {
        failed = true;
        EXPECT_EQ(e.Number(), -2147220494);
        // The same number as the signed one above, in the hexadecimal form: 0x80040000 plus 1010.
        EXPECT_EQ(static_cast<std::uint32_t>(e.Number()), 0x800403F2u);
        EXPECT_EQ(e.Source(), "Tessary.Dll");
        EXPECT_EQ(e.Description(), "Failed to parse the entered command line");
    }
    EXPECT_EQ(failed, row.fails);
    EXPECT_EQ(describe(*commandLine), QString::fromUtf8(row.result));
    EXPECT_EQ(commandLine->CommandLineString(), input); // kept, also after a failure
}

// In QuotesPairAcrossWords the quotes enclose the blank, so 'x B=y' stays in one word; its second
// "=" then cuts off y, which leaves the value "x B". In EmptyPieces the two semicolons of "A=;;"
// separate three empty values.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, ParseTable,
    ::testing::Values(
        ParseRow{{"TwoParameters"},
                 R"(TAVDIR=C:\Tav REPORTFILE=C:\out\r.xml)",
                 false,
                 R"(TAVDIR: C:\Tav. REPORTFILE: C:\out\r.xml)"},
        ParseRow{{"ValuesAndQuotedBlank"},
                 R"(  TAVFILES=a.tav;b.tav;c.tav   DESTTAVFILE='C:\My Files\all.tav')",
                 false,
                 R"(TAVFILES: a.tav, b.tav, c.tav. DESTTAVFILE: C:\My Files\all.tav)"},
        ParseRow{{"QuotedName"}, "'REPORT FILE'=x", false, "REPORT FILE: x"},
        ParseRow{{"EmptyValuesAndExtraParts"},
                 "A='x;y z' B= C D=1=2 =v",
                 false,
                 "A: x, y z. B: no values. C: no values. D: 1. : v"},
        ParseRow{{"EmptyPieces"}, "A=;; E==5", false, "A: , , . E: no values"},
        ParseRow{{"BarsAndInnerQuotes"}, "A=p|q ab'c d'ef", false, "A: p q. abc def: no values"},
        ParseRow{{"QuotesPairAcrossWords"}, "A='x B=y'", false, "A: x B"},
        ParseRow{{"UnmatchedQuote"}, "A='x", true, ""},
        ParseRow{{"QuotesOnlyWordAfterParameter"}, "A=1 ''", true, "A: 1"},
        ParseRow{{"EmptyText"}, "", true, ""}, ParseRow{{"BlanksOnly"}, "    ", true, ""},
        // Further cases the programs rely on.
        ParseRow{{"RepeatedBlanksGiveNoEmptyParameters"}, "  A=1    B=2  ", false, "A: 1. B: 2"},
        ParseRow{{"NameTwice"}, "A=1 A=2", false, "A: 1. A: 2"},
        ParseRow{{"WithAndWithoutEquals"}, "A= A A=;", false, "A: no values. A: no values. A: , "},
        ParseRow{{"SecondEqualsDropsTheRest"}, "A=x=y", false, "A: x"},
        ParseRow{{"QuotedSemicolonsStillSplit"}, "'A=x;y'", false, "A: x, y"},
        ParseRow{{"OddQuotesFailBeforeAnyParameter"}, "A=1 B='2 C=3", true, ""},
        ParseRow{{"TabIsAnOrdinaryCharacter"}, "A=1\tB=2", false, "A: 1\tB"},
        ParseRow{{"CaseKept"}, "tavDir=/Help/Files", false, "tavDir: /Help/Files"},
        ParseRow{{"NonAsciiKept"},
                 "DESTTAVFILE='/tmp/Übersicht Ärger/é.tav'",
                 false,
                 "DESTTAVFILE: /tmp/Übersicht Ärger/é.tav"}),
    skelder::test::RowName());

TEST(KpCommandLine, SecondAssignmentAppends)
{
    auto commandLine = CreateKpCommandLine();
    EXPECT_EQ(commandLine->CommandLineString(), "");
    EXPECT_EQ(commandLine->Parameters()->Count(), 0);
    commandLine->setCommandLineString("A=1");
    const auto parameters = commandLine->Parameters();
    // The collection fetched before this call must show B as well, so a parser that built a new
    // collection for each assignment would fail here.
    commandLine->setCommandLineString(" B=2;3 ");
    EXPECT_EQ(parameters, commandLine->Parameters()); // always the same collection object
    EXPECT_EQ(describe(*commandLine), "A: 1. B: 2, 3");
    EXPECT_EQ(commandLine->CommandLineString(), " B=2;3 ");
    // The single quote mark is unpaired, so C=4 must not be appended although it stands before the
    // mark.
    EXPECT_THROW(commandLine->setCommandLineString("C=4 \""), skelder::SkError);
    EXPECT_EQ(describe(*commandLine), "A: 1. B: 2, 3"); // nothing appended by the quote failure
    EXPECT_EQ(commandLine->CommandLineString(), "C=4 \"");
}

TEST(KpCommandLine, CollectionsHandOutTheSameObjectsAndReportTheirErrors)
{
    auto commandLine = CreateKpCommandLine();
    commandLine->setCommandLineString("A=x;y");
    auto parameters = commandLine->Parameters();
    auto a = parameters->Item(1);
    // Changing the value through one path and reading it through another shows that Item hands out
    // the stored object and not a copy.
    a->Values()->Item(2)->setValueString("changed");
    EXPECT_EQ(parameters->Item(1)->Values()->Item(2)->ValueString(), "changed");
    auto keyed = parameters->Add("Keyed", "k1");
    // Added as "k1" and found as "K1": keys ignore letter case.
    EXPECT_EQ(parameters->Item("K1"), keyed);
    EXPECT_THROW(parameters->Add("Again", "k1"), skelder::SkError);
    EXPECT_EQ(parameters->Count(), 2);
    // Positions count from 1 and close up after a removal: Keyed moves from 2 to 1, and position 2
    // no longer exists.
    parameters->Remove(1);
    EXPECT_EQ(parameters->Item(1), keyed);
    EXPECT_THROW(parameters->Item(2), skelder::SkError);
    // The parameter held in a was removed from the collection above, yet it is still used here
    // through the earlier pointer.
    EXPECT_THROW(a->Values()->Remove("nokey"), skelder::SkError);
}
