// How far a run is, as the engine reports it to its view.
#include "Orvex/LinkAnalysis.h"
#include "Orvex/tests/EngineFixture.h"
#include "common/ShowError.h"
#include "common/testsupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orvex;
using orvex::tests::RecordingView;
namespace test = skelder::test;

// Drives the engine without a run: ResetFileProgress sets the maximum and puts the count back to
// 0, and each StepProgress adds one report to view.checked, so eight steps leave eight entries.
TEST(StepProgress, CountsTheFilesOfTheCurrentChmUpToItsMaximum)
{
    RecordingView view;
    LinkAnalysis engine(view);
    engine.ResetFileProgress(8);
    EXPECT_EQ(view.last.fileMax, 8);
    EXPECT_EQ(view.last.fileDone, 0);
    for (int i = 0; i < 8; ++i)
        engine.StepProgress();
    ASSERT_EQ(view.checked.size(), 8u);
    // Entry 0 has to read 1 and entry 7 has to read 8: the count is raised before the view is told
    // of it.
    for (std::size_t i = 0; i < view.checked.size(); ++i)
        EXPECT_EQ(view.checked[i].fileDone, static_cast<double>(i + 1));
    EXPECT_EQ(view.last.totalDone, 1); // the total's maximum is 1 until it is known
    engine.StepProgress();             // past the maximum: refused
    EXPECT_EQ(view.last.fileDone, 8);
    // A maximum of 0 is reported as 1, so that done divided by maximum stays defined for a CHM
    // without files.
    engine.ResetFileProgress(0);
    EXPECT_EQ(view.last.fileMax, 1);
}

TEST(StepProgress, TheWholeSetCheckCountsTheContentsFindingsAsTheyAreFound)
{
    // Clean topics, and a contents file (checked after every topic) with three broken entries.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Of the four entries only html/a.html is in the CHM, which gives the three errors expected
    // below.
    QByteArray toc = "<HTML><BODY><UL>\n";
    for (const char* local : {"html/a.html", "gone1.html", "gone2.html", "gone3.html"})
        toc += QByteArray("<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"x\">"
                          "<param name=\"Local\" value=\"") +
               local + "\"></OBJECT>\n";
    const QString built = test::MakeChm(
        dir.filePath("src"), "Guide.chm",
        {{"html/a.html", "<html><body><h1>A</h1><a href=\"b.html\">b</a></body></html>"},
         {"html/b.html", "<html><body><h1>B</h1><a href=\"a.html\">a</a></body></html>"},
         {"Toc.hhc", toc + "</UL></BODY></HTML>\n"}},
        {"Toc.hhc", "", "html/a.html"});
    ASSERT_FALSE(built.isEmpty());
    QDir().mkpath(dir.filePath("chm"));
    ASSERT_TRUE(QFile::rename(built, dir.filePath("chm/Guide.chm")));
    test::WriteBytes(dir.filePath("Vorn.ini"), "[TABLE]\r\nHeading=\"<table> Table\"\r\n");

    RecordingView view;
    LinkAnalysis engine(view);
    skelder::SetBatchMode(true);
    engine.CHMFolder = dir.filePath("chm");
    engine.SelectedFiles = {{"Guide.chm", dir.filePath("chm/Guide.chm")}};
    engine.ReportFilePath = dir.filePath("report.xml");
    engine.VORNFilePath = dir.filePath("Vorn.ini");
    engine.DecompilerPath = SKELDER_BIN_DIR "/skelder-hh";
    engine.CheckAllTopics = true;
    engine.RunAnalysis();
    // Switched back before the next assertion: a failing ASSERT leaves the test at once, and the
    // mode would stay on for the tests after it.
    skelder::SetBatchMode(false);
    ASSERT_EQ(engine.LastRunErrors(), 3);
    // After the last topic each finding of the contents is shown as it is found.
    const qsizetype last = view.counts.lastIndexOf("2/2 0");
    ASSERT_GE(last, 0) << view.counts.join('|').toStdString();
    // Repeated reports of one state collapse into their first, so the steps between remain: a
    // count that jumped from 0 to 3 would leave two entries, not four.
    QStringList after = view.counts.mid(last);
    after.removeDuplicates();
    EXPECT_EQ(after, QStringList({"2/2 0", "2/2 1", "2/2 2", "2/2 3"}));
}
