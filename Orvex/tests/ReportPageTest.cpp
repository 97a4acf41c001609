// The report's page of a batch run (HTMLFILE): the page Show Report shows, made by the program's
// own transform, written beside the report and named in the summary; read back with xmllint's
// HTML parser.

#include "Orvex/tests/BatchFixture.h"

#include <QFileInfo>

using namespace orvex::tests;

namespace {

// One example run. The CHMs and parameters go in, the finding type and the heading flag say what
// its page must show. The base's braces come first in each initializer and hold the name that
// RowName gives the test.
struct ExampleRow : test::Row
{
    // Copied from the build's examples into the run's own CHM folder, so the run never works on
    // the built files themselves.
    std::vector<const char*> chms;
    // Added after the arguments both rows share, each as a whole KEY=VALUE word.
    std::vector<const char*> parameters;
    const char* findingType; // a finding row of this type is on the page
    bool headings;           // the column of target headings is there
};

class ExamplePages : public OrvexBatch, public ::testing::WithParamInterface<ExampleRow>
{
};

} // namespace

TEST_P(ExamplePages, AreWrittenBesideTheReportAndNamedInTheSummary)
{
    // QFile::copy returns false for a missing source or an existing target, so an example that was
    // not built ends the test here and not as a puzzling count further down.
    for (const char* chm : GetParam().chms)
        ASSERT_TRUE(QFile::copy(QStringLiteral(SKELDER_BUILD_DIR "/examples/chm/") + chm,
                                path(QString("chm/") + chm)));
    QStringList args = {"CHMDIR=" + path("chm"), "REPORTFILE=" + path("out/report.xml"),
                        "VORNFILE=" SKELDER_SOURCE_DIR "/examples/chm/vorn/ObjectNames.ini",
                        "HTMLFILE=" + path("out/report.html")};
    for (const char* parameter : GetParam().parameters)
        args << QString::fromUtf8(parameter);
    const auto r = orvex(args);
    // 3 is the status of a run that finished and has findings; a run that fails gives 1, as in the
    // tests below.
    EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
    const QString page = path("out/report.html");
    // The line break right after the path matters: a page that failed is named on the same line
    // with " (not written)" behind it, which must not match.
    EXPECT_TRUE(r.err.contains("orvex: rendered report: " + page.toUtf8() + "\n"))
        << r.err.toStdString();
    ASSERT_TRUE(QFileInfo(page).isFile());
    // The table of contents, a finding's row, the most broken targets to pick; no error text.
    EXPECT_GE(pageCount(page, "//nav[@id='toc']//li/a[starts-with(@href, '#f-')]"), 1);
    // The class attribute is compared as a whole, so for the first row only a cell of class "type
    // LinkMismatch" counts.
    EXPECT_GE(pageCount(page, QStringLiteral("//section[@class='file']//tr/td[@class='type %1']")
                                  .arg(GetParam().findingType)),
              1);
    EXPECT_GE(pageCount(page, "//table[@class='targets']/tr[@data-target]"), 1);
    // Checked both ways: a row with headings set to false fails if the column appears.
    EXPECT_EQ(pageCount(page, "//th[.='Target heading']") > 0, GetParam().headings);
    // The raw text is searched as well, since the counts above would not notice an error message
    // or an XML declaration elsewhere in the page.
    const QByteArray html = test::ReadBytes(page);
    for (const char* error : {"runtime error", "XPath error", "xmlXPath", "Unregistered", "<?xml"})
        EXPECT_FALSE(html.contains(error)) << error;
    // Nothing but the page is left beside it.
    EXPECT_EQ(QDir(path("out")).entryList(QDir::Files), QStringList({"report.html", "report.xml"}));
}

// The second row copies two CHMs but names only Guide.chm in CHMFILES, so Sales.chm is in the
// folder without being listed for the run.
INSTANTIATE_TEST_SUITE_P(Examples, ExamplePages,
                         ::testing::Values(ExampleRow{{"Described"},
                                                      {"Sales.chm", "Stock.chm"},
                                                      {"NAMECHECK=TRUE"},
                                                      "LinkMismatch",
                                                      true},
                                           ExampleRow{{"WholeSet"},
                                                      {"Guide.chm", "Sales.chm"},
                                                      {"ALLTOPICS=TRUE", "CHMFILES=Guide.chm"},
                                                      "MissingFile",
                                                      false}),
                         test::RowName());

TEST_F(OrvexBatch, APageThatCannotBeWrittenIsNamedAndFailsTheRun)
{
    // The broken link gives the run a finding, so it would end with 3 if the page were written;
    // the 1 below comes from the page alone.
    makeChm("Guide.chm", {{"a.htm", page("A", "<a href=\"gone.htm\">x</a>")}});
    const auto r = orvex(standardArgs() + QStringList{"HTMLFILE=" + path("nowhere/report.html")});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("orvex: There was an error while writing the HTML file : "))
        << r.err.toStdString();
    // The summary still names the page that failed, marked as not written, so its path is not
    // lost.
    EXPECT_TRUE(r.err.contains("orvex: rendered report: " + path("nowhere/report.html").toUtf8() +
                               " (not written)\n"))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("exit status 1")) << r.err.toStdString();
    // The report itself is there.
    EXPECT_TRUE(readReport(path("out/report.xml")).parsed);
}

TEST_F(OrvexBatch, APageIsRefusedWhereItWouldReplaceAnInputOrAnotherOutput)
{
    makeChm("Guide.chm", {{"a.htm", page("A", "<a href=\"gone.htm\">x</a>")}});
    const struct
    {
        QString page;
        const char* message;
    } cases[] = {
        {path("out/report.xml"), "The report file and the HTML file are the same file: "},
        {path("ObjectNames.ini"), "The HTML file and the VORN file are the same file: "},
        {path("chm/Guide.chm"), "The HTML file and the CHM file Guide.chm are the same file: "},
    };
    for (const auto& c : cases) {
        // Read before each run, so that one comparison serves all three cases: whatever was at
        // that path, the refused run must leave it the same.
        const QByteArray before = test::ReadBytes(c.page);
        const auto r = orvex(standardArgs() + QStringList{"HTMLFILE=" + c.page});
        EXPECT_EQ(r.exitCode, 1) << c.message;
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        EXPECT_EQ(test::ReadBytes(c.page), before) << c.message;
    }
    // In the CHM folder: an earlier run's page is written again, a file of the user's is not.
    const QStringList args = standardArgs() + QStringList{"HTMLFILE=" + path("chm/page.html")};
    // This run puts the page into the CHM folder; the next one finds it there and must accept it
    // as an earlier run's output.
    EXPECT_EQ(orvex(args).exitCode, 3);
    const auto again = orvex(args);
    EXPECT_EQ(again.exitCode, 3) << again.err.toStdString();
    // Same name and still HTML, but not a page the program made: neither the name nor the format
    // is enough for the file to be replaced.
    test::WriteBytes(path("chm/page.html"), "<html><body>notes</body></html>");
    const auto mine = orvex(args);
    EXPECT_EQ(mine.exitCode, 1);
    EXPECT_TRUE(mine.err.contains("is a file of the CHM directory, and this run's HTML file would "
                                  "replace it"))
        << mine.err.toStdString();
    EXPECT_EQ(test::ReadBytes(path("chm/page.html")), "<html><body>notes</body></html>");
}
