// The SARIF log and the JUnit file of small link reports: what each finding becomes in them,
// their counts, texts that would break either format, and files that cannot be written.

#include "DLLs/RvReportObjects/RvFindingCatalogue.h"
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

/** A CHM file of the model: named upper-cased as the report names it, and as it is spelled. */
std::shared_ptr<RvCHM> addChm(RvReport& report, const QString& spelled, int files)
{
    // The model gets the upper-cased name and the writers show the spelled one, so the expected
    // texts below mix both: "Guide.chm" as suite name and URI base, "GUIDE.CHM" where a finding's
    // TargetProject argument is quoted.
    const auto chm = report.CHMS()->Add(spelled.toUpper(), files);
    chm->setSpelledName(spelled);
    return chm;
}

// The returned pointer may be dropped at once, as helpSetReport does with several files: the
// report keeps the entry itself, and the writers still find it there.
std::shared_ptr<RvHTMFile> addFile(RvCHM& chm, const QString& spelled)
{
    const auto file = chm.HTMFiles()->Add(spelled.toUpper());
    file->setSpelledName(spelled);
    return file;
}

// Shares its name with the fixture's member, which hides it inside a TEST_F body. The tests
// therefore write ::sarifRun for this one, while the lambdas of kWriters, outside the class, can
// call it plainly.
RvSarifRun sarifRun(const char* version, bool complete)
{
    RvSarifRun run;
    run.toolVersion = QString::fromLatin1(version);
    run.complete = complete;
    return run;
}

void addFinding(RvHTMFile& file, const char* type, const Arguments& arguments)
{
    // The arguments go in one by one in the given order, and that order matters: the JUnit failure
    // text and the message of an unknown finding type list them just so.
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
    // The 9 is only the number handed to the model; five file entries are added. Ref.chm likewise
    // is given 2 and gets one entry, and its JUnit suite is expected to have one test, so the
    // entries count and not this number.
    const auto guide = addChm(*report, "Guide.chm", 9);
    const auto start = addFile(*guide, "html/My Start.html");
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
    addFile(*guide, "html/clean.html");
    // The Anchor is present but empty: the message must not end the target with a "#", while the
    // JUnit text still lists the argument.
    addFinding(*addFile(*guide, "Toc.hhc"), "BrokenEntry",
               {{"EntryName", "Missing"},
                {"TargetFile", "html/missing.html"},
                {"TargetProject", "GUIDE.CHM"},
                {"Anchor", ""},
                {"Line", "4"}});
    addFinding(*addFile(*guide, "html/orphan.htm"), "UnreferencedTopic",
               {{"TargetFile", "html/orphan.htm"}});
    addFinding(*addFile(*guide, "#SYSTEM"), "BrokenEntry",
               {{"EntryName", "Default topic"},
                {"TargetFile", "gone.htm"},
                {"TargetProject", "GUIDE.CHM"},
                {"Anchor", ""}});
    addFile(*addChm(*report, "Ref.chm", 2), "r1.htm");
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
    // (uri: the logical location's fully qualified name, where it has no physical one)
    QString message;
    // Compares member by member, so an expected row must match in rule, level, place and message
    // alike. Rows are filled by position, which ties them to the order of the members above.
    bool operator==(const Result&) const = default;
};

// GoogleTest finds this by its name and parameter type and prints a result with it when a
// comparison fails, instead of its raw bytes.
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
        // The logical name wins where there is one. For the "#SYSTEM" finding this gives
        // "Guide.chm/default topic" in the place where other results have their URI.
        const QString logical =
            locations.first()["logicalLocations"][0]["fullyQualifiedName"].toString();
        results.push_back(
            {result["ruleId"].toString(), result["level"].toString(),
             logical.isEmpty() ? physical["artifactLocation"]["uri"].toString() : logical,
             physical["artifactLocation"]["uriBaseId"].toString(),
             physical["region"]["startLine"].toInt(), result["message"]["text"].toString()});
    }
    return results;
}

class CiFiles : public ::testing::Test
{
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }

    /** Writes the report's SARIF log, which must be valid, and reads its one run back. */
    QJsonObject sarifRun(const RvReportFindings& report, const RvSarifRun& run)
    {
        // Each call writes to the same name, so a later log replaces the earlier one. A test that
        // reads findings.sarif itself gets the log of its last call.
        const QString file = path("findings.sarif");
        EXPECT_EQ(test::FailureOf(WriteRvSarif(report, run, file)), std::nullopt);
        EXPECT_EQ(test::SarifSchemaErrors(file), QString());
        const QJsonObject log = test::ReadJsonObject(file);
        EXPECT_EQ(log["version"].toString(), "2.1.0");
        EXPECT_EQ(log["runs"].toArray().size(), 1);
        return log["runs"].toArray().first().toObject();
    }

    // Checks only that the writing succeeds and reads the file back. Counts and well-formedness
    // are left to the tests, which call ExpectJUnitCountsMatch and XmlLintErrors where they want
    // them. Without a run given, the defaults stand for a run that delivered its result.
    test::JUnitFile junit(const RvReportFindings& report, const RvJUnitRun& run = {})
    {
        const QString file = path("findings.xml");
        EXPECT_EQ(test::FailureOf(WriteRvJUnit(report, run, file)), std::nullopt);
        return test::ReadJUnitFile(file);
    }

    // GoogleTest makes a new fixture for each test, so each has an empty folder of its own,
    // removed with all its files when the fixture goes. The checks that list the folder rely on
    // this.
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(CiFiles, EachFindingIsASarifResultOfItsRuleInItsFileAndLine)
{
    RvSarifRun info = ::sarifRun("9.8.7", true);
    info.informationUri = QStringLiteral("https://example.org/skelder/README.md");
    // The report is a temporary whose pointer lives until the end of this statement. That is long
    // enough, since the log is written and read back within the call.
    const QJsonObject run = sarifRun(*helpSetReport(), info);
    const QJsonObject driver = run["tool"]["driver"].toObject();
    EXPECT_EQ(driver["name"].toString(), "Orvex");
    EXPECT_EQ(driver["version"].toString(), "9.8.7");
    EXPECT_EQ(driver["informationUri"].toString(), info.informationUri);
    QStringList rules;
    for (const QJsonValue& rule : driver["rules"].toArray()) {
        rules << rule["id"].toString();
        EXPECT_FALSE(rule["shortDescription"]["text"].toString().isEmpty());
        EXPECT_GT(rule["fullDescription"]["text"].toString().size(),
                  rule["shortDescription"]["text"].toString().size());
        EXPECT_EQ(rule["helpUri"].toString(), info.informationUri);
    }
    // The rules come in the catalogue's order, whether or not the report has a finding of the
    // type: thirteen here, though the findings use only five. Adding, removing or moving a type in
    // the catalogue changes this list.
    EXPECT_EQ(rules, QStringList({"BrokenLink", "LinkMismatch", "MissingFile", "BrokenEntry",
                                  "UnreferencedTopic", "MissingProjectFile", "UnlistedFile",
                                  "AliasTopicMissing", "UnaliasedNumber", "UnmappedAlias",
                                  "NumberMappedTwice", "UndefinedWindow", "CaseMismatch"}));

    // Each file by its path as the CHM spells it, from the CHM's root named as it is spelled;
    // a finding without a line at the file's first; the system header's by its name.
    const std::vector<Result> expected = {
        {"BrokenLink", "error", "html/My%20Start.html", "Guide.chm", 8,
         "Broken link \"Setup\": html/setup.html#install in GUIDE.CHM is not there"},
        {"LinkMismatch", "warning", "html/My%20Start.html", "Guide.chm", 1,
         "Link text \"Widgets\" differs from the heading \"Widget Table\" of T_5.htm in GUIDE.CHM"},
        {"MissingFile", "error", "html/My%20Start.html", "Guide.chm", 5,
         "Missing file of img src: images/gone.png in GUIDE.CHM is not there"},
        {"BrokenEntry", "error", "Toc.hhc", "Guide.chm", 4,
         "Broken entry \"Missing\": html/missing.html in GUIDE.CHM is not there"},
        {"UnreferencedTopic", "warning", "html/orphan.htm", "Guide.chm", 1,
         "Unreferenced topic: nothing reaches html/orphan.htm"},
        {"BrokenEntry", "error", "Guide.chm/default topic", "", 0,
         "Broken entry \"Default topic\": gone.htm in GUIDE.CHM is not there"},
    };
    // The order counts too: files as they were added to the report, and within a file its findings
    // as they were added.
    EXPECT_EQ(resultsOf(run), expected);
    // Each result names its rule by index too, and keeps the finding's arguments as they are.
    const QJsonArray results = run["results"].toArray();
    // ruleIndex counts from 0 into the driver's rules, so a BrokenEntry result must carry 3. An
    // index that drifted from the rule's name would point a reader of the log at another rule.
    for (const QJsonValue& result : results)
        EXPECT_EQ(driver["rules"][result["ruleIndex"].toInt()]["id"], result["ruleId"]);
    // The message turned the line break of this heading into one space; the property must still
    // have both the CR and the LF.
    EXPECT_EQ(results[1]["properties"]["TargetHeading"].toString(), "Widget\r\nTable");

    // Every CHM is a base of the locations, also one without findings.
    EXPECT_EQ(run["originalUriBaseIds"].toObject().keys(), QStringList({"Guide.chm", "Ref.chm"}));
    const QJsonObject invocation = run["invocations"][0].toObject();
    EXPECT_TRUE(invocation["executionSuccessful"].toBool());
    EXPECT_EQ(invocation["toolExecutionNotifications"][0]["message"]["text"].toString(),
              "Guide.chm: 5 topic files checked in every folder");
}

TEST_F(CiFiles, ThePartialRunTheUnknownTypeAndTheEmptyReportAreValidSarif)
{
    auto report = CreateRvReport();
    // The least a log can have: no CHM, no finding, no remark, no version and a run that is not
    // complete. It must still pass the schema check inside the call.
    const QJsonObject empty = sarifRun(*report, ::sarifRun("", false));
    EXPECT_TRUE(empty["results"].toArray().isEmpty());
    // The default of true makes the check strict: if the member were missing, toBool would give
    // true and the test would fail. So false must really be written.
    EXPECT_FALSE(empty["invocations"][0]["executionSuccessful"].toBool(true));
    // An empty version is left out, not written as an empty string.
    EXPECT_FALSE(empty["tool"]["driver"].toObject().contains("version"));

    addFinding(*report->CHMS()->Add("A.CHM", 1)->HTMFiles()->Add("A.HTM"), "OddFinding",
               {{"Why", "a\r\nb"}, {"Line", "x"}});
    const QJsonObject odd = sarifRun(*report, ::sarifRun("1", true));
    const QJsonArray rules = odd["tool"]["driver"]["rules"].toArray();
    // The catalogue's rules, then one for the type it does not know.
    const auto odds = static_cast<qsizetype>(RvReportObjects::kRvFindingTypes);
    ASSERT_EQ(rules.size(), odds + 1);
    EXPECT_EQ(rules[odds]["id"].toString(), "OddFinding");
    EXPECT_EQ(resultsOf(odd), std::vector<Result>({{"OddFinding", "error", "A.HTM", "A.CHM", 1,
                                                    "OddFinding: Why=a b, Line=x"}}));
    EXPECT_EQ(odd["results"][0]["ruleIndex"].toInt(), odds);

    // The validator itself rejects what the schema does not allow.
    QByteArray broken = test::ReadBytes(path("findings.sarif"));
    // Works on the log of the second call, the last one written. One replacement gives a level the
    // schema does not list, the other puts a bare space into a URI, so each complaint below has
    // its own cause. Without this check a validator that accepted everything would let the other
    // SARIF tests pass.
    broken.replace("\"error\"", "\"severe\"").replace("A.HTM", "A B.HTM");
    test::WriteBytes(path("broken.sarif"), broken);
    const QString complaints = test::SarifSchemaErrors(path("broken.sarif"));
    EXPECT_TRUE(complaints.contains("'severe' is not one of")) << complaints.toStdString();
    EXPECT_TRUE(complaints.contains("is not a 'uri-reference'")) << complaints.toStdString();
}

TEST_F(CiFiles, JUnitHasASuitePerChmACasePerFindingAndAPassingCasePerCleanFile)
{
    RvJUnitRun run;
    run.seconds = 2.5;
    // Keyed by the CHM's spelled name. Ref.chm gets no entry on purpose, to show that its suite
    // falls back to the time of the whole run.
    run.chmSeconds.insert("Guide.chm", 1.25);
    const test::JUnitFile file = junit(*helpSetReport(), run);
    test::ExpectJUnitCountsMatch(file);
    EXPECT_EQ(file.all.name, "Orvex");
    EXPECT_EQ(file.all.time, "2.500");
    ASSERT_EQ(file.suites.size(), 2u);
    const test::JUnitSuite& guide = file.suites[0];
    EXPECT_EQ(guide.name, "Guide.chm");
    EXPECT_EQ(guide.time, "1.250");
    // Six findings make six failing cases, and html/clean.html adds a passing one, so the suite
    // has seven cases below but only six failures.
    EXPECT_EQ(guide.failures, 6);
    EXPECT_EQ(file.suites[1].name, "Ref.chm");
    EXPECT_EQ(file.suites[1].time, "2.500"); // nothing finer known: the run's
    EXPECT_EQ(file.suites[1].tests, 1);
    EXPECT_EQ(file.suites[1].failures, 0);

    QStringList cases;
    for (const test::JUnitCase& test : guide.cases) {
        cases << test.classname + " | " + test.name;
        EXPECT_EQ(test.time, "0.000");
    }
    // The class name is the CHM and the file's path with its space left as it is, unlike the
    // encoded URI in SARIF. The case name is the finding's message, with "line N:" before it only
    // where a Line is known; a clean file's case is named by its path.
    EXPECT_EQ(
        cases,
        QStringList({
            "Guide.chm/html/My Start.html | line 8: Broken link \"Setup\": html/setup.html#install "
            "in GUIDE.CHM is not there",
            "Guide.chm/html/My Start.html | Link text \"Widgets\" differs from the heading "
            "\"Widget Table\" of T_5.htm in GUIDE.CHM",
            "Guide.chm/html/My Start.html | line 5: Missing file of img src: images/gone.png in "
            "GUIDE.CHM is not there",
            "Guide.chm/html/clean.html | html/clean.html",
            "Guide.chm/Toc.hhc | line 4: Broken entry \"Missing\": html/missing.html in GUIDE.CHM "
            "is not there",
            "Guide.chm/html/orphan.htm | Unreferenced topic: nothing reaches html/orphan.htm",
            "Guide.chm/default topic | Broken entry \"Default topic\": gone.htm in GUIDE.CHM is "
            "not there",
        }));
    // An ASSERT, since the lines after it index into the list and must not run when it is empty.
    ASSERT_EQ(guide.cases[0].failures.size(), 1u);
    const test::JUnitFailure& link = guide.cases[0].failures[0];
    EXPECT_EQ(link.type, "BrokenLink");
    EXPECT_EQ(link.message,
              "Broken link \"Setup\": html/setup.html#install in GUIDE.CHM is not there");
    EXPECT_EQ(link.text, "LinkText: Setup\nTargetFile: html/setup.html\n"
                         "TargetProject: GUIDE.CHM\nAnchor: install\nLine: 8");
    // A heading across lines is one line in the message; the text keeps it as it is.
    ASSERT_EQ(guide.cases[1].failures.size(), 1u);
    EXPECT_EQ(guide.cases[1].failures[0].type, "LinkMismatch");
    // The text read back has a bare LF where the argument had CR LF, so only the line break itself
    // is compared.
    EXPECT_TRUE(guide.cases[1].failures[0].text.contains("TargetHeading: Widget\nTable"))
        << guide.cases[1].failures[0].text.toStdString();
    EXPECT_EQ(guide.cases[2].failures[0].type, "MissingFile");
    EXPECT_TRUE(guide.cases[3].failures.empty());
    // The empty Anchor keeps its line, and the line ends at the colon with no space after it.
    EXPECT_EQ(guide.cases[4].failures[0].text, "EntryName: Missing\nTargetFile: html/missing.html\n"
                                               "TargetProject: GUIDE.CHM\nAnchor:\nLine: 4");
    EXPECT_EQ(guide.cases[5].failures[0].type, "UnreferencedTopic");
    EXPECT_EQ(test::XmlLintErrors(path("findings.xml")), QString());
}

TEST_F(CiFiles, FindingsPastTheReportsBoundAreCarriedUpToTheirOwnBoundThenCounted)
{
    auto report = CreateRvReport();
    const auto chm = addChm(*report, "Big.chm", 2);
    const auto index = addFile(*chm, "Index.hhk");
    // The number is in both the name and the line, so a finding can be told by its line alone: 5
    // means e5. The accented file name shows that text outside ASCII survives being packed and
    // unpacked. There is no TargetProject, so the message has no "in ..." part.
    const auto entry = [](int n) {
        return RvFinding{QStringLiteral("BrokenEntry"),
                         {{QStringLiteral("EntryName"), QStringLiteral("e%1").arg(n)},
                          {QStringLiteral("TargetFile"), QString::fromUtf8("gone\u00e9.htm")},
                          {QStringLiteral("Line"), QString::number(n)}}};
    };
    // These two go into the report itself, as findings within its per-file bound do.
    // RvUnlistedFindings never hears of them, so its counts below leave them out.
    for (int n = 1; n <= 2; ++n) {
        const RvFinding listed = entry(n);
        const auto error = index->Errors()->Add(listed.type);
        for (const auto& [name, value] : listed.arguments)
            error->Arguments()->Add(name, value);
    }
    const auto other = addFile(*chm, "b.htm");
    // Three are carried past the report's bound, of two files; two more are only counted.
    auto unlisted = std::make_shared<RvUnlistedFindings>(3);
    // Entries 3, 4 and 5 use up the bound of three; entry 6 finds no room and is only counted. The
    // bound is for all files together, so the finding of b.htm added next is not kept either,
    // though it is that file's first.
    for (int n = 3; n <= 6; ++n)
        unlisted->Add(*index, entry(n));
    unlisted->Add(*other, {QStringLiteral("MissingFile"), {}});
    EXPECT_EQ(unlisted->Kept(), 3);
    EXPECT_EQ(unlisted->NotKept(), 2);
    // Three kept and one only counted make 4: the counts by type take in each finding added,
    // whatever became of it.
    EXPECT_EQ(unlisted->CountsOf(*index), (RvFindingCounts{{"BrokenEntry", 4}}));
    EXPECT_EQ(unlisted->Counts(), (RvFindingCounts{{"BrokenEntry", 4}, {"MissingFile", 1}}));
    RvReportFindings findings(*report);
    // The unlisted findings are looked up by the address of their file entry, so they match only
    // the very entries of this report that were passed to Add, not equal ones of another report.
    findings.unlisted = unlisted;

    const QJsonObject run = sarifRun(findings, ::sarifRun("1", true));
    QStringList lines;
    for (const Result& result : resultsOf(run)) {
        EXPECT_EQ(result.uri, "Index.hhk");
        lines << QString::number(result.line);
    }
    EXPECT_EQ(lines, QStringList({"1", "2", "3", "4", "5"}));
    EXPECT_EQ(run["results"][4]["properties"]["TargetFile"].toString(),
              QString::fromUtf8("gone\u00e9.htm"));
    const QJsonArray notes = run["invocations"][0]["toolExecutionNotifications"].toArray();
    // This report has no remarks, so the one notification is the writer's own about the two
    // findings left out. It is a warning, whereas remarks are notes.
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0]["level"].toString(), "warning");
    EXPECT_EQ(notes[0]["message"]["text"].toString(),
              "2 more findings not given here (of those the report does not list, the first 3 "
              "are)");

    const test::JUnitFile file = junit(findings);
    test::ExpectJUnitCountsMatch(file);
    ASSERT_EQ(file.suites.size(), 1u);
    EXPECT_EQ(file.suites[0].failures, 5);
    EXPECT_EQ(file.suites[0].tests, 6); // and b.htm, whose one finding was only counted
    EXPECT_EQ(file.suites[0].properties.value("findingsNotGiven"), "2");
    EXPECT_EQ(file.suites[0].systemOut,
              "2 more findings not given here (of those the report does not list, the first 3 "
              "are)");
    // The fifth case is the last one carried, the third of the kept findings, so the JUnit file
    // reads the same packed bytes as the SARIF log and stops at the same finding.
    EXPECT_EQ(file.suites[0].cases[4].name, QString::fromUtf8("line 5: Broken entry \"e5\": "
                                                              "gone\u00e9.htm is not there"));
    EXPECT_EQ(test::XmlLintErrors(path("findings.xml")), QString());

    // A file's findings forgotten are no longer counted.
    unlisted->Forget(*index);
    EXPECT_EQ(unlisted->Kept(), 0);
    EXPECT_EQ(unlisted->NotKept(), 1);
    EXPECT_EQ(unlisted->Counts(), (RvFindingCounts{{"MissingFile", 1}}));
}

TEST_F(CiFiles, AChmThatCouldNotBeCheckedIsAnErrorInJUnitAndInSarif)
{
    const QString why = QStringLiteral("Decompile failed for Bad.chm : not a CHM file");
    auto report = helpSetReport();
    // The same text goes into the remarks here and into the errors of the SARIF run further down;
    // the writer has to match the two to give this remark the level error.
    report->Comments()->Add(why);
    RvJUnitRun run;
    run.errorType = "Incomplete";
    run.errorMessage = "incomplete: not every CHM file could be checked whole";
    run.errorText = why;
    // Bad.chm is not in the report and must get a suite of its own; Guide.chm is, and its error
    // must join the suite it already has.
    run.unchecked = {{"Bad.chm", why}, {"Guide.chm", "Guide.chm: the folder html; gone"}};
    const test::JUnitFile file = junit(*report, run);
    // Three errors are expected: one for Guide.chm, one for Bad.chm and one for the run as a
    // whole. The suites follow in this order: the report's two CHMs, then Bad.chm, then the run's,
    // named "Orvex".
    test::ExpectJUnitCountsMatch(file, 3);
    ASSERT_EQ(file.suites.size(), 4u);
    // A CHM with findings keeps them, its error a case of its own.
    EXPECT_EQ(file.suites[0].name, "Guide.chm");
    EXPECT_EQ(file.suites[0].errors, 1);
    // The error comes first in the suite, ahead of the cases for the findings.
    ASSERT_EQ(file.suites[0].cases[0].errors.size(), 1u);
    EXPECT_EQ(file.suites[0].cases[0].errors[0].text, "Guide.chm: the folder html; gone");
    const test::JUnitSuite& bad = file.suites[2];
    EXPECT_EQ(bad.name, "Bad.chm");
    EXPECT_EQ(bad.tests, 1);
    EXPECT_EQ(bad.errors, 1);
    ASSERT_EQ(bad.cases.size(), 1u);
    EXPECT_EQ(bad.cases[0].classname, "Bad.chm");
    ASSERT_EQ(bad.cases[0].errors.size(), 1u);
    // A CHM's own error has this type, while the type given in the run, "Incomplete", belongs to
    // the run's suite.
    EXPECT_EQ(bad.cases[0].errors[0].type, "NotChecked");
    EXPECT_EQ(bad.cases[0].errors[0].message, why);
    EXPECT_EQ(bad.cases[0].errors[0].text, why);
    EXPECT_EQ(file.suites[3].name, "Orvex");

    // The remark that made the run incomplete is an error in the SARIF log, the others notes.
    RvSarifRun sarif = ::sarifRun("1", false);
    sarif.verdict = run.errorMessage;
    sarif.errors = {why};
    const QJsonObject log = sarifRun(*report, sarif);
    const QJsonObject invocation = log["invocations"][0].toObject();
    EXPECT_FALSE(invocation["executionSuccessful"].toBool(true));
    QStringList notes;
    for (const QJsonValue& note : invocation["toolExecutionNotifications"].toArray())
        notes << note["level"].toString() + " " + note["message"]["text"].toString();
    // Two entries and no third: the verdict is set as well, but since a remark already tells the
    // error, it is not added.
    EXPECT_EQ(notes, QStringList({"note Guide.chm: 5 topic files checked in every folder",
                                  "error " + why}));
    // A run not complete for no remark of its own says what happened.
    sarif.errors.clear();
    // With no remark marked as an error, the verdict is the only thing left that explains the
    // failed run. It follows the report's one remark, hence index 1 below.
    sarif.verdict = "cancelled before the end";
    const QJsonObject cancelled = sarifRun(*helpSetReport(), sarif);
    EXPECT_EQ(cancelled["invocations"][0]["toolExecutionNotifications"][1]["level"].toString(),
              "error");
    EXPECT_EQ(
        cancelled["invocations"][0]["toolExecutionNotifications"][1]["message"]["text"].toString(),
        "cancelled before the end");
}

TEST_F(CiFiles, TextsThatWouldBreakTheFormatsStayReadable)
{
    // Each text is put wherever a report takes free text: remark, CHM name, file name and
    // arguments. One that broke out of its place would spoil the file or change the number of
    // results, suites or cases.
    for (const test::HostileText& hostile : test::HostileXmlTexts()) {
        SCOPED_TRACE(hostile.name);
        auto report = CreateRvReport();
        report->Comments()->Add(hostile.text);
        const auto chm = report->CHMS()->Add(hostile.text, 1);
        addFinding(*chm->HTMFiles()->Add(hostile.text), "BrokenLink",
                   {{"LinkText", hostile.text}, {"TargetFile", hostile.text}});
        const QJsonObject run = sarifRun(*report, ::sarifRun("1", true));
        ASSERT_EQ(run["results"].toArray().size(), 1);
        // A text with a lone surrogate cannot come back unchanged, since the log has the
        // replacement character in its place; the test on lone surrogates covers that. For the
        // others the URI must decode to the very name, and the base must be the name without any
        // encoding.
        if (hostile.text.isValidUtf16()) {
            const Result result = resultsOf(run)[0];
            EXPECT_EQ(QUrl::fromPercentEncoding(result.uri.toLatin1()), hostile.text);
            EXPECT_EQ(result.base, hostile.text);
        }
        const test::JUnitFile file = junit(*report);
        test::ExpectJUnitCountsMatch(file);
        ASSERT_EQ(file.suites.size(), 1u);
        ASSERT_EQ(file.suites[0].cases.size(), 1u);
        // XML forbids some characters even when escaped, so the expected class name is the CHM and
        // file names passed through the same filter, not the raw text.
        EXPECT_EQ(file.suites[0].cases[0].classname,
                  skelder::XmlCharactersOnly(hostile.text + "/" + hostile.text));
        EXPECT_EQ(file.suites[0].cases[0].failures.size(), 1u);
    }
}

namespace {

/** A path a CI file cannot be written to, and the system's reason. */
struct UnwritableRow : test::Row
{
    // Relative to the test's own folder, as path() resolves it.
    const char* path;
    const char* reason;
};

struct Writer
{
    const char* name;
    // One signature for both formats, so that each test on failing writes runs the same steps for
    // SARIF and JUnit. A format added to kWriters is covered by them without further code.
    std::function<skelder::Expected<void>(const RvReport&, const QString&)> write;
};

const Writer kWriters[] = {
    {"SARIF",
     [](const RvReport& r, const QString& p) { return WriteRvSarif(r, sarifRun("1", true), p); }},
    {"JUnit", [](const RvReport& r, const QString& p) { return WriteRvJUnit(r, {}, p); }},
};

class CiFilesUnwritable : public CiFiles, public ::testing::WithParamInterface<UnwritableRow>
{
};

} // namespace

TEST_P(CiFilesUnwritable, SayTheSystemsReasonAndLeaveNoFile)
{
    // Only the second row needs this folder, as a target that exists but is not a file. The folder
    // "none" of the first row is never made, and the writers must not make it either.
    QDir().mkpath(path("folder"));
    const QString target = path(QString::fromUtf8(GetParam().path));
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        // The expected reason is the system's own wording, so these rows hold for a system that
        // words its errors this way.
        EXPECT_EQ(test::FailureOf(writer.write(*helpSetReport(), target)),
                  QString::fromUtf8(GetParam().reason));
        EXPECT_FALSE(QFileInfo(target).isFile());
        // Hidden files are listed too, so that a temporary file left behind under a dotted name
        // would be noticed. Folders are not listed, so "folder" does not count.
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
        // Written anew for each writer, so that the second one does not depend on what the first
        // left behind. Its 7 bytes stay well below the limit set next.
        test::WriteBytes(path("out.file"), "earlier");
        {
            // Every write past 64 bytes fails, as on a full disk.
            const test::ScopedFileSizeLimit limit(64);
            // The files of this report are far longer than 64 bytes, so the failure comes after
            // writing has begun. A writer that opened the target itself would have cut off the
            // earlier content by then.
            EXPECT_EQ(test::FailureOf(writer.write(*helpSetReport(), path("out.file"))),
                      "File too large");
        }
        EXPECT_EQ(test::ReadBytes(path("out.file")), "earlier");
        // The earlier file must be the only one: a half-written temporary file has to be removed
        // on failure.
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
    const QJsonObject run = sarifRun(*report, ::sarifRun("1", true));
    // Looks at the raw bytes, because a JSON reader might itself replace a surrogate written as an
    // escape and so hide it. Lower-casing catches the escape in either spelling of its hex digits.
    EXPECT_FALSE(test::ReadBytes(path("findings.sarif")).toLower().contains("\\udc"));
    ASSERT_EQ(resultsOf(run).size(), 1u);
    const Result result = resultsOf(run)[0];
    EXPECT_EQ(result.base, shown + ".CHM");
    // The replacement character U+FFFD is the three bytes EF BF BD in UTF-8, each percent-encoded.
    EXPECT_EQ(result.uri, "CAF%EF%BF%BD.HTM");
    EXPECT_EQ(result.message,
              "Broken link \"" + shown + "\": " + shown + ".htm in " + shown + ".CHM is not there");
    EXPECT_EQ(run["results"][0]["properties"]["TargetProject"].toString(), shown + ".CHM");
    // The replacement must be the same here as in the result's uriBaseId; otherwise the location
    // would refer to a base the log does not define.
    EXPECT_EQ(run["originalUriBaseIds"].toObject().keys(), QStringList{shown + ".CHM"});
    EXPECT_EQ(run["invocations"][0]["toolExecutionNotifications"][0]["message"]["text"].toString(),
              shown + ".chm: 1 topic files checked in every folder");
}

TEST_F(CiFiles, ARunThatDidNotDeliverItsResultIsAnErrorInJUnit)
{
    RvJUnitRun incomplete;
    incomplete.errorType = "Incomplete";
    incomplete.errorMessage = "incomplete: not every CHM file could be checked whole";
    // Two CHMs are named in the text only. With no unchecked entries in the run, no CHM gets an
    // error of its own and the run's suite holds the single error.
    incomplete.errorText = "Decompile failed for Ref.chm\nDecompile failed for Old.chm";
    const test::JUnitFile file = junit(*helpSetReport(), incomplete);
    test::ExpectJUnitCountsMatch(file, 1);
    EXPECT_EQ(file.all.errors, 1);
    // Seven cases of Guide.chm, one of Ref.chm and one for the run itself.
    EXPECT_EQ(file.all.tests, 9);
    ASSERT_EQ(file.suites.size(), 3u);
    const test::JUnitSuite& run = file.suites[2];
    EXPECT_EQ(run.name, "Orvex");
    ASSERT_EQ(run.cases.size(), 1u);
    EXPECT_EQ(run.cases[0].name, "run");
    EXPECT_TRUE(run.cases[0].failures.empty());
    // No time was set in the run, yet the suite must still carry one.
    EXPECT_FALSE(run.time.isEmpty());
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
