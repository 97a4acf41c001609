// A run's outputs are one file whatever their spelling: two of them that are one are refused,
// an input that is one is refused, and a folder's files lose the outputs a judge lets go.
#include "common/RunOutputs.h"
#include "common/testsupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace test = skelder::test;

namespace {

/**
 * Two spellings, relative to the test's folder ("@" stands for its absolute path and a "/"),
 * and whether they name one file.
 */
struct SpellingRow : test::Row
{
    // An empty first path stands for an output that was not asked for.
    const char* first;
    const char* second;
    bool same;
};

// Gives each row the same files and links and makes the temporary folder the current one, so that
// relative spellings lead into it.
class OutputSpellings : public ::testing::TestWithParam<SpellingRow>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        test::WriteBytes(path("out/a.xml"), "a");
        test::WriteBytes(path("out/b.xml"), "b");
        // This folder must exist for the system to resolve "sub/../out".
        QDir().mkpath(path("sub"));
        ASSERT_TRUE(QFile::link(path("out/a.xml"), path("out/link.xml")));
        ASSERT_TRUE(QFile::link(path("out/new.tav"), path("out/new.xml"))); // not there yet
        ASSERT_TRUE(QFile::link(path("out"), path("linked")));
        // The current folder belongs to the whole process, so it is kept here and put back before
        // m_dir is removed.
        m_cwd = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
    }
    void TearDown() override { QDir::setCurrent(m_cwd); }

    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    QTemporaryDir m_dir;
    QString m_cwd;
};

} // namespace

// Each pair is tried twice: as two outputs of one run, and as an output against an input. Both
// ways must agree on whether the paths name one file.
TEST_P(OutputSpellings, AreOneFileWhereTheSystemFindsOne)
{
    const QString first = QString::fromUtf8(GetParam().first).replace('@', m_dir.path() + '/');
    const QString second = QString::fromUtf8(GetParam().second).replace('@', m_dir.path() + '/');
    const skelder::RunOutputs two({{"report file", first}, {"SARIF file", second}});
    const skelder::RunOutputs one({{"report file", first}});
    if (GetParam().same) {
        // The message repeats the paths as they were given, not in a resolved form, and names the
        // outputs in the order of the list.
        EXPECT_EQ(test::FailureOf(two.Conflict()),
                  "The report file and the SARIF file are the same file: " + first + " and " +
                      second);
        EXPECT_EQ(test::FailureOf(one.SameAsInput("VORN file", second)),
                  "The report file and the VORN file are the same file: " + first + " and " +
                      second);
    } else {
        EXPECT_EQ(test::FailureOf(two.Conflict()), std::nullopt);
        EXPECT_EQ(test::FailureOf(one.SameAsInput("VORN file", second)), std::nullopt);
    }
    // A file that is there is found as the output it is, by any of its names.
    if (QFile::exists(second)) {
        const skelder::RunOutput* found = one.OutputAt(second);
        EXPECT_EQ(found != nullptr, GetParam().same);
        if (found) {
            EXPECT_EQ(found->what, "report file");
        }
    }
}

// Files that don't exist yet can't be compared as files. For "linked/n.tav" the folder is there to
// be resolved, while for "none/./x.xml" nothing but the spelling is left. An empty path is no
// output and so never conflicts.
INSTANTIATE_TEST_SUITE_P(
    Paths, OutputSpellings,
    ::testing::Values(SpellingRow{{"OnePath"}, "out/a.xml", "out/a.xml", true},
                      SpellingRow{{"ClimbingAndDots"}, "out/a.xml", "sub/../out/./a.xml", true},
                      SpellingRow{{"RelativeAndAbsolute"}, "out/a.xml", "@out/a.xml", true},
                      SpellingRow{{"ALinkToIt"}, "out/a.xml", "out/link.xml", true},
                      SpellingRow{
                          {"ALinkToAFileNotYetWritten"}, "out/new.tav", "out/new.xml", true},
                      SpellingRow{{"InALinkedFolder"}, "out/n.tav", "linked/n.tav", true},
                      SpellingRow{{"NoFolderYet"}, "none/x.xml", "none/./x.xml", true},
                      SpellingRow{{"TwoFiles"}, "out/a.xml", "out/b.xml", false},
                      SpellingRow{{"ALinkToAnother"}, "out/b.xml", "out/link.xml", false},
                      SpellingRow{{"NoOutput"}, "", "out/a.xml", false}),
    test::RowName());

TEST(RunOutputsLeaveOut, TakesOutWhatTheJudgeLetsGoAndStopsAtItsRefusal)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"a.tav", "b.tav", "mine.tav", "report.xml"})
        test::WriteBytes(dir.filePath(name), name);
    // The second output is given by this link, so the file it really means is b.tav, although the
    // names share nothing.
    ASSERT_TRUE(QFile::link(dir.filePath("b.tav"), dir.filePath("linked.xml")));
    const std::vector<skelder::FileHandle> folder = {{"a.tav", dir.filePath("a.tav")},
                                                     {"b.tav", dir.filePath("b.tav")},
                                                     {"mine.tav", dir.filePath("mine.tav")},
                                                     {"report.xml", dir.filePath("report.xml")}};
    const skelder::RunOutputs outputs({{"report file", dir.filePath("./report.xml")},
                                       {"destination Tav file", dir.filePath("linked.xml")}});
    QStringList judged;
    // The judge is asked only about files that are outputs; success means that the file may be
    // left out.
    const auto letGo = [&](const skelder::FileHandle& file, const skelder::RunOutput& output) {
        judged << file.Name + " as " + output.what;
        return skelder::Expected<void>();
    };
    // LeaveOut changes the list it is given, so each call gets a fresh copy.
    std::vector<skelder::FileHandle> files = folder;
    EXPECT_EQ(test::FailureOf(outputs.LeaveOut(files, letGo)), std::nullopt);
    // The order follows the folder's files and not the outputs: b.tav comes first though the
    // report file heads the list of outputs.
    EXPECT_EQ(judged, QStringList({"b.tav as destination Tav file", "report.xml as report file"}));
    // Of four files two were let go; the rest keep their order.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].Name, "a.tav");
    EXPECT_EQ(files[1].Name, "mine.tav");

    files = folder;
    const auto refuse = [](const skelder::FileHandle& file, const skelder::RunOutput&) {
        return skelder::Expected<void>(skelder::Fail(file.Name + " is no output"));
    };
    // The first refusal ends the walk and is passed on unchanged, so report.xml never gets a
    // message of its own.
    EXPECT_EQ(test::FailureOf(outputs.LeaveOut(files, refuse)), "b.tav is no output");
}
