// Help projects checked where they stand, through the real orvex program: the same findings as
// the CHM files chmcmd compiles from them, the project's own faults on their lines, notes that
// fail no run, the SARIF log's locations in the author's files, and the parameters' errors.
#include "DLLs/RvReportObjects/tests/SarifValidation.h"
#include "Orvex/tests/BatchFixture.h"
#include "common/testsupport/JUnitFile.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QRegularExpression>
#include <QUrl>

namespace {

using orvex::tests::OrvexBatch;
using orvex::tests::readReport;
using orvex::tests::Report;
namespace test = skelder::test;

// The types only a project check finds.
const QStringList kProjectTypes = {"MissingProjectFile", "UnlistedFile",  "AliasTopicMissing",
                                   "UnaliasedNumber",    "UnmappedAlias", "NumberMappedTwice",
                                   "UndefinedWindow",    "CaseMismatch"};

/**
 * A report's findings as the two checks share them: what names the default topic, the windows
 * and the contexts (a CHM's system header and context map, a project's .hhp) under one name
 * without its lines, the project check's own types left out, links into a CHM file that is
 * neither checked nor compiled (which a project check only counts) left out.
 */
QStringList comparable(const Report& report, const QStringList& checkedChms)
{
    // Takes the file's name as its second group, up to the blank before the type:
    // "HELP.CHM/GUIDE.HHP BrokenEntry ..." becomes "HELP.CHM/<project> BrokenEntry ...", and the
    // same finding under #SYSTEM becomes the same text.
    static const QRegularExpression header("^([^/]+)/(#SYSTEM|#IVB|[^/ ]+\\.HHP) ");
    static const QRegularExpression line("\\|Line=\\d+");
    static const QRegularExpression target("TargetProject=([^|]*)");
    QStringList rows;
    // A copy of each finding, since the text is edited below while the report stays as it was
    // read.
    for (QString finding : report.findings) {
        // The type is the word before the first argument's name (a file's name may hold blanks).
        const qsizetype argument = finding.lastIndexOf(' ', finding.indexOf('='));
        // In "HELP.CHM/GUIDE.HHP MissingProjectFile Entry=missing.htm" the first "=" follows
        // Entry, the blank before that ends the type, and the next blank back begins it. Counting
        // from the front would go wrong on a file such as "MY PAGE.HTM".
        const qsizetype start = finding.lastIndexOf(' ', argument - 1);
        const QString type = finding.mid(start + 1, argument - start - 1);
        if (kProjectTypes.contains(type))
            continue;
        // A finding without a TargetProject is kept. The names are compared without case because a
        // report may write HELP.CHM for a file that is Help.chm on disk.
        const auto named = target.match(finding);
        if (named.hasMatch() && !checkedChms.contains(named.captured(1), Qt::CaseInsensitive))
            continue;
        if (const auto at = header.match(finding); at.hasMatch()) {
            finding.replace(at.capturedStart(2), at.capturedLength(2), "<project>");
            // The line number goes with the name: a line of the .hhp has no counterpart in a CHM's
            // system header, and with it left in, equal findings would differ.
            finding.remove(line);
        }
        rows << finding;
    }
    // The two checks need not come upon their findings in the same order, so the rows are sorted
    // before they are compared.
    rows.sort();
    return rows;
}

// Sources stand below src/, compiled files in chm/ and reports in out/. A test first lays out its
// projects, then compiles them if it needs the CHM files, then runs one or both checks and reads
// the reports. The helpers that return void assert inside themselves: a failure there ends the
// helper, not the test that called it.
class ProjectCheck : public OrvexBatch
{
protected:
    /** Copies a folder's tree to path(to). */
    void copyTree(const QString& from, const QString& to)
    {
        QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            // The path relative to the source folder is kept, so a/b.htm below from becomes
            // a/b.htm below to and the links between the files still hold.
            const QString copy = path(to + "/" + QDir(from).relativeFilePath(file));
            // QFile::copy creates no folders, so the one the file goes into has to exist first.
            QDir().mkpath(QFileInfo(copy).absolutePath());
            ASSERT_TRUE(QFile::copy(file, copy)) << file.toStdString();
        }
    }

    /** The .hhp files below a folder of the test's, in order. */
    QStringList projectsIn(const QString& folder) const
    {
        QStringList found;
        QDirIterator it(path(folder), {"*.hhp"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        // The iterator promises no order. Sorting makes the projects compile in the same order on
        // every machine.
        found.sort();
        return found;
    }

    /** Compiles each project below a folder with chmcmd, as its author would, into chm/. */
    void compileAll(const QString& folder, bool htmlScan = true)
    {
        for (const QString& hhp : projectsIn(folder)) {
            // The project is given by its bare file name below, so the compiler has to run in this
            // folder to find it.
            const QString dir = QFileInfo(hhp).absolutePath();
            const auto r =
                test::Run(SKELDER_CHMCMD,
                          {htmlScan ? "--html-scan" : "--no-html-scan", QFileInfo(hhp).fileName()},
                          m_env, 600000, {}, dir);
            ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
            // Moved out rather than copied, so that no compiled file stays beside its project: a
            // later project check would look into it, as the test with Stock.chm beside Sales.hhp
            // shows.
            for (const QString& chm : QDir(dir).entryList({"*.chm"}, QDir::Files)) {
                // QFile::rename does not overwrite, so a file of the same name from an earlier
                // compile has to go first.
                QFile::remove(path("chm/" + chm));
                ASSERT_TRUE(QFile::rename(dir + "/" + chm, path("chm/" + chm)));
            }
        }
    }

    /** A generated help set in a documentation tool's shape, below path(folder). */
    void generate(const QString& folder, const QString& shape, int topics)
    {
        const auto r = test::Run("python3",
                                 {SKELDER_SOURCE_DIR "/bench/helpset_tree.py",
                                  QString::number(topics), path(folder), "--shape", shape},
                                 m_env, 600000);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }

    /** The check of the projects given, with the report (and SARIF, JUnit) in out/NAME.*. */
    test::ProcessResult checkProjects(const QString& projects, const QString& name,
                                      const QStringList& more = {})
    {
        // All three outputs take their name from the same word, so a test that checks twice keeps
        // both sets by giving two names. What is in more comes after the standard parameters.
        return orvex(QStringList{"PROJECTFILE=" + projects,
                                 "REPORTFILE=" + path("out/" + name + ".xml"),
                                 "VORNFILE=" + path("ObjectNames.ini"),
                                 "SARIFFILE=" + path("out/" + name + ".sarif"),
                                 "JUNITFILE=" + path("out/" + name + ".junit.xml")}
                     << more);
    }

    /** The whole-set check of the CHM files compiled into chm/. */
    test::ProcessResult checkCompiled()
    {
        // Always writes out/compiled.xml, so a second call in one test replaces the first report.
        return orvex({"CHMDIR=" + path("chm"), "ALLTOPICS=TRUE",
                      "REPORTFILE=" + path("out/compiled.xml"),
                      "VORNFILE=" + path("ObjectNames.ini")});
    }

    // Bare file names without the folder, the form in which a finding's TargetProject names a CHM,
    // so comparable can look them up directly.
    QStringList compiledChms() const { return QDir(path("chm")).entryList({"*.chm"}); }
};

struct SetCase
{
    const char* name;
    const char* shape; // of a generated set; null: the examples
};

class ProjectSets : public ProjectCheck, public ::testing::WithParamInterface<SetCase>
{
};

// Checks one set of sources twice, once as the CHM files compiled from it and once as projects,
// and expects the same findings after comparable has taken out what only one of the checks can
// say.
TEST_P(ProjectSets, FindWhatTheirCompiledFilesFind)
{
    const SetCase& set = GetParam();
    if (set.shape)
        generate("src/set", set.shape, 150);
    else
        for (const char* project : {"Guide", "Sales", "Stock"})
            copyTree(SKELDER_SOURCE_DIR "/examples/chm/" + QString(project),
                     "src/set/" + QString(project));
    // Has to come before both checks: checkCompiled reads what it leaves in chm/, and the list of
    // compiled names decides which link targets are compared.
    compileAll("src/set");
    // With fewer than two CHM files there would be no links between files of the set to compare.
    ASSERT_GE(compiledChms().size(), 2);
    const auto compiled = checkCompiled();
    // Exit status 3 stands for a completed run with findings; 1 would mean a refused or incomplete
    // one, whose report could not be compared.
    ASSERT_EQ(compiled.exitCode, 3) << compiled.err.toStdString();
    const auto project = checkProjects(path("src/set"), "project");
    ASSERT_EQ(project.exitCode, 3) << project.err.toStdString();

    const Report fromChm = readReport(path("out/compiled.xml"));
    const Report fromProject = readReport(path("out/project.xml"));
    ASSERT_TRUE(fromChm.parsed && fromProject.parsed);
    // Both sides get the same list of names. With different lists, a link into another CHM could
    // be dropped from one side and kept on the other.
    EXPECT_EQ(comparable(fromProject, compiledChms()), comparable(fromChm, compiledChms()));
    // Two empty lists are equal too, so the comparison above proves something only when there are
    // findings left to compare.
    EXPECT_FALSE(comparable(fromChm, compiledChms()).isEmpty());
    // Links into a CHM file that is neither a project of the run nor compiled beside it are
    // counted, not taken for broken.
    const bool unknownChm = !fromChm.findings.filter("TargetProject=Purchasing.chm").isEmpty();
    // The expected number follows from the whole-set report: a set with a broken link into
    // Purchasing.chm must have the remark once, and a set without such a link must not have it.
    EXPECT_EQ(fromProject.comments.filter("1 link into Purchasing.chm not verified").size(),
              unknownChm ? 1 : 0)
        << fromProject.comments.join('\n').toStdString();
    // Nothing is written into the author's folders.
    QDirIterator left(path("src/set"), {"TEMP*"}, QDir::Dirs | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    // The call to next() is part of the failure message, which GoogleTest evaluates only when the
    // expectation fails, so it is not reached when there is no folder to name.
    EXPECT_FALSE(left.hasNext()) << left.next().toStdString();
    EXPECT_EQ(test::SarifSchemaErrors(path("out/project.sarif")), QString());
}

// The names become part of the test names, where GoogleTest takes only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Sets, ProjectSets,
                         ::testing::Values(SetCase{"examples", nullptr},
                                           SetCase{"generated_in_folders", "folders"},
                                           SetCase{"as_Sphinx_writes_them", "sphinx"},
                                           SetCase{"as_Doxygen_writes_them", "doxygen"}),
                         [](const auto& info) { return std::string(info.param.name); });

/** A project with a fault on nearly every line the check reads, and topics that load more. */
void writeFaultyProject(const QString& folder)
{
    const auto write = [&](const QString& name, const QByteArray& text) {
        test::WriteBytes(folder + "/" + name, text);
    };
    write("Guide.hhp", "[OPTIONS]\r\n"               // 1
                       "Compiled file=Help.chm\r\n"  // 2
                       "Contents file=Toc.hhc\r\n"   // 3
                       "Default topic=start.htm\r\n" // 4
                       "Default Window=Nowhere\r\n"  // 5
                       "Title=Fixture\r\n"           // 6
                       "\r\n"                        // 7
                       "[FILES]\r\n"                 // 8
                       "a.htm\r\n"                   // 9
                       "missing.htm\r\n"             // 10
                       "sub\\*.htm\r\n"              // 11
                       "Sub\\B.HTM\r\n"              // 12
                       "\r\n"                        // 13
                       "[WINDOWS]\r\n"               // 14
                       "Main=\"Main\",\"Toc.hhc\",,\"gone.htm\",,,,,,0x2520,,0x3006,,,,,,,,0\r\n"
                       "\r\n"                        // 16
                       "[ALIAS]\r\n"                 // 17
                       "IDH_A=a.htm\r\n"             // 18
                       "IDH_GONE=gone.htm\r\n"       // 19
                       "IDH_SPARE=sub\\b.htm\r\n"    // 20
                       "\r\n"                        // 21
                       "[MAP]\r\n"                   // 22
                       "#define IDH_A 100\r\n"       // 23
                       "#include ids.h\r\n"          // 24
                       "#define IDH_NOALIAS 200\r\n" // 25
                       "no good line here\r\n"       // 26
                       "\r\n"                        // 27
                       "[INFOTYPES]\r\n");           // 28
    write("ids.h", "#define IDH_OTHER 100\r\n");
    write("a.htm", orvex::tests::page("A", "<a href=\"sub/B.htm\">b</a>\r\n"    // 3
                                           "<img src=\"img/pic.png\">\r\n"      // 4
                                           "<a href=\"extra.htm\">extra</a>")); // 5
    // Not listed, but linked from a.htm. Its own broken link is expected among the findings, which
    // shows that the check follows links to pages the project does not name.
    write("extra.htm", orvex::tests::page("Extra", "<a href=\"nothere.htm\">gone</a>"));
    write("sub/b.htm", orvex::tests::page("B", "<a href=\"../a.htm\">a</a>"));
    write("sub/c.htm", orvex::tests::page("C", "<a href=\"b.htm\">b</a>"));
    write("start.htm", orvex::tests::page("Start", ""));
    // Neither listed nor linked from any page, so it is no part of the help. Its broken link is
    // the same as the one in extra.htm but must not be reported.
    write("unlisted.htm", orvex::tests::page("Nobody's", "<a href=\"nothere.htm\">x</a>"));
    write("img/pic.png", "png");
    write("Toc.hhc", "<HTML><BODY><UL>\r\n"
                     "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"A\">"
                     "<param name=\"Local\" value=\"a.htm\"></OBJECT>\r\n"
                     "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"C\">"
                     "<param name=\"Local\" value=\"sub/c.htm\"></OBJECT>\r\n"
                     "</UL></BODY></HTML>\r\n");
}

// Runs the check once over the faulty project and then reads the same findings from each output:
// the XML report, the summary on the error stream, the HTML page and the SARIF log.
TEST_F(ProjectCheck, FindsTheProjectsOwnFaultsOnTheirLines)
{
    writeFaultyProject(path("src/help"));
    const auto r = checkProjects(path("src/help/Guide.hhp"), "faults",
                                 {"SRCROOT=" + path("src"), "HTMLFILE=" + path("out/faults.html")});
    ASSERT_EQ(r.exitCode, 3) << r.err.toStdString();
    const Report report = readReport(path("out/faults.xml"));
    ASSERT_TRUE(report.parsed);
    // The whole list, not a selection: a finding too many fails the test as much as one missing.
    // The order does not matter, as both lists are sorted before they are compared.
    const QStringList expected = {
        "HELP.CHM/GUIDE.HHP MissingProjectFile Entry=missing.htm|Line=10",
        "HELP.CHM/GUIDE.HHP CaseMismatch Written=Sub/B.HTM|TargetFile=sub/b.htm|Line=12",
        "HELP.CHM/GUIDE.HHP BrokenEntry EntryName=Window Main default topic|TargetFile=gone.htm"
        "|TargetProject=HELP.CHM|Anchor=|Line=15",
        "HELP.CHM/GUIDE.HHP AliasTopicMissing Alias=IDH_GONE|TargetFile=gone.htm|Line=19",
        "HELP.CHM/GUIDE.HHP UnmappedAlias Alias=IDH_SPARE|TargetFile=sub\\b.htm|Line=20",
        "HELP.CHM/GUIDE.HHP UnaliasedNumber Name=IDH_NOALIAS|Number=200|Line=25",
        "HELP.CHM/GUIDE.HHP UndefinedWindow Window=Nowhere|Line=5",
        // Nothing links to the default topic, and [FILES] does not list it.
        "HELP.CHM/GUIDE.HHP UnlistedFile Element=Default topic|TargetFile=start.htm|Line=4",
        "HELP.CHM/IDS.H NumberMappedTwice Number=100|Name=IDH_A|OtherName=IDH_OTHER|Line=1",
        "HELP.CHM/A.HTM CaseMismatch Written=sub/B.htm|TargetFile=sub/b.htm|Line=3",
        "HELP.CHM/A.HTM UnlistedFile Element=img src|TargetFile=img/pic.png|Line=4",
        "HELP.CHM/A.HTM UnlistedFile Element=a href|TargetFile=extra.htm|Line=5",
        // A topic the compiler adds from a link is checked as the others are.
        "HELP.CHM/EXTRA.HTM BrokenLink LinkText=gone|TargetFile=nothere.htm|TargetProject=HELP.CHM"
        "|Anchor=|Line=3",
    };
    // Copies are sorted, and the expected list is used again below for the number of SARIF
    // results.
    QStringList found = report.findings;
    QStringList want = expected;
    found.sort();
    want.sort();
    EXPECT_EQ(found, want);
    // What the reader could not take is a remark with its file and line.
    EXPECT_EQ(report.comments.filter("Guide.hhp line 26: a [MAP] line is").size(), 1)
        << report.comments.join('\n').toStdString();
    EXPECT_EQ(
        report.comments.filter("Guide.hhp line 28: the section [INFOTYPES] is not checked").size(),
        1);
    // The files the compiled file would hold: three listed, the contents, and two picked up.
    EXPECT_TRUE(report.projects.contains("HELP.CHM Files=6"))
        << report.projects.join(' ').toStdString();

    // The summary's first findings name the author's files from the current folder.
    const QString err = QString::fromUtf8(r.err);
    EXPECT_TRUE(err.contains("src/help/Guide.hhp:10: [FILES] entry \"missing.htm\" names no file "
                             "(no file of the project's folder is missing.htm)"))
        << r.err.toStdString();

    // The report's page, as Show Report shows it: each project finding in its file's table,
    // and the project findings and the notes counted apart.
    const QString html = path("out/faults.html");
    using orvex::tests::pageCount;
    using orvex::tests::pageValue;
    for (const QString& type : kProjectTypes)
        EXPECT_GE(pageCount(html, "//section[@class='file']//td[@class='type " + type + "']"),
                  type == "CaseMismatch" ? 2 : 1)
            << type.toStdString();
    EXPECT_EQ(pageValue(html, "string(//td[@class='type MissingProjectFile']/../td[3])"),
              "[FILES] missing.htm");
    // The 13 findings divide into 8 project findings, 3 notes and 2 others. The 8 are two
    // CaseMismatch and one each of MissingProjectFile, AliasTopicMissing, UnmappedAlias,
    // UnaliasedNumber, UndefinedWindow and NumberMappedTwice.
    EXPECT_EQ(pageValue(html, "string(//div[span='Project findings']/b)"), "8");
    // The three UnlistedFile findings: start.htm, img/pic.png and extra.htm. The two findings in
    // neither count are the BrokenEntry and the BrokenLink, which a check of CHM files finds as
    // well.
    EXPECT_EQ(pageValue(html, "string(//div[span='Notes (unlisted files)']/b)"), "3");

    // SARIF: valid, each location a line of a file below SRCROOT, which the log names.
    const QString sarif = path("out/faults.sarif");
    EXPECT_EQ(test::SarifSchemaErrors(sarif), QString());
    const QJsonObject run = test::ReadJsonObject(sarif)["runs"].toArray()[0].toObject();
    // The base ends in a slash. Without it, a relative URI would be resolved against the parent
    // folder and lose the last part of the path.
    EXPECT_EQ(run["originalUriBaseIds"]["SRCROOT"]["uri"].toString(),
              QUrl::fromLocalFile(path("src") + "/").toString());
    const QJsonArray results = run["results"].toArray();
    // One result for each finding, notes included: they differ in their level and are not left
    // out.
    ASSERT_EQ(results.size(), expected.size());
    for (const QJsonValue& result : results) {
        const QJsonObject at = result["locations"][0]["physicalLocation"].toObject();
        EXPECT_EQ(at["artifactLocation"]["uriBaseId"].toString(), "SRCROOT");
        // The URI is relative to SRCROOT and percent-encoded. Decoded and put below src/ again, it
        // has to lead to a file that exists.
        const QString file = path(
            "src/" + QUrl::fromPercentEncoding(at["artifactLocation"]["uri"].toString().toUtf8()));
        ASSERT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
        const int line = at["region"]["startLine"].toInt();
        // A file whose last line has no line break has one line more than it has breaks, hence the
        // 1 added.
        EXPECT_LE(line, test::ReadBytes(file).count('\n') + 1) << file.toStdString();
        // UnlistedFile is a note, CaseMismatch and UnmappedAlias are warnings, and the other types
        // are errors.
        EXPECT_EQ(result["level"].toString(),
                  result["ruleId"] == "UnlistedFile" ? "note"
                  : result["ruleId"] == "CaseMismatch" || result["ruleId"] == "UnmappedAlias"
                      ? "warning"
                      : "error")
            << result["ruleId"].toString().toStdString();
    }
}

// The one finding is an unlisted image. It must appear in the report, the JUnit file and the
// summary, and still leave the exit status at 0.
TEST_F(ProjectCheck, NotesAloneFailNoRunAndAreNoJUnitFailures)
{
    test::WriteBytes(path("src/help/Only.hhp"), "[OPTIONS]\r\nDefault topic=a.htm\r\n\r\n"
                                                "[FILES]\r\na.htm\r\n");
    test::WriteBytes(path("src/help/a.htm"), orvex::tests::page("A", "<img src=\"pic.png\">"));
    test::WriteBytes(path("src/help/pic.png"), "png");
    // Given the folder and not the .hhp file: the check finds the project in it by itself.
    const auto r = checkProjects(path("src/help"), "notes");
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(
        "checked 1 help project, 1 topic: 1 file not listed in [FILES]"))
        << r.err.toStdString();
    const Report report = readReport(path("out/notes.xml"));
    // The compiled file's name comes from the project's own when its options name none.
    EXPECT_EQ(report.findings, QStringList({"ONLY.CHM/A.HTM UnlistedFile Element=img src|"
                                            "TargetFile=pic.png|Line=3"}));
    // The JUnit file names the topic Only.chm/a.htm, while the report above writes the same topic
    // as ONLY.CHM/A.HTM.
    const test::JUnitFile junit = test::ReadJUnitFile(path("out/notes.junit.xml"));
    test::ExpectJUnitCountsMatch(junit);
    ASSERT_EQ(junit.suites.size(), 1u);
    EXPECT_EQ(junit.suites[0].failures, 0);
    const auto topic = std::find_if(
        junit.suites[0].cases.begin(), junit.suites[0].cases.end(),
        [](const test::JUnitCase& test) { return test.classname == "Only.chm/a.htm"; });
    // Stops the test when there is no such case, because the iterator is dereferenced below.
    ASSERT_NE(topic, junit.suites[0].cases.end());
    // The note goes into the case's output and not into its failures, so a build server shows it
    // without counting the topic as failed.
    EXPECT_TRUE(topic->failures.empty());
    EXPECT_TRUE(topic->output.contains("pic.png is not listed in [FILES]"))
        << topic->output.toStdString();
    EXPECT_TRUE(QString::fromUtf8(r.err).contains("exit status 0: no findings but notes"));
    // The summary says which compilers add such a file.
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(
        "a.htm:3: not listed in [FILES] -> pic.png (hhc.exe and chmcmd add it from this link; "
        "chmcmd --no-html-scan does not)"))
        << r.err.toStdString();
}

TEST_F(ProjectCheck, WhatOnlyALinkAddsIsMissingWhenTheCompilerDoesNotScan)
{
    // A topic that loads a page and an image [FILES] does not list: chmcmd leaves both out when
    // it does not scan, so its CHM lacks them; the project check says so as notes.
    test::WriteBytes(path("src/help/Scan.hhp"), "[OPTIONS]\r\nCompiled file=Scan.chm\r\n"
                                                "Default topic=a.htm\r\n\r\n[FILES]\r\na.htm\r\n");
    test::WriteBytes(path("src/help/a.htm"), orvex::tests::page("A", "<a href=\"b.htm\">b</a>\r\n"
                                                                     "<img src=\"pic.png\">"));
    test::WriteBytes(path("src/help/b.htm"), orvex::tests::page("B", "<a href=\"a.htm\">a</a>"));
    test::WriteBytes(path("src/help/pic.png"), "png");
    // False passes --no-html-scan, so the compiler takes in what the project lists and does not
    // follow the links in a.htm.
    compileAll("src/help", false);
    ASSERT_EQ(checkCompiled().exitCode, 3);
    QStringList compiled = readReport(path("out/compiled.xml")).findings;
    compiled.sort();
    EXPECT_EQ(compiled,
              QStringList({"SCAN.CHM/A.HTM BrokenLink LinkText=b|TargetFile=b.htm|"
                           "TargetProject=SCAN.CHM|Anchor=|Line=3",
                           "SCAN.CHM/A.HTM MissingFile Element=img src|TargetFile=pic.png|"
                           "TargetProject=SCAN.CHM|Line=4"}));
    // The same two lines of a.htm, read from the sources, where both files exist. They are notes
    // here, so the exit status is 0 where the compiled file gave 3.
    ASSERT_EQ(checkProjects(path("src/help/Scan.hhp"), "scan").exitCode, 0);
    QStringList project = readReport(path("out/scan.xml")).findings;
    project.sort();
    EXPECT_EQ(project, QStringList({"SCAN.CHM/A.HTM UnlistedFile Element=a href|TargetFile=b.htm|"
                                    "Line=3",
                                    "SCAN.CHM/A.HTM UnlistedFile Element=img src|"
                                    "TargetFile=pic.png|Line=4"}));
}

TEST_F(ProjectCheck, ALinkIntoACompiledFileBesideTheProjectIsCheckedInIt)
{
    // Stock is compiled first and from a folder of its own, so that the run over Sales.hhp meets
    // it as a CHM file and not as a second project.
    copyTree(SKELDER_SOURCE_DIR "/examples/chm/Stock", "src/stock");
    compileAll("src/stock");
    copyTree(SKELDER_SOURCE_DIR "/examples/chm/Sales", "src/sales");
    // The place matters: the file has to stand beside Sales.hhp for links into it to be checked
    // and not just counted as not verified.
    ASSERT_TRUE(QFile::copy(path("chm/Stock.chm"), path("src/sales/Stock.chm")));
    ASSERT_EQ(checkProjects(path("src/sales/Sales.hhp"), "sales").exitCode, 3);
    const Report report = readReport(path("out/sales.xml"));
    // Just one finding names Stock.chm, so the other links into it, if there are any, were found
    // sound in the compiled file.
    EXPECT_EQ(report.findings.filter("TargetProject=Stock.chm").size(), 1)
        << report.findings.join('\n').toStdString();
    EXPECT_TRUE(report.findings.contains("SALES.CHM/R_7.HTM BrokenLink LinkText=Old Item|"
                                         "TargetFile=T_99.htm|TargetProject=Stock.chm|Anchor=|"
                                         "Line=6"))
        << report.findings.join('\n').toStdString();
    // Decompiled for the run, and removed after it.
    EXPECT_EQ(QDir(path("src/sales")).entryList({"TEMP*"}, QDir::Dirs), QStringList());
}

// One row for each way the parameters can be refused, with a part of the message that has to
// appear.
struct Refusal
{
    const char* name;
    // The test's folder exists only once the fixture does, so a row holds a function that builds
    // the arguments and not the arguments themselves. A plain function pointer suffices, as the
    // lambdas capture nothing.
    QStringList (*args)(const ProjectCheck& check, const QString& root);
    const char* says;
};

class ProjectRefusals : public ProjectCheck, public ::testing::WithParamInterface<Refusal>
{
};

// Each row runs against the same small project and an empty folder. The run must end with status
// 1, give its reason, leave the project as it was and create no report.
TEST_P(ProjectRefusals, SayWhyAndWriteNothing)
{
    test::WriteBytes(path("src/help/Guide.hhp"), "[FILES]\r\na.htm\r\n");
    QDir().mkpath(path("src/empty"));
    const QStringList args = GetParam().args(*this, m_dir.path());
    // Read before the run, so that the comparison after it shows whether the run changed the
    // project.
    const QByteArray before = test::ReadBytes(path("src/help/Guide.hhp"));
    const auto r = orvex(args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(QString::fromUtf8(GetParam().says)))
        << r.err.toStdString();
    // This matters most for the row that names Guide.hhp as its report file, where a report
    // written before the check of the parameters would replace the project.
    EXPECT_EQ(test::ReadBytes(path("src/help/Guide.hhp")), before);
    // The rows built by withReport name this file. The row that puts its report over the project
    // does not, and is covered by the comparison above.
    EXPECT_FALSE(QFileInfo::exists(path("out/r.xml")));
}

// Adds a valid report and names file to a row's arguments, so that the refusal comes from the
// parameter the row is about.
QStringList withReport(const QString& root, QStringList args)
{
    return args << "REPORTFILE=" + root + "/out/r.xml"
                << "VORNFILE=" + root + "/ObjectNames.ini";
}

INSTANTIATE_TEST_SUITE_P(
    Parameters, ProjectRefusals,
    ::testing::Values(
        Refusal{"no_such_project",
                [](const ProjectCheck&, const QString& root) {
                    // The folder exists and holds Guide.hhp; it is the file named that is missing.
                    return withReport(root, {"PROJECTFILE=" + root + "/src/help/Other.hhp"});
                },
                "No such help project: "},
        Refusal{"a_folder_without_projects",
                [](const ProjectCheck&, const QString& root) {
                    // The test creates this folder and leaves it empty, so the refusal is about
                    // what it holds and not about a missing path.
                    return withReport(root, {"PROJECTFILE=" + root + "/src/empty"});
                },
                "No help project (.hhp) in "},
        Refusal{"both_a_CHM_folder_and_projects",
                [](const ProjectCheck&, const QString& root) {
                    return withReport(
                        root, {"PROJECTFILE=" + root + "/src/help", "CHMDIR=" + root + "/chm"});
                },
                "Give CHMDIR or PROJECTFILE, not both"},
        Refusal{"neither",
                [](const ProjectCheck&, const QString& root) { return withReport(root, {}); },
                "No CHM directory specified"},
        Refusal{"the_report_over_the_project",
                [](const ProjectCheck&, const QString& root) {
                    // Built without withReport, because here the report's own path is the fault.
                    return QStringList{"PROJECTFILE=" + root + "/src/help",
                                       "REPORTFILE=" + root + "/src/help/Guide.hhp",
                                       "VORNFILE=" + root + "/ObjectNames.ini"};
                },
                "Guide.hhp"}),
    [](const auto& info) { return std::string(info.param.name); });

// One row for each kind of project that is passed over, with the remark the report must hold about
// it.
struct Unchecked
{
    const char* name;
    void (*make)(const QString& folder); // puts a project that cannot be checked there
    const char* remark;
};

class UncheckedProjects : public ProjectCheck, public ::testing::WithParamInterface<Unchecked>
{
};

// Puts one project that cannot be checked next to a sound copy of Stock. The run must say what it
// passed over, still report what it finds in Stock, and not end as a complete run.
TEST_P(UncheckedProjects, LeaveTheRunIncompleteAndTheOthersChecked)
{
    copyTree(SKELDER_SOURCE_DIR "/examples/chm/Stock", "src/set/Stock");
    GetParam().make(path("src/set/Zeta")); // after Stock: the first of two names is checked
    const auto r = checkProjects(path("src/set"), "unchecked");
    // Status 1 although Stock has a finding, which alone would give 3: an incomplete run outweighs
    // its findings.
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    const Report report = readReport(path("out/unchecked.xml"));
    EXPECT_EQ(report.comments.filter(GetParam().remark).size(), 1)
        << report.comments.join('\n').toStdString();
    // Stock's own finding is still there, so the other project did not end the run early.
    EXPECT_EQ(report.findings.filter("STOCK.CHM/").size(), 1)
        << report.findings.join('\n').toStdString();
    EXPECT_TRUE(
        QString::fromUtf8(r.err).contains("incomplete: not every CHM file could be checked"))
        << r.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Projects, UncheckedProjects,
    ::testing::Values(Unchecked{"larger_than_any_project",
                                [](const QString& folder) {
                                    QDir().mkpath(folder);
                                    QFile huge(folder + "/Huge.hhp");
                                    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
                                    // 17 << 20 is 17,825,792 bytes, just over the limit of 16 MiB,
                                    // which is 16,777,216. Resizing gives the file its length
                                    // without any content being written.
                                    ASSERT_TRUE(huge.resize(17 << 20));
                                },
                                "Huge.hhp: it is larger than 16 MiB"},
                      Unchecked{"compiling_to_the_name_of_another",
                                [](const QString& folder) {
                                    // Written in capitals on purpose: Stock compiles to Stock.chm,
                                    // and the two names have to count as one although their case
                                    // differs.
                                    test::WriteBytes(folder + "/Twin.hhp",
                                                     "[OPTIONS]\r\nCompiled file=STOCK.CHM\r\n");
                                },
                                "Twin.hhp was not checked: it compiles to STOCK.CHM, as "}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
