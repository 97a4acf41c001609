// The SARIF log and the JUnit file of real orvex runs over CHM files compiled in the test with
// chmcmd: the same findings as the report, a schema-valid log, JUnit counts that hold, and
// files that cannot be written.

#include "DLLs/RvReportObjects/tests/SarifValidation.h"
#include "Orvex/tests/BatchFixture.h"
#include "common/testsupport/JUnitFile.h"

#include <QJsonArray>
#include <QSet>

#include <cstdio>

namespace orvex::tests {
namespace {

/** A page whose lines are given: a reference on line n of the list is on line n of the file. */
QByteArray pageOfLines(const QByteArrayList& text)
{
    return text.join('\n') + '\n';
}

// One contents or index entry on a single line, so a list of entries handed to pageOfLines has a
// line number for each. Name and target go into the attributes as given, without escaping, so they
// must hold no double quote.
QByteArray tocEntry(const char* name, const char* local)
{
    // The first literal has to be a QByteArray: a literal and a const char* cannot be added to
    // each other.
    return QByteArray("<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"") + name +
           "\"><param name=\"Local\" value=\"" + local + "\"></OBJECT>";
}

/** A finding as the three files can all say it: its CHM, file and type. */
using Place = QString; // "CHM/FILE Type"

// Asks orvex for both CI files beside the XML report and reduces the report to places, so that the
// three files can be compared as sets. The parameterized fixtures further down build on it.
class CiOutputs : public OrvexBatch
{
protected:
    /** A help set with a finding of every type of the whole-set check, and a clean CHM. */
    void makeHelpSet()
    {
        makeChm("Guide.chm",
                {{"html/start.html",
                  pageOfLines({"<html><body><h1>Start</h1>", "<a href=\"../T_5.htm\">Widgets</a>",
                               "<a href=\"guide/setup.html#nowhere\">Setup</a>",
                               "<img src=\"../images/gone.png\">", "</body></html>"})},
                 {"T_5.htm", page("Widget Table", "")},
                 {"html/guide/setup.html", page("Setup", "")},
                 {"html/orphan.htm", page("Orphan", "")},
                 {"My Page.htm", pageOfLines({"<html><body><h1>My Page</h1>",
                                              "<a href=\"gone.htm\">Gone</a>", "</body></html>"})},
                 {"Toc.hhc",
                  pageOfLines(
                      {"<HTML><BODY><UL>", tocEntry("Start", "html/start.html"),
                       tocEntry("Missing", "html/missing.html"), tocEntry("Mine", "My Page.htm"),
                       tocEntry("Setup", "html/guide/setup.html"), "</UL></BODY></HTML>"})}},
                {"Toc.hhc", "", "html/start.html"});
        // One topic without links gives a second suite that holds passed cases only.
        makeChm("Ref.chm", {{"r1.htm", page("R1", "")}});
    }

    // ALLTOPICS=TRUE is needed because the help sets here keep topics in subfolders and name some
    // .html, which a run without it leaves unchecked.
    QStringList ciArgs(const QStringList& more = {}) const
    {
        return standardArgs(true) +
               QStringList{"ALLTOPICS=TRUE", "SARIFFILE=" + path("out/links.sarif"),
                           "JUNITFILE=" + path("out/links.junit.xml")} +
               more;
    }

    /** The findings of the XML report. */
    QSet<Place> reportPlaces()
    {
        // The search goes to the first "=", then back to the blank before the attribute's name,
        // and keeps what is left of it: "GUIDE.CHM/MY PAGE.HTM BrokenLink Name=value" becomes
        // "GUIDE.CHM/MY PAGE.HTM BrokenLink". A file name with "=" in it would be cut too early.
        // Being a set, it holds two findings of one type in one file as one place.
        QSet<Place> places;
        // "CHM/FILE Type Name=value|...": the file may hold blanks, a name none.
        for (const QString& finding : readReport(path("out/report.xml")).findings)
            places << finding.left(finding.lastIndexOf(' ', finding.indexOf('=')));
        return places;
    }
};

} // namespace

TEST_F(CiOutputs, TheSarifLogAndTheJUnitFileHoldTheReportsFindings)
{
    makeHelpSet();
    const auto r = orvex(ciArgs({"CHMFILES=Guide.chm;Ref.chm"}));
    // A run that checked everything and has findings exits with 3. One that fell short exits with
    // 1, even when it has findings, as APartialRunWritesWhatItFoundAndSaysItIsNotWhole expects.
    EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();

    // The log is valid SARIF 2.1.0; each result is located in its file and line.
    const QString sarif = path("out/links.sarif");
    // Comparing with an empty string, rather than testing for emptiness, makes a failure print the
    // schema errors themselves.
    EXPECT_EQ(test::SarifSchemaErrors(sarif), QString());
    // A key or element that is missing yields an undefined value and then an empty object, so a
    // log of the wrong shape fails the expectations below instead of crashing the test.
    const QJsonObject run = test::ReadJsonObject(sarif)["runs"][0].toObject();
    EXPECT_EQ(run["tool"]["driver"]["name"].toString(), "Orvex");
    // The version is the last word that the program prints for --version, so this holds across
    // version changes.
    EXPECT_EQ(run["tool"]["driver"]["version"].toString(),
              test::Run(ORVEX_BIN, {"--version"}).out.trimmed().split(' ').last());
    EXPECT_TRUE(run["invocations"][0]["executionSuccessful"].toBool());
    QStringList results;
    QSet<Place> sarifPlaces;
    for (const QJsonValue& value : run["results"].toArray()) {
        const QJsonObject location = value["locations"][0]["physicalLocation"].toObject();
        const QString base = location["artifactLocation"]["uriBaseId"].toString();
        const QString uri = location["artifactLocation"]["uri"].toString();
        // Rule, level, place, line and message go into one string, for example "BrokenLink error
        // Guide.chm/My%20Page.htm:2 Broken link ...", so one comparison covers them all. A result
        // without a line would show as ":0".
        results << value["ruleId"].toString() + " " + value["level"].toString() + " " + base + "/" +
                       uri + ":" + QString::number(location["region"]["startLine"].toInt()) + " " +
                       value["message"]["text"].toString();
        // The report writes names in capitals and unescaped, so the URI is decoded and raised
        // first: "Guide.chm/My%20Page.htm" becomes "GUIDE.CHM/MY PAGE.HTM". The rule id is added
        // after that and keeps its case.
        sarifPlaces << (base + "/" + QUrl::fromPercentEncoding(uri.toUtf8())).toUpper() + " " +
                           value["ruleId"].toString();
    }
    // Sorting makes the comparison independent of the order in the log. Capitals sort before small
    // letters, so "My%20Page.htm" comes before "html/start.html" among the broken links.
    results.sort();
    EXPECT_EQ(results,
              QStringList({
                  "BrokenEntry error Guide.chm/Toc.hhc:3 Broken entry \"Missing\": "
                  "html/missing.html in GUIDE.CHM is not there",
                  "BrokenLink error Guide.chm/My%20Page.htm:2 Broken link \"Gone\": gone.htm in "
                  "GUIDE.CHM is not there",
                  "BrokenLink error Guide.chm/html/start.html:3 Broken link \"Setup\": "
                  "html/guide/setup.html#nowhere in GUIDE.CHM is not there",
                  "LinkMismatch warning Guide.chm/html/start.html:2 Link text \"Widgets\" differs "
                  "from the heading \"Widget\" of T_5.htm in GUIDE.CHM",
                  "MissingFile error Guide.chm/html/start.html:4 Missing file of img src: "
                  "images/gone.png in GUIDE.CHM is not there",
                  "UnreferencedTopic warning Guide.chm/html/orphan.htm:1 Unreferenced topic: "
                  "nothing reaches html/orphan.htm",
              }));
    // Ref.chm has its base here although no result uses it. The keys of a QJsonObject come sorted,
    // so the order says nothing about the log.
    EXPECT_EQ(run["originalUriBaseIds"].toObject().keys(), QStringList({"Guide.chm", "Ref.chm"}));

    // The JUnit file: a suite per CHM, a case per finding and per file checked without any.
    const test::JUnitFile junit = test::ReadJUnitFile(path("out/links.junit.xml"));
    test::ExpectJUnitCountsMatch(junit);
    // This has to stop the test, because the suites are read by index below.
    ASSERT_EQ(junit.suites.size(), 2u);
    QStringList cases;
    QSet<Place> junitPlaces;
    for (const test::JUnitSuite& suite : junit.suites)
        for (const test::JUnitCase& test : suite.cases) {
            // A file with several findings appears once for each of them, so start.html is
            // expected three times as failed. Only failures decide the word; an error in a case
            // would still read "passed".
            cases << test.classname + (test.failures.empty() ? " passed" : " failed");
            for (const test::JUnitFailure& failure : test.failures)
                junitPlaces << test.classname.toUpper() + " " + failure.type;
        }
    cases.sort();
    // Six failed cases for the six findings, and five passed: T_5.htm, setup.html and the default
    // topic of Guide.chm, and the topic and default topic of Ref.chm.
    EXPECT_EQ(cases,
              QStringList({"Guide.chm/My Page.htm failed", "Guide.chm/T_5.htm passed",
                           "Guide.chm/Toc.hhc failed", "Guide.chm/default topic passed",
                           "Guide.chm/html/guide/setup.html passed",
                           "Guide.chm/html/orphan.htm failed", "Guide.chm/html/start.html failed",
                           "Guide.chm/html/start.html failed", "Guide.chm/html/start.html failed",
                           "Ref.chm/default topic passed", "Ref.chm/r1.htm passed"}));
    EXPECT_EQ(junit.suites[0].name, "Guide.chm");
    EXPECT_EQ(junit.suites[0].failures, 6);
    EXPECT_EQ(junit.suites[1].failures, 0);

    // The three files name the same findings.
    EXPECT_EQ(sarifPlaces.size(), 6);
    // The size is checked first: equal sets alone would also pass if all of them were empty, or if
    // two findings had fallen together into one place.
    EXPECT_EQ(sarifPlaces, reportPlaces());
    EXPECT_EQ(junitPlaces, reportPlaces());
}

TEST_F(CiOutputs, EveryFindingIsCountedInTheSummaryAndCarriedInTheCiFiles)
{
    // An index of 1,200 entries whose targets are not there: more than the report lists of a
    // file.
    QByteArrayList index{"<HTML><BODY><UL>"};
    for (int i = 1; i <= 1200; ++i)
        index << tocEntry(("Entry " + QByteArray::number(i)).constData(),
                          ("Gone/Page" + QByteArray::number(i) + ".html").constData());
    index << "</UL></BODY></HTML>";
    // The last argument names the contents file, the index file and the default topic in that
    // order; this CHM has no contents file.
    makeChm("Big.chm",
            {{"Html/Start.html", page("Start", "<a href=\"Missing.html\">m</a>")},
             {"Index.hhk", pageOfLines(index)}},
            {"", "Index.hhk", "Html/Start.html"});
    const auto r = orvex(ciArgs({"CHMFILES=Big.chm"}));
    EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
    // The summary counts all 1,200 entries, not only those listed in the report, and writes
    // numbers with a thousands separator. The index file does not count as a topic.
    EXPECT_TRUE(r.err.contains("orvex: checked 1 CHM file, 1 topic: 1 broken link, 1,200 broken "
                               "contents or index entries\n"))
        << r.err.toStdString();

    // The report lists the first 1,000 of the file; a remark counts the rest by type.
    const Report report = readReport(path("out/report.xml"));
    // 1,200 entries less the 1,000 listed leave the 200 of the remark. The one broken link belongs
    // to another file and does not use up that limit.
    EXPECT_EQ(report.findings.filter("BIG.CHM/INDEX.HHK BrokenEntry").size(), 1000);
    EXPECT_TRUE(report.comments.contains("Big.chm: Index.hhk: 200 more findings not listed (the "
                                         "first 1,000 are): 200 broken contents or index entries"))
        << report.comments.join('\n').toStdString();
    // Each CHM and file also as it is spelled.
    const QString xml = test::ReadUtf16File(path("out/report.xml"));
    EXPECT_TRUE(xml.contains("<Project Name=\"BIG.CHM\" Spelled=\"Big.chm\" "));
    EXPECT_TRUE(xml.contains("<File Name=\"HTML/START.HTML\" Spelled=\"Html/Start.html\">"));
    EXPECT_TRUE(xml.contains("<File Name=\"INDEX.HHK\" Spelled=\"Index.hhk\">"));

    // The SARIF log and the JUnit file carry all 1,201, by the names as spelled.
    const QString sarif = path("out/links.sarif");
    EXPECT_EQ(test::SarifSchemaErrors(sarif), QString());
    const QJsonObject run = test::ReadJsonObject(sarif)["runs"][0].toObject();
    QMap<QString, int> results;
    QSet<int> lines;
    for (const QJsonValue& value : run["results"].toArray()) {
        const QJsonObject location = value["locations"][0]["physicalLocation"].toObject();
        // The first use of a key inserts it with 0, so this counts the results for each rule and
        // file.
        ++results[value["ruleId"].toString() + " " +
                  location["artifactLocation"]["uriBaseId"].toString() + "/" +
                  location["artifactLocation"]["uri"].toString()];
        if (value["ruleId"] == "BrokenEntry")
            lines << location["region"]["startLine"].toInt();
    }
    EXPECT_EQ(results, (QMap<QString, int>{{"BrokenEntry Big.chm/Index.hhk", 1200},
                                           {"BrokenLink Big.chm/Html/Start.html", 1}}));
    EXPECT_EQ(lines.size(), 1200); // one result per entry, each at its own line
    EXPECT_EQ(run["originalUriBaseIds"].toObject().keys(), QStringList{"Big.chm"});
    EXPECT_TRUE(run["invocations"][0]["executionSuccessful"].toBool());

    const QString junitPath = path("out/links.junit.xml");
    EXPECT_EQ(test::XmlLintErrors(junitPath), QString());
    const test::JUnitFile junit = test::ReadJUnitFile(junitPath);
    test::ExpectJUnitCountsMatch(junit);
    ASSERT_EQ(junit.suites.size(), 1u);
    EXPECT_EQ(junit.suites[0].name, "Big.chm");
    EXPECT_EQ(junit.all.failures, 1201);
    QMap<QString, int> cases;
    for (const test::JUnitCase& test : junit.suites[0].cases) {
        // The file name and outcome are the key, so the 1,200 failed cases of Index.hhk add up
        // under one entry.
        ++cases[test.classname + (test.failures.empty() ? " passed" : " failed")];
        EXPECT_FALSE(test.time.isEmpty());
    }
    EXPECT_EQ(cases, (QMap<QString, int>{{"Big.chm/Html/Start.html failed", 1},
                                         {"Big.chm/Index.hhk failed", 1200},
                                         {"Big.chm/default topic passed", 1}}));
    // Exactly one case comes before that of the first entry, so this also fixes where the findings
    // of the index begin. The name of a case starts with the line of its finding.
    EXPECT_EQ(junit.suites[0].cases[1].name,
              "line 2: Broken entry \"Entry 1\": Gone/Page1.html in BIG.CHM is not there");
    EXPECT_FALSE(junit.suites[0].time.isEmpty());
}

TEST_F(CiOutputs, APartialRunWritesWhatItFoundAndSaysItIsNotWhole)
{
    makeChm("Clean.chm", {{"index.htm", page("Clean", "<a href=\"Gone.htm\">g</a>")}});
    test::WriteBytes(path("chm/Bad.chm"), QByteArray(5000, 'x'));
    const auto r = orvex(standardArgs() << "SARIFFILE=" + path("out/links.sarif")
                                        << "JUNITFILE=" + path("out/links.junit.xml"));
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_EQ(test::SarifSchemaErrors(path("out/links.sarif")), QString());
    const QJsonObject run = test::ReadJsonObject(path("out/links.sarif"))["runs"][0].toObject();
    // The default of true makes a missing executionSuccessful fail this check instead of passing
    // for false.
    EXPECT_FALSE(run["invocations"][0]["executionSuccessful"].toBool(true));
    const QString why =
        "Decompile failed for Bad.chm : skelder-hh: " + path("chm/Bad.chm") + ": not a CHM file";
    EXPECT_EQ(run["invocations"][0]["toolExecutionNotifications"][0]["message"]["text"].toString(),
              why);
    EXPECT_EQ(run["invocations"][0]["toolExecutionNotifications"][0]["level"].toString(), "error");
    ASSERT_EQ(run["results"].toArray().size(), 1);
    EXPECT_EQ(
        run["results"][0]["locations"][0]["physicalLocation"]["artifactLocation"]["uri"].toString(),
        "index.htm");
    // The CHM file that could not be checked is an error of its own suite, beside the run's.
    const test::JUnitFile junit = test::ReadJUnitFile(path("out/links.junit.xml"));
    // Two errors are expected: one in the suite of Bad.chm and one in that of the run.
    test::ExpectJUnitCountsMatch(junit, 2);
    EXPECT_EQ(junit.all.failures, 1);
    QStringList errors;
    for (const test::JUnitSuite& suite : junit.suites)
        for (const test::JUnitCase& test : suite.cases)
            for (const test::JUnitFailure& error : test.errors)
                errors << suite.name + " " + test.name + " " + error.type + ": " + error.text;
    // The list is not sorted, so the suite of the CHM file must come before the suite "Orvex",
    // whose single case is "run".
    EXPECT_EQ(errors,
              QStringList({"Bad.chm Bad.chm NotChecked: " + why, "Orvex run Incomplete: " + why}));
}

namespace {

/** A run that does not deliver its whole result: what its JUnit file's error says. */
struct ShortfallRow : test::Row
{
    // VornMissing and EmptyFolder change only an argument of the run, BadChm adds a file to the
    // folder, and ReportImmutable locks an earlier report and is skipped where that cannot be
    // done.
    enum Setup { VornMissing, EmptyFolder, BadChm, ReportImmutable } setup;
    const char* type;
    const char* message; // "@": the test's folder and "/"
    // An empty string here demands that the error has no text at all; it does not mean that any
    // text will do.
    const char* text;    // the start of the error's text
};

// CiOutputs already is a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class CiOutputsShortfall : public CiOutputs, public ::testing::WithParamInterface<ShortfallRow>
{
protected:
    // An immutable file cannot be deleted, so the flag has to come off before the test's folder is
    // cleared away. TearDown also runs after a failed assertion, which a line at the end of the
    // test would not.
    void TearDown() override
    {
        if (m_immutable)
            test::Run("chattr", {"-i", path("out/report.xml")});
    }

    // Every "@" is replaced, so "@none.ini" becomes the path of none.ini in the test's folder, and
    // no row can contain an "@" of its own.
    QString expand(const char* text) const
    {
        return QString::fromUtf8(text).replace('@', m_dir.path() + '/');
    }

    // Set only once chattr has succeeded, so TearDown leaves the other rows alone.
    bool m_immutable = false;
};

} // namespace

TEST_P(CiOutputsShortfall, IsAnErrorInJUnitAndNoSuccessInSarif)
{
    const ShortfallRow& row = GetParam();
    // The arguments are spelled out because the CHM folder and the VORN file differ between rows.
    QStringList args{
        "CHMDIR=" + path(row.setup == ShortfallRow::EmptyFolder ? "empty" : "chm"),
        "REPORTFILE=" + path("out/report.xml"),
        "VORNFILE=" + path(row.setup == ShortfallRow::VornMissing ? "none.ini" : "ObjectNames.ini"),
        "SARIFFILE=" + path("out/links.sarif"), "JUNITFILE=" + path("out/links.junit.xml")};
    // Both the empty folder and Clean.chm exist in every row; the row's setup decides which folder
    // the run looks in.
    QDir().mkpath(path("empty"));
    makeChm("Clean.chm", {{"index.htm", page("Clean", "")}});
    if (row.setup == ShortfallRow::BadChm)
        test::WriteBytes(path("chm/Bad.chm"), QByteArray(5000, 'x'));
    if (row.setup == ShortfallRow::ReportImmutable) {
        // A report that cannot be replaced: the new one is written beside it, and its rename
        // over the old one fails.
        test::WriteBytes(path("out/report.xml"), "earlier");
        // Setting the flag takes privileges and a file system that supports it, so the exit code
        // decides whether the row can run.
        m_immutable = test::Run("chattr", {"+i", path("out/report.xml")}).exitCode == 0;
        if (!m_immutable)
            GTEST_SKIP() << "chattr +i is not available here, so no report can be kept from "
                            "being replaced";
    }
    const auto r = orvex(args);
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();

    // A CHM file that could not be checked is an error of its own too.
    const int errors = row.setup == ShortfallRow::BadChm ? 2 : 1;
    const test::JUnitFile junit = test::ReadJUnitFile(path("out/links.junit.xml"));
    test::ExpectJUnitCountsMatch(junit, errors);
    EXPECT_EQ(junit.all.errors, errors);
    ASSERT_FALSE(junit.suites.empty());
    // The error of the run as a whole is in the last suite, after any suites of CHM files.
    const test::JUnitSuite& run = junit.suites.back();
    EXPECT_EQ(run.name, "Orvex");
    ASSERT_EQ(run.cases.size(), 1u);
    ASSERT_EQ(run.cases[0].errors.size(), 1u);
    const test::JUnitFailure& error = run.cases[0].errors[0];
    EXPECT_EQ(error.type, row.type);
    EXPECT_EQ(error.message, expand(row.message));
    if (*row.text)
        EXPECT_TRUE(error.text.startsWith(expand(row.text))) << error.text.toStdString();
    else
        EXPECT_EQ(error.text, QString());

    EXPECT_EQ(test::SarifSchemaErrors(path("out/links.sarif")), QString());
    const QJsonObject sarif = test::ReadJsonObject(path("out/links.sarif"))["runs"][0].toObject();
    // As in the partial run, a missing value reads as true and fails. The log must exist and be
    // valid even for a run that could not start.
    EXPECT_FALSE(sarif["invocations"][0]["executionSuccessful"].toBool(true));
}

// In the last row the reason is the system's own for a rename over an immutable file.
INSTANTIATE_TEST_SUITE_P(
    Runs, CiOutputsShortfall,
    ::testing::Values(ShortfallRow{{"VornFileMissing"},
                                   ShortfallRow::VornMissing,
                                   "CouldNotStart",
                                   "the run could not start",
                                   "Unable to open VORN ini file (No such file: @none.ini)"},
                      ShortfallRow{{"NothingSelected"},
                                   ShortfallRow::EmptyFolder,
                                   "NothingSelected",
                                   "nothing was checked: no file was selected in @empty",
                                   ""},
                      ShortfallRow{{"ChmNotDecompiled"},
                                   ShortfallRow::BadChm,
                                   "Incomplete",
                                   "incomplete: not every CHM file could be checked whole",
                                   "Decompile failed for Bad.chm"},
                      ShortfallRow{{"ReportNotReplaced"},
                                   ShortfallRow::ReportImmutable,
                                   "ReportNotWritten",
                                   "the report was not written",
                                   "Operation not permitted"}),
    test::RowName());

TEST_F(CiOutputs, NamesThatAreNotUtf8AreTheReplacementCharacterInTheSarifLog)
{
    // The remark on the topic in a folder names the CHM file as the file system does.
    makeChm("Cafe.chm", {{"index.htm", page("Cafe", "<a href=\"Gone.htm\">g</a>")},
                         {"html/more.html", page("More", "")}});
    // The byte E9 followed by "." is not valid UTF-8. The path is built as bytes and renamed with
    // the C function, because a QString cannot be relied on to carry such a byte through. The
    // escape ends at the "." since that is no hex digit; a letter from a to f there would be taken
    // into it.
    const QByteArray odd = QFile::encodeName(path("chm")) + "/Caf\xe9.chm";
    ASSERT_EQ(::rename(QFile::encodeName(path("chm/Cafe.chm")).constData(), odd.constData()), 0);
    const auto r = orvex(standardArgs() << "SARIFFILE=" + path("out/links.sarif"));
    // A topic left out for want of ALLTOPICS is only a remark: the exit code is still that for
    // findings, not the 1 of an incomplete run.
    EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
    const QString sarif = path("out/links.sarif");
    EXPECT_EQ(test::SarifSchemaErrors(sarif), QString());
    EXPECT_FALSE(test::ReadBytes(sarif).toLower().contains("\\udc"));
    const QJsonObject run = test::ReadJsonObject(sarif)["runs"][0].toObject();
    const QString chm = QString::fromUtf8("Caf\uFFFD.chm");
    EXPECT_EQ(run["originalUriBaseIds"].toObject().keys(), QStringList{chm});
    ASSERT_EQ(run["results"].toArray().size(), 1);
    const QJsonObject result = run["results"][0].toObject();
    EXPECT_EQ(
        result["locations"][0]["physicalLocation"]["artifactLocation"]["uriBaseId"].toString(),
        chm);
    EXPECT_EQ(result["message"]["text"].toString(),
              "Broken link \"g\": Gone.htm in " + chm.toUpper() + " is not there");
    EXPECT_EQ(result["properties"]["TargetProject"].toString(), chm.toUpper());
    // html/more.html is both in a subfolder and named .html, yet it is counted once.
    EXPECT_EQ(run["invocations"][0]["toolExecutionNotifications"][0]["message"]["text"].toString(),
              QString::fromUtf8("Caf\uFFFD.chm: 1 topic file not checked (in subfolders or named "
                                ".html); ALLTOPICS=TRUE checks every topic"));
}

namespace {

/** A CI file the run cannot write, and what the run says: "@" is the test's folder and "/". */
struct UnwritableRow : test::Row
{
    const char* sarif;
    const char* junit;
    // Compared as it stands, without expand, so an "@" in it would not be replaced.
    const char* message; // after "orvex: "
    const char* written; // the other CI file, written all the same
    const char* detail;  // the path and the reason, after the message
    const char* summary; // the summary's line of the file not written
};

class CiOutputsUnwritable : public CiOutputs, public ::testing::WithParamInterface<UnwritableRow>
{
protected:
    QString expand(const char* text) const
    {
        return QString::fromUtf8(text).replace('@', m_dir.path() + '/');
    }
};

} // namespace

TEST_P(CiOutputsUnwritable, SayWhyExitOneAndLeaveNoFile)
{
    makeChm("Clean.chm", {{"index.htm", page("Clean", "")}});
    // This is the target that the second row gives for its JUnit file. It exists in both rows and
    // must still be a folder after the run.
    QDir().mkpath(path("out/folder"));
    const auto r = orvex(standardArgs() << "SARIFFILE=" + expand(GetParam().sarif)
                                        << "JUNITFILE=" + expand(GetParam().junit));
    EXPECT_EQ(r.exitCode, 1);
    // The standard error output holds one main line; the path with its reason and the summary are
    // looked for among the added lines, each of which must match whole.
    EXPECT_EQ(lines(r.err), QStringList{"orvex: " + QString::fromUtf8(GetParam().message)});
    const QStringList added = test::AddedErrorLines(r.err);
    EXPECT_TRUE(added.contains("orvex: " + expand(GetParam().detail))) << r.err.toStdString();
    EXPECT_TRUE(added.contains("orvex: " + expand(GetParam().summary))) << r.err.toStdString();
    // The run must not create the missing folder to make room for its file.
    EXPECT_FALSE(QFileInfo::exists(path("none")));
    EXPECT_TRUE(QFileInfo(path("out/folder")).isDir());
    // The report and the other file are whole; nothing else was left beside them.
    EXPECT_EQ(test::XmlLintErrors(path("out/report.xml")), "");
    EXPECT_TRUE(QFileInfo(expand(GetParam().written)).isFile());
    // Hidden files are included so that a leftover working file would show; folders are not, so
    // "folder" is missing from the list. The entries come sorted by name, which puts a.sarif or
    // j.xml before report.xml.
    EXPECT_EQ(QDir(path("out")).entryList(QDir::Files | QDir::Hidden),
              QStringList({QFileInfo(expand(GetParam().written)).fileName(), "report.xml"}));
}

// Each row spoils one of the two CI files and names the other as the one that must be written, so
// neither failure may hold up the other file.
INSTANTIATE_TEST_SUITE_P(
    Outputs, CiOutputsUnwritable,
    ::testing::Values(
        UnwritableRow{{"SarifFolderMissing"},
                      "@none/links.sarif",
                      "@out/j.xml",
                      "There was an error while writing the SARIF file : No such file or directory",
                      "@out/j.xml",
                      "No such folder: @none",
                      "SARIF file: @none/links.sarif (not written)"},
        UnwritableRow{{"JUnitIsAFolder"},
                      "@out/a.sarif",
                      "@out/folder",
                      "There was an error while writing the JUnit file : Is a directory",
                      "@out/a.sarif",
                      "Is a folder: @out/folder",
                      "JUnit file: @out/folder (not written)"}),
    test::RowName());

} // namespace orvex::tests
