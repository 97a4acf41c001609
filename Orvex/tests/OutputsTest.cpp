// The files an analysis writes never replace the files it reads: real orvex runs refuse a
// report, SARIF or JUnit file that is a CHM file or the VORN file, and leave their own earlier
// outputs in the CHM folder out of the next run; the engine refuses the same for the window.

#include "Orvex/LinkAnalysis.h"
#include "Orvex/tests/BatchFixture.h"
#include "Orvex/tests/EngineFixture.h"
#include "common/ShowError.h"
#include "common/testsupport/RecordingMessageBox.h"

#include <QHash>

#include <string>

namespace orvex::tests {
namespace {

const char* const kSummary = "Orvex failed to complete analysis";

/** A run whose output names one of its inputs: its arguments and the refusal. */
struct InputRow : test::Row
{
    // Only what the row is about is listed here; the test adds a default for each of the three
    // parameters that no argument starts with.
    std::vector<const char*> args; // after CHMDIR, REPORTFILE and VORNFILE unless they are here
    // Holds the refusal without the "orvex: " prefix, which the test puts in front before it
    // compares the line.
    const char* message;           // "@" stands for the test's folder with "/" after it
};

class OrvexOutputNamesAnInput : public OrvexBatch, public ::testing::WithParamInterface<InputRow>
{
protected:
    // Replaces every "@", so a message that names two paths gets both filled in, and a text
    // without one, such as "CHMFILES=Stock.chm", passes through unchanged. The path isn't cleaned:
    // "@out/../chm/./Guide.chm" keeps its dots, because the refusal is expected to quote the path
    // as it was given.
    QString expand(const char* text) const
    {
        return QString::fromUtf8(text).replace('@', m_dir.path() + '/');
    }

    /** Two CHM files, a file that is none, and links to them from the report folder. */
    void makeInputs()
    {
        makeChm("Guide.chm", {{"index.htm", page("Guide", "<a href=\"Missing.htm\">m</a>")}});
        makeChm("Stock.chm", {{"s.htm", page("Stock", "")}});
        // A plain file that is no CHM file serves two rows: one also names it in CHMFILES, the
        // other doesn't, and each expects a different refusal.
        test::WriteBytes(path("chm/notes.txt"), "my notes");
        // Outputs of another tool, of the kinds Orvex writes.
        test::WriteBytes(path("chm/other.xml"),
                         "<?xml version=\"1.0\"?>\n<testsuites name=\"pytest\"/>\n");
        test::WriteBytes(path("chm/other.json"), "{\"runs\": []}\n");
        // The links stand in another folder under other names, so comparing path texts would not
        // show that they lead to an input.
        ASSERT_TRUE(QFile::link(path("chm/Guide.chm"), path("out/guide.link")));
        ASSERT_TRUE(QFile::link(path("ObjectNames.ini"), path("out/vorn.link")));
    }

    /** Every file the run could read, with its bytes. */
    QHash<QString, QByteArray> inputs() const
    {
        // Keys are paths relative to the test's folder and values are whole contents. Comparing
        // two such hashes therefore shows a changed file, a missing one and also a new one in the
        // CHM folder, which would be an extra key.
        QHash<QString, QByteArray> files;
        for (const QString& name :
             QDir(path("chm")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            files["chm/" + name] = test::ReadBytes(path("chm/" + name));
        files["ObjectNames.ini"] = test::ReadBytes(path("ObjectNames.ini"));
        return files;
    }
};

} // namespace

TEST_P(OrvexOutputNamesAnInput, IsRefusedBeforeAnythingIsRead)
{
    makeInputs();
    // Taken after makeInputs and before the run, so that any difference found later comes from the
    // run itself.
    const QHash<QString, QByteArray> before = inputs();
    QStringList args;
    for (const char* arg : GetParam().args)
        args << expand(arg);
    const std::pair<QString, QString> defaults[] = {{"CHMDIR=", path("chm")},
                                                    {"REPORTFILE=", path("out/r.xml")},
                                                    {"VORNFILE=", path("ObjectNames.ini")}};
    // Each default is added only if no argument starts with its name and "=". For a row with just
    // REPORTFILE=@out/guide.link, CHMDIR is prepended first and VORNFILE then goes before it,
    // which gives VORNFILE, CHMDIR, REPORTFILE. The row's own arguments stay last and are never
    // doubled.
    for (const auto& given : defaults)
        if (std::none_of(args.cbegin(), args.cend(),
                         [&given](const QString& arg) { return arg.startsWith(given.first); }))
            args.prepend(given.first + given.second);
    const auto r = orvex(args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(r.crashed);
    // The whole list is compared, so the run must print exactly two lines in this order: the
    // reason, then the summary. One more message would fail the test.
    EXPECT_EQ(lines(r.err),
              QStringList({"orvex: " + expand(GetParam().message), QString("orvex: ") + kSummary}));
    // Nothing was read, decompiled or written: the inputs are as they were, byte for byte.
    EXPECT_EQ(inputs(), before);
    // For rows that misplace only the SARIF or JUnit file, this is the default report, whose own
    // path is fine. It must be absent too: one refused output stops the whole run.
    EXPECT_FALSE(QFile::exists(path("out/r.xml")));
}

// The rows cover two refusals. "Are the same file" is expected when the output is a CHM file, a
// file named in CHMFILES or the VORN file, however the path is spelled or linked. "Is a file of
// the CHM directory" is expected for other files there: notes.txt gets the first text when
// CHMFILES lists it and the second when it doesn't.
INSTANTIATE_TEST_SUITE_P(
    Outputs, OrvexOutputNamesAnInput,
    ::testing::Values(
        InputRow{{"SarifIsAChmFile"},
                 {"SARIFFILE=@chm/Stock.chm"},
                 "The SARIF file and the CHM file Stock.chm are the same file: @chm/Stock.chm and "
                 "@chm/Stock.chm"},
        InputRow{
            {"ReportIsALinkToAChmFile"},
            {"REPORTFILE=@out/guide.link"},
            "The report file and the CHM file Guide.chm are the same file: @out/guide.link and "
            "@chm/Guide.chm"},
        InputRow{{"JUnitIsAChmFileSpelledOtherwise"},
                 {"JUNITFILE=@out/../chm/./Guide.chm"},
                 "The JUnit file and the CHM file Guide.chm are the same file: "
                 "@out/../chm/./Guide.chm and @chm/Guide.chm"},
        InputRow{{"ChmFilesNamesAChmFileThatIsTheReport"},
                 {"REPORTFILE=@chm/Stock.chm", "CHMFILES=Stock.chm"},
                 "The report file and the CHM file Stock.chm are the same file: @chm/Stock.chm and "
                 "@chm/Stock.chm"},
        InputRow{{"ChmFilesNamesAFileThatIsTheSarifFile"},
                 {"SARIFFILE=@chm/notes.txt", "CHMFILES=Guide.chm;notes.txt"},
                 "The SARIF file and the CHM file notes.txt are the same file: @chm/notes.txt and "
                 "@chm/notes.txt"},
        InputRow{{"SarifIsAFileOfTheFolder"},
                 {"SARIFFILE=@chm/notes.txt"},
                 "\"@chm/notes.txt\" is a file of the CHM directory, and this run's SARIF file "
                 "would replace it: name a SARIF file outside the CHM directory, or move that "
                 "file out of it"},
        InputRow{{"JUnitIsAnotherToolsJUnitFile"},
                 {"JUNITFILE=@chm/other.xml"},
                 "\"@chm/other.xml\" is a file of the CHM directory, and this run's JUnit file "
                 "would replace it: name a JUnit file outside the CHM directory, or move that "
                 "file out of it"},
        InputRow{{"ReportIsAJsonFileOfTheFolder"},
                 {"REPORTFILE=@chm/other.json"},
                 "\"@chm/other.json\" is a file of the CHM directory, and this run's report file "
                 "would replace it: name a report file outside the CHM directory, or move that "
                 "file out of it"},
        InputRow{{"ReportIsTheVornFile"},
                 {"REPORTFILE=@ObjectNames.ini"},
                 "The report file and the VORN file are the same file: @ObjectNames.ini and "
                 "@ObjectNames.ini"},
        InputRow{{"SarifIsALinkToTheVornFile"},
                 {"SARIFFILE=@out/vorn.link"},
                 "The SARIF file and the VORN file are the same file: @out/vorn.link and "
                 "@ObjectNames.ini"},
        InputRow{{"JUnitIsTheVornFileSpelledOtherwise"},
                 {"JUNITFILE=@chm/../ObjectNames.ini"},
                 "The JUnit file and the VORN file are the same file: @chm/../ObjectNames.ini and "
                 "@ObjectNames.ini"}),
    test::RowName());

namespace {

/** Where a run puts its three outputs, in the CHM folder it checks ("@" as above). */
struct OwnOutputsRow : test::Row
{
    const char* report;
    const char* sarif;
    const char* junit;
};

class OrvexOwnOutputs : public OrvexBatch, public ::testing::WithParamInterface<OwnOutputsRow>
{
protected:
    QString expand(const char* text) const
    {
        return QString::fromUtf8(text).replace('@', m_dir.path() + '/');
    }
};

} // namespace

// Runs orvex twice with the same arguments. The first run finds only the two CHM files in the
// folder; the second also finds the report, SARIF and JUnit files of the first, and must overwrite
// them without counting them as input.
TEST_P(OrvexOwnOutputs, AreLeftOutOfTheNextRunOfTheFolder)
{
    makeChm("Guide.chm", {{"index.htm", page("Guide", "<a href=\"Missing.htm\">m</a>")}});
    makeChm("Stock.chm", {{"s.htm", page("Stock", "")}});
    // A second way into the same folder, needed by the rows whose output paths begin with
    // "@linked". It has to exist before the first run writes through it.
    ASSERT_TRUE(QFile::link(path("chm"), path("linked")));
    const QString report = expand(GetParam().report);
    const QStringList args = {
        "CHMDIR=" + path("chm"), "REPORTFILE=" + report, "VORNFILE=" + path("ObjectNames.ini"),
        "SARIFFILE=" + expand(GetParam().sarif), "JUNITFILE=" + expand(GetParam().junit)};
    // The second run finds the first one's outputs in the folder and checks the same files.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        const auto r = orvex(args);
        // Guide.chm links to Missing.htm, which neither CHM file holds, so both runs report one
        // finding and end with 3 while printing no error.
        EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
        EXPECT_EQ(lines(r.err), QStringList());
        const Report read = readReport(report);
        EXPECT_TRUE(read.parsed);
        // Before the second run the folder holds two CHM files and three outputs, five in all. The
        // count must still be 2, as must the number of projects.
        EXPECT_EQ(read.noOfFiles, "2");
        EXPECT_EQ(read.projects.size(), 2) << read.projects.join(", ").toStdString();
        EXPECT_EQ(read.findings.size(), 1);
        EXPECT_EQ(test::XmlLintErrors(report), "");
    }
}

// In the last row all three paths lead back to the chm folder: out/.. is the test's folder, and
// linked/.. is the same folder whether the link is followed first or the text is shortened first.
INSTANTIATE_TEST_SUITE_P(Places, OrvexOwnOutputs,
                         ::testing::Values(OwnOutputsRow{{"AllInTheFolder"},
                                                         "@chm/report.xml",
                                                         "@chm/links.sarif",
                                                         "@chm/links.junit.xml"},
                                           OwnOutputsRow{{"ThroughALinkedFolder"},
                                                         "@linked/report.xml",
                                                         "@linked/links.sarif",
                                                         "@linked/links.junit.xml"},
                                           OwnOutputsRow{{"SpelledOtherwise"},
                                                         "@chm/./report.xml",
                                                         "@out/../chm/links.sarif",
                                                         "@linked/../chm/links.junit.xml"}),
                         test::RowName());

namespace {

/** An engine run, as the window starts it, whose output names an input: which and the refusal. */
struct EngineRow : test::Row
{
    const char* report;
    const char* sarif;
    const char* junit;
    // Compared with the whole text of the message box, which carries no "orvex: " prefix.
    const char* message; // "@" as above
};

class OrvexEngineOutputs : public OrvexBatch, public ::testing::WithParamInterface<EngineRow>
{
protected:
    QString expand(const char* text) const
    {
        return QString::fromUtf8(text).replace('@', m_dir.path() + '/');
    }
};

} // namespace

// Starts the engine directly, with its fields set by hand as no command line is parsed here. The
// refusal must come as a single message box, and the engine must end neither running nor with a
// report written.
TEST_P(OrvexEngineOutputs, AreRefusedAndTheRunDoesNotStart)
{
    makeChm("Guide.chm", {{"index.htm", page("Guide", "<a href=\"Missing.htm\">m</a>")}});
    const QByteArray chm = test::ReadBytes(path("chm/Guide.chm"));
    const QByteArray vorn = test::ReadBytes(path("ObjectNames.ini"));
    // Must be in place before Analyze, since it records the box that the run is expected to show
    // while batch mode is off.
    test::ScopedRecordingMessageBox boxes;
    skelder::SetBatchMode(false);
    // Declared before the engine that is built on it, so it is destroyed after the engine.
    RecordingView view;
    LinkAnalysis engine(view);
    engine.DecompilerPath = SKELDER_BIN_DIR "/skelder-hh";
    engine.CHMFolder = path("chm");
    engine.ReportFilePath = expand(GetParam().report);
    engine.SarifFilePath = expand(GetParam().sarif);
    engine.JUnitFilePath = expand(GetParam().junit);
    engine.VORNFilePath = path("ObjectNames.ini");
    engine.Analyze({{"Guide.chm", path("chm/Guide.chm")}});

    // An ASSERT, because the next lines read shown[0] and must not be reached when no box was
    // recorded.
    ASSERT_EQ(boxes.box->shown.size(), 1u);
    EXPECT_EQ(boxes.box->shown[0].text, expand(GetParam().message));
    EXPECT_EQ(boxes.box->shown[0].title, "Error");
    EXPECT_TRUE(engine.LastRunCouldNotStart());
    EXPECT_FALSE(engine.ReportWritten());
    EXPECT_FALSE(engine.IsRunning());
    EXPECT_TRUE(view.runningStates.empty()); // the window was never set to running
    EXPECT_EQ(test::ReadBytes(path("chm/Guide.chm")), chm);
    EXPECT_EQ(test::ReadBytes(path("ObjectNames.ini")), vorn);
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(OrvexBatch, ADecompilerThatCannotBeStartedIsNamedInTheRemark)
{
    makeChm("Guide.chm", {{"index.htm", page("Guide", "")}});
    skelder::SetBatchMode(true);
    for (const QString& decompiler : {path("no/skelder-hh"), QString()}) {
        RecordingView view;
        LinkAnalysis engine(view);
        engine.DecompilerPath = decompiler;
        engine.CHMFolder = path("chm");
        engine.ReportFilePath = path("out/r.xml");
        engine.VORNFilePath = path("ObjectNames.ini");
        engine.Analyze({{"Guide.chm", path("chm/Guide.chm")}});
        EXPECT_TRUE(engine.LastRunIncomplete());
        EXPECT_EQ(readReport(path("out/r.xml")).comments,
                  QStringList{"Decompile failed for Guide.chm : the decompiler could not be "
                              "started: " +
                              (decompiler.isEmpty()
                                   ? "there is no skelder-hh beside the program or on the path"
                                   : decompiler)});
        EXPECT_EQ(leftovers(), QStringList());
    }
    // Turns batch mode off again, because the setting is not a member of the engine and doesn't
    // end with it.
    skelder::SetBatchMode(false);
}

// The last row has no input in it: two outputs of one run collide, and "@out/./r.xml" must be
// recognised as "@out/r.xml" although the message quotes both spellings.
INSTANTIATE_TEST_SUITE_P(
    Outputs, OrvexEngineOutputs,
    ::testing::Values(
        EngineRow{{"ReportIsTheChmFile"},
                  "@chm/Guide.chm",
                  "",
                  "",
                  "The report file and the CHM file Guide.chm are the same file: @chm/Guide.chm "
                  "and @chm/Guide.chm"},
        EngineRow{{"SarifIsTheVornFile"},
                  "@out/r.xml",
                  "@chm/../ObjectNames.ini",
                  "",
                  "The SARIF file and the VORN file are the same file: @chm/../ObjectNames.ini and "
                  "@ObjectNames.ini"},
        EngineRow{{"JUnitIsTheReport"},
                  "@out/r.xml",
                  "",
                  "@out/./r.xml",
                  "The report file and the JUnit file are the same file: @out/r.xml and "
                  "@out/./r.xml"}),
    test::RowName());

} // namespace orvex::tests
