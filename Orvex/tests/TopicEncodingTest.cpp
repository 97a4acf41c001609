// How the real orvex program reads a topic's text, in the described check and in the whole-set
// check alike: a topic whose first non-UTF-8 byte comes long after the start (past the first
// piece the whole-set reader takes) is Windows-1252 from its first byte, as its whole bytes say.

#include "Orvex/tests/BatchFixture.h"

namespace orvex::tests {
namespace {

struct EncodingRow : test::Row
{
    bool wholeSet;
    QByteArray lead; // what the target holds before its heading
};

class OrvexTopicEncoding : public OrvexBatch, public ::testing::WithParamInterface<EncodingRow>
{
};

} // namespace

TEST_P(OrvexTopicEncoding, GivesTheHeadingAndAnchorsOfTheWholeFile)
{
    const EncodingRow& row = GetParam();
    // The target: its heading and an anchor, both with a Windows-1252 "é", after the lead.
    const QByteArray target = "<html><head><title>t</title></head><body>\r\n" + row.lead +
                              "<h1>Caf\xE9</h1>\r\n<a name=\"caf\xE9\"></a><p>x</p>\r\n"
                              "</body></html>\r\n";
    makeChm("Guide.chm", {{"index.htm", page("Guide", "<a href=\"Cafe.htm#caf\xE9\">Caf\xE9</a>\r\n"
                                                      "<a href=\"Cafe.htm\">Tea</a>")},
                          {"Cafe.htm", target}});
    QStringList args = standardArgs(true);
    if (row.wholeSet)
        args << "ALLTOPICS=TRUE";
    const auto r = orvex(args);
    EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
    const Report report = readReport(path("out/report.xml"));
    ASSERT_TRUE(report.parsed);
    // Only the link named otherwise is a mismatch, and it shows the heading as written.
    const QStringList mismatches = report.findings.filter(" LinkMismatch ");
    ASSERT_EQ(mismatches.size(), 1) << report.findings.join('\n').toStdString();
    EXPECT_TRUE(mismatches[0].contains("LinkText=Tea")) << mismatches[0].toStdString();
    EXPECT_TRUE(mismatches[0].contains(QString::fromUtf8("TargetHeading=Café")))
        << mismatches[0].toStdString();
    EXPECT_EQ(report.findings.size(), 1) << report.findings.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Checks, OrvexTopicEncoding,
    ::testing::Values(
        EncodingRow{{"DescribedCheckShortTopic"}, false, ""},
        EncodingRow{{"WholeSetCheckShortTopic"}, true, ""},
        // 70 KiB of ASCII: the "é" comes after the first 64 KiB.
        EncodingRow{
            {"DescribedCheckLongTopic"}, false, "<p>" + QByteArray(70 << 10, 'a') + "</p>\r\n"},
        EncodingRow{
            {"WholeSetCheckLongTopic"}, true, "<p>" + QByteArray(70 << 10, 'a') + "</p>\r\n"},
        // UTF-8 before it as well: what was read as UTF-8 is read again as Windows-1252.
        EncodingRow{{"DescribedCheckUtf8BeforeIt"},
                    false,
                    "<p>\xC3\xA9" + QByteArray(70 << 10, 'a') + "</p>\r\n"},
        EncodingRow{{"WholeSetCheckUtf8BeforeIt"},
                    true,
                    "<p>\xC3\xA9" + QByteArray(70 << 10, 'a') + "</p>\r\n"}),
    test::RowName());

} // namespace orvex::tests
