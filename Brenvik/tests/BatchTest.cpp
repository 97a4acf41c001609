// Batch runs of the real brenvik program over small fixture folders.
#include "Brenvik/tests/BatchFolder.h"
#include "common/testsupport/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace test = skelder::test;

namespace {

// The two string literals are joined at compile time, so this is a path into the source tree.
// Tests copy files out of it and let the program work on the copies; BatchBadParameters also reads
// the original System.tav here to show that its copy was not changed.
const QString kExamples = QStringLiteral(SKELDER_SOURCE_DIR "/examples/tav");

// The base of the suites below. GoogleTest builds a new fixture object for each test, so a test,
// or each row of a parameterised one, starts with its own temporary folder holding empty "out" and
// "tav". The usual path is to fill "tav", run the program with brenvik(), then judge the exit
// status, standard error and the files left on disk.
class Batch : public brenvik::tests::BatchFolder
{
protected:
    /** The user's scratch folder in the runs' temporary folder. */
    QString scratchFolder() const { return path(QStringLiteral("tmp/skelder-%1").arg(geteuid())); }
    // The lock that guards it has the same name with ".lock" added. Tests also look at
    // tmp/TavCombiner.mdb, one folder higher, which is a different file that the program must
    // leave alone.
    QString scratchDatabase() const { return scratchFolder() + "/TavCombiner.mdb"; }

    // Blocks until the program has ended and gives back its exit code and both output streams.
    // Tests that need another working directory, a time limit of their own or another command
    // around the program call test::Run themselves, and must pass m_env too, or the run would
    // leave the test's folder.
    test::ProcessResult brenvik(const QStringList& args)
    {
        return test::Run(BRENVIK_BIN, args, m_env);
    }

    // Copies the plain files of one example folder; hidden files and subfolders are not listed.
    // QFile::copy does not overwrite, so a name that is already in "tav" fails the test. The
    // assertion returns from this helper alone: the calling test is marked as failed but goes on.
    void copyExample(const QString& example)
    {
        for (const QString& name : QDir(kExamples + "/" + example).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(kExamples + "/" + example + "/" + name, path("tav/" + name)));
    }

    // Without TAVFILES the run takes the folder's files by itself. Tests append more parameters
    // with "<<", for example "TAVFILES=B.tav;a.tav".
    QStringList standardArgs() const
    {
        return {"TAVDIR=" + path("tav"), "REPORTFILE=" + path("out/report.xml"),
                "DESTTAVFILE=" + path("out/all.tav")};
    }

    // Reads the settings file as the last run left it under the sealed "config" folder. A key that
    // is not there gives an empty string, so comparing it with a path fails.
    QString settings(const char* name) const
    {
        QSettings s(path("config/Quorvel Skelder/Brenvik.conf"), QSettings::IniFormat);
        return s.value(QLatin1String(name)).toString();
    }

    /** The described messages on standard error (the summary and detail lines left out). */
    static QStringList lines(const QByteArray& err) { return test::DescribedErrorLines(err); }

    /**
     * A text of a table row: "@" stands for the test's folder with a "/" after it, "<uid>" for
     * the user's id.
     */
    QString expand(const char* text) const
    {
        // This is plain replacement without path cleaning: "@tav/./report.xml" keeps its "./",
        // which the rows about other spellings depend on. It serves the expected messages as well
        // as the arguments, so a message can be compared with the path exactly as it was typed.
        return QString::fromUtf8(text)
            .replace('@', m_dir.path() + '/')
            .replace("<uid>", QString::number(geteuid()));
    }
};

} // namespace

// One good run checked from end to end: the summary, the bytes of the destination, the report, the
// stored settings and what is left of the scratch files. The combined file is then merged by
// itself, which shows that the program's output is valid input for it.
TEST_F(Batch, MergesTheExampleFolder)
{
    copyExample("help");
    const auto r = brenvik(standardArgs());
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // No message; the summary says what was done and where it is.
    EXPECT_EQ(lines(r.err), QStringList());
    // The 23 events are the sum of the report's four entries checked further down: 6 + 7 + 6 + 4.
    // The whole list is compared, so an additional summary line would fail here.
    EXPECT_EQ(test::AddedErrorLines(r.err),
              (QStringList{"brenvik: checked 4 Tav files, 23 events: no duplicate IDs; combined "
                           "into " +
                               path("out/all.tav"),
                           "brenvik: report: " + path("out/report.xml"),
                           "brenvik: exit status 0: merged"}));
    // The destination: the first file's prolog and block, then the events of the others.
    QByteArray expected;
    // The order matters: the file at index 0 is the one whose prolog and opening tag are kept, and
    // the events must follow in this sequence.
    const QStringList files = {"Customers.tav", "Orders.tav", "Stock.tav", "System.tav"};
    for (int i = 0; i < files.size(); ++i) {
        const QList<QByteArray> fileLines = test::ReadBytes(path("tav/" + files[i])).split('\n');
        // Splitting at "\n" and adding "\r\n" expects CRLF line ends in the destination and takes
        // the examples' lines as ending in "\n" alone; a "\r" left on a line would be doubled in
        // the expected text.
        for (const QByteArray& line : fileLines) {
            // The closing tag is dropped from each file because a single one is added after the
            // loop. The empty test removes the piece that split leaves behind the last newline,
            // which would otherwise become a blank line.
            if (line.isEmpty() || line.contains("</EVENTS>") ||
                (i > 0 && (line.contains("<?") || line.contains("<EVENTS>"))))
                continue;
            expected += line + "\r\n";
        }
    }
    expected += "</EVENTS>\r\n";
    EXPECT_EQ(test::ReadBytes(path("out/all.tav")), expected);
    const QString report = test::ReadUtf16File(path("out/report.xml"));
    EXPECT_TRUE(report.contains("<NoOfFiles>4</NoOfFiles>"));
    for (const char* entry :
         {"<File Name=\"Customers.tav\" Entries=\"6\"/>",
          "<File Name=\"Orders.tav\" Entries=\"7\"/>", "<File Name=\"Stock.tav\" Entries=\"6\"/>",
          "<File Name=\"System.tav\" Entries=\"4\"/>"})
        EXPECT_TRUE(report.contains(QLatin1String(entry))) << entry;
    // An empty result means that the XML checker found nothing to complain about. The text checks
    // above would also pass on a report that is not well formed.
    EXPECT_EQ(test::XmlLintErrors(path("out/report.xml")), "");
    // The run's values are the next interactive start's settings.
    EXPECT_EQ(settings("TavDirPath"), path("tav"));
    EXPECT_EQ(settings("ReportFilePath"), path("out/report.xml"));
    EXPECT_EQ(settings("TavDest"), path("out/all.tav"));
    // The scratch database lived for the run only, in the user's own folder.
    EXPECT_FALSE(QFileInfo::exists(scratchDatabase()));
    EXPECT_FALSE(QFileInfo::exists(path("tmp/TavCombiner.mdb")));
    // The user's folder outlives the run that made it; just the database inside is gone.
    EXPECT_TRUE(QFileInfo(scratchFolder()).isDir());

    // The combined file passes the check again.
    QDir(path("tav")).removeRecursively();
    // removeRecursively also deletes "tav" itself, so it has to be made again before the copy.
    QDir().mkpath(path("tav"));
    QFile::copy(path("out/all.tav"), path("tav/all.tav"));
    // The parameter names are written in mixed case on purpose: "tavdir" and "Reportfile" must be
    // understood like TAVDIR and REPORTFILE.
    const auto again = brenvik({"tavdir=" + path("tav"), "Reportfile=" + path("out/r2.xml"),
                                "DestTavFile=" + path("out/all2.tav")});
    EXPECT_EQ(again.exitCode, 0);
    // One file now holds what four held before, so its entry count is the earlier total of 23.
    EXPECT_TRUE(test::ReadUtf16File(path("out/r2.xml"))
                    .contains("<File Name=\"all.tav\" Entries=\"23\"/>"));
}

// Duplicate IDs end the run with status 3, ExitStatus::DuplicateIDs. The report is still written
// and explains them, but no destination is made.
TEST_F(Batch, DuplicatesAreReportedAndNothingIsCombined)
{
    copyExample("duplicates");
    // A known content stands at the destination beforehand, so that a replaced or emptied file
    // would be noticed and not just a newly made one.
    test::WriteBytes(path("out/all.tav"), "earlier");
    const auto r = brenvik(standardArgs());
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(test::ReadBytes(path("out/all.tav")), QByteArray("earlier"));
    const QStringList report = test::SplitCrLf(test::ReadUtf16File(path("out/report.xml")));
    // The search includes the six blanks of indentation, so the line's depth is checked along with
    // its text. The assertion after it stops the test before an index of -1 is used.
    const int first = report.indexOf("      <Error Type=\"Duplicate\">");
    ASSERT_GE(first, 0);
    // Twenty lines make up the first ID's block: 2 opening lines, 8 for the occurrence in
    // Customers.tav, 9 for the one in Orders.tav and 1 closing line. The two differ in length
    // because elements an event lacks are left out: the first has a Context, the second a Slave
    // and a Topic instead.
    EXPECT_EQ(report.mid(first, 20),
              QStringList({"      <Error Type=\"Duplicate\">",
                           "         <Duplicates EventID=\"CUST_CONTACTS\">",
                           "            <Duplicate>",
                           "               <Location>Customers.tav</Location>",
                           "               <Source>frmCustomer.grdContacts</Source>",
                           "               <EventNumber>3</EventNumber>",
                           "               <LineNumber>18</LineNumber>",
                           "               <Master>Sales.chm</Master>",
                           "               <Context>3010</Context>",
                           "            </Duplicate>",
                           "            <Duplicate>",
                           "               <Location>Orders.tav</Location>",
                           "               <Source>frmOrder.grdLines</Source>",
                           "               <EventNumber>3</EventNumber>",
                           "               <LineNumber>17</LineNumber>",
                           "               <Master>Sales.chm</Master>",
                           "               <Slave>Stock.chm</Slave>",
                           "               <Topic>F_4_2.htm</Topic>",
                           "            </Duplicate>",
                           "         </Duplicates>"}));
    EXPECT_TRUE(report.contains("         <Duplicates EventID=\"RPT_CUSTOMERS\">"));
    EXPECT_TRUE(report.contains("      <Section>ID duplicates were found in Tav files</Section>"));
    EXPECT_EQ(test::XmlLintErrors(path("out/report.xml")), "");
}

// Both files are wrong, but the report describes just the first in name order, a&b.tav. The "&" in
// that name also checks that names are escaped, in the message as well as in the list of files.
TEST_F(Batch, FormatErrorReportsTheFirstErrorWithZeroEntries)
{
    test::WriteBytes(
        path("tav/a&b.tav"),
        "<EVENTS>\r\n<EVENT SOURCE=\"x\">\r\n<MASTER>m</MASTER>\r\n</EVENT>\r\n</EVENTS>\r\n");
    test::WriteBytes(path("tav/b.tav"), "garbage\r\n");
    const auto r = brenvik(standardArgs());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_FALSE(QFile::exists(path("out/all.tav")));
    EXPECT_FALSE(QFileInfo::exists(scratchDatabase())); // no database in this run
    const QStringList report = test::SplitCrLf(test::ReadUtf16File(path("out/report.xml")));
    EXPECT_EQ(
        report.mid(7, 5),
        QStringList({"   <Report>", "      <Section>Error in Tav file : a&amp;b.tav</Section>",
                     "      <Section>In &lt;Event&gt; number : 1, starting at line : 2</Section>",
                     "      <Section>Missing element &lt;ID&gt;</Section>", "   </Report>"}));
    // The count is 0 although the file holds one event: after a format error no entries are
    // counted for either file.
    EXPECT_TRUE(report.contains("      <File Name=\"a&amp;b.tav\" Entries=\"0\"/>"));
    EXPECT_TRUE(report.contains("      <File Name=\"b.tav\" Entries=\"0\"/>"));
    EXPECT_EQ(test::XmlLintErrors(path("out/report.xml")), "");
}

namespace {

/**
 * A command line that must be refused: its arguments and the messages on standard error, after
 * "brenvik: ". "@" stands for the test's folder with a "/" after it.
 */
struct BadParametersRow : test::Row
{
    std::vector<const char*> args;
    // The order is part of the expectation, and the lists are compared as a whole, so a message
    // too many fails the row just like a missing one.
    std::vector<const char*> messages;
};

// Joins the fixture with the rows: a TEST_P body can use GetParam() and the helpers of Batch side
// by side. The later classes of this shape do the same for their own row types.
class BatchBadParameters : public Batch, public ::testing::WithParamInterface<BadParametersRow>
{
};

// The closing message of a refused command line. It follows the message that names the mistake,
// and it stands alone where there is no such message, as for a folder that does not exist.
const char* const kSummary = "Brenvik failed to complete analysis";

} // namespace

// Prepares the same surroundings for each row, runs the row's command line and then checks that no
// trace of a run is left. A new kind of mistake therefore needs a row, and a line here only if it
// needs a further file or link.
TEST_P(BatchBadParameters, GiveTheirMessagesAndNoRun)
{
    copyExample("help");
    // Each of these ini files holds one mistake: INIFILE inside an ini file, INIFILE without a
    // value, a single empty line, and an unknown name after a good one. A row uses at most one of
    // them.
    test::WriteBytes(path("inifile.ini"), "INIFILE=" + path("other.ini").toUtf8() + "\r\n");
    test::WriteBytes(path("inifile0.ini"), "INIFILE\r\n");
    test::WriteBytes(path("emptyline.ini"), "\r\n");
    test::WriteBytes(path("unknown.ini"), "TAVDIR=" + path("tav").toUtf8() + "\r\nbogus=1\r\n");
    // Other names of the destination: links to it, written or not yet, and a linked folder.
    test::WriteBytes(path("out/all.tav"), "earlier");
    ASSERT_TRUE(QFile::link(path("out/all.tav"), path("out/link.xml")));
    // This link has no target yet, since out/new.tav is not written. The comparison of outputs
    // must follow it all the same: a run that asked only whether both files exist would take the
    // two paths for different files.
    ASSERT_TRUE(QFile::link(path("out/new.tav"), path("out/new.xml")));
    // Through this link "linked/new.tav" and "out/new.tav" are one file, although neither name is
    // a link itself and the file does not exist. The comparison therefore has to resolve the
    // folder part of a path as well.
    ASSERT_TRUE(QFile::link(path("out"), path("linked")));
    QStringList args;
    for (const char* arg : GetParam().args)
        args << expand(arg);
    QStringList expected;
    for (const char* message : GetParam().messages)
        expected << "brenvik: " + expand(message);
    const auto r = brenvik(args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(r.crashed);
    EXPECT_EQ(lines(r.err), expected);
    // From here on the test looks for what a run would have left: its report, its database and a
    // new destination. The two files compared by content, out/all.tav and tav/System.tav, are
    // named as outputs by some rows and would have been overwritten.
    EXPECT_FALSE(QFile::exists(path("out/r.xml"))); // no run
    EXPECT_FALSE(QFileInfo::exists(scratchDatabase()));
    EXPECT_EQ(test::ReadBytes(path("out/all.tav")), "earlier");
    EXPECT_FALSE(QFile::exists(path("out/new.tav")));
    EXPECT_EQ(test::ReadBytes(path("tav/System.tav")),
              test::ReadBytes(kExamples + "/help/System.tav"));
}

// The rows go from wrong names and values, over missing parameters and ini files, to outputs that
// collide. When two outputs are one file, the message gives both paths as typed, for example
// "@out/all.tav and @tav/../out/./all.tav". When TAVFILES names an output, it gives the file's
// path in the Tav directory instead: the destination "@linked/../tav/Orders.tav" is reported as
// "@tav/Orders.tav". The unmatched quote is the one row whose last message carries the prefix
// "ApplicationError: ".
INSTANTIATE_TEST_SUITE_P(
    CommandLines, BatchBadParameters,
    ::testing::Values(
        BadParametersRow{
            {"UnknownParameter"},
            {"TAVDIR=@tav", "HelpFolder=/x", "REPORTFILE=@out/r.xml", "DESTTAVFILE=@out/d.tav"},
            {"\"HelpFolder\" is not a valid parameter", kSummary}},
        BadParametersRow{{"TwoValues"}, {"TAVDIR=a;b"}, {"TAVDIR takes only one value", kSummary}},
        BadParametersRow{{"NoValue"},
                         {"TAVDIR=@tav", "REPORTFILE="},
                         {"REPORTFILE takes only one value", kSummary}},
        BadParametersRow{{"DestinationWithTwoValues"},
                         {"TAVDIR=@tav", "REPORTFILE=@out/r.xml", "DESTTAVFILE=x;y"},
                         {"DESTTAVFILE takes only one value", kSummary}},
        BadParametersRow{
            {"IniFileWithTwoValues"}, {"INIFILE=a;b"}, {"INIFILE takes only one value", kSummary}},
        BadParametersRow{
            {"MissingReport"}, {"TAVDIR=@tav"}, {"No report path specified", kSummary}},
        BadParametersRow{{"MissingDestination"},
                         {"TAVDIR=@tav", "REPORTFILE=@out/r.xml"},
                         {"No destination Tav file specified", kSummary}},
        BadParametersRow{{"MissingFolderParameter"},
                         {"REPORTFILE=@out/r.xml", "DESTTAVFILE=@out/d.tav"},
                         {"No Tav directory specified", kSummary}},
        BadParametersRow{{"FolderDoesNotExist"},
                         {"TAVDIR=@nowhere", "REPORTFILE=@out/r.xml", "DESTTAVFILE=@out/d.tav"},
                         {kSummary}},
        BadParametersRow{{"TavFilesNamesAMissingFile"},
                         {"TAVDIR=@tav", "REPORTFILE=@out/r.xml", "DESTTAVFILE=@out/d.tav",
                          "TAVFILES=Orders.tav;Nope.tav"},
                         {"\"@tav/Nope.tav\" does not exist", kSummary}},
        BadParametersRow{
            {"MissingIniFile"}, {"INIFILE=@none.ini"}, {"Unable to parse inifile", kSummary}},
        BadParametersRow{{"IniFileInsideIniFile"},
                         {"INIFILE=@inifile.ini"},
                         {"INIFILE parameter not valid in inifile", kSummary}},
        BadParametersRow{{"IniFileWithoutValueInIniFile"},
                         {"INIFILE=@inifile0.ini"},
                         {"INIFILE takes only one value", kSummary}},
        BadParametersRow{{"IniFileWithOneEmptyLine"}, {"INIFILE=@emptyline.ini"}, {kSummary}},
        BadParametersRow{{"UnknownParameterInIniFile"},
                         {"INIFILE=@unknown.ini"},
                         {"\"bogus\" is not a valid parameter", kSummary}},
        BadParametersRow{{"ReportIsTheDestination"},
                         {"TAVDIR=@tav", "REPORTFILE=@out/all.tav", "DESTTAVFILE=@out/all.tav"},
                         {"The report file and the destination Tav file are the same file: "
                          "@out/all.tav and @out/all.tav",
                          kSummary}},
        BadParametersRow{
            {"ReportIsTheDestinationSpelledOtherwise"},
            {"TAVDIR=@tav", "REPORTFILE=@out/all.tav", "DESTTAVFILE=@tav/../out/./all.tav"},
            {"The report file and the destination Tav file are the same file: "
             "@out/all.tav and @tav/../out/./all.tav",
             kSummary}},
        BadParametersRow{{"ReportIsALinkToTheDestination"},
                         {"TAVDIR=@tav", "REPORTFILE=@out/link.xml", "DESTTAVFILE=@out/all.tav"},
                         {"The report file and the destination Tav file are the same file: "
                          "@out/link.xml and @out/all.tav",
                          kSummary}},
        BadParametersRow{{"ReportIsALinkToTheDestinationNotYetWritten"},
                         {"TAVDIR=@tav", "REPORTFILE=@out/new.xml", "DESTTAVFILE=@out/new.tav"},
                         {"The report file and the destination Tav file are the same file: "
                          "@out/new.xml and @out/new.tav",
                          kSummary}},
        BadParametersRow{{"ReportInALinkedFolderIsTheDestination"},
                         {"TAVDIR=@tav", "REPORTFILE=@linked/new.tav", "DESTTAVFILE=@out/new.tav"},
                         {"The report file and the destination Tav file are the same file: "
                          "@linked/new.tav and @out/new.tav",
                          kSummary}},
        BadParametersRow{
            {"TavFilesNamesTheDestination"},
            {"TAVDIR=@tav", "REPORTFILE=@out/r.xml", "DESTTAVFILE=@linked/../tav/Orders.tav",
             "TAVFILES=Stock.tav;Orders.tav"},
            {"\"@tav/Orders.tav\" is this run's destination Tav file, not a file to merge",
             kSummary}},
        BadParametersRow{
            {"TavFilesNamesTheReport"},
            {"TAVDIR=@tav", "REPORTFILE=@tav/System.tav", "DESTTAVFILE=@out/d.tav",
             "TAVFILES=System.tav"},
            {"\"@tav/System.tav\" is this run's report file, not a file to merge", kSummary}},
        BadParametersRow{{"JUnitWithTwoValues"},
                         {"TAVDIR=@tav", "REPORTFILE=@out/r.xml", "JUNITFILE=a;b"},
                         {"JUNITFILE takes only one value", kSummary}},
        BadParametersRow{{"JUnitIsTheReport"},
                         {"TAVDIR=@tav", "REPORTFILE=@out/r.xml", "DESTTAVFILE=@out/d.tav",
                          "JUNITFILE=@linked/r.xml"},
                         {"The report file and the JUnit file are the same file: @out/r.xml and "
                          "@linked/r.xml",
                          kSummary}},
        BadParametersRow{{"JUnitIsALinkToTheDestination"},
                         {"TAVDIR=@tav", "REPORTFILE=@out/r.xml", "DESTTAVFILE=@out/all.tav",
                          "JUNITFILE=@out/link.xml"},
                         {"The destination Tav file and the JUnit file are the same file: "
                          "@out/all.tav and @out/link.xml",
                          kSummary}},
        BadParametersRow{
            {"TavFilesNamesTheJUnitFile"},
            {"TAVDIR=@tav", "REPORTFILE=@out/r.xml", "DESTTAVFILE=@out/d.tav",
             "JUNITFILE=@tav/Stock.tav", "TAVFILES=Stock.tav"},
            {"\"@tav/Stock.tav\" is this run's JUnit file, not a file to merge", kSummary}},
        BadParametersRow{{"UnmatchedQuote"},
                         {"A=\"x"},
                         {"ApplicationError: Brenvik failed to complete analysis"}}),
    test::RowName());

namespace {

/**
 * Where a run puts its report and destination, in the folder it merges ("@" as above); link,
 * when set, is a further name of the destination in the folder.
 */
struct OwnOutputsRow : test::Row
{
    const char* report;
    const char* destination;
    // Null when the row needs no link; the test then skips making one.
    const char* link;
    const char* junit = nullptr; // when set, the run writes a JUnit file there too
};

class BatchOwnOutputs : public Batch, public ::testing::WithParamInterface<OwnOutputsRow>
{
};

} // namespace

// Outputs that an earlier run wrote into the merged folder must not become inputs of the next run,
// or the result would grow from run to run. BatchOutputNamesAnInput below covers the opposite
// case, an output that names a file no run has written, which is refused.
TEST_P(BatchOwnOutputs, AreLeftOutWhenTheWholeFolderIsMerged)
{
    copyExample("help");
    // Here "linked" leads to the Tav directory, while in BatchBadParameters the same name leads to
    // "out".
    ASSERT_TRUE(QFile::link(path("tav"), path("linked")));
    const QString report = expand(GetParam().report);
    const QString destination = expand(GetParam().destination);
    // The link is made before the destination exists, so it leads nowhere in the first run and to
    // the combined file in the second. Both times it must stay out of the merge.
    if (GetParam().link) {
        ASSERT_TRUE(QFile::link(destination, expand(GetParam().link)));
    }
    QStringList args = {"TAVDIR=" + path("tav"), "REPORTFILE=" + report,
                        "DESTTAVFILE=" + destination};
    if (GetParam().junit)
        args << "JUNITFILE=" + expand(GetParam().junit);
    // The second run finds the first one's outputs in the folder and merges the same files.
    QByteArray combined;
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        const auto r = brenvik(args);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        QStringList files;
        // The name is the text between the first two quotes of the line: <File Name="Orders.tav"
        // Entries="7"/> gives Orders.tav.
        for (const QString& line : test::SplitCrLf(test::ReadUtf16File(report)))
            if (line.contains("<File Name="))
                files << line.section('"', 1, 1);
        EXPECT_EQ(files, QStringList({"Customers.tav", "Orders.tav", "Stock.tav", "System.tav"}));
        EXPECT_EQ(test::XmlLintErrors(report), "");
        // The first run's result is kept as the measure, so the comparison below means something
        // in the second run, when the folder holds the outputs.
        if (run == 1)
            combined = test::ReadBytes(destination);
        EXPECT_EQ(test::ReadBytes(destination), combined);
    }
    // Two empty results would also have compared equal; this makes sure that something was
    // combined.
    EXPECT_FALSE(combined.isEmpty());
}

// The first three rows put both outputs into the folder, written directly, through a linked folder
// and in another spelling. The fourth has them outside, with just a link to the destination
// inside, and the last adds the JUnit file.
INSTANTIATE_TEST_SUITE_P(
    Places, BatchOwnOutputs,
    ::testing::Values(
        OwnOutputsRow{{"BothInTheFolder"}, "@tav/report.xml", "@tav/all.tav", nullptr},
        OwnOutputsRow{{"ThroughALinkedFolder"}, "@linked/report.xml", "@linked/all.tav", nullptr},
        OwnOutputsRow{{"SpelledOtherwise"}, "@tav/./report.xml", "@out/../tav/all.tav", nullptr},
        OwnOutputsRow{{"ALinkInTheFolderToTheDestination"},
                      "@out/report.xml",
                      "@out/all.tav",
                      "@tav/all.tav"},
        OwnOutputsRow{
            {"AllThreeInTheFolder"}, "@tav/report.xml", "@tav/all.tav", nullptr, "@tav/junit.xml"}),
    test::RowName());

namespace {

/** What the folder or the report path holds before a run whose output names an input. */
enum class Before {
    // The folder holds the copied example and nothing else.
    Nothing,
    EarlierRun,     // a run over the folder wrote its report at @out/r.xml
    NotesFile,      // @tav/notes.xml: XML with a root Brenvik, but no report (UTF-8)
    OtherJUnitFile, // @tav/ci.xml: a JUnit file of another program
    ReportTooLong,  // @out/r.xml: a report whose list of files is longer than is read
};

/**
 * A run whose report, destination or JUnit file names a file of the folder that no earlier run
 * wrote: its arguments after TAVDIR and the refusal ("@" as above).
 */
struct ReplacedInputRow : test::Row
{
    std::vector<const char*> args;
    // The text comes from replaces() and keeps its "@" until the test expands it.
    std::string message;
    // Rows that need no special state leave this out.
    Before before = Before::Nothing;
};

class BatchOutputNamesAnInput : public Batch, public ::testing::WithParamInterface<ReplacedInputRow>
{
};

/** The refusal of an output that would replace a file of the Tav directory. */
std::string replaces(const char* file, const char* what)
{
    // The first piece is made a std::string so that "+" joins text; two bare literals cannot be
    // added. For "@tav/Orders.tav" and "report file" the result begins: "@tav/Orders.tav" is a
    // file of the Tav directory, and this run's report file would replace it. The file is named by
    // its path in the Tav directory, whatever path the run was given.
    return std::string("\"") + file + "\" is a file of the Tav directory, and this run's " + what +
           " would replace it: name a " + what +
           " outside the Tav directory, or move that file out of it";
}

} // namespace

// Sets up the row's state, records the folder's content, runs the program and compares. The order
// matters: the record is taken after the setup, so that an earlier run's own files do not count as
// changes made by the run under test.
TEST_P(BatchOutputNamesAnInput, IsRefusedBeforeAnythingIsRead)
{
    copyExample("help");
    // Both links lie outside the folder and lead to files in it. An output path that looks
    // harmless by its folder would still replace an input, so the check has to go by the file
    // behind the name.
    ASSERT_TRUE(QFile::link(path("tav/Customers.tav"), path("out/customers.link")));
    ASSERT_TRUE(QFile::link(path("tav/Orders.tav"), path("out/orders.link")));
    switch (GetParam().before) {
    case Before::Nothing:
        break;
    // The earlier report lists Customers.tav as a file it merged. Being mentioned there must not
    // make it pass for an output of that run, which could be replaced.
    case Before::EarlierRun: {
        const auto first = brenvik({"TAVDIR=" + path("tav"), "REPORTFILE=" + path("out/r.xml"),
                                    "DESTTAVFILE=" + path("out/first.tav")});
        ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
        break;
    }
    case Before::NotesFile:
        // The root element's name alone must not be enough for the file to count as an earlier
        // report.
        test::WriteBytes(path("tav/notes.xml"), "<?xml version=\"1.0\"?>\r\n<Brenvik/>\r\n");
        break;
    case Before::OtherJUnitFile:
        test::WriteBytes(path("tav/ci.xml"),
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites "
                         "name=\"Orvex\" tests=\"0\" failures=\"0\" errors=\"0\"/>\n");
        break;
    case Before::ReportTooLong: {
        QString text = "<?xml version=\"1.0\"?>\r\n<Brenvik>\r\n   <Files>\r\n";
        // The size counts UTF-16 units: 9 x 1024 x 1024 is 9,437,184 units or 18,874,368 bytes,
        // beyond the 16,777,216 bytes of 16 MiB. Putting the current length into each name keeps
        // the names different.
        while (text.size() < 9 * 1024 * 1024) // more than 16 MiB in UTF-16
            text += QString("      <File Name=\"x%1.tav\" Entries=\"0\"/>\r\n").arg(text.size());
        text += "   </Files>\r\n</Brenvik>\r\n";
        // These two bytes are the mark of little-endian UTF-16. The text after them is copied in
        // the machine's own byte order, so mark and text agree on a little-endian machine.
        QByteArray bytes("\xFF\xFE");
        bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        test::WriteBytes(path("out/r.xml"), bytes);
        break;
    }
    }
    // Holds the bytes of the folder's files by name, whatever the row added to them.
    QHash<QString, QByteArray> before;
    for (const QString& name :
         QDir(path("tav")).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
        before[name] = test::ReadBytes(path("tav/" + name));
    // The report path is recorded too: rows that test the destination or the JUnit file use
    // @out/r.xml as their report, and a refused run must leave an earlier one there as it was.
    const QByteArray report = test::ReadBytes(path("out/r.xml"));

    QStringList args = {"TAVDIR=" + path("tav")};
    for (const char* arg : GetParam().args)
        args << expand(arg);
    const auto r = brenvik(args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(r.crashed);
    EXPECT_EQ(lines(r.err), QStringList({"brenvik: " + expand(GetParam().message.c_str()),
                                         QString("brenvik: ") + kSummary}));
    // Nothing was read or written: every file of the folder is as it was, byte for byte.
    for (auto file = before.cbegin(); file != before.cend(); ++file)
        EXPECT_EQ(test::ReadBytes(path("tav/" + file.key())), file.value())
            << file.key().toStdString();
    // A QHash gives its keys in no useful order, so they are sorted here the way the folder
    // listing is. Comparing the lists finds a file added or removed, which the comparison of
    // contents above cannot.
    QStringList names = before.keys();
    names.sort(Qt::CaseInsensitive);
    EXPECT_EQ(QDir(path("tav")).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase), names);
    EXPECT_EQ(test::ReadBytes(path("out/r.xml")), report);
    EXPECT_FALSE(QFile::exists(path("out/d.tav")));
    if (GetParam().before != Before::EarlierRun) {
        EXPECT_FALSE(QFile::exists(path("tmp/TavCombiner.mdb")));
    }
}

// Destination, report and JUnit file are each tried under the direct name and in at least one
// disguised form. The message gives the path in the Tav directory in each row:
// "@out/customers.link" and "@out/../tav/./Customers.tav" are both reported as
// "@tav/Customers.tav".
INSTANTIATE_TEST_SUITE_P(
    Outputs, BatchOutputNamesAnInput,
    ::testing::Values(ReplacedInputRow{{"DestinationIsATavFile"},
                                       {"REPORTFILE=@out/r.xml", "DESTTAVFILE=@tav/Customers.tav"},
                                       replaces("@tav/Customers.tav", "destination Tav file")},
                      ReplacedInputRow{{"DestinationIsALinkToATavFile"},
                                       {"REPORTFILE=@out/r.xml", "DESTTAVFILE=@out/customers.link"},
                                       replaces("@tav/Customers.tav", "destination Tav file")},
                      ReplacedInputRow{
                          {"DestinationIsATavFileSpelledOtherwise"},
                          {"REPORTFILE=@out/r.xml", "DESTTAVFILE=@out/../tav/./Customers.tav"},
                          replaces("@tav/Customers.tav", "destination Tav file")},
                      ReplacedInputRow{{"DestinationIsATavFileTheEarlierReportMerged"},
                                       {"REPORTFILE=@out/r.xml", "DESTTAVFILE=@tav/Customers.tav"},
                                       replaces("@tav/Customers.tav", "destination Tav file"),
                                       Before::EarlierRun},
                      ReplacedInputRow{{"DestinationWithAReportTooLongToRead"},
                                       {"REPORTFILE=@out/r.xml", "DESTTAVFILE=@tav/Customers.tav"},
                                       replaces("@tav/Customers.tav", "destination Tav file"),
                                       Before::ReportTooLong},
                      ReplacedInputRow{{"ReportIsATavFile"},
                                       {"REPORTFILE=@tav/Orders.tav", "DESTTAVFILE=@out/d.tav"},
                                       replaces("@tav/Orders.tav", "report file")},
                      ReplacedInputRow{{"ReportIsALinkToATavFile"},
                                       {"REPORTFILE=@out/orders.link", "DESTTAVFILE=@out/d.tav"},
                                       replaces("@tav/Orders.tav", "report file")},
                      ReplacedInputRow{{"ReportIsAFileOfTheFolderThatIsNoReport"},
                                       {"REPORTFILE=@tav/notes.xml", "DESTTAVFILE=@out/d.tav"},
                                       replaces("@tav/notes.xml", "report file"),
                                       Before::NotesFile},
                      ReplacedInputRow{{"JUnitIsATavFile"},
                                       {"REPORTFILE=@out/r.xml", "DESTTAVFILE=@out/d.tav",
                                        "JUNITFILE=@tav/Stock.tav"},
                                       replaces("@tav/Stock.tav", "JUnit file")},
                      ReplacedInputRow{{"JUnitIsATavFileSpelledOtherwise"},
                                       {"REPORTFILE=@out/r.xml", "DESTTAVFILE=@out/d.tav",
                                        "JUNITFILE=@tav/../tav/System.tav"},
                                       replaces("@tav/System.tav", "JUnit file")},
                      ReplacedInputRow{{"JUnitIsAnotherProgramsJUnitFile"},
                                       {"REPORTFILE=@out/r.xml", "DESTTAVFILE=@out/d.tav",
                                        "JUNITFILE=@tav/ci.xml"},
                                       replaces("@tav/ci.xml", "JUnit file"),
                                       Before::OtherJUnitFile}),
    test::RowName());

namespace {

/** A report path the report library cannot open, and the system's reason for it. */
struct UnopenedReportRow : test::Row
{
    const char* report;
    // The system's own wording, compared word for word, so the expectation holds where the
    // system's messages are in English.
    const char* reason;
};

class BatchUnopenedReport : public Batch, public ::testing::WithParamInterface<UnopenedReportRow>
{
};

} // namespace

// The report is written after the merge, so a report that cannot be opened leaves a finished
// destination behind, yet the run still counts as failed with status 1. The message that a refused
// command line ends with does not appear here.
TEST_P(BatchUnopenedReport, SaysTheSystemsReason)
{
    copyExample("help");
    QDir().mkpath(path("out/folder.xml"));
    QDir().mkpath(path("locked"));
    // The owner may list and enter the folder but not write to it, so creating a file in it fails
    // with "Permission denied".
    ASSERT_TRUE(
        QFile::setPermissions(path("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // Permission bits do not hold back root, so the command goes through this helper to make them
    // count. The first element is the program to start and the rest are its arguments.
    const QStringList command = test::WithoutPermissionOverride(
        BRENVIK_BIN, {"TAVDIR=" + path("tav"), "REPORTFILE=" + expand(GetParam().report),
                      "DESTTAVFILE=" + path("out/all.tav")});
    const auto r = test::Run(command.first(), command.mid(1), m_env);
    QFile::setPermissions(path("locked"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(
        lines(r.err),
        QStringList({"brenvik: There was an error while generating the report : " +
                     expand(GetParam().report) + ": " + QString::fromUtf8(GetParam().reason)}));
    EXPECT_TRUE(QFile::exists(path("out/all.tav"))); // the merge itself was done
    // Hidden files are listed as well, because the program's temporary files can begin with a dot,
    // as in ".all.tav.*.tmp".
    EXPECT_EQ(QDir(path("locked")).entryList(QDir::Files | QDir::Hidden), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Reports, BatchUnopenedReport,
    ::testing::Values(
        UnopenedReportRow{{"FolderMissing"}, "@none/report.xml", "No such file or directory"},
        UnopenedReportRow{{"AFolder"}, "@out/folder.xml", "Is a directory"},
        UnopenedReportRow{{"FolderNotWritable"}, "@locked/report.xml", "Permission denied"}),
    test::RowName());

// The ini file's lines cover blanks around a parameter and quotes around a whole NAME=value whose
// path holds a blank. The later runs cover the same kind of path from a shell, an empty TAVFILES
// and an ini file without content.
TEST_F(Batch, IniFilesAndParameterOrder)
{
    copyExample("help");
    // Values before INIFILE stay, those after it are ignored; the ini file's lines are words.
    test::WriteBytes(path("run.ini"), ("  REPORTFILE=" + path("out/ini.xml") +
                                       "  \r\n\"DESTTAVFILE=" + path("out/My Files.tav") +
                                       "\"\r\nTAVFILES=System.tav;Stock.tav\r\n")
                                          .toUtf8());
    // TAVDIR comes from the command line and the rest from the ini file. TAVFILES is given in
    // both, and the ini file's two names replace the one before it, so the report counts 2 files
    // and not 1 or 3. "Ignored=1" would be refused as an unknown name if it stood before INIFILE.
    auto r = brenvik({"TAVDIR=" + path("tav"), "TAVFILES=Orders.tav", "INIFILE=" + path("run.ini"),
                      "Ignored=1"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString report = test::ReadUtf16File(path("out/ini.xml"));
    EXPECT_TRUE(report.contains("<NoOfFiles>2</NoOfFiles>"));
    // The files keep the order in which TAVFILES names them; by name, Stock.tav would come first.
    EXPECT_LT(report.indexOf("System.tav"), report.indexOf("Stock.tav"));
    EXPECT_TRUE(QFile::exists(path("out/My Files.tav")));

    // A destination path with a blank given as one argument from a shell.
    r = brenvik({"TAVDIR=" + path("tav"), "REPORTFILE=" + path("out/r.xml"),
                 "DESTTAVFILE=" + path("out/With Blank.tav"), "TAVFILES=Stock.tav"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(path("out/With Blank.tav")));
    EXPECT_EQ(settings("TavDest"), path("out/With Blank.tav"));

    // TAVFILES without values: a run with nothing selected, which is no pass.
    r = brenvik({"TAVDIR=" + path("tav"), "REPORTFILE=" + path("out/none.xml"),
                 "DESTTAVFILE=" + path("out/none.tav"), "TAVFILES="});
    EXPECT_EQ(r.exitCode, 1);
    // The run goes through to its end and even writes a destination, which is a single line break.
    // It is the exit status, which counts a selection without files as failed, that keeps a caller
    // from taking this for a success.
    EXPECT_EQ(test::ReadBytes(path("out/none.tav")), QByteArray("\r\n"));
    EXPECT_TRUE(test::AddedErrorLines(r.err).contains("brenvik: nothing was checked: no file was "
                                                      "selected in " +
                                                      path("tav")))
        << r.err.toStdString();

    // An ini file without lines is an interactive start, which needs a display here.
    test::WriteBytes(path("empty.ini"), "");
    // A file without content gives no parameters and is treated like a start without arguments. A
    // file with one empty line is a different case: BatchBadParameters expects that to be refused.
    r = brenvik({"INIFILE=" + path("empty.ini")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("batch mode")) << r.err.toStdString();
}

// Three runs fail at different stages: when the destination is to be written, when the report is
// to be written, and while the events are loaded. What is left on disk depends on how far the run
// came.
TEST_F(Batch, FailuresOnTheWayKeepEarlierFilesAndSaySo)
{
    copyExample("help");
    test::WriteBytes(path("out/all.tav"), "earlier");
    // The destination's folder does not exist.
    auto r = brenvik({"TAVDIR=" + path("tav"), "REPORTFILE=" + path("out/r.xml"),
                      "DESTTAVFILE=" + path("none/all.tav")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.startsWith("brenvik: Error # 76 was generated by Brenvik Path not found"))
        << r.err.toStdString();
    // The report comes after the destination, so a run that fails at the destination makes none.
    EXPECT_FALSE(QFile::exists(path("out/r.xml")));
    // The report's folder does not exist: the merge is done, the report box says why, exit 1.
    r = brenvik({"TAVDIR=" + path("tav"), "REPORTFILE=" + path("none/r.xml"),
                 "DESTTAVFILE=" + path("out/all.tav")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("There was an error while generating the report : "))
        << r.err.toStdString();
    // This time the earlier content is gone, since the merge was complete before the report
    // failed.
    EXPECT_NE(test::ReadBytes(path("out/all.tav")), QByteArray("earlier"));
    // A PRIORITY that is no number passes the check and stops the load.
    test::WriteBytes(path("tav/Zz.tav"),
                     "<EVENTS>\n<EVENT SOURCE=\"s\">\n<ID>Z</ID>\n<MASTER>m</MASTER>\n"
                     "<TOPIC>t</TOPIC>\n<PRIORITY>high</PRIORITY>\n</EVENT>\n</EVENTS>\n");
    // Makes sure that the check at the end speaks about the next run alone.
    QFile::remove(path("out/r.xml"));
    r = brenvik({"TAVDIR=" + path("tav"), "REPORTFILE=" + path("out/r.xml"),
                 "DESTTAVFILE=" + path("out/all.tav")});
    EXPECT_EQ(r.exitCode, 1);
    // Status 1 and this message, instead of status 2 and a report, show that the file passed the
    // format check and failed afterwards.
    EXPECT_TRUE(r.err.startsWith("brenvik: Error # 13 was generated by Brenvik Type mismatch\n"))
        << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(path("out/r.xml")));
}

// The selection goes by kind of entry and not by extension: a hidden file and a .txt file are
// merged along with the .tav files, while a folder with a fitting name is left out.
TEST_F(Batch, EveryFileOfTheFolderInNameOrderIgnoringCase)
{
    // A file without events is valid, so the run can end with status 0 although there is nothing
    // to combine.
    const QByteArray tav = "<EVENTS>\r\n</EVENTS>\r\n";
    for (const char* name : {"b.tav", "A.tav", "c.TAV", ".hidden", "notes.txt"})
        test::WriteBytes(path("tav/") + name, tav);
    QDir().mkpath(path("tav/sub.tav")); // a folder is not a file
    const auto r = brenvik(standardArgs());
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    QStringList order;
    for (const QString& line : test::SplitCrLf(test::ReadUtf16File(path("out/report.xml"))))
        if (line.contains("<File Name="))
            order << line.section('"', 1, 1);
    EXPECT_EQ(order, QStringList({".hidden", "A.tav", "b.tav", "c.TAV", "notes.txt"}));
}

// Help and version go to standard output with status 0. A start without arguments needs a display,
// so here it fails with status 1 and points to batch mode and --help on standard error.
TEST_F(Batch, HelpAndVersion)
{
    auto r = brenvik({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains("TAVDIR=folder"));
    r = brenvik({"--version"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.startsWith("brenvik "));
    r = brenvik({});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("batch mode") && r.err.contains("--help")) << r.err.toStdString();
}

namespace {

// Builds a small valid file with one event per ID. The IDs are not compared, so repeating one in
// the list gives duplicates, and a long topic makes the events, and with them the report, as large
// as a test needs.
QByteArray tavFile(const QList<QByteArray>& ids, const QByteArray& topic = "t.htm")
{
    QByteArray out = "<EVENTS>\r\n";
    for (const QByteArray& id : ids)
        out += "<EVENT SOURCE=\"s\">\r\n<ID>" + id + "</ID>\r\n<MASTER>m.chm</MASTER>\r\n<TOPIC>" +
               topic + "</TOPIC>\r\n</EVENT>\r\n";
    return out + "</EVENTS>\r\n";
}

} // namespace

// The program is started with the test's folder as its working directory, which is the last
// argument of test::Run; the arguments before it are there to reach it. Relative folders must then
// show up in messages and settings as full, cleaned paths.
TEST_F(Batch, TheFolderIsUsedByItsFullPathWhateverWasTyped)
{
    copyExample("help");
    // Started in the test folder with a relative folder and a trailing slash.
    auto r = test::Run(BRENVIK_BIN,
                       {"TAVDIR=tav/", "REPORTFILE=out/r.xml", "DESTTAVFILE=out/d.tav",
                        "TAVFILES=Stock.tav;Nope.tav"},
                       m_env, 120000, QByteArray(), m_dir.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(lines(r.err), QStringList({"brenvik: \"" + path("tav") + "/Nope.tav\" does not exist",
                                         "brenvik: Brenvik failed to complete analysis"}));
    // The folder is stored although the run was refused, and without the trailing slash it was
    // typed with.
    EXPECT_EQ(settings("TavDirPath"), path("tav"));

    r = test::Run(BRENVIK_BIN,
                  {"TAVDIR=./tav/../tav", "REPORTFILE=out/r.xml", "DESTTAVFILE=out/d.tav"}, m_env,
                  120000, QByteArray(), m_dir.path());
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(settings("TavDirPath"), path("tav"));
}

// The quotes stand around the value alone, while in the ini file of IniFilesAndParameterOrder they
// enclose the whole parameter. In both places they hold the word together and do not become part
// of the path.
TEST_F(Batch, AnArgumentWithBlankAndItsOwnQuotesIsOneWord)
{
    copyExample("help");
    const auto r = brenvik({"TAVDIR=" + path("tav"), "REPORTFILE=" + path("out/r.xml"),
                            "DESTTAVFILE=\"" + path("out/x y.tav") + "\""});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(path("out/x y.tav")));
    EXPECT_EQ(settings("TavDest"), path("out/x y.tav"));
}

// Fills the folder with a regular file, a link to one, and three entries that must be passed over:
// a named pipe, a link that leads nowhere and a socket. The same three are then named in TAVFILES,
// where each has to give an error instead of being skipped.
TEST_F(Batch, OnlyRegularFilesAndLinksToThemAreSelected)
{
    test::WriteBytes(path("tav/a.tav"), tavFile({"A"}));
    test::WriteBytes(path("other/linked.tav"), tavFile({"L"}));
    // Opening a named pipe for reading waits until somebody writes to it. A program that tried to
    // read this one would hang, which is why the runs here have a time limit and timedOut is
    // checked.
    ASSERT_EQ(mkfifo(QFile::encodeName(path("tav/p.tav")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(path("nowhere.tav"), path("tav/dangling.tav")));
    ASSERT_TRUE(QFile::link(path("other/linked.tav"), path("tav/link.tav")));
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = QFile::encodeName(path("tav/s.tav"));
    // A socket address has room for a short path only. Asking for less than the full size leaves
    // at least one of the zero bytes from the initialisation at the end of the path.
    ASSERT_LT(socketPath.size(), qsizetype(sizeof address.sun_path));
    std::memcpy(address.sun_path, socketPath.constData(), socketPath.size());
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    auto r = test::Run(BRENVIK_BIN, standardArgs(), m_env, 60000);
    // Closing the socket does not remove tav/s.tav; the name is still there for the loop below.
    close(sock);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    QStringList order;
    for (const QString& line : test::SplitCrLf(test::ReadUtf16File(path("out/report.xml"))))
        if (line.contains("<File Name="))
            order << line.section('"', 1, 1);
    // The linked file is listed under the name it has in the folder, link.tav, and not under its
    // target's name.
    EXPECT_EQ(order, QStringList({"a.tav", "link.tav"}));

    // Named, each of them is a file that does not exist.
    for (const char* name : {"p.tav", "dangling.tav", "s.tav"}) {
        // "+" binds more tightly than "<<", so parameter name and file name are joined first and
        // added as one argument.
        r = test::Run(BRENVIK_BIN, standardArgs() << QStringLiteral("TAVFILES=") + name, m_env,
                      60000);
        EXPECT_FALSE(r.timedOut) << name;
        EXPECT_EQ(r.exitCode, 1) << name;
        EXPECT_EQ(lines(r.err).value(0), "brenvik: \"" + path("tav/") + name + "\" does not exist");
    }
}

// A folder that cannot be read must not be mistaken for an empty one: the message gives the
// system's reason, and neither a report nor a destination is written.
TEST_F(Batch, AFolderThatCannotBeListedIsAFailureAndNothingIsCombined)
{
    test::WriteBytes(path("tav/a.tav"), tavFile({"A"}));
    test::WriteBytes(path("out/all.tav"), "earlier");
    ASSERT_TRUE(QFile::setPermissions(path("tav"), QFileDevice::Permissions()));
    const QStringList command = test::WithoutPermissionOverride(BRENVIK_BIN, standardArgs());
    const auto r = test::Run(command.first(), command.mid(1), m_env);
    // The rights are given back before the checks, because a folder with content cannot be cleared
    // away while it may not be listed.
    QFile::setPermissions(path("tav"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(lines(r.err),
              QStringList({"brenvik: \"" + path("tav") + "\" cannot be listed: Permission denied",
                           "brenvik: Brenvik failed to complete analysis"}));
    EXPECT_EQ(test::ReadBytes(path("out/all.tav")), "earlier");
    EXPECT_FALSE(QFile::exists(path("out/report.xml")));
}

// TAVFILES names B.tav first, but the report lists a.tav first. An order by character code would
// also put "B" (66) before "a" (97), so the expected order proves a comparison that ignores case.
// The IDs "X" and "x" count as one, hence status 3.
TEST_F(Batch, DuplicateOccurrencesAreOrderedByFileNameIgnoringCase)
{
    test::WriteBytes(path("tav/B.tav"), tavFile({"X"}));
    test::WriteBytes(path("tav/a.tav"), tavFile({"Y", "x"}));
    const auto r = brenvik(standardArgs() << "TAVFILES=B.tav;a.tav");
    EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
    QStringList locations;
    for (const QString& line : test::SplitCrLf(test::ReadUtf16File(path("out/report.xml"))))
        if (line.contains("<Location>"))
            locations << line.trimmed();
    EXPECT_EQ(locations, QStringList({"<Location>a.tav</Location>", "<Location>B.tav</Location>"}));
    // Counted exactly by name: the per-file figures do not mix letter cases.
    const QString report = test::ReadUtf16File(path("out/report.xml"));
    EXPECT_TRUE(report.contains("<File Name=\"B.tav\" Entries=\"1\"/>"));
    EXPECT_TRUE(report.contains("<File Name=\"a.tav\" Entries=\"2\"/>"));
}

// Whatever bytes a file holds, the report about it must remain well-formed XML. The archive sample
// is given with its length of 14, because it contains zero bytes at which a plain string would
// end.
TEST_F(Batch, ReportsOfHostileFilesParse)
{
    // What a folder holds besides Tav files: an archive's bytes, a UTF-16 file without a mark,
    // a value with an entity in upper case and controls.
    test::WriteBytes(path("tav/a.zip"), QByteArray("PK\x03\x04\x14\x00\x08\x00&#1;\x01\x02", 14));
    auto r = brenvik(standardArgs());
    EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
    EXPECT_EQ(test::XmlLintErrors(path("out/report.xml")), "");

    // Each sample is removed before the next one is written, so that a run meets a single bad file
    // and its report is about that one.
    QFile::remove(path("tav/a.zip"));
    QByteArray utf16;
    // Puts a zero byte after each character, which is how UTF-16 little-endian stores plain ASCII
    // text.
    for (const char c : QByteArray("<EVENTS>\r\n<EVENT>\r\n"))
        utf16 += QByteArray(1, c) + QByteArray(1, '\0');
    test::WriteBytes(path("tav/u.tav"), utf16);
    r = brenvik(standardArgs());
    EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
    EXPECT_EQ(test::XmlLintErrors(path("out/report.xml")), "");

    QFile::remove(path("tav/u.tav"));
    test::WriteBytes(path("tav/v.tav"), "<EVENTS>\r\nQ&amp;A \x01 &#1; &nbsp;\r\n</EVENTS>\r\n");
    r = brenvik(standardArgs());
    EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
    // The value appears in upper case, which turns "&amp;" into "&AMP;". XML knows no such entity,
    // so the report must escape its ampersand once more.
    EXPECT_TRUE(test::ReadUtf16File(path("out/report.xml")).contains("&amp;AMP;"));
    EXPECT_EQ(test::XmlLintErrors(path("out/report.xml")), "");
}

// The shell sets the size limit and ignores the signal that goes with it, so that a write beyond
// the limit returns an error instead of ending the program. The ignored signal carries over
// through exec, which also makes the program's exit status the one the test sees.
TEST_F(Batch, AReportThatCannotBeWrittenWholeKeepsTheEarlierOneAndFails)
{
    // Duplicates with long values: the report (UTF-16) outgrows the scratch database.
    QList<QByteArray> ids(40, "SAME");
    // Forty events with a topic of 600 characters bring 24,000 characters into the report, or
    // 48,000 bytes in UTF-16. The elements and indentation around them take it past the limit of
    // 65,536 bytes.
    test::WriteBytes(path("tav/a.tav"), tavFile(ids, QByteArray(600, 't')));
    test::WriteBytes(path("out/report.xml"), "earlier");
    // The arguments pass through a shell here, so each is put in single quotes; this holds as long
    // as the temporary path contains no single quote itself.
    QStringList quoted;
    for (const QString& a : standardArgs())
        quoted << "'" + a + "'";
    // A file-size limit makes every write past 64 KiB fail, as a full disk does.
    const auto r = test::Run(
        "bash", {"-c", "ulimit -f 64; trap '' XFSZ; exec '" BRENVIK_BIN "' " + quoted.join(' ')},
        m_env);
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(
        ("Device I/O error: " + path("out/report.xml") + ": File too large").toUtf8()))
        << r.err.toStdString();
    EXPECT_EQ(test::ReadBytes(path("out/report.xml")), "earlier");
    // The listing shows hidden files too, so a half-written temporary report would be found. There
    // is no destination either, as duplicate IDs were found.
    EXPECT_EQ(QDir(path("out")).entryList(QDir::Files | QDir::Hidden), QStringList{"report.xml"});
}

TEST_F(Batch, ADestinationThatIsAFolderGivesTheSystemsReason)
{
    copyExample("help");
    QDir().mkpath(path("out/all.tav"));
    const auto r = brenvik(standardArgs());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(
        r.err.contains(("Permission denied: " + path("out/all.tav") + ": Is a directory").toUtf8()))
        << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("Unknown error")) << r.err.toStdString();
}

// The test holds the lock itself to play the part of another run, sees the program wait, and then
// lets go. The second half starts six real runs at once, which have to take turns on the one
// database.
TEST_F(Batch, ARunWaitsForAnotherOneUsingTheScratchDatabase)
{
    copyExample("help");
    ASSERT_TRUE(QDir().mkpath(scratchFolder()));
    // The folder must be open to its owner alone, or the program would refuse it, as
    // BatchScratchFolder shows.
    ASSERT_EQ(chmod(QFile::encodeName(scratchFolder()).constData(), 0700), 0);
    QLockFile held(scratchDatabase() + ".lock");
    ASSERT_TRUE(held.tryLock());
    // On a terminal the waiting run says so; script gives it one.
    QStringList quoted;
    for (const QString& a : standardArgs())
        quoted << "'" + a + "'";
    QProcess waiting;
    waiting.setProcessEnvironment(m_env);
    // "-e" makes script end with the status of the command it ran, so the exit code checked below
    // is the program's own. What the program prints to the terminal arrives on script's standard
    // output.
    waiting.start("script", {"-qec", "'" BRENVIK_BIN "' " + quoted.join(' '), "/dev/null"});
    ASSERT_TRUE(waiting.waitForStarted());
    // False means that the process was still running after 1.5 seconds.
    EXPECT_FALSE(waiting.waitForFinished(1500)); // still waiting
    EXPECT_FALSE(QFile::exists(path("out/report.xml")));
    held.unlock();
    ASSERT_TRUE(waiting.waitForFinished(60000));
    EXPECT_EQ(waiting.exitCode(), 0);
    const QByteArray shown = waiting.readAll();
    // The terminal line is cut to its width; the engine's tests see the whole caption.
    EXPECT_TRUE(shown.contains(
        ("Waiting for another Brenvik run to finish with " + scratchDatabase()).left(75).toUtf8()))
        << shown.toStdString();
    EXPECT_EQ(test::XmlLintErrors(path("out/report.xml")), "");

    // Runs started together each finish whole.
    std::vector<std::unique_ptr<QProcess>> runs;
    // Reports and destinations are numbered, so the runs share nothing but their inputs and the
    // scratch database.
    for (int i = 0; i < 6; ++i) {
        auto run = std::make_unique<QProcess>();
        run->setProcessEnvironment(m_env);
        run->start(BRENVIK_BIN,
                   {"TAVDIR=" + path("tav"), "REPORTFILE=" + path(QString("out/r%1.xml").arg(i)),
                    "DESTTAVFILE=" + path(QString("out/d%1.tav").arg(i))});
        runs.push_back(std::move(run));
    }
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(runs[i]->waitForFinished(60000));
        EXPECT_EQ(runs[i]->exitCode(), 0) << runs[i]->readAllStandardError().toStdString();
        // Each result must equal the one of the run that was alone, so events mixed in from a
        // neighbour would show.
        EXPECT_EQ(test::ReadBytes(path(QString("out/d%1.tav").arg(i))),
                  test::ReadBytes(path("out/all.tav")));
    }
}

namespace {

/** What stands in the place of the user's scratch folder before a run, and why it is refused. */
enum class Planted { Link, OpenFolder, AnotherUsersFolder, File };

struct ScratchFolderRow : test::Row
{
    Planted planted;
    // The last part of the message, after "is not a private folder: ".
    const char* reason;
};

class BatchScratchFolder : public Batch, public ::testing::WithParamInterface<ScratchFolderRow>
{
};

/** A user id that is not the test's, for what another user owns. */
constexpr uid_t kAnotherUser = 54321;

} // namespace

// The scratch folder's name can be foreseen, so something else may already stand there. Each row
// plants one such thing and expects the run to end before it reads an input or uses what it found.
TEST_P(BatchScratchFolder, IsRefusedByNameBeforeAnythingIsRead)
{
    // A Tav file in error: a run that read it would end with exit status 2 and its report.
    test::WriteBytes(path("tav/a.tav"), "garbage\r\n");
    test::WriteBytes(path("out/all.tav"), "earlier");
    const QString folder = scratchFolder();
    const QByteArray name = QFile::encodeName(folder);
    ASSERT_TRUE(QDir().mkpath(path("elsewhere")));
    // The link's target is itself private, so this row can be refused for being a link and for no
    // other reason.
    ASSERT_EQ(chmod(QFile::encodeName(path("elsewhere")).constData(), 0700), 0);
    switch (GetParam().planted) {
    case Planted::Link:
        ASSERT_TRUE(QFile::link(path("elsewhere"), folder));
        break;
    case Planted::OpenFolder:
        ASSERT_EQ(mkdir(name.constData(), 0700), 0);
        // mkdir's mode is reduced by the process's umask, so the rights are set exactly by chmod;
        // the expected message quotes them as 0755.
        ASSERT_EQ(chmod(name.constData(), 0755), 0);
        break;
    case Planted::AnotherUsersFolder:
        if (geteuid() != 0)
            GTEST_SKIP() << "only root can give a folder to another user";
        // The folder is private in its mode, which leaves the owner as the one reason to refuse
        // it.
        ASSERT_EQ(mkdir(name.constData(), 0700), 0);
        ASSERT_EQ(chown(name.constData(), kAnotherUser, kAnotherUser), 0);
        break;
    case Planted::File:
        test::WriteBytes(folder, "x");
        break;
    }
    const auto r = brenvik(standardArgs());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(lines(r.err), QStringList({"brenvik: Error # 70 was generated by Brenvik Permission "
                                         "denied: " +
                                         folder + " is not a private folder: " +
                                         QString::fromUtf8(GetParam().reason)}));
    EXPECT_EQ(test::AddedErrorLines(r.err).value(0),
              "brenvik: the merge failed (the messages above say why); nothing combined");
    EXPECT_FALSE(QFileInfo::exists(path("out/report.xml")));
    EXPECT_EQ(test::ReadBytes(path("out/all.tav")), "earlier");
    // Nothing was made through the link.
    EXPECT_EQ(
        QDir(path("elsewhere")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Places, BatchScratchFolder,
    ::testing::Values(
        ScratchFolderRow{{"ALink"}, Planted::Link, "a link"},
        ScratchFolderRow{
            {"OpenToOthers"}, Planted::OpenFolder, "other users can reach it (mode 0755)"},
        ScratchFolderRow{{"AnotherUsers"}, Planted::AnotherUsersFolder, "owned by another user"},
        ScratchFolderRow{{"AFile"}, Planted::File, "not a folder"}),
    test::RowName());

namespace {

/** What another user left in the shared temporary folder under the scratch database's name. */
enum class Left { File, Link, HeldLock };

struct SharedTemporaryRow : test::Row
{
    Left left;
};

class BatchSharedTemporaryFolder : public Batch,
                                   public ::testing::WithParamInterface<SharedTemporaryRow>
{
};

} // namespace

// The counterpart of BatchScratchFolder: names in the shared folder above the user's own are of no
// concern to a run, which has to succeed and leave them as they are.
TEST_P(BatchSharedTemporaryFolder, NamesLeftThereNeitherBlockARunNorAreTouched)
{
    copyExample("help");
    // As /tmp is: everyone may add files, only their owners may remove them.
    ASSERT_EQ(chmod(QFile::encodeName(path("tmp")).constData(), 01777), 0);
    test::WriteBytes(path("victim"), "another user's file");
    const QString shared = path("tmp/TavCombiner.mdb");
    const QByteArray sharedName = QFile::encodeName(shared);
    // A QLockFile can be neither copied nor moved, so emplace builds it in place. Declared outside
    // the switch, it keeps the lock until the test ends, also while the program runs.
    std::optional<QLockFile> held;
    switch (GetParam().left) {
    case Left::File:
        test::WriteBytes(shared, "another user's data");
        break;
    case Left::Link:
        ASSERT_TRUE(QFile::link(path("victim"), shared));
        break;
    case Left::HeldLock:
        held.emplace(shared + ".lock");
        ASSERT_TRUE(held->tryLock());
        break;
    }
    // lchown changes the link itself and not the file it leads to. With a held lock there is no
    // file of the shared name to give away. Without root the test cannot change owners, and the
    // entries stay the test user's own.
    if (geteuid() == 0 && GetParam().left != Left::HeldLock) {
        ASSERT_EQ(lchown(sharedName.constData(), kAnotherUser, kAnotherUser), 0);
    }
    // Root, too, may then remove only what is its own.
    QStringList command = {BRENVIK_BIN};
    // Takes from root the rights to ignore permissions and ownership. Without "fowner" the sticky
    // bit of the folder applies to root as well.
    if (geteuid() == 0)
        command = {"setpriv", "--bounding-set=-dac_override,-dac_read_search,-fowner", BRENVIK_BIN};
    // A run that waited for the lock left in the shared folder would reach this limit and show up
    // as timedOut.
    const auto r = test::Run(command.first(), command.mid(1) + standardArgs(), m_env, 30000);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(lines(r.err), QStringList());
    EXPECT_EQ(test::XmlLintErrors(path("out/report.xml")), "");
    switch (GetParam().left) {
    case Left::File:
        EXPECT_EQ(test::ReadBytes(shared), "another user's data");
        break;
    case Left::Link:
        EXPECT_EQ(QFileInfo(shared).symLinkTarget(), path("victim"));
        break;
    case Left::HeldLock:
        EXPECT_TRUE(QFileInfo::exists(shared + ".lock"));
        break;
    }
    EXPECT_EQ(test::ReadBytes(path("victim")), "another user's file");
}

INSTANTIATE_TEST_SUITE_P(Names, BatchSharedTemporaryFolder,
                         ::testing::Values(SharedTemporaryRow{{"AFile"}, Left::File},
                                           SharedTemporaryRow{{"ALink"}, Left::Link},
                                           SharedTemporaryRow{{"AHeldLock"}, Left::HeldLock}),
                         test::RowName());

// One file without read permission fails the whole run. The error names that file and the system's
// reason, so a user with a large folder knows where to look.
TEST_F(Batch, AnUnreadableTavFileIsNamedWithTheReason)
{
    copyExample("help");
    ASSERT_TRUE(QFile::setPermissions(path("tav/Stock.tav"), QFileDevice::Permissions()));
    const QStringList command = test::WithoutPermissionOverride(BRENVIK_BIN, standardArgs());
    const auto r = test::Run(command.first(), command.mid(1), m_env);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(lines(r.err), QStringList({"brenvik: Error # 53 was generated by Brenvik File not "
                                         "found: " +
                                         path("tav/Stock.tav") + ": Permission denied"}));
}

namespace {

/** An ini file that is no regular file; "@" stands for the test's folder with "/" after it. */
struct SpecialIniRow : test::Row
{
    const char* file;
};

class BatchSpecialIniFile : public Batch, public ::testing::WithParamInterface<SpecialIniRow>
{
};

} // namespace

// Opening a pipe that has no writer would wait without end, so the kind of file has to be found
// out first. The result is the same two messages as for an ini file that does not exist.
TEST_P(BatchSpecialIniFile, IsRefusedWithoutWaiting)
{
    ASSERT_EQ(mkfifo(QFile::encodeName(path("pipe.ini")).constData(), 0600), 0);
    // The link shows that the check looks at what the name leads to.
    ASSERT_TRUE(QFile::link(path("pipe.ini"), path("link.ini")));
    const QString file = QString::fromUtf8(GetParam().file).replace('@', m_dir.path() + '/');
    // A run that waits on the pipe is ended after some seconds, and fails.
    const auto r = test::Run(BRENVIK_BIN, {"INIFILE=" + file}, m_env, 20000);
    EXPECT_FALSE(r.timedOut);
    EXPECT_FALSE(r.crashed);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(lines(r.err),
              QStringList({"brenvik: Unable to parse inifile", QString("brenvik: ") + kSummary}));
}

INSTANTIATE_TEST_SUITE_P(Files, BatchSpecialIniFile,
                         ::testing::Values(SpecialIniRow{{"NamedPipe"}, "@pipe.ini"},
                                           SpecialIniRow{{"LinkToANamedPipe"}, "@link.ini"},
                                           SpecialIniRow{{"Device"}, "/dev/null"}),
                         test::RowName());

namespace {

// SIGINT and SIGTERM cancel a merge as Cancel does: no temporary file stays, an earlier
// destination is kept.
struct MergeSignalRow : test::Row
{
    int signal;
    const char* stage; // the file whose appearance marks the stage: "@" the test's folder
};

class BatchSignal : public Batch, public ::testing::WithParamInterface<MergeSignalRow>
{
};

} // namespace

// Waits until a file shows that the merge has reached the row's stage, sends the signal and checks
// that the program cleans up and ends by itself. The earlier destination must survive in both
// stages.
TEST_P(BatchSignal, CancelsTheMergeAndLeavesNoTemporaryFile)
{
    for (int f = 0; f < 4; ++f) {
        QByteArray out = "<EVENTS>\r\n";
        // Four files with 15,000 events each make a merge of 60,000 events, long enough to be
        // caught in the middle. The IDs start at 0, 100000, 200000 and 300000, so none repeats; a
        // duplicate would end the run before it combines anything.
        for (int e = 0; e < 15000; ++e)
            out += "<EVENT SOURCE=\"s\">\r\n<ID>E" + QByteArray::number(f * 100000 + e) +
                   "</ID>\r\n<MASTER>m.chm</MASTER>\r\n<TOPIC>t.htm</TOPIC>\r\n</EVENT>\r\n";
        test::WriteBytes(path(QString("tav/F_%1.tav").arg(f)), out + "</EVENTS>\r\n");
    }
    test::WriteBytes(path("out/all.tav"), "earlier");
    QProcess run;
    run.setProcessEnvironment(m_env);
    run.start(BRENVIK_BIN, standardArgs());
    ASSERT_TRUE(run.waitForStarted(10000));
    const QString stage = expand(GetParam().stage);
    // A stage without "*" is a fixed file name. With one it is a pattern, since part of the
    // temporary name is not known beforehand, and it needs a listing with hidden files because
    // that name begins with a dot.
    const auto stageReached = [&]() {
        const QFileInfo info(stage);
        if (!info.fileName().contains('*'))
            return info.exists();
        return !QDir(info.path())
                    .entryList({info.fileName()}, QDir::Files | QDir::Hidden)
                    .isEmpty();
    };
    QElapsedTimer clock;
    clock.start();
    // Looks again about every 2 milliseconds. The loop also stops when the program ends or after
    // 60 seconds, so a stage that does not come cannot hang the test.
    while (!stageReached() && run.state() == QProcess::Running && clock.elapsed() < 60000)
        run.waitForFinished(2);
    ASSERT_EQ(run.state(), QProcess::Running) << "the merge ended before the signal";
    ::kill(static_cast<pid_t>(run.processId()), GetParam().signal);
    ASSERT_TRUE(run.waitForFinished(60000));
    // A normal exit means that the program handled the signal; one ended by the signal itself
    // would be reported as crashed.
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    const QByteArray err = run.readAllStandardError();
    EXPECT_EQ(run.exitCode(), 1) << err.toStdString();
    EXPECT_EQ(test::ReadBytes(path("out/all.tav")), "earlier");
    EXPECT_EQ(QDir(path("out")).entryList(QDir::Files | QDir::Hidden), QStringList({"all.tav"}));
    // The summary says what happened, and no message says anything else.
    EXPECT_EQ(lines(err), QStringList()) << err.toStdString();
    EXPECT_EQ(test::AddedErrorLines(err).value(0),
              "brenvik: the merge was cancelled before the end; nothing combined")
        << err.toStdString();
    // Neither the database nor its lock file may stay in the scratch folder.
    EXPECT_EQ(
        QDir(scratchFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList());
}

// The database appears when loading begins, and the hidden file beside the destination when
// combining begins. "@tmp/skelder-<uid>/TavCombiner.mdb" is the same path that scratchDatabase()
// gives.
INSTANTIATE_TEST_SUITE_P(
    Stages, BatchSignal,
    ::testing::Values(
        MergeSignalRow{{"InterruptWhileLoading"}, SIGINT, "@tmp/skelder-<uid>/TavCombiner.mdb"},
        MergeSignalRow{{"TerminateWhileCombining"}, SIGTERM, "@out/.all.tav.*.tmp"}),
    test::RowName());

namespace {

/** A run that goes wrong in a way a person mends: the lines added after the described messages. */
struct DetailRow : test::Row
{
    std::vector<const char*> args; // "@": the test's folder and "/"
    int exitCode;
    std::vector<const char*> added; // after "brenvik: "; each must be there, in this order
};

class BatchDetails : public Batch, public ::testing::WithParamInterface<DetailRow>
{
};

} // namespace

// Looks at the added lines, which lines() leaves out and BatchBadParameters therefore does not
// see. The two suites together cover what such a run prints to standard error.
TEST_P(BatchDetails, NameThePathAndTheReasonOrGiveAHint)
{
    copyExample("help");
    QDir(path("")).mkpath("empty");
    QStringList args;
    for (const char* arg : GetParam().args)
        args << expand(arg);
    const auto r = brenvik(args);
    EXPECT_EQ(r.exitCode, GetParam().exitCode) << r.err.toStdString();
    QStringList expected;
    for (const char* line : GetParam().added)
        expected << "brenvik: " + expand(line);
    EXPECT_EQ(test::AddedErrorLines(r.err), expected) << r.err.toStdString();
}

// A refused command line gives a hint or the missing path, then says that nothing was checked,
// then explains the status. The empty folder is different: its parameters were accepted, so there
// is a line for the report. In the last row System.tav is named twice, and its four events make
// the 4 duplicate IDs.
INSTANTIATE_TEST_SUITE_P(
    Mistakes, BatchDetails,
    ::testing::Values(
        DetailRow{{"Dashes"},
                  {"--tavdir=@tav"},
                  1,
                  {"parameters are written NAME=value, without dashes: TAVDIR=... (see brenvik "
                   "--help)",
                   "nothing was checked: the parameters were not accepted (see brenvik --help)",
                   "exit status 1: the run did not deliver a whole result"}},
        DetailRow{{"SpaceForEquals"},
                  {"TAVDIR", "@tav"},
                  1,
                  {"write TAVDIR=value, with \"=\" and no space before it (see brenvik --help)",
                   "nothing was checked: the parameters were not accepted (see brenvik --help)",
                   "exit status 1: the run did not deliver a whole result"}},
        DetailRow{{"CommaForSemicolon"},
                  {"TAVDIR=@tav", "TAVFILES=Orders.tav,Stock.tav", "REPORTFILE=@out/r.xml",
                   "DESTTAVFILE=@out/d.tav"},
                  1,
                  {"file names are separated by \";\", not \",\" (see brenvik --help)",
                   "nothing was checked: the parameters were not accepted (see brenvik --help)",
                   "exit status 1: the run did not deliver a whole result"}},
        DetailRow{{"NoSuchFolder"},
                  {"TAVDIR=@nowhere", "REPORTFILE=@out/r.xml", "DESTTAVFILE=@out/d.tav"},
                  1,
                  {"No such folder: @nowhere",
                   "nothing was checked: the parameters were not accepted (see brenvik --help)",
                   "exit status 1: the run did not deliver a whole result"}},
        DetailRow{{"EmptyFolder"},
                  {"TAVDIR=@empty", "REPORTFILE=@out/r.xml", "DESTTAVFILE=@out/d.tav"},
                  1,
                  {"nothing was checked: no file was selected in @empty", "report: @out/r.xml",
                   "exit status 1: the run did not deliver a whole result"}},
        DetailRow{{"Duplicates"},
                  {"TAVDIR=@tav", "TAVFILES=System.tav;System.tav", "REPORTFILE=@out/r.xml",
                   "DESTTAVFILE=@out/d.tav"},
                  3,
                  {"checked 2 Tav files, 16 events: 4 duplicate IDs; nothing combined",
                   "report: @out/r.xml", "exit status 3: duplicate IDs, nothing combined"}}),
    test::RowName());
