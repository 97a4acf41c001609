// The words a run's summary counts each finding type by, from a real report model with findings
// listed and past the report's bound: each catalogue row's, singular and plural.

#include "DLLs/RvReportObjects/RvFindingCatalogue.h"
#include "Orvex/LinkAnalysis.h"
#include "common/testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <iterator>

using namespace orvex;
using RvReportObjects::RvFindingRow;
namespace test = skelder::test;

namespace RvReportObjects {

void PrintTo(const RvFindingRow& row, std::ostream* os)
{
    *os << row.name;
}

} // namespace RvReportObjects

namespace {

class FindingWords : public ::testing::TestWithParam<RvFindingRow>
{
};

TEST_P(FindingWords, CountTheRowsFindingsListedOrNot)
{
    const RvFindingRow& row = GetParam();
    const QString type = QString::fromLatin1(row.name);
    auto report = RvReportObjects::CreateRvReport();
    const auto topic = report->CHMS()->Add("GUIDE.CHM", 1)->HTMFiles()->Add("T_1.HTM");
    topic->Errors()->Add(type);
    const QString words = "checked 1 CHM file, 1 topic: 1 " + QString::fromLatin1(row.one);
    EXPECT_EQ(FiguresText(FiguresOf(*report, 1)), words);

    // One more past the report's bound is counted as well.
    RvReportObjects::RvUnlistedFindings unlisted;
    unlisted.Add(*topic, {type, {}});
    EXPECT_EQ(FiguresText(FiguresOf(*report, 1, &unlisted)),
              "checked 1 CHM file, 1 topic: 2 " + QString::fromLatin1(row.many));
}

TEST(FindingsText, ListEveryTypeInTheCataloguesOrderAndNoneAsNoFindings)
{
    EXPECT_EQ(FindingsText({}), "no findings");
    QMap<QString, int> findings;
    QStringList expected;
    // From the last row to the first, two of each: the order is the catalogue's, not the map's.
    for (auto row = std::rbegin(RvReportObjects::kRvFindingCatalogue);
         row != std::rend(RvReportObjects::kRvFindingCatalogue); ++row) {
        findings.insert(QString::fromLatin1(row->name), 2);
        expected.prepend("2 " + QString::fromLatin1(row->many));
    }
    findings.insert("OddFinding", 4); // a type the catalogue does not know: left out
    EXPECT_EQ(FindingsText(findings), expected.join(", "));
}

INSTANTIATE_TEST_SUITE_P(Catalogue, FindingWords,
                         ::testing::ValuesIn(std::begin(RvReportObjects::kRvFindingCatalogue),
                                             std::end(RvReportObjects::kRvFindingCatalogue)),
                         test::RowName());

} // namespace
