// The report's page of a batch merge (HTMLFILE): the page Show Report shows, made by the
// program's own transform, written beside the report and named in the summary.

#include "Brenvik/tests/BatchFolder.h"
#include "common/testsupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace test = skelder::test;

namespace {

// Runs the real program in batch mode over the shipped duplicate-ID example and checks the HTML
// page it writes beside the XML report. The fixture copies the example into the run's Tav folder,
// one helper starts the program with a given HTMLFILE, and another counts XPath matches in the
// page through xmllint. The tests cover a page that is written, one that cannot be, and one
// refused for its place.
const QString kExamples = QStringLiteral(SKELDER_SOURCE_DIR "/examples/tav");

class BatchPage : public brenvik::tests::BatchFolder
{
protected:
    void SetUp() override
    {
        BatchFolder::SetUp();
        // An ASSERT in the base SetUp returns from that function alone, so its failure has to be
        // looked for here before files are copied.
        if (HasFatalFailure())
            return;
        for (const QString& name : QDir(kExamples + "/duplicates").entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(kExamples + "/duplicates/" + name, path("tav/" + name)));
    }
    test::ProcessResult brenvik(const QString& page)
    {
        return test::Run(BRENVIK_BIN,
                         {"TAVDIR=" + path("tav"), "REPORTFILE=" + path("out/report.xml"),
                          "DESTTAVFILE=" + path("out/all.tav"), "HTMLFILE=" + page},
                         m_env);
    }
    int count(const QString& page, const QString& xpath) const
    {
        const auto r = test::Run(
            SKELDER_XMLLINT, {"--html", "--nowarning", "--xpath", "count(" + xpath + ")", page});
        // toInt gives 0 for output that is no number, so a failed xmllint call fails the callers'
        // checks for at least 1.
        return QString::fromUtf8(r.out).trimmed().toInt();
    }
};

} // namespace

TEST_F(BatchPage, TheExamplesPageIsWrittenBesideTheReport)
{
    const QString page = path("out/report.html");
    const auto r = brenvik(page);
    // 3 is the exit code expected for this input with duplicate IDs; the page is written all the
    // same.
    EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("brenvik: rendered report: " + page.toUtf8() + "\n"))
        << r.err.toStdString();
    ASSERT_TRUE(QFileInfo(page).isFile());
    // The table of contents, a finding's row, its ID's section; no error text.
    EXPECT_GE(count(page, "//nav[@id='toc']//li/a[starts-with(@href, '#f-')]"), 1);
    EXPECT_GE(count(page, "//section[contains(@class, 'file')]//tr[@data-type='Duplicate']"), 1);
    EXPECT_GE(count(page, "//section[contains(@class, 'dup')]"), 1);
    const QByteArray html = test::ReadBytes(page);
    for (const char* error : {"runtime error", "XPath error", "xmlXPath", "Unregistered", "<?xml"})
        EXPECT_FALSE(html.contains(error)) << error;
}

TEST_F(BatchPage, APageThatCannotBeWrittenFailsTheRun)
{
    // The folder nowhere is not made, so the page cannot be opened for writing and the run ends
    // with 1 instead of 3.
    const auto r = brenvik(path("nowhere/report.html"));
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("brenvik: There was an error while writing the HTML file : "))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("brenvik: rendered report: " + path("nowhere/report.html").toUtf8() +
                               " (not written)\n"))
        << r.err.toStdString();
}

TEST_F(BatchPage, APageIsRefusedWhereItWouldReplaceAnotherOutputOrAFileOfTheFolder)
{
    // The helper passes this same path as DESTTAVFILE.
    const auto same = brenvik(path("out/all.tav"));
    EXPECT_EQ(same.exitCode, 1);
    EXPECT_TRUE(same.err.contains("The destination Tav file and the HTML file are the same file: "))
        << same.err.toStdString();
    // In the Tav directory: an earlier run's page is left out and written again; a file of the
    // user's is refused and stays.
    const QString inFolder = path("tav/page.html");
    EXPECT_EQ(brenvik(inFolder).exitCode, 3);
    const auto again = brenvik(inFolder);
    EXPECT_EQ(again.exitCode, 3) << again.err.toStdString();
    // The program's page is overwritten with other content under the same name, so the refusal
    // depends on what the file holds.
    test::WriteBytes(inFolder, "<html><body>notes</body></html>");
    const auto mine = brenvik(inFolder);
    EXPECT_EQ(mine.exitCode, 1);
    EXPECT_TRUE(mine.err.contains("is a file of the Tav directory, and this run's HTML file would "
                                  "replace it"))
        << mine.err.toStdString();
    EXPECT_EQ(test::ReadBytes(inFolder), "<html><body>notes</body></html>");
}
