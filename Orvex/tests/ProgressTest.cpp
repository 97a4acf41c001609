// The progress bars and labels of a run, and how often the window gets its events.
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

TEST(StepProgress, PercentagesRoundHalfToEvenWithTheirLabels)
{
    RecordingView view;
    LinkAnalysis engine(view);
    skelder::SetBatchMode(false);
    engine.ResetFileProgress(8);
    EXPECT_EQ(view.fileMax, 8);
    for (int i = 0; i < 8; ++i)
        engine.StepProgress();
    // 1/8 = 12.5 % rounds to 12, 3/8 = 37.5 % to 38, 5/8 = 62.5 % to 62.
    EXPECT_EQ(view.fileLabels.mid(0, 5),
              QStringList({"Processing ...  12% finished", "Processing ...  25% finished",
                           "Processing ...  38% finished", "Processing ...  50% finished",
                           "Processing ...  62% finished"}));
    EXPECT_EQ(view.totalLabels.first(), "Total 100% finished"); // the total's maximum is 1
    EXPECT_EQ(view.fileValue, 8);
    engine.StepProgress(); // past the maximum: refused
    EXPECT_EQ(view.fileValue, 8);
    engine.ResetFileProgress(0);
    EXPECT_EQ(view.fileMax, 1);
}

TEST(StepProgress, RepaintsEveryThirtyAndLetsEventsRunEveryTenFiles)
{
    RecordingView view;
    LinkAnalysis engine(view);
    skelder::SetBatchMode(false);
    engine.ResetFileProgress(100);
    for (int i = 0; i < 60; ++i)
        engine.StepProgress();
    EXPECT_EQ(view.repaints, 2);
    EXPECT_EQ(view.eventRuns, 6);
    skelder::SetBatchMode(true);
    for (int i = 0; i < 30; ++i)
        engine.StepProgress();
    EXPECT_EQ(view.repaints, 2); // no window in batch mode
    EXPECT_EQ(view.eventRuns, 6);
    skelder::SetBatchMode(false);
}

TEST(StepProgress, TheWholeSetCheckCountsTheContentsFindingsAsTheyAreFound)
{
    // Clean topics, and a contents file (checked after every topic) with three broken entries.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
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
    skelder::SetBatchMode(false);
    ASSERT_EQ(engine.LastRunErrors(), 3);
    // After the last topic each finding of the contents is shown as it is found.
    const qsizetype last = view.counts.lastIndexOf("2/2 0");
    ASSERT_GE(last, 0) << view.counts.join('|').toStdString();
    QStringList after = view.counts.mid(last);
    after.removeDuplicates();
    EXPECT_EQ(after, QStringList({"2/2 0", "2/2 1", "2/2 2", "2/2 3"}));
}
