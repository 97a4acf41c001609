// The SARIF log and the JUnit file of small link reports: what each finding becomes in them,
// their counts, texts that would break either format, and files that cannot be written.

#include "DLLs/RvReportObjects/RvJUnitWriter.h"
#include "DLLs/RvReportObjects/RvReportObjects.h"
#include "DLLs/RvReportObjects/RvSarifWriter.h"
#include "DLLs/RvReportObjects/tests/SarifValidation.h"
#include "common/XmlText.h"
#include "common/testsupport/JUnitFile.h"
#include "common/testsupport/TestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using namespace RvReportObjects;
namespace test = skelder::test;

namespace {

using Arguments = std::vector<std::pair<const char*, QString>>;

void addFinding(RvHTMFile& file, const char* type, const Arguments& arguments)
{
    const auto error = file.Errors()->Add(QString::fromLatin1(type));
    for (const auto& [name, value] : arguments)
        error->Arguments()->Add(QString::fromLatin1(name), value);
}

/**
 * A finding of each type as the engine records them, in a topic whose name needs encoding in a
 * URI, the contents file and the system header; a topic without findings, a CHM without any
 * and a remark.
 */
std::shared_ptr<RvReport> helpSetReport()
{
    auto report = CreateRvReport();
    report->Comments()->Add("Guide.chm: 5 topic files checked in every folder");
    const auto guide = report->CHMS()->Add("GUIDE.CHM", 9);
    const auto start = guide->HTMFiles()->Add("HTML/MY START.HTML");
    addFinding(*start, "BrokenLink",
               {{"LinkText", "Setup"},
                {"TargetFile", "html/setup.html"},
                {"TargetProject", "GUIDE.CHM"},
                {"Anchor", "install"},
                {"Line", "8"}});
    addFinding(*start, "LinkMismatch",
               {{"TargetFile", "T_5.htm"},
                {"LinkText", "Widgets"},
                {"TargetHeading", "Widget\r\nTable"},
                {"TargetProject", "GUIDE.CHM"}});
    addFinding(*start, "MissingFile",
               {{"Element", "img src"},
                {"TargetFile", "images/gone.png"},
                {"TargetProject", "GUIDE.CHM"},
                {"Line", "5"}});
    guide->HTMFiles()->Add("HTML/CLEAN.HTML");
    addFinding(*guide->HTMFiles()->Add("TOC.HHC"), "BrokenEntry",
               {{"EntryName", "Missing"},
                {"TargetFile", "html/missing.html"},
                {"TargetProject", "GUIDE.CHM"},
                {"Anchor", ""},
                {"Line", "4"}});
    addFinding(*guide->HTMFiles()->Add("HTML/ORPHAN.HTM"), "UnreferencedTopic",
               {{"TargetFile", "html/orphan.htm"}});
    addFinding(*guide->HTMFiles()->Add("#SYSTEM"), "BrokenEntry",
               {{"EntryName", "Default topic"},
                {"TargetFile", "gone.htm"},
                {"TargetProject", "GUIDE.CHM"},
                {"Anchor", ""}});
    report->CHMS()->Add("REF.CHM", 2)->HTMFiles()->Add("R1.HTM");
    return report;
}

/** A result of a SARIF log as the tests compare it. */
struct Result
{
    QString rule;
    QString level;
    QString uri;
    QString base;
    int line; // 0: no region
    QString message;
    bool operator==(const Result&) const = default;
};

void PrintTo(const Result& r, std::ostream* os)
{
    *os << r.rule.toStdString() << " " << r.level.toStdString() << " " << r.uri.toStdString()
        << " @" << r.base.toStdString() << ":" << r.line << " " << r.message.toStdString();
}

std::vector<Result> resultsOf(const QJsonObject& run)
{
    std::vector<Result> results;
    for (const QJsonValue& value : run["results"].toArray()) {
        const QJsonObject result = value.toObject();
        const QJsonArray locations = result["locations"].toArray();
        const QJsonObject physical = locations.first()["physicalLocation"].toObject();
        EXPECT_EQ(locations.size(), 1);
        results.push_back({result["ruleId"].toString(), result["level"].toString(),
                           physical["artifactLocation"]["uri"].toString(),
                           physical["artifactLocation"]["uriBaseId"].toString(),
                           physical["region"]["startLine"].toInt(),
                           result["message"]["text"].toString()});
    }
    return results;
}

class CiFiles : public ::testing::Test
{
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }

    /** Writes the report's SARIF log, which must be valid, and reads its one run back. */
    QJsonObject sarifRun(const RvReport& report, const RvSarifRun& run)
    {
        const QString file = path("findings.sarif");
        EXPECT_EQ(WriteRvSarif(report, run, file), QString());
        EXPECT_EQ(test::SarifSchemaErrors(file), QString());
        const QJsonObject log = test::ReadJsonObject(file);
        EXPECT_EQ(log["version"].toString(), "2.1.0");
        EXPECT_EQ(log["runs"].toArray().size(), 1);
        return log["runs"].toArray().first().toObject();
    }

    test::JUnitFile junit(const RvReport& report, const RvJUnitRun& run = {})
    {
        const QString file = path("findings.xml");
        EXPECT_EQ(WriteRvJUnit(report, run, file), QString());
        return test::ReadJUnitFile(file);
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(CiFiles, EachFindingIsASarifResultOfItsRuleInItsFileAndLine)
{
    const QJsonObject run = sarifRun(*helpSetReport(), {QStringLiteral("9.8.7"), true});
    const QJsonObject driver = run["tool"]["driver"].toObject();
    EXPECT_EQ(driver["name"].toString(), "Orvex");
    EXPECT_EQ(driver["version"].toString(), "9.8.7");
    QStringList rules;
    for (const QJsonValue& rule : driver["rules"].toArray()) {
        rules << rule["id"].toString();
        EXPECT_FALSE(rule["shortDescription"]["text"].toString().isEmpty());
    }
    EXPECT_EQ(rules, QStringList({"BrokenLink", "LinkMismatch", "MissingFile", "BrokenEntry",
                                  "UnreferencedTopic"}));

    const std::vector<Result> expected = {
        {"BrokenLink", "error", "HTML/MY%20START.HTML", "GUIDE.CHM", 8,
         "Broken link \"Setup\": html/setup.html#install in GUIDE.CHM is not there"},
        {"LinkMismatch", "warning", "HTML/MY%20START.HTML", "GUIDE.CHM", 0,
         "Link text \"Widgets\" differs from the heading \"Widget Table\" of T_5.htm in GUIDE.CHM"},
        {"MissingFile", "error", "HTML/MY%20START.HTML", "GUIDE.CHM", 5,
         "Missing file of img src: images/gone.png in GUIDE.CHM is not there"},
        {"BrokenEntry", "error", "TOC.HHC", "GUIDE.CHM", 4,
         "Broken entry \"Missing\": html/missing.html in GUIDE.CHM is not there"},
        {"UnreferencedTopic", "warning", "HTML/ORPHAN.HTM", "GUIDE.CHM", 0,
         "Unreferenced topic: nothing reaches html/orphan.htm"},
        {"BrokenEntry", "error", "%23SYSTEM", "GUIDE.CHM", 0,
         "Broken entry \"Default topic\": gone.htm in GUIDE.CHM is not there"},
    };
    EXPECT_EQ(resultsOf(run), expected);
    // Each result names its rule by index too, and keeps the finding's arguments as they are.
    const QJsonArray results = run["results"].toArray();
    for (const QJsonValue& result : results)
        EXPECT_EQ(driver["rules"][result["ruleIndex"].toInt()]["id"], result["ruleId"]);
    EXPECT_EQ(results[1]["properties"]["TargetHeading"].toString(), "Widget\r\nTable");

    // Every CHM is a base of the locations, also one without findings.
    EXPECT_EQ(run["originalUriBaseIds"].toObject().keys(), QStringList({"GUIDE.CHM", "REF.CHM"}));
    const QJsonObject invocation = run["invocations"][0].toObject();
    EXPECT_TRUE(invocation["executionSuccessful"].toBool());
    EXPECT_EQ(invocation["toolExecutionNotifications"][0]["message"]["text"].toString(),
              "Guide.chm: 5 topic files checked in every folder");
}

TEST_F(CiFiles, ThePartialRunTheUnknownTypeAndTheEmptyReportAreValidSarif)
{
    auto report = CreateRvReport();
    const QJsonObject empty = sarifRun(*report, {QString(), false});
    EXPECT_TRUE(empty["results"].toArray().isEmpty());
    EXPECT_FALSE(empty["invocations"][0]["executionSuccessful"].toBool(true));
    EXPECT_FALSE(empty["tool"]["driver"].toObject().contains("version"));

    addFinding(*report->CHMS()->Add("A.CHM", 1)->HTMFiles()->Add("A.HTM"), "OddFinding",
               {{"Why", "a\r\nb"}, {"Line", "x"}});
    const QJsonObject odd = sarifRun(*report, {QStringLiteral("1"), true});
    const QJsonArray rules = odd["tool"]["driver"]["rules"].toArray();
    ASSERT_EQ(rules.size(), 6);
    EXPECT_EQ(rules[5]["id"].toString(), "OddFinding");
    EXPECT_EQ(resultsOf(odd), std::vector<Result>({{"OddFinding", "error", "A.HTM", "A.CHM", 0,
                                                    "OddFinding: Why=a b, Line=x"}}));
    EXPECT_EQ(odd["results"][0]["ruleIndex"].toInt(), 5);

    // The validator itself rejects what the schema does not allow.
    QByteArray broken = test::ReadBytes(path("findings.sarif"));
    broken.replace("\"error\"", "\"severe\"").replace("A.HTM", "A B.HTM");
    test::WriteBytes(path("broken.sarif"), broken);
    const QString complaints = test::SarifSchemaErrors(path("broken.sarif"));
    EXPECT_TRUE(complaints.contains("'severe' is not one of")) << complaints.toStdString();
    EXPECT_TRUE(complaints.contains("is not a 'uri-reference'")) << complaints.toStdString();
}

TEST_F(CiFiles, JUnitHasASuitePerChmACasePerTopicAndAFailurePerFinding)
{
    const test::JUnitFile file = junit(*helpSetReport());
    test::ExpectJUnitCountsMatch(file);
    EXPECT_EQ(file.all.name, "Orvex");
    ASSERT_EQ(file.suites.size(), 2u);
    const test::JUnitSuite& guide = file.suites[0];
    EXPECT_EQ(guide.name, "GUIDE.CHM");
    EXPECT_EQ(guide.failures, 4);
    EXPECT_EQ(file.suites[1].name, "REF.CHM");
    EXPECT_EQ(file.suites[1].tests, 1);
    EXPECT_EQ(file.suites[1].failures, 0);

    QStringList cases;
    for (const test::JUnitCase& test : guide.cases) {
        cases << test.name;
        EXPECT_EQ(test.classname, "GUIDE.CHM");
    }
    EXPECT_EQ(cases, QStringList({"HTML/MY START.HTML", "HTML/CLEAN.HTML", "TOC.HHC",
                                  "HTML/ORPHAN.HTM", "#SYSTEM"}));
    const std::vector<test::JUnitFailure>& start = guide.cases[0].failures;
    ASSERT_EQ(start.size(), 3u);
    EXPECT_EQ(start[0].type, "BrokenLink");
    EXPECT_EQ(start[0].message,
              "Broken link \"Setup\": html/setup.html#install in GUIDE.CHM is not there");
    EXPECT_EQ(start[0].text, "LinkText: Setup\nTargetFile: html/setup.html\n"
                             "TargetProject: GUIDE.CHM\nAnchor: install\nLine: 8");
    // A heading across lines is one line in the message; the text keeps it as it is.
    EXPECT_EQ(start[1].type, "LinkMismatch");
    EXPECT_EQ(start[1].message, "Link text \"Widgets\" differs from the heading \"Widget Table\" "
                                "of T_5.htm in GUIDE.CHM");
    EXPECT_TRUE(start[1].text.contains("TargetHeading: Widget\nTable"))
        << start[1].text.toStdString();
    EXPECT_EQ(start[2].type, "MissingFile");
    EXPECT_TRUE(guide.cases[1].failures.empty());
    EXPECT_EQ(guide.cases[2].failures[0].text, "EntryName: Missing\nTargetFile: html/missing.html\n"
                                               "TargetProject: GUIDE.CHM\nAnchor:\nLine: 4");
    EXPECT_EQ(guide.cases[3].failures[0].type, "UnreferencedTopic");
}

TEST_F(CiFiles, TextsThatWouldBreakTheFormatsStayReadable)
{
    for (const test::HostileText& hostile : test::HostileXmlTexts()) {
        SCOPED_TRACE(hostile.name);
        auto report = CreateRvReport();
        report->Comments()->Add(hostile.text);
        const auto chm = report->CHMS()->Add(hostile.text, 1);
        addFinding(*chm->HTMFiles()->Add(hostile.text), "BrokenLink",
                   {{"LinkText", hostile.text}, {"TargetFile", hostile.text}});
        const QJsonObject run = sarifRun(*report, {QStringLiteral("1"), true});
        ASSERT_EQ(run["results"].toArray().size(), 1);
        if (hostile.text.isValidUtf16()) {
            const Result result = resultsOf(run)[0];
            EXPECT_EQ(QUrl::fromPercentEncoding(result.uri.toLatin1()), hostile.text);
            EXPECT_EQ(result.base, hostile.text);
        }
        const test::JUnitFile file = junit(*report);
        test::ExpectJUnitCountsMatch(file);
        ASSERT_EQ(file.suites.size(), 1u);
        ASSERT_EQ(file.suites[0].cases.size(), 1u);
        EXPECT_EQ(file.suites[0].cases[0].name, skelder::XmlCharactersOnly(hostile.text));
        EXPECT_EQ(file.suites[0].cases[0].failures.size(), 1u);
    }
}

namespace {

/** A path a CI file cannot be written to, and the system's reason. */
struct UnwritableRow : test::Row
{
    const char* path;
    const char* reason;
};

struct Writer
{
    const char* name;
    std::function<QString(const RvReport&, const QString&)> write;
};

const Writer kWriters[] = {
    {"SARIF",
     [](const RvReport& r, const QString& p) {
         return WriteRvSarif(r, {"1", true}, p);
     }},
    {"JUnit", [](const RvReport& r, const QString& p) { return WriteRvJUnit(r, {}, p); }},
};

class CiFilesUnwritable : public CiFiles, public ::testing::WithParamInterface<UnwritableRow>
{
};

} // namespace

TEST_P(CiFilesUnwritable, SayTheSystemsReasonAndLeaveNoFile)
{
    QDir().mkpath(path("folder"));
    const QString target = path(QString::fromUtf8(GetParam().path));
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        EXPECT_EQ(writer.write(*helpSetReport(), target), QString::fromUtf8(GetParam().reason));
        EXPECT_FALSE(QFileInfo(target).isFile());
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, CiFilesUnwritable,
                         ::testing::Values(UnwritableRow{{"FolderMissing"},
                                                         "none/out.file",
                                                         "No such file or directory"},
                                           UnwritableRow{{"AFolder"}, "folder", "Is a directory"}),
                         test::RowName());

TEST_F(CiFiles, AWriteThatFailsHalfWayKeepsTheEarlierFile)
{
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        test::WriteBytes(path("out.file"), "earlier");
        {
            // Every write past 64 bytes fails, as on a full disk.
            const test::ScopedFileSizeLimit limit(64);
            EXPECT_EQ(writer.write(*helpSetReport(), path("out.file")), "File too large");
        }
        EXPECT_EQ(test::ReadBytes(path("out.file")), "earlier");
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"out.file"});
    }
}

TEST_F(CiFiles, LoneSurrogatesAreTheReplacementCharacterInEveryTextOfTheSarifLog)
{
    // A name that is not UTF-8 decodes to a lone surrogate, as "Caf\xe9" does.
    const QString odd = QStringLiteral("CAF") + QChar(0xDCE9);
    const QString shown = QStringLiteral("CAF") + QChar(0xFFFD);
    auto report = CreateRvReport();
    report->Comments()->Add(odd + ".chm: 1 topic files checked in every folder");
    addFinding(*report->CHMS()->Add(odd + ".CHM", 1)->HTMFiles()->Add(odd + ".HTM"), "BrokenLink",
               {{"LinkText", odd}, {"TargetFile", odd + ".htm"}, {"TargetProject", odd + ".CHM"}});
    const QJsonObject run = sarifRun(*report, {QStringLiteral("1"), true});
    EXPECT_FALSE(test::ReadBytes(path("findings.sarif")).toLower().contains("\\udc"));
    ASSERT_EQ(resultsOf(run).size(), 1u);
    const Result result = resultsOf(run)[0];
    EXPECT_EQ(result.base, shown + ".CHM");
    EXPECT_EQ(result.uri, "CAF%EF%BF%BD.HTM");
    EXPECT_EQ(result.message,
              "Broken link \"" + shown + "\": " + shown + ".htm in " + shown + ".CHM is not there");
    EXPECT_EQ(run["results"][0]["properties"]["TargetProject"].toString(), shown + ".CHM");
    EXPECT_EQ(run["originalUriBaseIds"].toObject().keys(), QStringList{shown + ".CHM"});
    EXPECT_EQ(run["invocations"][0]["toolExecutionNotifications"][0]["message"]["text"].toString(),
              shown + ".chm: 1 topic files checked in every folder");
}

TEST_F(CiFiles, ARunThatDidNotDeliverItsResultIsAnErrorInJUnit)
{
    const test::JUnitFile file = junit(
        *helpSetReport(), {"Incomplete", "incomplete: not every CHM file could be checked whole",
                           "Decompile failed for Ref.chm\nDecompile failed for Old.chm"});
    test::ExpectJUnitCountsMatch(file, 1);
    EXPECT_EQ(file.all.errors, 1);
    EXPECT_EQ(file.all.tests, 7);
    ASSERT_EQ(file.suites.size(), 3u);
    const test::JUnitSuite& run = file.suites[2];
    EXPECT_EQ(run.name, "Orvex");
    ASSERT_EQ(run.cases.size(), 1u);
    EXPECT_EQ(run.cases[0].name, "run");
    EXPECT_TRUE(run.cases[0].failures.empty());
    ASSERT_EQ(run.cases[0].errors.size(), 1u);
    const test::JUnitFailure& error = run.cases[0].errors[0];
    EXPECT_EQ(error.type, "Incomplete");
    EXPECT_EQ(error.message, "incomplete: not every CHM file could be checked whole");
    EXPECT_EQ(error.text, "Decompile failed for Ref.chm\nDecompile failed for Old.chm");

    // A run that delivered has no such suite.
    const test::JUnitFile whole = junit(*helpSetReport());
    test::ExpectJUnitCountsMatch(whole);
    EXPECT_EQ(whole.suites.size(), 2u);
}
