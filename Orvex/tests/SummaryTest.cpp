// What a real orvex run says at its end, read from its standard error (and its SARIF and JUnit
// files), on CHM files compiled in the test with chmcmd: a check that read no topic is no pass,
// the remarks that made a run incomplete and the first findings follow the summary, and the
// progress line fits its terminal.

#include "DLLs/RvReportObjects/tests/SarifValidation.h"
#include "Orvex/tests/BatchFixture.h"
#include "common/testsupport/JUnitFile.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace orvex::tests {
namespace {

const QString kLeftOutHint = QStringLiteral(
    ": the described check reads the .htm files directly inside each CHM; ALLTOPICS=TRUE "
    "checks every topic");

/** The lines of standard error from the summary's first line on, without "orvex: ". */
QStringList endOf(const QByteArray& err, const QString& first)
{
    QStringList lines;
    for (const QString& line : test::ErrorLines(err))
        if (!lines.isEmpty() || line.startsWith("orvex: " + first))
            lines << line.mid(7);
    return lines;
}

/** A default check of a CHM whose topics are left out in part or whole. */
struct LeftOutRow : test::Row
{
    std::vector<const char*> topics; // each a clean page
    int exitCode;
    const char* outcome;  // the summary's first line
    const char* level;    // of the SARIF notification
    const char* note;     // the SARIF notification's text
    const char* remark;   // of the CHM, and its skipped test case
    const char* runError; // of the JUnit file's test case "run"; empty: none
};

class LeftOutTopics : public OrvexBatch, public ::testing::WithParamInterface<LeftOutRow>
{
};

TEST_P(LeftOutTopics, AreCountedAndARunThatReadNoneIsNoPass)
{
    const LeftOutRow& row = GetParam();
    std::vector<test::HelpFile> files;
    for (const char* topic : row.topics)
        files.push_back({topic, page("Page", "")});
    makeChm("Guide.chm", files);
    const auto r = orvex(standardArgs() << "SARIFFILE=" + path("out/links.sarif")
                                        << "JUNITFILE=" + path("out/links.xml"));
    EXPECT_EQ(r.exitCode, row.exitCode) << r.err.toStdString();
    const QString outcome = QString::fromUtf8(row.outcome);
    EXPECT_EQ(endOf(r.err, outcome).value(0), outcome) << r.err.toStdString();
    const QString remark = QString::fromUtf8(row.remark);
    EXPECT_TRUE(r.err.contains("orvex: Guide.chm: " + remark.toUtf8() + "\n"));

    // The SARIF log says the same as the summary, at the level the outcome has.
    EXPECT_EQ(test::SarifSchemaErrors(path("out/links.sarif")), QString());
    const QJsonObject run = test::ReadJsonObject(path("out/links.sarif"))["runs"][0].toObject();
    QStringList notes;
    for (const QJsonValue& note : run["invocations"][0]["toolExecutionNotifications"].toArray())
        notes << note["level"].toString() + " " + note["message"]["text"].toString();
    EXPECT_TRUE(notes.contains(QString(row.level) + " " + row.note + kLeftOutHint))
        << notes.join('\n').toStdString();
    EXPECT_EQ(run["invocations"][0]["executionSuccessful"].toBool(), row.exitCode != 1);

    // The JUnit file: a skipped test case in the CHM's suite, and the run's error where it fell
    // short.
    const test::JUnitFile junit = test::ReadJUnitFile(path("out/links.xml"));
    test::ExpectJUnitCountsMatch(junit, QString(row.runError).isEmpty() ? 0 : 1);
    ASSERT_GE(junit.suites.size(), 1u);
    ASSERT_FALSE(junit.suites[0].cases.empty());
    const test::JUnitCase& skipped = junit.suites[0].cases.back();
    EXPECT_EQ(skipped.name, "topics not checked");
    EXPECT_EQ(skipped.skipped, QStringList{remark});
    if (!QString(row.runError).isEmpty()) {
        ASSERT_EQ(junit.suites.size(), 2u);
        ASSERT_EQ(junit.suites[1].cases.size(), 1u);
        ASSERT_EQ(junit.suites[1].cases[0].errors.size(), 1u);
        EXPECT_EQ(junit.suites[1].cases[0].errors[0].type, row.runError);
        EXPECT_EQ(junit.suites[1].cases[0].errors[0].message, outcome);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LeftOutTopics,
    ::testing::Values(
        LeftOutRow{{"TopicsOnlyInFoldersOrHtml"},
                   {"html/a.htm", "html/guide/b.htm", "c.html"},
                   1,
                   "checked 0 of 3 topic files: the described check reads the .htm files "
                   "directly inside each CHM; ALLTOPICS=TRUE checks every topic",
                   "error",
                   "checked 0 of 3 topic files",
                   "3 topic files not checked (in subfolders or named .html); ALLTOPICS=TRUE "
                   "checks every topic",
                   "NothingChecked"},
        LeftOutRow{{"OneTopicInAFolder"},
                   {"html/a.htm"},
                   1,
                   "checked 0 of 1 topic file: the described check reads the .htm files "
                   "directly inside each CHM; ALLTOPICS=TRUE checks every topic",
                   "error",
                   "checked 0 of 1 topic file",
                   "1 topic file not checked (in subfolders or named .html); ALLTOPICS=TRUE "
                   "checks every topic",
                   "NothingChecked"},
        LeftOutRow{{"SomeLeftOut"},
                   {"index.htm", "html/a.htm", "b.html"},
                   0,
                   "checked 1 CHM file, 1 of 3 topics: no findings",
                   "warning",
                   "checked 1 of 3 topic files",
                   "2 topic files not checked (in subfolders or named .html); ALLTOPICS=TRUE "
                   "checks every topic",
                   ""}),
    test::RowName());

TEST_F(OrvexBatch, AnIncompleteRunSaysItsRemarksAfterTheSummary)
{
    makeChm("Guide.chm", {{"index.htm", page("Guide", "<a href=\"gone.htm\">Gone</a>")},
                          {"T_1.htm", page("One", "")}});
    // A CHM cut short, and six files that are no CHM at all: seven remarks.
    QByteArray cut = test::ReadBytes(path("chm/Guide.chm"));
    cut.truncate(cut.size() / 3);
    test::WriteBytes(path("chm/Cut.chm"), cut);
    for (int i = 1; i <= 6; ++i)
        test::WriteBytes(path(QString("chm/Bad%1.chm").arg(i)), QByteArray(3000, 'x'));
    const auto r = orvex(standardArgs());
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    const Report report = readReport(path("out/report.xml"));
    ASSERT_EQ(report.comments.size(), 7) << report.comments.join('\n').toStdString();

    const QStringList end = endOf(r.err, "incomplete: ");
    ASSERT_GE(end.size(), 3);
    EXPECT_EQ(end[0], "incomplete: not every CHM file could be checked whole (the report's "
                      "remarks say why); checked 8 CHM files, 2 topics: 1 broken link");
    EXPECT_EQ(end[2], "exit status 1: the run did not deliver a whole result");
    QStringList why{"what the report's remarks say of it:"};
    for (const QString& comment : report.comments.mid(0, 5))
        why << "  " + comment; // verbatim
    why << "  2 more in the report";
    EXPECT_EQ(end.mid(3, 7), why);
    EXPECT_EQ(end.mid(10), QStringList({"first findings:",
                                        "  Guide.chm::/index.htm: broken link \"Gone\" -> gone.htm "
                                        "(no such file in Guide.chm)"}));
}

/** A help set whose topics name one missing stylesheet, and one broken link of each reason. */
std::vector<test::HelpFile> manyFindings()
{
    std::vector<test::HelpFile> files;
    for (int i = 1; i <= 12; ++i)
        files.push_back(
            {QString("html/t%1.html").arg(i, 2, 10, QLatin1Char('0')),
             QByteArray("<html><head><link rel=\"stylesheet\" href=\"../css/site.css\"></head>\n"
                        "<body><h1 id=\"top\">T</h1>\n") +
                 (i == 1 ? "<a href=\"t02.html#nowhere\">Nowhere</a>\n"
                           "<a href=\"../../up.html\">Up</a>\n"
                           "<a href=\"ms-its:Ref.chm::/r.htm\">Ref</a>\n"
                           "<a href=\"gone.html\">Gone</a> <a href=\"GONE.html\">Gone again</a>\n"
                         : "") +
                 "<a href=\"t01.html\">First</a></body></html>\n"});
    return files;
}

TEST_F(OrvexBatch, ManyFindingsAreSummedUpWithTheirTargetsAndReasons)
{
    makeChm("Guide.chm", manyFindings());
    const auto r = orvex(standardArgs() << "ALLTOPICS=TRUE");
    EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
    EXPECT_EQ(
        endOf(r.err, "checked "),
        QStringList({
            "checked 1 CHM file, 12 topics: 5 broken links, 12 missing files, 10 unreferenced "
            "topics",
            "report: " + path("out/report.xml"),
            "exit status 3: the report lists findings",
            "most broken targets:",
            "  Guide.chm::/css/site.css: 12 references from 12 files",
            "  Guide.chm::/html/gone.html: 2 references from 1 file",
            "first findings:",
            "  Guide.chm::/html/t01.html:1: missing file of link href -> css/site.css (no such "
            "file in Guide.chm)",
            "  Guide.chm::/html/t01.html:3: broken link \"Nowhere\" -> html/t02.html#nowhere (the "
            "file exists, no anchor #nowhere)",
            "  Guide.chm::/html/t01.html:4: broken link \"Up\" -> ../../up.html (climbs above the "
            "CHM's root)",
            "  Guide.chm::/html/t01.html:5: broken link \"Ref\" -> r.htm (no CHM file Ref.chm in "
            "the folder)",
            "  Guide.chm::/html/t01.html:6: broken link \"Gone\" -> html/gone.html (no such file "
            "in Guide.chm)",
            "  Guide.chm::/html/t01.html:6: broken link \"Gone again\" -> html/GONE.html (no such "
            "file in Guide.chm)",
            "  Guide.chm::/html/t02.html:1: missing file of link href -> css/site.css (no such "
            "file in Guide.chm)",
            "  Guide.chm::/html/t03.html:1: missing file of link href -> css/site.css (no such "
            "file in Guide.chm)",
            "  Guide.chm::/html/t03.html: unreferenced topic (no link, contents or index entry "
            "reaches it)",
            "  Guide.chm::/html/t04.html:1: missing file of link href -> css/site.css (no such "
            "file in Guide.chm)",
            "  17 more in the report",
        }))
        << r.err.toStdString();
    // Quiet: the summary alone.
    const auto quiet = orvex(standardArgs() << "ALLTOPICS=TRUE"
                                            << "QUIET=TRUE");
    EXPECT_EQ(endOf(quiet.err, "checked ").size(), 3) << quiet.err.toStdString();
}

TEST_F(OrvexBatch, TheProgressLineFitsItsTerminal)
{
    std::vector<test::HelpFile> files;
    for (int i = 1; i <= 40; ++i)
        files.push_back(
            {"html/t" + QString::number(i) + ".html", page("T", "<a href=\"gone.html\">Gone</a>")});
    makeChm("Guide.chm", files);
    const auto r = test::RunOnTerminal(ORVEX_BIN, standardArgs() << "ALLTOPICS=TRUE", m_env, 60);
    EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
    // The frames: what is drawn after each carriage return, up to the summary.
    const qsizetype summary = r.err.indexOf("orvex: checked ");
    ASSERT_GT(summary, 0) << r.err.toStdString();
    QStringList frames;
    for (const QByteArray& frame : r.err.left(summary).split('\r'))
        if (!frame.trimmed().isEmpty())
            frames << QString::fromUtf8(frame);
    ASSERT_FALSE(frames.isEmpty()) << r.err.toStdString();
    for (const QString& frame : frames) {
        // 59 columns, the last left free: a redraw never spills onto a line of its own.
        EXPECT_LE(frame.size(), 59) << frame.toStdString();
        // Every frame names its stage, none shows the total alone.
        EXPECT_TRUE(
            QRegularExpression("^(Decompiling|Processing|Deleting) ").match(frame).hasMatch())
            << frame.toStdString();
    }
    EXPECT_TRUE(frames
                    .filter(QRegularExpression("^Processing Guide.chm: file \\d+ of 40, "
                                               "\\d+ findings?  \\(Tot"))
                    .size() >= 1)
        << frames.join('|').toStdString();
    // The summary begins on a line of its own: the progress line was taken away before it.
    EXPECT_EQ(r.err.at(summary - 1), '\r') << r.err.toStdString();
}

} // namespace
} // namespace orvex::tests
