/*
 * Drives the engine's stages after the format check: loading events into the scratch table,
 * finding IDs that occur twice, combining the selected files and running the whole merge. The
 * duplicate tests go through the stages in their fixed order of report, check, table, connection,
 * load and search, while the combine tests need only a report, a selection and a destination. In
 * these tests a stage returns 1 to go on, 0 when it found duplicates and -1 when it failed or was
 * cancelled. The results are read from the report's objects, the destination's bytes and the
 * recorded boxes.
 */
#include "Brenvik/tests/EngineFixture.h"

#include "common/TextCodec.h"

using namespace brenvik;
using namespace brenvik::test;

namespace {

/** The duplicate errors as "ID: arg=value,arg=value; ..." lines. */
QStringList duplicateErrors(const TavReportObjects::TavReport& report)
{
    QStringList out;
    for (const auto& error : report.Errors()->NewEnum()) {
        // The error data is a general object, so the cast picks its real type. This helper is
        // meant for reports whose errors are all duplicates.
        const auto dups =
            std::dynamic_pointer_cast<TavReportObjects::TavDuplicates>(error->ErrData().Object());
        QStringList occurrences;
        for (const auto& dup : dups->NewEnum()) {
            QStringList args;
            // The arguments keep the report's order, so a comparison also fixes which arguments
            // are given and in what sequence.
            for (const auto& a : dup->Arguments()->NewEnum())
                args << a->ArgName() + "=" + a->ArgValue();
            occurrences << args.join(',');
        }
        out << dups->EventID() + ": " + occurrences.join("; ");
    }
    return out;
}

class MergeStages : public EngineFixture
{
protected:
    // Runs the stages up to the search and returns its result, 1 for no duplicates and 0 for some.
    // Each call starts a new report, so it can be called again in a loop. The checks are EXPECT
    // because an ASSERT cannot be used in a function that returns a value.
    int loadAndFind()
    {
        engine.MergeReport = TavReportObjects::CreateTavReport();
        EXPECT_EQ(engine.CheckTavFiles(), 1);
        EXPECT_EQ(engine.CreateEventTable(), 1);
        EXPECT_EQ(engine.ConnectEventDatabase(), 1);
        EXPECT_EQ(engine.LoadTavFiles(), 1);
        return engine.FindDuplicateIDs();
    }
    // Lies in a folder of its own, which the test must create first. Listing that folder then
    // shows the destination and any leftover file, but no input.
    QString destination() const { return m_dir.filePath("out/all.tav"); }
};

} // namespace

TEST_F(MergeStages, NoDuplicatesGiveNothing)
{
    addFile("a.tav", Block(Event("A") + Event("B")));
    EXPECT_EQ(loadAndFind(), 1);
    EXPECT_TRUE(comments().isEmpty());
    EXPECT_EQ(engine.MergeReport->Errors()->Count(), 0);
}

TEST_F(MergeStages, DuplicatesAreGroupedAndOrdered)
{
    addFile("b.tav",
            Block(Event("DUP", "sB", {"<TOPIC>T_2.htm</TOPIC>", "<PRIORITY>0</PRIORITY>"}) +
                  Event("OTHER", "sO", {"<CONTEXT>7</CONTEXT>", "<WINDOW>W</WINDOW>"}) +
                  Event("DUP", "sB2", {"<CONTEXT>0</CONTEXT>", "<SLAVE>S.chm</SLAVE>"})));
    addFile("a.tav", Block(Event("DUP", "sA",
                                 {"<TOPIC>T_1.htm</TOPIC>", "<PRIORITY>4</PRIORITY>",
                                  "<CONTEXT>9</CONTEXT>"}) +
                           Event("ALPHA", "s1") + Event("OTHER", "s2") + Event("ALPHA", "s3")));
    EXPECT_EQ(loadAndFind(), 0);
    EXPECT_EQ(comments(), QStringList({"ID duplicates were found in Tav files"}));
    EXPECT_EQ(
        duplicateErrors(*engine.MergeReport),
        QStringList(
            {"ALPHA: "
             "Location=a.tav,Source=s1,EventNumber=2,LineNumber=11,Master=Main.chm,Topic=T_1.htm; "
             "Location=a.tav,Source=s3,EventNumber=4,LineNumber=21,Master=Main.chm,Topic=T_1.htm",
             "DUP: "
             "Location=a.tav,Source=sA,EventNumber=1,LineNumber=4,Master=Main.chm,Topic=T_1.htm,"
             "Priority=4,Context=9; "
             "Location=b.tav,Source=sB,EventNumber=1,LineNumber=4,Master=Main.chm,Topic=T_2.htm; "
             "Location=b.tav,Source=sB2,EventNumber=3,LineNumber=16,Master=Main.chm,Slave=S.chm",
             "OTHER: "
             "Location=a.tav,Source=s2,EventNumber=3,LineNumber=16,Master=Main.chm,Topic=T_1.htm; "
             "Location=b.tav,Source=sO,EventNumber=2,LineNumber=10,Master=Main.chm,Window=W,"
             "Context=7"}));
    EXPECT_EQ(progress.captions.last(), "Tjecking for ID duplicates");
    // The occurrences are 2 of ALPHA, 3 of DUP and 2 of OTHER, which here are all the events of
    // both files.
    EXPECT_EQ(progress.maximum, 7);
}

// The table finds Evt and EVT alike, but each spelling gets an error of its own. Which comes first
// is left open, so the test only asks that the two differ in their first four characters, the ID
// and its colon.
TEST_F(MergeStages, IdsDifferingInCaseAreFoundButGroupedByExactText)
{
    addFile("a.tav", Block(Event("Evt") + Event("EVT") + Event("evt2")));
    EXPECT_EQ(loadAndFind(), 0);
    const QStringList errors = duplicateErrors(*engine.MergeReport);
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[0].startsWith("Evt: ") || errors[0].startsWith("EVT: "));
    EXPECT_NE(errors[0].left(4), errors[1].left(4));
}

namespace {

/** Two IDs in different files, and whether the table, ignoring case as it does, holds one twice. */
struct AlikeRow
{
    const char* first;
    const char* second;
    bool duplicate;
};

} // namespace

TEST_F(MergeStages, IdsAreAlikeExactlyWhenTheTableFindsThemAlike)
{
    // Only the letters A-Z are folded; other bytes, and letters beyond ASCII, are compared as
    // they are, and the load's own look at the IDs must not tell otherwise.
    const AlikeRow rows[] = {
        {"Help_Id", "HELP_iD", true}, {"ÄRGER_x", "ÄRGER_X", true}, {"Ärger", "ärger", false},
        {"a[1]", "A{1}", false},      {"Id", "Id ", false},         {"@1", "`1", false},
        {"Z_END", "z_end", true},     {"SAME", "SAME", true},
    };
    // The pairs with brackets, and "@" with the backquote, differ in the same single bit as a
    // capital and its small letter. A folding that only flipped that bit would wrongly call them
    // alike.
    for (const AlikeRow& row : rows) {
        SCOPED_TRACE(std::string(row.first) + " / " + row.second);
        // addFile appends to the selection, so without this the files of the earlier rows would be
        // loaded again.
        engine.SelectedFiles.clear();
        // The ID under test is the first event here and the second in the other file, each beside
        // an ID that occurs once, so only the pair can cause a finding.
        addFile("a.tav", Block(Event(QString::fromUtf8(row.first)) + Event("OTHER_A")));
        addFile("b.tav", Block(Event("OTHER_B") + Event(QString::fromUtf8(row.second))));
        EXPECT_EQ(loadAndFind(), row.duplicate ? 0 : 1);
        // Grouped by exact text: IDs that differ in case are two groups.
        EXPECT_EQ(engine.MergeReport->Errors()->Count() > 0, row.duplicate);
    }
}

// The first file gives the head and the last one the tail. The closing tag of 1.tav is dropped, as
// is everything in 2.tav up to its opening tag, while the comment between the events and the text
// after the last closing tag stay. Tags are recognised in any case and lines keep their
// indentation.
TEST_F(MergeStages, CombineWritesOneBlockInSelectionOrder)
{
    addFile("1.tav",
            {"<?xml version=\"1.0\"?>", "<Events>", "<EVENT SOURCE=\"a\">", "  <ID>One</ID>",
             "<MASTER>m</MASTER>", "<TOPIC>t</TOPIC>", "</EVENT>", "</Events>"});
    addFile("2.tav", {"<?xml version=\"1.0\"?>", "<?second?>", "<EVENTS>", "<!-- kept -->",
                      "<EVENT SOURCE=\"b\">", "<ID>Two</ID>", "<MASTER>m</MASTER>",
                      "<CONTEXT>1</CONTEXT>", "</EVENT>", "</events> closing text"});
    engine.TavDest = destination();
    QDir().mkpath(m_dir.filePath("out"));
    // Far longer than the combined text, so bytes left over from an overwrite in place would show
    // in the comparison.
    skelder::test::WriteBytes(engine.TavDest,
                              QByteArray(10000, 'o')); // an earlier destination is replaced
    engine.MergeReport = TavReportObjects::CreateTavReport();
    ASSERT_EQ(engine.CombineTavFiles(), 1);
    EXPECT_EQ(
        skelder::test::ReadBytes(engine.TavDest),
        QByteArray(
            "<?xml version=\"1.0\"?>\r\n<Events>\r\n<EVENT SOURCE=\"a\">\r\n  <ID>One</ID>\r\n"
            "<MASTER>m</MASTER>\r\n<TOPIC>t</TOPIC>\r\n</EVENT>\r\n<!-- kept -->\r\n"
            "<EVENT SOURCE=\"b\">\r\n<ID>Two</ID>\r\n<MASTER>m</MASTER>\r\n<CONTEXT>1</CONTEXT>\r\n"
            "</EVENT>\r\n</events> closing text\r\n"));
    EXPECT_EQ(comments(), QStringList({"Tav files succesfully combined"}));
    EXPECT_EQ(QDir(m_dir.filePath("out")).entryList(QDir::Files),
              QStringList({"all.tav"})); // no temporary file
}

namespace {

// The two accented letters make the encodings differ in their bytes. In Windows-1252 each is a
// single byte followed by an ASCII character, which is not valid UTF-8, so the two can be told
// apart without a mark.
const QString kOneFileText =
    QString::fromUtf8("<?xml?>\r\n<EVENTS>\r\n<EVENT SOURCE=\"Übersicht\">\r\n<ID>É1</ID>\r\n"
                      "<MASTER>m</MASTER>\r\n<TOPIC>t</TOPIC>\r\n</EVENT>\r\n</EVENTS>\r\n");

struct EncodingRow : skelder::test::Row
{
    // Both the input and the expected output.
    QByteArray bytes;
};

class CombineEncodings : public MergeStages, public ::testing::WithParamInterface<EncodingRow>
{
};

} // namespace

TEST_P(CombineEncodings, ASingleFileIsCopiedUnchangedInItsEncoding)
{
    QDir().mkpath(m_dir.filePath("out"));
    const QString path = m_dir.filePath("one.tav");
    // Written as raw bytes, because addFile would always encode the text as UTF-8.
    skelder::test::WriteBytes(path, GetParam().bytes);
    engine.SelectedFiles.push_back({"one.tav", path});
    engine.TavDest = destination();
    engine.MergeReport = TavReportObjects::CreateTavReport();
    ASSERT_EQ(engine.CombineTavFiles(), 1);
    EXPECT_EQ(skelder::test::ReadBytes(engine.TavDest), GetParam().bytes);
}

// The byte order marks are put in front by hand. The first two rows differ only in the mark, so a
// combine that added or dropped one would fail in one of them.
INSTANTIATE_TEST_SUITE_P(
    Encodings, CombineEncodings,
    ::testing::Values(
        EncodingRow{{"Utf8"}, skelder::EncodeText(kOneFileText, skelder::TextEncoding::Utf8)},
        EncodingRow{{"Utf8WithMark"},
                    "\xEF\xBB\xBF" +
                        skelder::EncodeText(kOneFileText, skelder::TextEncoding::Utf8)},
        EncodingRow{{"Windows1252"},
                    skelder::EncodeText(kOneFileText, skelder::TextEncoding::Windows1252)},
        EncodingRow{{"Utf16"},
                    "\xFF\xFE" +
                        skelder::EncodeText(kOneFileText, skelder::TextEncoding::Utf16LE)}),
    skelder::test::RowName());

TEST_F(MergeStages, CombineWritesCrLfAndOneEmptyLineForNoFile)
{
    QDir().mkpath(m_dir.filePath("out"));
    engine.TavDest = destination();
    engine.MergeReport = TavReportObjects::CreateTavReport();
    // Lines ending in LF only are written with CR LF.
    skelder::test::WriteBytes(m_dir.filePath("one.tav"), "<EVENTS>\n</EVENTS>\n");
    // Selected by hand, since addFile ends its lines with CR LF and would hide the conversion.
    engine.SelectedFiles.push_back({"one.tav", m_dir.filePath("one.tav")});
    ASSERT_EQ(engine.CombineTavFiles(), 1);
    EXPECT_EQ(skelder::test::ReadBytes(engine.TavDest), QByteArray("<EVENTS>\r\n</EVENTS>\r\n"));
    // With no file the destination holds one empty line.
    engine.SelectedFiles.clear();
    // An empty selection is no error: the combine still returns 1 and replaces the destination
    // written just before.
    ASSERT_EQ(engine.CombineTavFiles(), 1);
    EXPECT_EQ(skelder::test::ReadBytes(engine.TavDest), QByteArray("\r\n"));
}

// Three ways to end with -1: a failure in the second file, a cancel and a missing folder. The
// first two must keep the earlier destination byte for byte, although a.tav is good and comes
// first.
TEST_F(MergeStages, FailedOrCancelledCombineLeavesTheEarlierDestination)
{
    QDir().mkpath(m_dir.filePath("out"));
    const QByteArray earlier = "earlier destination\r\n";
    addFile("a.tav", Block(Event("A")));
    addFile("b.tav",
            Block(Event("B")) + QStringList{"<?trailing?>"}); // ends inside step: a failure
    engine.TavDest = destination();
    skelder::test::WriteBytes(engine.TavDest, earlier);
    engine.MergeReport = TavReportObjects::CreateTavReport();
    EXPECT_EQ(engine.CombineTavFiles(), -1);
    ASSERT_EQ(m_box.box->shown.size(), 1u);
    EXPECT_EQ(m_box.box->shown[0].title, "Error while appending Tav file : b.tav");
    EXPECT_TRUE(m_box.box->shown[0].text.startsWith(
        "Error # 62 was generated by Brenvik\rInput past end of file"));
    EXPECT_EQ(skelder::test::ReadBytes(engine.TavDest), earlier);

    // Only the good file remains, so the -1 below can come from the cancel alone.
    engine.SelectedFiles.pop_back();
    progress.onEvents = [&](int) { engine.CancelRequested = true; };
    EXPECT_EQ(engine.CombineTavFiles(), -1);
    EXPECT_EQ(skelder::test::ReadBytes(engine.TavDest), earlier);
    // Neither the failure nor the cancel may leave a temporary file beside the destination.
    EXPECT_EQ(QDir(m_dir.filePath("out")).entryList(QDir::Files), QStringList({"all.tav"}));
    EXPECT_TRUE(comments().isEmpty());

    // A destination folder that does not exist: nothing opened yet, nothing after the colon.
    m_box.box->shown.clear();
    // The request and the hook that would raise it again are both removed, so that the missing
    // folder is the only cause left.
    engine.CancelRequested = false;
    progress.onEvents = nullptr;
    engine.TavDest = m_dir.filePath("missing/all.tav");
    EXPECT_EQ(engine.CombineTavFiles(), -1);
    ASSERT_EQ(m_box.box->shown.size(), 1u);
    EXPECT_EQ(m_box.box->shown[0].title, "Error while appending Tav file : ");
    EXPECT_TRUE(
        m_box.box->shown[0].text.startsWith("Error # 76 was generated by Brenvik\rPath not found"));
}

// RunMerge does all the stages by itself, including the report, so no report is created here. The
// apostrophe in the first file name has to reach the report's attribute unchanged.
TEST_F(MergeStages, RunMergeResultsAndReportFigures)
{
    engine.ReportFilePath = m_dir.filePath("report.xml");
    engine.TavDest = m_dir.filePath("all.tav");
    addFile("it's.tav", Block(Event("A") + Event("B")));
    addFile("b.tav", Block(Event("C")));
    EXPECT_EQ(engine.RunMerge(), 1);
    EXPECT_TRUE(engine.ReportWritten());
    const QString report = skelder::test::ReadUtf16File(engine.ReportFilePath);
    EXPECT_TRUE(report.contains("<File Name=\"it's.tav\" Entries=\"2\"/>")) << report.toStdString();
    EXPECT_TRUE(report.contains("<File Name=\"b.tav\" Entries=\"1\"/>"));
    // Holds as long as the merge of these three events takes less than a second.
    EXPECT_TRUE(report.contains("<Duration>00:00:00</Duration>"));
    EXPECT_TRUE(report.contains("<Section>Tav files succesfully combined</Section>"));
    EXPECT_EQ(skelder::test::XmlLintErrors(engine.ReportFilePath), "");
    EXPECT_FALSE(engine.EventConnection); // released

    // Cancelled while loading: no report, no message.
    QFile::remove(engine.ReportFilePath);
    progress.onEvents = [&](int run) {
        engine.CancelRequested = run >= 4;
    }; // at the first file of the load
    EXPECT_EQ(engine.RunMerge(), -1);
    // The report of the first run was removed above, so its absence shows that the cancelled run
    // wrote none.
    EXPECT_FALSE(QFile::exists(engine.ReportFilePath));
    EXPECT_TRUE(m_box.box->shown.empty());
}
