// A table of topics, compiled into a real CHM with chmcmd, read by the real orvex program with
// the described check and with the whole-set check: both find the same broken links in each
// topic, and only those. A target is named as the link spells it by the described check and as
// the CHM stores it by the whole-set check, which alone names the anchor that is missing.

#include "Orvex/tests/BatchFixture.h"

namespace orvex::tests {
namespace {

/** A top-level topic of Guide.chm and the broken links both checks are to find in it. */
struct TopicRow : test::Row
{
    const char* file;
    const char* body;
    /**
     * "LinkText|TargetFile|TargetProject|Anchor" of each broken link, in the order of lines; the
     * target in small letters, the anchor empty for a missing file.
     */
    std::vector<const char*> broken = {};
};

const TopicRow kTopics[] = {
    {{"PlainLink"}, "plain.htm", "<a href=\"target.htm\">P1</a>"},
    {{"AnchorPresent"}, "anchored.htm", "<a href=\"target.htm#here\">A1</a>"},
    {{"AnchorAbsent"},
     "unanchored.htm",
     "<a href=\"target.htm#gone\">A2</a>",
     {"A2|target.htm|GUIDE.CHM|gone"}},
    {{"OwnAnchors"},
     "own.htm",
     "<a name=\"self\"></a><a href=\"#self\">S1</a>\r\n<a href=\"#absent\">S2</a>",
     {"S2|own.htm|GUIDE.CHM|absent"}},
    {{"MissingFiles"},
     "missing.htm",
     "<a href=\"nothere.htm\">M1</a>\r\n<a href=\"nothere.htm#x\">M2</a>",
     {"M1|nothere.htm|GUIDE.CHM|", "M2|nothere.htm|GUIDE.CHM|"}},
    {{"CaseDifferences"},
     "cased.htm",
     "<a href=\"TARGET.HTM\">C1</a>\r\n<a href=\"Target.htm#HERE\">C2</a>\r\n"
     "<a href=\"TARGET.HTM#Gone\">C3</a>",
     {"C3|target.htm|GUIDE.CHM|Gone"}},
    {{"IntoAnotherChm"},
     "other.htm",
     "<a href=\"Other.chm::/o.htm\">O1</a>\r\n<a href=\"Other.chm::/o.htm#there\">O2</a>\r\n"
     "<a href=\"Other.chm::/o.htm#nope\">O3</a>\r\n<a href=\"Other.chm::/none.htm\">O4</a>\r\n"
     "<a href=\"OTHER.CHM::/O.HTM#THERE\">O5</a>",
     {"O3|o.htm|Other.chm|nope", "O4|none.htm|Other.chm|"}},
    {{"IntoAMissingChm"},
     "nochm.htm",
     "<a href=\"Gone.chm::/g.htm\">G1</a>",
     {"G1|g.htm|Gone.chm|"}},
    {{"TargetWithAnchors"}, "target.htm", "<a name=\"here\"></a><a href=\"plain.htm\">T1</a>"},
};

class BothChecks : public OrvexBatch, public ::testing::WithParamInterface<TopicRow>
{
protected:
    static void SetUpTestSuite()
    {
        s_described.reset();
        s_whole.reset();
    }
    static void TearDownTestSuite() { SetUpTestSuite(); }

    /** The table compiled once and checked by both checks, for all rows. */
    void check()
    {
        if (s_described)
            return;
        std::vector<test::HelpFile> topics;
        for (const TopicRow& row : kTopics)
            topics.push_back({row.file, page(row.file, row.body)});
        makeChm("Guide.chm", topics);
        makeChm("Other.chm", {{"o.htm", page("O", "<p id=\"there\">o</p>")}});
        const auto run = [this](const QStringList& more) {
            const auto result = orvex(standardArgs() + QStringList{"CHMFILES=Guide.chm"} + more);
            EXPECT_EQ(result.exitCode, 3) << result.err.toStdString();
            return std::make_unique<Report>(readReport(path("out/report.xml")));
        };
        s_described = run({});
        s_whole = run({"ALLTOPICS=TRUE"});
    }

    /**
     * The broken links of a topic, as "LinkText|TargetFile|TargetProject", the target in small
     * letters, and "|Anchor" where the report names it.
     */
    static QStringList brokenIn(const Report& report, const QString& file, bool withAnchor)
    {
        const QString prefix = "GUIDE.CHM/" + file.toUpper() + " BrokenLink ";
        QStringList broken;
        for (const QString& finding : report.findings) {
            if (!finding.startsWith(prefix))
                continue;
            QHash<QString, QString> values;
            for (const QString& argument : finding.mid(prefix.size()).split('|'))
                values.insert(argument.section('=', 0, 0), argument.section('=', 1));
            QStringList shown = {values.value("LinkText"), values.value("TargetFile").toLower(),
                                 values.value("TargetProject")};
            if (withAnchor)
                shown << values.value("Anchor");
            broken << shown.join('|');
        }
        return broken;
    }

    static inline std::unique_ptr<Report> s_described;
    static inline std::unique_ptr<Report> s_whole;
};

TEST_P(BothChecks, FindTheSameBrokenLinksAndAnchors)
{
    check();
    const TopicRow& row = GetParam();
    QStringList expected;
    for (const char* broken : row.broken)
        expected << QString::fromUtf8(broken);
    EXPECT_EQ(brokenIn(*s_whole, row.file, true), expected) << "whole-set check";
    for (QString& broken : expected)
        broken = broken.section('|', 0, 2);
    EXPECT_EQ(brokenIn(*s_described, row.file, false), expected) << "described check";
}

INSTANTIATE_TEST_SUITE_P(Topics, BothChecks, ::testing::ValuesIn(kTopics), test::RowName());

} // namespace
} // namespace orvex::tests
