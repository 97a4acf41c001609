// The progress bars and labels of a run, and how often the window gets its events.
#include "Orvex/LinkAnalysis.h"
#include "Orvex/tests/EngineFixture.h"
#include "common/ShowError.h"

#include <gtest/gtest.h>

using namespace orvex;
using orvex::tests::RecordingView;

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
