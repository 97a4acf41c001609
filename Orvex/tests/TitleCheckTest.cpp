// The title check's pieces, the VORN object-name file and the progress figures.
#include "Orvex/LinkAnalysis.h"
#include "Orvex/tests/EngineFixture.h"
#include "common/ShowError.h"
#include "common/testsupport/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orvex;
using orvex::tests::RecordingView;
namespace test = skelder::test;

namespace {

// These tests exercise LinkAnalysis one piece at a time, with a row type, a fixture and a table of
// rows for each piece. The pieces meet in a type number: ObjectTypeOfFile makes it from a file
// name, LoadVornFile fills HeadingTemplates at that index, and StripHeadingTemplate uses it to
// choose what to cut from a heading. ObjectTypeOfFile and NormalizeSpaces are static and need no
// engine; the other tests build an engine on a RecordingView and set its public members before the
// call.
struct TypeRow : test::Row
{
    const char* fileName;
    int type;
};

class ObjectTypes : public ::testing::TestWithParam<TypeRow>
{
};

} // namespace

TEST_P(ObjectTypes, FollowTheFirstLetterAndTheUnderscores)
{
    EXPECT_EQ(LinkAnalysis::ObjectTypeOfFile(GetParam().fileName), GetParam().type);
}

// The letter picks an odd number and a second underscore before the dot adds one: "T_12.htm" gives
// 1, "T_12_2.htm" gives 2, and a third underscore, as in "B_2_1_x.htm", changes nothing more. Any
// other first letter, a small "t" included, gives 9; a name with nothing before the dot gives 0.
INSTANTIATE_TEST_SUITE_P(
    Names, ObjectTypes,
    ::testing::Values(TypeRow{{"Table"}, "T_12.htm", 1}, TypeRow{{"TableField"}, "T_12_2.htm", 2},
                      TypeRow{{"Form"}, "F_3.htm", 3}, TypeRow{{"FormField"}, "F_3_1.htm", 4},
                      TypeRow{{"Report"}, "R_7.htm", 5}, TypeRow{{"ReportField"}, "R_7_1.htm", 6},
                      TypeRow{{"BatchJob"}, "B_2.htm", 7},
                      TypeRow{{"BatchJobField"}, "B_2_1_x.htm", 8},
                      TypeRow{{"LowerCaseLetter"}, "t_12.htm", 9},
                      TypeRow{{"OtherLetter"}, "index.htm", 9},
                      TypeRow{{"BlanksAround"}, "  T_1.htm ", 1},
                      TypeRow{{"UnderscoresAfterTheDotDoNotCount"}, "T_1.a_b_c", 1},
                      TypeRow{{"Empty"}, "", 0}, TypeRow{{"OnlyAnExtension"}, ".htm", 0}),
    test::RowName());

namespace {

/** A VORN file's lines and what it leaves: the table's and the form's templates, or a failure. */
struct VornRow : test::Row
{
    QByteArray text;
    // False does not mean that nothing changed: SectionAtTheEnd fails, yet the form template read
    // before the failure stays set.
    bool loads;
    const char* tablePrefix;
    const char* tableSuffix;
    const char* formSuffix;
};

class VornFiles : public ::testing::TestWithParam<VornRow>
{
protected:
    RecordingView m_view;
};

} // namespace

TEST_P(VornFiles, SetTheTemplatesOfTheirSections)
{
    QTemporaryDir dir;
    LinkAnalysis engine(m_view);
    // A value set beforehand lets a row tell a template that was left alone, "(earlier)", from one
    // that was set to an empty text.
    engine.HeadingTemplates[3].suffix = "(earlier)";
    engine.VORNFilePath = dir.filePath("ObjectNames.ini");
    test::WriteBytes(engine.VORNFilePath, GetParam().text);
    EXPECT_EQ(engine.LoadVornFile(), GetParam().loads);
    EXPECT_EQ(engine.HeadingTemplates[1].prefix, GetParam().tablePrefix);
    EXPECT_EQ(engine.HeadingTemplates[1].suffix, GetParam().tableSuffix);
    EXPECT_EQ(engine.HeadingTemplates[3].suffix, GetParam().formSuffix);
}

// The text before the placeholder is the prefix and the text after it the suffix: "The <table>
// Table" gives "The " and " Table". Section and key names match in any letter case. A load fails
// when the last section has no heading line, or when the quoted value is empty or lacks its
// closing quote.
INSTANTIATE_TEST_SUITE_P(
    Files, VornFiles,
    ::testing::Values(
        VornRow{{"Suffix"},
                "[TABLE]\r\nHeading=\"<table> Table\"\r\n",
                true,
                "",
                " Table",
                "(earlier)"},
        VornRow{{"PrefixAndSuffix"},
                "[table]\nDescription=x\nheading = \"The <table> Table\"\n",
                true,
                "The ",
                " Table",
                "(earlier)"},
        VornRow{{"SecondPlaceholderEndsTheSuffix"},
                "[TABLE]\nHEADING=\"<table> of <table> x\"\n",
                true,
                "",
                " of ",
                "(earlier)"},
        VornRow{{"NoPlaceholderGivesTheSuffix"},
                "[FORM]\nHeading=\"Form Topic\"\n",
                true,
                "",
                "",
                "Form Topic"},
        VornRow{
            {"EqualsInTheValueDropped"}, "[FORM]\nHeading=\"<form> a=b\"\n", true, "", "", " ab"},
        VornRow{{"HeaderWithBlanksIsNoHeader"},
                " [TABLE]\nHeading=\"<table> T\"\n",
                true,
                "",
                "",
                "(earlier)"},
        // A section without its own heading line keeps its template; the next header is read.
        VornRow{{"SectionWithoutHeadingLine"},
                "[TABLE]\nDescription=x\n[FORM]\nHeading=\"<form> Form\"\n",
                true,
                "",
                "",
                " Form"},
        VornRow{{"SectionAtTheEnd"},
                "[FORM]\nHeading=\"<form> Form\"\n[TABLE]\nx=1\n",
                false,
                "",
                "",
                " Form"},
        VornRow{{"ValueTooShort"}, "[TABLE]\nHeading=\"\n", false, "", "", "(earlier)"},
        VornRow{{"EmptyTemplate"}, "[TABLE]\nHeading=\"\"\n", false, "", "", "(earlier)"}),
    test::RowName());

TEST(VornFile, AMissingFileDoesNotLoad)
{
    RecordingView view;
    LinkAnalysis engine(view);
    engine.VORNFilePath = "/nonexistent/ObjectNames.ini";
    EXPECT_FALSE(engine.LoadVornFile());
}

namespace {

struct StripRow : test::Row
{
    const char* heading;
    int type;
    const char* stripped;
};

class StripTemplates : public ::testing::TestWithParam<StripRow>
{
};

} // namespace

TEST_P(StripTemplates, RemoveTheDecorationByLength)
{
    RecordingView view;
    LinkAnalysis engine(view);
    // Only types 1 and 5 get a template here, so the rows of other types show that a heading
    // without one comes back unchanged.
    engine.HeadingTemplates[1] = {"", " Table"};
    engine.HeadingTemplates[5] = {"The ", " Report"};
    EXPECT_EQ(engine.StripHeadingTemplate(GetParam().heading, GetParam().type),
              GetParam().stripped);
}

// "The Sales Report" has 16 characters: 4 go from the front and 7 from the end, which leaves
// "Sales". "Widget Field" loses its last 6 although they are not " Table". "Table", with 5, is
// shorter than the suffix and stays whole.
INSTANTIATE_TEST_SUITE_P(
    Headings, StripTemplates,
    ::testing::Values(StripRow{{"Suffix"}, "Widget Table", 1, "Widget"},
                      StripRow{{"PrefixAndSuffix"}, "The Sales Report", 5, "Sales"},
                      StripRow{{"CharactersAreNotCompared"}, "Widget Field", 1, "Widget"},
                      StripRow{{"ShorterThanTheTemplate"}, "Table", 1, "Table"},
                      StripRow{{"TypeWithoutTemplate"}, "Widget Table", 4, "Widget Table"},
                      StripRow{{"OtherType"}, "Widget Table", 9, "Widget Table"},
                      StripRow{{"FailedType"}, "Widget Table", 0, "Widget Table"},
                      StripRow{{"EmptyTemplate"}, "Widget Table", 3, "Widget Table"}),
    test::RowName());

namespace {

struct SpacesRow : test::Row
{
    const char* text;
    const char* normal;
};

class Spaces : public ::testing::TestWithParam<SpacesRow>
{
};

} // namespace

TEST_P(Spaces, AreNormalised)
{
    EXPECT_EQ(LinkAnalysis::NormalizeSpaces(GetParam().text), GetParam().normal);
}

// Only the space character is collapsed. Line breaks are removed with no space put in their place,
// so words on two lines run together.
INSTANTIATE_TEST_SUITE_P(
    Texts, Spaces,
    ::testing::Values(SpacesRow{{"Leading"}, "   a b", "a b"},
                      SpacesRow{{"Runs"}, "a    b  c", "a b c"},
                      SpacesRow{{"OneTrailingStays"}, "a   ", "a "},
                      SpacesRow{{"LineBreaksDropped"}, "Widget\r\nCard", "WidgetCard"},
                      SpacesRow{{"TabsStay"}, "a\t\tb", "a\t\tb"}, SpacesRow{{"Empty"}, "", ""}),
    test::RowName());
