// The scratch database of a merge run: a real SQLite file in the user's own folder while the run
// holds it, and gone when the run ends, however it ends.
#include "Brenvik/tests/EngineFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <csignal>
#include <sys/stat.h>

using namespace brenvik;
using namespace brenvik::test;

namespace {

/** Permission bits of a path, its link not followed; -1 when there is nothing. */
int modeOf(const QString& path)
{
    struct stat info
    {
    };
    if (lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return static_cast<int>(info.st_mode & 07777);
}

enum class Stop { None, Cancel, Signal };

/** A run that ends one way: its files, its result, and how it is stopped once the database is
 * there. */
struct RunEndRow : skelder::test::Row
{
    std::vector<std::pair<const char*, QStringList>> files;
    int result;
    Stop stop;
    bool databaseMade; // whether the run gets as far as the database
};

class ScratchDatabaseRunEnd : public EngineFixture, public ::testing::WithParamInterface<RunEndRow>
{
};

} // namespace

TEST_P(ScratchDatabaseRunEnd, IsPrivateWhileHeldAndRemovedAfter)
{
    for (const auto& [name, lines] : GetParam().files)
        addFile(name, lines);
    engine.TavDest = m_dir.filePath("out.tav");
    engine.ReportFilePath = m_dir.filePath("report.xml");
    const QString database = scratchFolder() + "/TavCombiner.mdb";
    // Looked at wherever the run lets events run; stopped there once the database is there.
    bool seen = false;
    QByteArray header;
    int databaseMode = -1;
    int folderMode = -1;
    progress.onEvents = [&](int) {
        if (seen || !QFileInfo::exists(database))
            return;
        seen = true;
        QFile file(database);
        if (file.open(QIODevice::ReadOnly))
            header = file.read(16);
        databaseMode = modeOf(database);
        folderMode = modeOf(scratchFolder());
        if (GetParam().stop == Stop::Cancel)
            engine.CancelRequested = true;
        else if (GetParam().stop == Stop::Signal)
            std::raise(SIGTERM); // the run's own handler turns it into Cancel
    };
    EXPECT_EQ(engine.RunMerge(), GetParam().result);
    EXPECT_EQ(seen, GetParam().databaseMade);
    if (GetParam().databaseMade) {
        EXPECT_EQ(header, QByteArray("SQLite format 3", 16));
        EXPECT_EQ(databaseMode, 0600);
        EXPECT_EQ(folderMode, 0700);
        EXPECT_EQ(engine.DatabasePath, database);
    }
    // Nothing of the run is left: no database, no lock; only the folder, still the user's alone.
    EXPECT_EQ(
        QDir(scratchFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList());
    EXPECT_EQ(modeOf(scratchFolder()), 0700);
    EXPECT_EQ(QDir(m_tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({QFileInfo(scratchFolder()).fileName()}));
}

INSTANTIATE_TEST_SUITE_P(
    Ends, ScratchDatabaseRunEnd,
    ::testing::Values(
        RunEndRow{{"Merged"},
                  {{"a.tav", Block(Event("A"))}, {"b.tav", Block(Event("B"))}},
                  1,
                  Stop::None,
                  true},
        RunEndRow{{"Duplicates"},
                  {{"a.tav", Block(Event("A"))}, {"b.tav", Block(Event("a"))}},
                  0,
                  Stop::None,
                  true},
        RunEndRow{{"FormatError"}, {{"a.tav", {"<EVENTS>", "<EVENT>"}}}, 2, Stop::None, false},
        RunEndRow{
            {"LoadFailure"},
            {{"a.tav", Block(Event("A", "s", {"<TOPIC>t</TOPIC>", "<PRIORITY>x</PRIORITY>"}))}},
            -1,
            Stop::None,
            true},
        RunEndRow{{"Cancelled"}, {{"a.tav", Block(Event("A"))}}, -1, Stop::Cancel, true},
        RunEndRow{{"CancelledBySignal"}, {{"a.tav", Block(Event("A"))}}, -1, Stop::Signal, true}),
    skelder::test::RowName());

TEST_F(EngineFixture, TheReportCountsAreReadBeforeTheDatabaseGoes)
{
    addFile("a.tav", Block(Event("A") + Event("B")));
    addFile("b.tav", Block(Event("C")));
    engine.TavDest = m_dir.filePath("out.tav");
    engine.ReportFilePath = m_dir.filePath("report.xml");
    ASSERT_EQ(engine.RunMerge(), 1);
    EXPECT_EQ(engine.LastRunFigures().events, 3);
    const QString report = skelder::test::ReadUtf16File(engine.ReportFilePath);
    EXPECT_TRUE(report.contains("<File Name=\"a.tav\" Entries=\"2\"/>")) << report.toStdString();
    EXPECT_TRUE(report.contains("<File Name=\"b.tav\" Entries=\"1\"/>")) << report.toStdString();
    EXPECT_FALSE(QFileInfo::exists(engine.DatabasePath));
}

namespace {

/** Where the user's runtime folder points, and whether it is taken: "@" the test's folder. */
struct RuntimeFolderRow : skelder::test::Row
{
    const char* runtime; // nullptr: not set
    int mode;            // of the folder made at "@run" first
    bool taken;
};

class ScratchDatabaseRuntimeFolder : public EngineFixture,
                                     public ::testing::WithParamInterface<RuntimeFolderRow>
{
};

} // namespace

TEST_P(ScratchDatabaseRuntimeFolder, IsUsedOnlyWhenItIsTheUsersAlone)
{
    const QString run = m_dir.filePath("run");
    ASSERT_TRUE(QDir().mkpath(run));
    ASSERT_EQ(chmod(QFile::encodeName(run).constData(), static_cast<mode_t>(GetParam().mode)), 0);
    if (GetParam().runtime)
        qputenv("XDG_RUNTIME_DIR",
                QString::fromUtf8(GetParam().runtime).replace('@', m_dir.path() + '/').toUtf8());
    addFile("a.tav", Block(Event("A")));
    engine.MergeReport = TavReportObjects::CreateTavReport();
    ASSERT_EQ(engine.CreateEventTable(), 1);
    const QString folder = GetParam().taken ? run + "/skelder" : scratchFolder();
    EXPECT_EQ(engine.DatabasePath, folder + "/TavCombiner.mdb");
    EXPECT_EQ(modeOf(folder), 0700);
    EXPECT_EQ(modeOf(engine.DatabasePath), 0600);
    qunsetenv("XDG_RUNTIME_DIR");
}

INSTANTIATE_TEST_SUITE_P(Places, ScratchDatabaseRuntimeFolder,
                         ::testing::Values(RuntimeFolderRow{{"NotSet"}, nullptr, 0700, false},
                                           RuntimeFolderRow{{"TheUsersAlone"}, "@run", 0700, true},
                                           RuntimeFolderRow{
                                               {"TheUsersAloneWithASlash"}, "@run/", 0700, true},
                                           RuntimeFolderRow{{"OpenToOthers"}, "@run", 0755, false},
                                           RuntimeFolderRow{{"Relative"}, "run", 0700, false},
                                           RuntimeFolderRow{{"Missing"}, "@nowhere", 0700, false}),
                         skelder::test::RowName());

TEST_F(EngineFixture, ARunWaitsForTheUsersOtherRunAndSaysWhere)
{
    addFile("a.tav", Block(Event("A")));
    engine.TavDest = m_dir.filePath("out.tav");
    engine.ReportFilePath = m_dir.filePath("report.xml");
    ASSERT_TRUE(QDir().mkpath(scratchFolder()));
    ASSERT_EQ(chmod(QFile::encodeName(scratchFolder()).constData(), 0700), 0);
    QLockFile other(scratchFolder() + "/TavCombiner.mdb.lock");
    ASSERT_TRUE(other.tryLock());
    // The other run ends while this one waits.
    bool checkedWhileWaiting = false;
    progress.onEvents = [&](int) {
        if (other.isLocked() && !progress.captions.isEmpty()) {
            checkedWhileWaiting = !QFileInfo::exists(scratchFolder() + "/TavCombiner.mdb");
            other.unlock();
        }
    };
    EXPECT_EQ(engine.RunMerge(), 1);
    EXPECT_TRUE(checkedWhileWaiting);
    EXPECT_EQ(progress.captions.value(0), "Waiting for another Brenvik run to finish with " +
                                              scratchFolder() + "/TavCombiner.mdb");
}
