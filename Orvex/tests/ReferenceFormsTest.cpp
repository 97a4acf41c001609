// How the real orvex program reads a link's target and anchor, in the described check and in the
// whole-set check alike: character references decoded before the "#" is looked for and before
// anchors are compared, and "#" and "#top" taken as the page's top.

#include "Orvex/tests/BatchFixture.h"

namespace orvex::tests {
namespace {

// Each link a unique text, so that its finding is found again in both reports. index.htm holds
// no anchor named "top".
const QByteArray kLinks =
    "<a href=\"domains.htm#c.@alias.data\">R01</a>\r\n"
    "<a href=\"domains.htm#c.&#64;alias.data\">R02</a>\r\n"
    "<a href=\"domains.htm#caf&#233;\">R03</a>\r\n"
    "<a href=\"domains.htm#caf&eacute;\">R04</a>\r\n"
    "<a href=\"domains.htm#CAF&Eacute;\">R05</a>\r\n"
    "<a href=\"domains.htm#na&iuml;ve\">R06</a>\r\n"
    "<a href=\"b&#46;htm\">R07</a>\r\n"
    "<a href=\"b&#x2E;htm#part\">R08</a>\r\n"
    "<a href=\"b&#46htm\">R09</a>\r\n"
    "<a href=\"a&amp;b.htm\">R10</a>\r\n"
    "<a href=\"c&#46;htm\">R11</a>\r\n"
    "<a href=\"x&amp;y.htm\">R12</a>\r\n"
    "<a href=\"e&.htm\">R13</a>\r\n"
    "<a href=\"domains.htm#c.&#64;gone\">R14</a>\r\n"
    "<a href=\"domains.htm#t&zz;1\">R15</a>\r\n"
    "<a href=\"domains.htm#u&eacute\">R16</a>\r\n"
    "<a href=\"domains.htm#&#xE9;t&#233;\">R17</a>\r\n"
    "<a href=\"#top\">T01</a> <a href=\"#TOP\">T02</a> <a href=\"#\">T03</a>\r\n"
    "<a href=\"b.htm#Top\">T04</a> <a href=\"b.htm#\">T05</a>\r\n"
    "<a href=\"gone.htm#top\">T06</a> <a href=\"named.htm#top\">T07</a>\r\n"
    "<a href=\"#topx\">T08</a> <a href=\"b.htm#tops\">T09</a>\r\n";

// The anchors: written with references, in UTF-8, and with what is no reference left as it is.
const QByteArray kDomains = "<p id=\"c.&#64;alias.data\">d</p><a name=\"caf\xC3\xA9\"></a>"
                            "<p id=\"na&#xEF;ve\">n</p><p id='t&amp;zz;1'>t</p>"
                            "<p id=u&amp;eacute>u</p><p id=\"\xC3\xA9t\xC3\xA9\">e</p>";

class ReferenceForms : public OrvexBatch
{
protected:
    static void SetUpTestSuite()
    {
        s_described.reset();
        s_whole.reset();
    }
    static void TearDownTestSuite() { SetUpTestSuite(); }

    struct Checked
    {
        int exitCode = -1;
        QByteArray err;
        QString lint;
        Report report;
    };

    /** The help set checked by both checks, once for all rows. */
    void check()
    {
        if (s_described)
            return;
        makeChm("Refs.chm",
                {{"index.htm", page("Index", kLinks)},
                 {"domains.htm", page("Domains", kDomains)},
                 {"b.htm", page("B", "<p id=\"part\">p</p>")},
                 {"a&b.htm", page("A and B", "")},
                 {"named.htm", page("Named", "<a name=\"top\"></a>")}},
                {QString(), QString(), "index.htm"});
        const auto run = [this](const QStringList& more) {
            const auto result = orvex(standardArgs() + more);
            return std::make_unique<Checked>(Checked{result.exitCode, result.err,
                                                     test::XmlLintErrors(path("out/report.xml")),
                                                     readReport(path("out/report.xml"))});
        };
        s_described = run({});
        s_whole = run({"ALLTOPICS=TRUE"});
    }

    /** The broken link of this text, as "TargetFile=..." (the rest differs by check), or "". */
    static QString brokenTarget(const Report& report, const QString& linkText)
    {
        for (const QString& finding : report.findings)
            if (finding.contains(" BrokenLink LinkText=" + linkText + "|"))
                return finding.section('|', 1, 1);
        return QString();
    }

    static inline std::unique_ptr<Checked> s_described;
    static inline std::unique_ptr<Checked> s_whole;
};

struct FormRow : test::Row
{
    const char* linkText;
    const char* brokenTarget; // the broken link's TargetFile; nullptr: the link is sound
};

class ReferenceFormRows : public ReferenceForms, public ::testing::WithParamInterface<FormRow>
{
};

TEST_P(ReferenceFormRows, AreReadAlikeByBothChecks)
{
    check();
    const FormRow& row = GetParam();
    const QString expected =
        row.brokenTarget ? "TargetFile=" + QString::fromUtf8(row.brokenTarget) : QString();
    EXPECT_EQ(brokenTarget(s_described->report, row.linkText), expected) << "described check";
    EXPECT_EQ(brokenTarget(s_whole->report, row.linkText), expected) << "whole-set check";
}

INSTANTIATE_TEST_SUITE_P(
    Links, ReferenceFormRows,
    ::testing::Values(FormRow{{"AnchorWrittenWithAReference"}, "R01", nullptr},
                      FormRow{{"ReferenceInTheLinksAnchorHasNoHash"}, "R02", nullptr},
                      FormRow{{"DecimalReferenceToUtf8Anchor"}, "R03", nullptr},
                      FormRow{{"NamedReference"}, "R04", nullptr},
                      FormRow{{"NamedReferenceOtherCase"}, "R05", nullptr},
                      FormRow{{"NamedInLinkHexInAnchor"}, "R06", nullptr},
                      FormRow{{"DecimalDotInTheTarget"}, "R07", nullptr},
                      FormRow{{"HexDotInTheTargetThenAnchor"}, "R08", nullptr},
                      FormRow{{"DecimalWithoutSemicolon"}, "R09", nullptr},
                      FormRow{{"AmpersandEntityInTheTarget"}, "R10", nullptr},
                      FormRow{{"MissingTargetNamedDecoded"}, "R11", "c.htm"},
                      FormRow{{"MissingTargetWithAmpersand"}, "R12", "x&y.htm"},
                      FormRow{{"LoneAmpersandLeftAsItIs"}, "R13", "e&.htm"},
                      FormRow{{"MissingAnchorWithAReference"}, "R14", "domains.htm"},
                      FormRow{{"UnknownNameLeftAsItIs"}, "R15", nullptr},
                      FormRow{{"UnterminatedNameLeftAsItIs"}, "R16", nullptr},
                      FormRow{{"HexAndDecimalToUtf8Anchor"}, "R17", nullptr},
                      FormRow{{"TopWithoutSuchAnchor"}, "T01", nullptr},
                      FormRow{{"TopInCapitals"}, "T02", nullptr},
                      FormRow{{"HashAlone"}, "T03", nullptr},
                      FormRow{{"TopOfAnotherFile"}, "T04", nullptr},
                      FormRow{{"HashAloneOfAnotherFile"}, "T05", nullptr},
                      FormRow{{"TopOfAMissingFile"}, "T06", "gone.htm"},
                      FormRow{{"TopAsARealAnchor"}, "T07", nullptr},
                      FormRow{{"OtherAnchorStartingWithTop"}, "T08", "index.htm"},
                      FormRow{{"OtherAnchorStartingWithTopInAnotherFile"}, "T09", "b.htm"}),
    test::RowName());

TEST_F(ReferenceForms, BothReportsAreWellFormedAndListOnlyTheBrokenLinks)
{
    check();
    for (const Checked* checked : {s_described.get(), s_whole.get()}) {
        EXPECT_EQ(checked->exitCode, 3) << checked->err.toStdString();
        EXPECT_EQ(checked->lint, QString());
        EXPECT_TRUE(checked->report.parsed);
        EXPECT_EQ(checked->report.findings.filter(" BrokenLink ").size(), 7)
            << checked->report.findings.join('\n').toStdString();
    }
}

// A "Back to top" link names no topic, so the title check leaves its text alone; a link to the
// top of another page names that page, and its text is compared with the page's heading.
TEST_F(OrvexBatch, ALinkToItsOwnPagesTopIsNoTitleToCompare)
{
    makeChm("Top.chm",
            {{"index.htm", page("Index", "<a href=\"#top\">Back to top</a> <a href=\"#\">Up</a>\r\n"
                                         "<a href=\"other.htm#top\">Elsewhere</a>")},
             {"other.htm", page("Other", "")}},
            {QString(), QString(), "index.htm"});
    for (const QStringList& more : {QStringList(), QStringList{"ALLTOPICS=TRUE"}}) {
        const auto result = orvex(standardArgs(true) + more);
        const Report report = readReport(path("out/report.xml"));
        ASSERT_TRUE(report.parsed) << result.err.toStdString();
        const QStringList mismatches = report.findings.filter(" LinkMismatch ");
        EXPECT_EQ(mismatches.size(), 1) << more.join(' ').toStdString() << "\n"
                                        << report.findings.join('\n').toStdString();
        EXPECT_EQ(mismatches.filter("Elsewhere").size(), 1) << mismatches.join('\n').toStdString();
        EXPECT_EQ(report.findings.filter(" BrokenLink ").size(), 0);
    }
}

} // namespace
} // namespace orvex::tests
