// Command-line processing in process: the event log is read through a recording sink.
#include "Brenvik/modCommandLine.h"
#include "Brenvik/modMain.h"
#include "Brenvik/tests/EngineFixture.h"

using namespace brenvik;
using namespace brenvik::test;

namespace {

/** A command line; "@" stands for the fixture's Tav folder with a "/" after it. */
struct CommandLineRow : skelder::test::Row
{
    const char* commandLine;
    // The log entries in order, with "@" expanded as in the command line. An empty list means that
    // a successful run logs nothing.
    std::vector<const char*> entries;
    // Whether the merge was started at all, seen by MergeResult holding a value.
    bool runs;
};

class CommandLine : public EngineFixture, public ::testing::WithParamInterface<CommandLineRow>
{
protected:
    // Used on the command line and on the expected entries alike, so a message can be compared
    // with the full path in the temporary folder.
    QString expand(const char* text) const
    {
        return QString::fromUtf8(text).replace('@', m_dir.path() + '/');
    }
    skelder::test::ScopedRecordingEventLog m_log;
};

} // namespace

TEST_P(CommandLine, LogsItsMessagesAndTheSummary)
{
    // Written but not selected: the program has to find it through its TAVFILES parameter.
    addFile("a.tav", Block(Event("A")), false);
    RecordingProgress progress;
    Program program(progress);
    program.CommandLineText = expand(GetParam().commandLine);
    // True is expected of the failing command lines as well, so it does not tell that the merge
    // succeeded.
    EXPECT_TRUE(ProcessCommandLine(program));
    QStringList expected;
    for (const char* entry : GetParam().entries)
        expected << expand(entry);
    EXPECT_EQ(m_log.log->entries, expected);
    EXPECT_EQ(program.MergeResult.has_value(), GetParam().runs);
    EXPECT_TRUE(m_box.box->shown.empty()); // batch mode shows no box
    // Batch mode is not part of the Program object and would outlast it, so it is switched off by
    // hand.
    skelder::SetBatchMode(false);
}

// A faulty parameter gives its own message and then the summary, while a missing folder gives the
// summary alone.
INSTANTIATE_TEST_SUITE_P(
    Texts, CommandLine,
    ::testing::Values(
        CommandLineRow{
            {"UnknownParameter"},
            "TAVDIR=@ HelpFolder=x",
            {"\"HelpFolder\" is not a valid parameter", "Brenvik failed to complete analysis"},
            false},
        CommandLineRow{{"MissingReport"},
                       "TAVDIR=@",
                       {"No report path specified", "Brenvik failed to complete analysis"},
                       false},
        CommandLineRow{{"MissingFileNamedByItsFullPath"},
                       "TAVDIR=@ REPORTFILE=@r.xml DESTTAVFILE=@d.tav TAVFILES=none.tav",
                       {"\"@none.tav\" does not exist", "Brenvik failed to complete analysis"},
                       false},
        CommandLineRow{{"FolderThatDoesNotExist"},
                       "TAVDIR=@nowhere REPORTFILE=@r.xml DESTTAVFILE=@d.tav",
                       {"Brenvik failed to complete analysis"},
                       false},
        CommandLineRow{{"AMergeWithoutMessages"},
                       "TAVDIR=@ REPORTFILE=@r.xml DESTTAVFILE=@d.tav TAVFILES=a.tav",
                       {},
                       true}),
    skelder::test::RowName());

TEST_F(EngineFixture, TheFolderIsKeptAsItsFullCleanPath)
{
    skelder::test::ScopedRecordingEventLog log;
    // The folder must exist, because the path given below goes into it and back out.
    QDir(m_dir.path()).mkdir("sub");
    RecordingProgress progress;
    Program program(progress);
    program.CommandLineText = "TAVDIR=" + m_dir.path() + "/./sub/.. REPORTFILE=r.xml";
    EXPECT_TRUE(ProcessCommandLine(program));
    ASSERT_TRUE(program.TavFolder.has_value());
    // The "/./sub/.." is gone from the kept path, which leaves the temporary folder itself.
    EXPECT_EQ(*program.TavFolder, QDir::cleanPath(m_dir.path()));
    skelder::SetBatchMode(false);
}
