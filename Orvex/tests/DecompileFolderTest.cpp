// A decompile folder swapped while a run uses it: the run writes, reads and removes only the
// folder it made, and says that the CHM could not be checked.
#include "Orvex/LinkAnalysis.h"
#include "Orvex/tests/EngineFixture.h"
#include "common/ShowError.h"
#include "common/testsupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace test = skelder::test;

namespace orvex::tests {
namespace {

struct SwapRow : test::Row
{
    bool beforeDecompiling; // else right after
    bool byALink;           // else by another folder with a topic of its own
    bool wholeSet = false;  // the whole-set check, which reads every folder of it
};

class SwappedFolder : public ::testing::TestWithParam<SwapRow>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QDir(m_dir.path()).mkpath("chm");
        test::WriteBytes(path("victim/mine.txt"), "mine");
        test::WriteBytes(path("bait/bait.htm"), "<html><body><a href=\"Bait.htm\">bait</a>");
        test::WriteBytes(path("ObjectNames.ini"), "[TABLE]\r\nHeading=\"<table> Table\"\r\n");
        const QString built = test::MakeChm(
            path("src"), "Guide.chm",
            {{"index.htm", "<html><body><h1>G</h1><a href=\"Missing.htm\">m</a></body></html>"}});
        ASSERT_FALSE(built.isEmpty());
        ASSERT_TRUE(QFile::rename(built, path("chm/Guide.chm")));
        // Stands in for the decompiler: it swaps the folder it is given to work in for a link
        // or another folder, before or after the real decompiler writes into it.
        const SwapRow& row = GetParam();
        const QString replace = row.byALink ? "ln -s '" + path("victim") + "' \"$made\""
                                            : "cp -r '" + path("bait") + "' \"$made\"";
        // It acts only on the decompile folder itself, whether it is given as its working
        // folder or by its path.
        test::WriteBytes(
            path("swapping-hh"),
            ("#!/bin/sh\n"
             "made='" +
             path("chm/TEMPGuide.chm") +
             "'\n"
             "if [ \"$2\" = . ]; then here=$(pwd -P); else here=$(cd \"$2\" && pwd -P); "
             "fi\n"
             "[ \"$here\" = \"$made\" ] || { echo not the decompile folder >&2; exit 9; }\n"
             "swap() { mv \"$made\" \"$made.moved\" && " +
             replace +
             "; }\n"
             "[ " +
             (row.beforeDecompiling ? "1" : "0") +
             " = 1 ] && swap\n"
             "'" SKELDER_BIN_DIR "/skelder-hh' \"$@\"\n"
             "status=$?\n"
             "[ " +
             (row.beforeDecompiling ? "0" : "1") +
             " = 1 ] && swap\n"
             "exit $status\n")
                .toUtf8());
        QFile::setPermissions(path("swapping-hh"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        skelder::SetBatchMode(true);
    }
    void TearDown() override { skelder::SetBatchMode(false); }

    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    QTemporaryDir m_dir;
};

TEST_P(SwappedFolder, IsNeitherWrittenNorReadNorRemovedAndTheChmFails)
{
    RecordingView view;
    LinkAnalysis engine(view);
    engine.CHMFolder = path("chm");
    engine.SelectedFiles = {{"Guide.chm", path("chm/Guide.chm")}};
    engine.ReportFilePath = path("report.xml");
    engine.VORNFilePath = path("ObjectNames.ini");
    engine.DecompilerPath = path("swapping-hh");
    engine.CheckAllTopics = GetParam().wholeSet;
    engine.RunAnalysis();

    EXPECT_EQ(engine.LastOutcome(), RunOutcome::Completed);
    EXPECT_TRUE(engine.LastRunIncomplete());
    EXPECT_EQ(engine.LastRunErrors(), 0); // neither the CHM's finding nor the bait's
    const QString report = test::ReadUtf16File(path("report.xml"));
    EXPECT_EQ(test::XmlLintErrors(path("report.xml")), "");
    const QString replaced = "the folder " + path("chm/TEMPGuide.chm") +
                             " was replaced while in use; nothing in its place was read or removed";
    EXPECT_TRUE(report.contains("Decompile failed for Guide.chm : " + replaced))
        << report.toStdString();
    EXPECT_FALSE(report.contains("Bait.htm"));
    EXPECT_FALSE(report.contains("Missing.htm"));

    // What took the folder's place is as it was put there.
    const QString name = path("chm/TEMPGuide.chm");
    if (GetParam().byALink) {
        EXPECT_EQ(QFileInfo(name).symLinkTarget(), path("victim"));
    } else {
        EXPECT_FALSE(QFileInfo(name).isSymLink());
        EXPECT_EQ(QDir(name).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList({"bait.htm"}));
    }
    EXPECT_EQ(QDir(path("victim")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"mine.txt"}));
    // The folder the run made got the files and was emptied where it went.
    EXPECT_TRUE(QFileInfo(path("chm/TEMPGuide.chm.moved")).isDir());
    EXPECT_EQ(QDir(path("chm/TEMPGuide.chm.moved"))
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Swaps, SwappedFolder,
    ::testing::Values(SwapRow{{"LinkBeforeDecompiling"}, true, true},
                      SwapRow{{"LinkAfterDecompiling"}, false, true},
                      SwapRow{{"FolderBeforeDecompiling"}, true, false},
                      SwapRow{{"FolderAfterDecompiling"}, false, false},
                      SwapRow{{"WholeSetLinkAfterDecompiling"}, false, true, true},
                      SwapRow{{"WholeSetFolderAfterDecompiling"}, false, false, true}),
    test::RowName());

} // namespace
} // namespace orvex::tests
