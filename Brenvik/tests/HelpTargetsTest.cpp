// Where every event lands, through real brenvik runs with HELPDIR on CHM files compiled by
// chmcmd with window types and context maps: the targets the viewer finds and those it does
// not, as the report, the JUnit file, the summary and the exit status say them, and help files
// that are no CHM files.

#include "Brenvik/tests/BatchFolder.h"
#include "common/testsupport/JUnitFile.h"
#include "common/testsupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace test = skelder::test;

namespace {

// The names and anchors cover the look-up rules below: a blank for percent decoding, a subfolder
// for slashes and backslashes, and anchors given once by name and once by id. The events refer to
// these texts, so a renamed topic or anchor changes the expected findings.
const std::vector<test::HelpFile> kSalesTopics = {
    {"index.htm", "<html><body><h1>Sales</h1></body></html>\n"},
    {"T_12.htm", "<html><body><h1>Customer</h1><a name=\"Fields\"></a>"
                 "<p id=\"CreditLimit\">limit</p></body></html>\n"},
    {"T_13.htm", "<html><body><h1>Orders</h1></body></html>\n"},
    {"My Page.htm", "<html><body><h1>Blank</h1></body></html>\n"},
    {"sub/Form.htm", "<html><body><h1>Form</h1><a name=\"Buttons\"></a></body></html>\n"},
};

// Gives Sales.chm the window types Main and Reference and three context numbers. A number reaches
// its topic in two steps: 3001 is mapped to IDH_CUSTOMER, whose alias is T_12.htm. The number 3020
// must stay unmapped, because an event relies on that.
const test::ChmSections kSalesSections{
    "Default Window=Main\n",
    "[WINDOWS]\n"
    "Main=\"Sales\",,,\"index.htm\",\"index.htm\",,,,,0x2520,,0x3006,,,,,,,,0\n"
    "Reference=\"Reference\",,,\"T_12.htm\",,,,,,0x2520,,0x3006,,,,,,,,0\n\n"
    "[ALIAS]\nIDH_CUSTOMER=T_12.htm\nIDH_ORDERS=T_13.htm\nIDH_FORM=sub/Form.htm\n\n"
    "[MAP]\n#define IDH_CUSTOMER 3001\n#define IDH_ORDERS 3002\n#define IDH_FORM 3010\n"};

// Compiled without sections of its own, so Stock.chm has neither the window Main nor a context
// map. The events CONTEXT_NO_MAP and WINDOW_OF_MASTER depend on this.
const std::vector<test::HelpFile> kStockTopics = {
    {"index.htm", "<html><body><h1>Stock</h1></body></html>\n"},
    {"T_20.htm", "<html><body><h1>Item</h1><a name=\"Unit\"></a></body></html>\n"},
};

/** The help files every test looks in, compiled once. */
class HelpFiles
{
public:
    // The static local compiles the files on the first call and keeps them until the program ends.
    // Tests must not change them in place, as all tests share them.
    static const HelpFiles& Get()
    {
        static const HelpFiles files;
        return files;
    }
    QString Sales() const { return m_dir.filePath("Sales.chm"); }
    QString Stock() const { return m_dir.filePath("Stock.chm"); }

private:
    HelpFiles()
    {
        test::MakeChm(m_dir.path(), "Sales.chm", kSalesTopics, {QString(), QString(), "index.htm"},
                      kSalesSections);
        test::MakeChm(m_dir.path(), "Stock.chm", kStockTopics);
    }
    QTemporaryDir m_dir;
};

/** An event's target elements; empty ones are left out of the Tav file. */
struct Event
{
    // Plain pointers that own nothing: whatever text an event is built from must live as long as
    // the event.
    const char* id;
    const char* master;
    const char* slave;
    const char* topic;
    const char* window;
    const char* context;
    /** What the report says is broken of it, "ELEMENT: reason" each; none when it is right. */
    QStringList broken;
};

/** The element lines of an event that the Tav file holds. */
int elementLines(const Event& event)
{
    // Counts an element exactly when tavFile writes it, so the two must be changed together or the
    // expected line numbers drift.
    int lines = 1; // its ID
    for (const char* value : {event.master, event.slave, event.topic, event.window, event.context})
        lines += *value ? 1 : 0;
    return lines;
}

/** The line of each event's ID in tavFile(events). */
std::map<QString, int> idLines(const std::vector<Event>& events)
{
    std::map<QString, int> lines;
    int at = 3; // after the declaration and <EVENTS>
    for (const Event& event : events) {
        lines[event.id] = at + 1;
        at += elementLines(event) + 2;
    }
    return lines;
}

// Writes each event as one element per line, ID first and then the targets in a fixed order, which
// is what idLines counts on. Values go in unescaped, so an event must not hold XML special
// characters.
QByteArray tavFile(const std::vector<Event>& events)
{
    QByteArray text = "<?xml version=\"1.0\"?>\r\n<EVENTS>\r\n";
    for (const Event& event : events) {
        text += "<EVENT SOURCE=\"frm\">\r\n<ID>" + QByteArray(event.id) + "</ID>\r\n";
        const std::pair<const char*, const char*> elements[] = {{"MASTER", event.master},
                                                                {"SLAVE", event.slave},
                                                                {"TOPIC", event.topic},
                                                                {"WINDOW", event.window},
                                                                {"CONTEXT", event.context}};
        for (const auto& [name, value] : elements)
            if (*value)
                text += "<" + QByteArray(name) + ">" + value + "</" + name + ">\r\n";
        text += "</EVENT>\r\n";
    }
    return text + "</EVENTS>\r\n";
}

/** The report's broken targets: by event ID, "ELEMENT: reason" each; and the Targets element. */
struct Targets
{
    bool present = false;
    QString helpDir;
    // The -1 here and below remains only if the report has no Targets element at all, which keeps
    // that apart from a count of 0.
    int events = -1;
    int broken = -1;
    std::map<QString, QStringList> byEvent;
    QStringList remarks;
    QStringList lines; // "ID line N" of each, in order
};

// Goes through the report once and collects what it says of targets, wherever the elements stand.
// Broken XML ends the loop as well, so the error is checked after it and fails the test instead of
// passing as a short list.
Targets readTargets(const QString& report)
{
    Targets targets;
    QXmlStreamReader xml(report);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("Targets")) {
            targets.present = true;
            targets.helpDir = xml.attributes().value("HelpDir").toString();
            targets.events = xml.attributes().value("Events").toInt();
            targets.broken = xml.attributes().value("Broken").toInt();
        } else if (xml.name() == QLatin1String("Target")) {
            // The attributes are read before readElementText, which moves the reader on to the end
            // of the element, where they are no longer to be had.
            const QString id = xml.attributes().value("EventID").toString();
            const QString element = xml.attributes().value("Element").toString();
            targets.lines << id + " line " + xml.attributes().value("Line").toString();
            targets.byEvent[id] << element + ": " + xml.readElementText();
        } else if (xml.name() == QLatin1String("Remark")) {
            targets.remarks << xml.readElementText();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return targets;
}

// Each rule of the viewer's look-up, one event each: right ones first, then one broken target
// of each kind.
const std::vector<Event> kEvents = {
    {"TOPIC_CASE_IGNORED", "sales.CHM", "", "t_12.HTM", "", "", {}},
    {"TOPIC_BACKSLASH", "Sales.chm", "", "sub\\Form.htm", "", "", {}},
    {"TOPIC_PERCENT_DECODED", "Sales.chm", "", "My%20Page.htm", "", "", {}},
    {"TOPIC_QUERY_DROPPED", "Sales.chm", "", "T_13.htm?x=1", "", "", {}},
    {"TOPIC_FROM_ROOT", "Sales.chm", "", "/sub/Form.htm#Buttons", "", "", {}},
    {"ANCHOR_BY_ID_ANY_CASE", "Sales.chm", "", "T_12.htm#creditlimit", "", "", {}},
    {"ANCHOR_TOP", "Sales.chm", "", "T_13.htm#top", "", "", {}},
    {"TOPIC_IN_SLAVE", "Sales.chm", "Stock.chm", "T_20.htm#Unit", "Main", "", {}},
    {"TOPIC_NAMES_ITS_FILE", "Sales.chm", "", "Stock.chm::/T_20.htm", "", "", {}},
    {"CONTEXT_OPENS_TOPIC", "Sales.chm", "", "T_12.htm#Fields", "reference", "3001", {}},
    {"CONTEXT_ALONE", "Sales.chm", "", "", "", "3010", {}},
    {"WEB_TOPIC", "Sales.chm", "", "http://example.com/help.htm", "", "", {}},
    {"NO_HELP_FILE",
     "Common.chm",
     "",
     "index.htm",
     "Main",
     "",
     {"MASTER: no help file Common.chm in HELPDIR"}},
    {"FOLDER_PART",
     "..\\Help\\Manual.chm",
     "",
     "index.htm",
     "",
     "",
     {"MASTER: no help file Manual.chm in HELPDIR (of ..\\Help\\Manual.chm only the last name is "
      "looked for there)"}},
    {"FOLDER_PART_FOUND", "C:\\Help\\Sales.chm", "", "index.htm", "", "", {}},
    {"NO_SLAVE",
     "Sales.chm",
     "Orders.chm",
     "T_13.htm",
     "",
     "",
     {"SLAVE: no help file Orders.chm in HELPDIR"}},
    {"NO_TOPIC", "Sales.chm", "", "F_3_2.htm", "", "", {"TOPIC: no topic F_3_2.htm in Sales.chm"}},
    {"TOPIC_NOT_IN_SLAVE",
     "Sales.chm",
     "Stock.chm",
     "T_12.htm",
     "",
     "",
     {"TOPIC: no topic T_12.htm in Stock.chm"}},
    {"NO_ANCHOR", "Sales.chm", "", "T_12.htm#x", "", "", {"TOPIC: no anchor #x in T_12.htm"}},
    {"CLIMBS_OUT",
     "Sales.chm",
     "",
     "../T_12.htm",
     "",
     "",
     {"TOPIC: ../T_12.htm climbs above the root of Sales.chm"}},
    {"ONLY_AN_ANCHOR",
     "Sales.chm",
     "",
     "#Fields",
     "",
     "",
     {"TOPIC: #Fields names no topic, only an anchor"}},
    {"CONTEXT_NOT_MAPPED",
     "Sales.chm",
     "",
     "",
     "",
     "3020",
     {"CONTEXT: context 3020 is not mapped in Sales.chm"}},
    {"CONTEXT_NEGATIVE",
     "Sales.chm",
     "",
     "",
     "",
     "-1",
     {"CONTEXT: context -1 is not mapped in Sales.chm"}},
    {"CONTEXT_NO_MAP",
     "Stock.chm",
     "",
     "",
     "",
     "3001",
     {"CONTEXT: context 3001 is not mapped in Stock.chm"}},
    {"CONTEXT_OTHER_TOPIC",
     "Sales.chm",
     "",
     "T_12.htm",
     "",
     "3002",
     {"CONTEXT: context 3002 opens T_13.htm, the event names T_12.htm"}},
    {"NO_WINDOW",
     "Sales.chm",
     "",
     "T_12.htm",
     "Popup",
     "",
     {"WINDOW: no window Popup in Sales.chm"}},
    // The window type is the master's, not the second help file's.
    {"WINDOW_OF_MASTER",
     "Stock.chm",
     "Sales.chm",
     "T_12.htm",
     "Main",
     "",
     {"WINDOW: no window Main in Stock.chm"}},
    {"TWO_BROKEN",
     "Common.chm",
     "Stock.chm",
     "T_99.htm",
     "",
     "",
     {"MASTER: no help file Common.chm in HELPDIR", "TOPIC: no topic T_99.htm in Stock.chm"}},
};

// Gives each test its own HELPDIR with copies of both help files, so a test can add a bad file
// there without touching the shared ones.
class HelpTargets : public brenvik::tests::BatchFolder
{
protected:
    void SetUp() override
    {
        // The base class goes first, because path() refers to the folder it sets up.
        BatchFolder::SetUp();
        QDir().mkpath(path("help"));
        for (const QString& chm : {HelpFiles::Get().Sales(), HelpFiles::Get().Stock()})
            ASSERT_TRUE(QFile::copy(chm, path("help/" + QFileInfo(chm).fileName())));
    }

    // Runs the real program with the three parameters each test needs. HELPDIR is not among them,
    // so a test has to pass it to have targets checked.
    test::ProcessResult brenvik(const QStringList& more = {})
    {
        return test::Run(BRENVIK_BIN,
                         QStringList{"TAVDIR=" + path("tav"),
                                     "REPORTFILE=" + path("out/report.xml"),
                                     "DESTTAVFILE=" + path("out/all.tav")} +
                             more,
                         m_env, 120000);
    }

    /** The summary's line on the targets. */
    static QString targetsLine(const QByteArray& err)
    {
        // An empty result means that the summary says nothing of targets, which is what a run
        // without HELPDIR expects.
        for (const QString& line : test::ErrorLines(err))
            if (line.startsWith("brenvik: help targets: "))
                return line;
        return QString();
    }
};

} // namespace

// One run over all the events, compared in four places: the report, the summary, the exit status
// and the JUnit file. The right events matter as much as the broken ones, for they show which
// spellings are accepted: other case, backslashes, %20, a query, a leading slash and a topic that
// names its own help file.
TEST_F(HelpTargets, EachEventIsLookedUpAsTheViewerLooksItUp)
{
    test::WriteBytes(path("tav/events.tav"), tavFile(kEvents));
    const auto r = brenvik({"HELPDIR=" + path("help"), "JUNITFILE=" + path("out/junit.xml")});
    EXPECT_EQ(r.exitCode, 4) << r.err.toStdString();
    const QString reportPath = path("out/report.xml");
    EXPECT_EQ(test::Run(SKELDER_XMLLINT, {"--noout", reportPath}).exitCode, 0);
    const Targets targets = readTargets(test::ReadUtf16File(reportPath));

    // Only broken events are entered, so the comparison of the whole map also fails when a right
    // event gets a finding.
    std::map<QString, QStringList> expected;
    int broken = 0;
    for (const Event& event : kEvents)
        if (!event.broken.isEmpty()) {
            expected[event.id] = event.broken;
            // Counts findings, not events: TWO_BROKEN adds two. NO_HELP_FILE adds one, since its
            // topic and window are not judged once the master is missing.
            broken += static_cast<int>(event.broken.size());
        }
    EXPECT_EQ(targets.byEvent, expected);
    EXPECT_TRUE(targets.present);
    EXPECT_EQ(targets.helpDir, path("help"));
    // All events count, the right ones and the one with a web address included.
    EXPECT_EQ(targets.events, static_cast<int>(kEvents.size()));
    EXPECT_EQ(targets.broken, broken);
    // Each finding names its event's ID line, in the order of the events.
    const std::map<QString, int> lines = idLines(kEvents);
    // An event with two findings is listed twice with the same line.
    QStringList expectedLines;
    for (const Event& event : kEvents)
        for (qsizetype i = 0; i < event.broken.size(); ++i)
            expectedLines << QString(event.id) + " line " + QString::number(lines.at(event.id));
    EXPECT_EQ(targets.lines, expectedLines);
    // What is not looked for says so, once.
    EXPECT_EQ(targets.remarks,
              QStringList({"1 event names a web, mail or file address as its topic (the first: "
                           "http://example.com/help.htm, event WEB_TOPIC); such topics are not "
                           "looked for in the help files"}));

    // The summary's figures are the report's.
    EXPECT_EQ(targetsLine(r.err),
              QString("brenvik: help targets: %1 broken targets in %2 events, looked for in %3 "
                      "(2 help files read); the report lists them")
                  .arg(broken)
                  .arg(kEvents.size())
                  .arg(path("help")));
    EXPECT_TRUE(test::ErrorLines(r.err).contains(
        "brenvik: exit status 4: merged, but help targets are broken"));
    // A broken target never stops the merge.
    EXPECT_TRUE(QFileInfo::exists(path("out/all.tav")));

    // JUnit: a failure per broken target in the test case of the event's file.
    const test::JUnitFile junit = test::ReadJUnitFile(path("out/junit.xml"));
    test::ExpectJUnitCountsMatch(junit);
    // One Tav file makes one test case, so the failures of all events are gathered in it.
    ASSERT_EQ(junit.suites.size(), 1u);
    ASSERT_EQ(junit.suites[0].cases.size(), 1u);
    const auto& failures = junit.suites[0].cases[0].failures;
    EXPECT_EQ(static_cast<int>(failures.size()), broken);
    ASSERT_FALSE(failures.empty());
    EXPECT_EQ(failures[0].type, "BrokenTarget");
    EXPECT_EQ(failures[0].message, "event NO_HELP_FILE (line " +
                                       QString::number(lines.at("NO_HELP_FILE")) +
                                       "): no help file Common.chm in HELPDIR");
}

// The same event in both files makes a duplicate, which stops the merge. Status 3 then goes before
// the 4 for broken targets, yet the report still covers the three events of both files.
TEST_F(HelpTargets, DuplicatesKeepTheirStatusAndTheTargetsAreStillChecked)
{
    // The events are taken by position: 0 is a right one and 16 is NO_TOPIC. A row put in before
    // them in the list shifts these numbers.
    test::WriteBytes(path("tav/a.tav"), tavFile({kEvents[0], kEvents[16]}));
    test::WriteBytes(path("tav/b.tav"), tavFile({kEvents[0]}));
    const auto r = brenvik({"HELPDIR=" + path("help")});
    EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
    const Targets targets = readTargets(test::ReadUtf16File(path("out/report.xml")));
    EXPECT_EQ(targets.events, 3);
    EXPECT_EQ(targets.byEvent, (std::map<QString, QStringList>{{"NO_TOPIC", kEvents[16].broken}}));
    EXPECT_FALSE(QFileInfo::exists(path("out/all.tav")));
}

// The same events that give status 4 with HELPDIR end in 0 here, so the check is made only when
// asked for.
TEST_F(HelpTargets, WithoutHelpDirNoTargetIsCheckedAndTheReportSaysNothingOfThem)
{
    test::WriteBytes(path("tav/events.tav"), tavFile(kEvents));
    const auto r = brenvik();
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString report = test::ReadUtf16File(path("out/report.xml"));
    EXPECT_FALSE(report.contains("Targets"));
    EXPECT_EQ(targetsLine(r.err), QString());
}

namespace {

/** A help file of HELPDIR that is no CHM file to read, and what the events naming it get. */
struct BadHelpFileRow : test::Row
{
    // A bare name, used for the entry made in HELPDIR, for the good copy beside it and in the
    // events.
    const char* file;
    // A plain function pointer, so the rows can only use lambdas that capture nothing. It gets the
    // full path and makes the entry itself, as not every bad help file is a file with bytes.
    void (*make)(const QString& path);
    // Matched against the whole text, so dots of file names have to be escaped.
    const char* reason; // a regular expression
};

// A class of its own, because the plain HelpTargets tests take no parameter.
class HelpTargetsBadHelpFile : public HelpTargets,
                               public ::testing::WithParamInterface<BadHelpFileRow>
{
};

} // namespace

TEST_P(HelpTargetsBadHelpFile, IsAFindingWithTheReasonAndTheMergeGoesOn)
{
    const BadHelpFileRow& row = GetParam();
    row.make(path("help/") + row.file);
    // Beside HELPDIR, a good help file of that name: it is never read.
    test::WriteBytes(path(row.file), test::ReadBytes(HelpFiles::Get().Sales()));
    // Named with a folder part that climbs out of HELPDIR, and with an absolute path: both are
    // looked for by their last name in HELPDIR, never read where they point.
    const QByteArray climbing = "../" + QByteArray(row.file);
    const QByteArray absolute = path(row.file).toUtf8();
    // FIRST also names a topic, a window and a context, and SECOND a topic that Sales.chm does
    // hold. That each still gets one finding shows that nothing more is looked for once a help
    // file is unusable.
    const std::vector<Event> events = {
        {"FIRST", row.file, "", "index.htm", "Main", "3001", {}},
        {"SECOND", "Sales.chm", row.file, "T_12.htm", "", "", {}},
        {"CLIMBING", climbing.constData(), "", "index.htm", "", "", {}},
        {"ABSOLUTE", absolute.constData(), "", "index.htm", "", "", {}},
        {"GOOD", "Sales.chm", "", "T_12.htm#Fields", "Reference", "3001", {}},
    };
    test::WriteBytes(path("tav/events.tav"), tavFile(events));

    const auto r = brenvik({"HELPDIR=" + path("help")});
    EXPECT_EQ(r.exitCode, 4) << r.err.toStdString();
    EXPECT_FALSE(r.crashed);
    EXPECT_EQ(test::Run(SKELDER_XMLLINT, {"--noout", path("out/report.xml")}).exitCode, 0);
    const Targets targets = readTargets(test::ReadUtf16File(path("out/report.xml")));
    EXPECT_TRUE(QFileInfo::exists(path("out/all.tav")));
    // Anchored at both ends, so the climbing and the absolute names must give the very same reason
    // as the bare one. Had the good copy outside HELPDIR been read, there would be no such
    // finding.
    const QRegularExpression reason(QString("^") + row.reason + "$");
    for (const char* id : {"FIRST", "SECOND", "CLIMBING", "ABSOLUTE"}) {
        SCOPED_TRACE(id);
        // The count is asked first because at() throws for an ID without findings, and the size
        // check below is to report that case.
        const QStringList said = targets.byEvent.count(id) ? targets.byEvent.at(id) : QStringList();
        // One finding: the help file, never what it would hold.
        ASSERT_EQ(said.size(), 1) << said.join('\n').toStdString();
        // Cuts off the element's name, so findings for MASTER and SLAVE fit one pattern. Only the
        // first colon is looked for, since a reason can hold another, as in "cannot be read: not a
        // regular file".
        const QString text = said[0].mid(said[0].indexOf(": ") + 2);
        EXPECT_TRUE(reason.match(text).hasMatch()) << text.toStdString();
    }
    // One bad help file must not spoil an event whose targets are all in a good one.
    EXPECT_EQ(targets.byEvent.count("GOOD"), 0u);
}

// The reasons tell apart content that is no CHM, such as text or nothing, from a file that starts
// as one but cannot be read to the end. The pipe has to be refused by its type, because opening
// one to read waits for a writer and would hang the run.
INSTANTIATE_TEST_SUITE_P(
    Files, HelpTargetsBadHelpFile,
    ::testing::Values(
        BadHelpFileRow{
            {"TextFile"},
            "Notes.chm",
            [](const QString& at) { test::WriteBytes(at, "<html>no help file</html>\n"); },
            "Notes\\.chm in HELPDIR is not a CHM file"},
        BadHelpFileRow{{"Folder"},
                       "Folder.chm",
                       [](const QString& at) { QDir().mkpath(at); },
                       "Folder\\.chm in HELPDIR is a folder, not a CHM file"},
        BadHelpFileRow{{"NamedPipe"},
                       "Pipe.chm",
                       [](const QString& at) { ASSERT_EQ(test::Run("mkfifo", {at}).exitCode, 0); },
                       "Pipe\\.chm in HELPDIR cannot be read: not a regular file"},
        BadHelpFileRow{{"CutShort"},
                       "Cut.chm",
                       [](const QString& at) {
                           // The first 512 bytes of a real help file: enough to be taken for a CHM
                           // file, too few to read it.
                           test::WriteBytes(at,
                                            test::ReadBytes(HelpFiles::Get().Sales()).left(0x200));
                       },
                       "Cut\\.chm in HELPDIR cannot be read: .+"},
        BadHelpFileRow{{"Empty"},
                       "Empty.chm",
                       [](const QString& at) { test::WriteBytes(at, ""); },
                       "Empty\\.chm in HELPDIR is not a CHM file"}),
    test::RowName());

// Keeps the example and its written list in step: each row of the list is turned into the form the
// report uses, and the two are compared as a whole.
TEST_F(HelpTargets, TheTargetsExampleFindsWhatItsListSays)
{
    const QString example = SKELDER_SOURCE_DIR "/examples/tav/targets";
    ASSERT_TRUE(QFile::copy(example + "/Targets.tav", path("tav/Targets.tav")));
    const auto r = brenvik({"HELPDIR=" SKELDER_BIN_DIR "/../examples/chm"});
    EXPECT_EQ(r.exitCode, 4) << r.err.toStdString();
    const Targets targets = readTargets(test::ReadUtf16File(path("out/report.xml")));

    // The list's rows: "| EVENT | ELEMENT | `VALUE` | FINDING |"; a finding "none: ..." is none.
    std::map<QString, QStringList> listed;
    int events = 0;
    // Captures the event, the element and the finding and skips the value. The element may be
    // blank, as a row without a finding has none to name.
    const QRegularExpression row(
        QStringLiteral("^\\| ([A-Z_]+) \\|\\s*([A-Z]*)\\s*\\|[^|]*\\| (.+) \\|$"));
    for (const QString& line :
         QString::fromUtf8(test::ReadBytes(example + "/../EXPECTED-targets.md")).split('\n')) {
        const auto match = row.match(line);
        if (!match.hasMatch())
            continue;
        // Each matching row counts as one event, so the list needs exactly one row per event, rows
        // of right events included.
        ++events;
        if (!match.captured(3).startsWith("none"))
            listed[match.captured(1)] << match.captured(2) + ": " + match.captured(3);
    }
    // Also fails when a row of the list does not fit the pattern and would otherwise be passed
    // over in silence.
    EXPECT_EQ(events, targets.events);
    EXPECT_EQ(targets.byEvent, listed);
}
