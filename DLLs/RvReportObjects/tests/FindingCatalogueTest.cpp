// Each finding type of the catalogue as the SARIF log and the JUnit file give it, written from a
// real model: its rule as its row has it, and one summary in both, made of its row's words with
// each argument it names, also for a finding carried past the report's bound.

#include "DLLs/RvReportObjects/RvFindingCatalogue.h"
#include "DLLs/RvReportObjects/RvJUnitWriter.h"
#include "DLLs/RvReportObjects/RvReportObjects.h"
#include "DLLs/RvReportObjects/RvSarifWriter.h"
#include "DLLs/RvReportObjects/tests/SarifValidation.h"
#include "common/testsupport/JUnitFile.h"
#include "common/testsupport/TestSupport.h"

#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iterator>

using namespace RvReportObjects;
namespace test = skelder::test;

namespace {

} // namespace

namespace RvReportObjects {

void PrintTo(const RvFindingRow& row, std::ostream* os)
{
    *os << row.name;
}

} // namespace RvReportObjects

namespace {

std::vector<QString> argumentsOf(const RvFindingRow& row)
{
    std::vector<QString> names;
    for (const char* name : row.arguments)
        if (name)
            names.push_back(QString::fromLatin1(name));
    return names;
}

// A value of each argument of its own, across two lines: a summary gives it on one.
QString valueOf(const QString& argument)
{
    return argument.toLower() + QStringLiteral("\r\nof it");
}

QString oneLine(const QString& argument)
{
    return argument.toLower() + QStringLiteral(" of it");
}

bool has(const RvFindingRow& row, const char* argument)
{
    for (const QString& name : argumentsOf(row))
        if (name == QLatin1String(argument))
            return true;
    return false;
}

/** The summary the row's words make of a finding with each of its arguments. */
QString expectedSummary(const RvFindingRow& row)
{
    return FilledIn(row.summary, [&row](QLatin1String name, bool quoted) {
        if (name == QLatin1String("target")) {
            // The target file, its anchor, and the CHM file it is looked for in.
            QString target = oneLine(QStringLiteral("TargetFile"));
            if (has(row, "Anchor"))
                target += QLatin1Char('#') + oneLine(QStringLiteral("Anchor"));
            if (has(row, "TargetProject"))
                target += QStringLiteral(" in ") + oneLine(QStringLiteral("TargetProject"));
            return target;
        }
        const QString value = oneLine(name);
        return quoted ? QLatin1Char('"') + value + QLatin1Char('"') : value;
    });
}

/** The names the row's words fill in. */
QStringList namesIn(const char* words)
{
    QStringList names;
    FilledIn(words, [&names](QLatin1String name, bool) {
        names << name;
        return QString();
    });
    return names;
}

void addFinding(RvHTMFile& file, const RvFindingRow& row)
{
    const auto error = file.Errors()->Add(QString::fromLatin1(row.name));
    for (const QString& name : argumentsOf(row))
        error->Arguments()->Add(name, valueOf(name));
}

class CatalogueRows : public ::testing::TestWithParam<RvFindingRow>
{
protected:
    int index() const { return static_cast<int>(GetParam().type); }

    /**
     * A CHM file with one topic of a finding of the row's type in the report, and another of
     * that type past the report's bound, carried by the CI files.
     */
    RvReportFindings findings()
    {
        m_report = CreateRvReport();
        const auto chm = m_report->CHMS()->Add(QStringLiteral("GUIDE.CHM"), 1);
        chm->setSpelledName(QStringLiteral("Guide.chm"));
        const auto topic = chm->HTMFiles()->Add(QStringLiteral("HTML/TOPIC.HTM"));
        topic->setSpelledName(QStringLiteral("html/topic.htm"));
        addFinding(*topic, GetParam());
        const auto unlisted = std::make_shared<RvUnlistedFindings>();
        RvFinding past{QString::fromLatin1(GetParam().name), {}};
        for (const QString& name : argumentsOf(GetParam()))
            past.arguments.emplace_back(name, valueOf(name));
        unlisted->Add(*topic, past);
        RvReportFindings findings(*m_report);
        findings.unlisted = unlisted;
        return findings;
    }

    QString path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }

    QTemporaryDir m_dir;
    std::shared_ptr<RvReport> m_report;
};

TEST_P(CatalogueRows, NameOnlyArgumentsOfTheirType)
{
    const RvFindingRow& row = GetParam();
    const std::vector<QString> names = argumentsOf(row);
    const QStringList arguments(names.begin(), names.end());
    EXPECT_FALSE(arguments.isEmpty());
    for (const QString& name : namesIn(row.summary))
        EXPECT_TRUE(name == "target" || arguments.contains(name)) << name.toStdString();
    for (const QString& name : namesIn(row.digest))
        EXPECT_TRUE(arguments.contains(name)) << name.toStdString();
    EXPECT_STRNE(row.one, row.many);
    const RvFindingRow* named = RowNamed(QString::fromLatin1(row.name));
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->type, row.type);
    EXPECT_STREQ(RowOf(row.type).name, row.name);
    EXPECT_EQ(RowNamed(QString::fromLatin1(row.name).toLower()), nullptr);
    EXPECT_EQ(NameOf(row.type), QLatin1String(row.name));
}

TEST_P(CatalogueRows, AreASarifRuleAndResultsOfItsLevelAndSummary)
{
    const RvFindingRow& row = GetParam();
    ASSERT_EQ(test::FailureOf(WriteRvSarif(findings(), RvSarifRun{}, path("findings.sarif"))),
              std::nullopt);
    EXPECT_EQ(test::SarifSchemaErrors(path("findings.sarif")), QString());
    const QJsonObject run = test::ReadJsonObject(path("findings.sarif"))["runs"][0].toObject();

    // Every type has its rule, in the catalogue's order, whether the run found it or not.
    const QJsonArray rules = run["tool"]["driver"]["rules"].toArray();
    ASSERT_EQ(rules.size(), static_cast<qsizetype>(kRvFindingTypes));
    const QJsonObject rule = rules[index()].toObject();
    EXPECT_EQ(rule["id"].toString(), QLatin1String(row.name));
    EXPECT_EQ(rule["shortDescription"]["text"].toString(), QLatin1String(row.description));
    EXPECT_EQ(rule["fullDescription"]["text"].toString(), QLatin1String(row.fullDescription));
    EXPECT_EQ(rule["defaultConfiguration"]["level"].toString(), QLatin1String(row.level));

    const QJsonArray results = run["results"].toArray();
    ASSERT_EQ(results.size(), 2); // the report's, and the one past its bound
    for (const QJsonValue& result : results) {
        EXPECT_EQ(result["ruleId"].toString(), QLatin1String(row.name));
        EXPECT_EQ(result["ruleIndex"].toInt(), index());
        EXPECT_EQ(result["level"].toString(), QLatin1String(row.level));
        EXPECT_EQ(result["message"]["text"].toString(), expectedSummary(row));
        for (const QString& name : argumentsOf(row))
            EXPECT_EQ(result["properties"][name].toString(), valueOf(name));
    }
}

TEST_P(CatalogueRows, AreJUnitFailuresOfTheirTypeAndTheSameSummary)
{
    const RvFindingRow& row = GetParam();
    // A note fails no test: its case passes, with the note as its output.
    const bool note = qstrcmp(row.level, "note") == 0;
    ASSERT_EQ(test::FailureOf(WriteRvJUnit(findings(), RvJUnitRun{}, path("findings.xml"))),
              std::nullopt);
    const test::JUnitFile junit = test::ReadJUnitFile(path("findings.xml"));
    ASSERT_EQ(junit.error, QString());
    test::ExpectJUnitCountsMatch(junit);
    ASSERT_EQ(junit.suites.size(), 1u);
    const test::JUnitSuite& suite = junit.suites[0];
    EXPECT_EQ(suite.failures, note ? 0 : 2);
    ASSERT_EQ(suite.cases.size(), 2u);
    for (const test::JUnitCase& test : suite.cases) {
        EXPECT_EQ(test.classname, "Guide.chm/html/topic.htm");
        EXPECT_EQ(test.name, expectedSummary(row));
        if (note) {
            EXPECT_TRUE(test.failures.empty());
            EXPECT_TRUE(test.output.contains(expectedSummary(row))) << test.output.toStdString();
            continue;
        }
        ASSERT_EQ(test.failures.size(), 1u);
        EXPECT_EQ(test.failures[0].type, QLatin1String(row.name));
        EXPECT_EQ(test.failures[0].message, expectedSummary(row));
        for (const QString& name : argumentsOf(row))
            EXPECT_TRUE(test.failures[0].text.contains(name + ": " + name.toLower()))
                << test.failures[0].text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, CatalogueRows,
                         ::testing::ValuesIn(std::begin(kRvFindingCatalogue),
                                             std::end(kRvFindingCatalogue)),
                         test::RowName());

} // namespace
