/*
 * Tests how values are cut from the lines of a Tav file, how text becomes an integer, and how
 * whole files end up as rows of an SQLite table. CutValue and ToInteger are called directly with
 * tables of inputs. The loading tests take the engine through CreateEventTable,
 * ConnectEventDatabase and LoadTavFiles in that order, with MergeReport set before the load. Steps
 * return 1 on success and -1 on failure, and a failure also leaves one message in the fixture's
 * recorded box.
 */
#include "Brenvik/tests/EngineFixture.h"
#include "common/SkError.h"
#include "common/TextCodec.h"

#include <sqlite3.h>

using namespace brenvik;
using namespace brenvik::test;

namespace {

struct CutRow : skelder::test::Row
{
    const char* line;
    const char* open;
    const char* close;
    const char* value; // nullptr: the cut fails
};

class CutValueTable : public ::testing::TestWithParam<CutRow>
{
};

/** The rows of the event table as text, one per row: columns joined with "|", NULL as "~". */
QStringList tableRows(const QString& databasePath)
{
    // Both handles start as null and the checks are EXPECT, since ASSERT cannot be used in a
    // function that returns a value. If the prepare fails, the statement stays null, stepping it
    // yields no row, and the caller compares against an empty list.
    sqlite3* db = nullptr;
    EXPECT_EQ(
        sqlite3_open_v2(databasePath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr),
        SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    // The column order comes from the table itself, so a changed order breaks the expected strings
    // of the callers.
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT * FROM Tav_Table", -1, &st, nullptr), SQLITE_OK);
    QStringList rows;
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList cols;
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            cols << (sqlite3_column_type(st, i) == SQLITE_NULL
                         ? QStringLiteral("~")
                         : QString::fromUtf8(
                               reinterpret_cast<const char*>(sqlite3_column_text(st, i))));
        rows << cols.join('|');
    }
    // The statement goes first: sqlite3_close refuses to close a connection that still has an
    // unfinalized statement.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

} // namespace

TEST_P(CutValueTable, CutsFromTheLineAsRead)
{
    const CutRow& row = GetParam();
    const QByteArray line(row.line);
    // Null and "" are different expectations: null wants an exception, "" a successful cut of
    // nothing. The return matters because QString::fromUtf8 turns null into a string that compares
    // equal to an empty one.
    if (!row.value) {
        EXPECT_THROW(CutValue(line, row.open, row.close), skelder::SkError);
        return;
    }
    EXPECT_EQ(QString::fromUtf8(CutValue(line, row.open, row.close)), QString::fromUtf8(row.value));
}

// Markers match in any letter case, while the value keeps its case and spaces. A missing closing
// marker throws, but a missing opening one does not: the cut then starts at the position equal to
// the marker's length, counted from 1. SOURCE=" has 8 characters, and position 8 of the line is
// the S after "<EVENT ", which gives "SOURCE= x".
INSTANTIATE_TEST_SUITE_P(
    Values, CutValueTable,
    ::testing::Values(
        CutRow{{"CaseOfTheFileKept"}, "<id>Abc</Id>", "<ID>", "</ID>", "Abc"},
        CutRow{{"SpacesInsideKept"}, "  <ID> 7 </ID>  ", "<ID>", "</ID>", " 7 "},
        CutRow{{"TextAroundTheTags"},
               "x<Topic>T_1.htm#A</Topic>y",
               "<TOPIC>",
               "</TOPIC>",
               "T_1.htm#A"},
        CutRow{{"FirstOccurrences"}, "<ID>a</ID><ID>b</ID>", "<ID>", "</ID>", "a"},
        CutRow{{"NonAsciiKept"},
               "<MASTER>Übersicht.chm</MASTER>",
               "<MASTER>",
               "</MASTER>",
               "Übersicht.chm"},
        CutRow{{"Source"}, "<Event Source=\"frm Main\">", "SOURCE=\"", "\">", "frm Main"},
        CutRow{{"EmptySource"}, "<EVENT SOURCE=\"\">", "SOURCE=\"", "\">", ""},
        CutRow{
            {"SourceWithoutClosingQuote"}, "<EVENT SOURCE=\"frmMain>", "SOURCE=\"", "\">", nullptr},
        CutRow{{"SourceMarkerMissingTakesFromPosition8"},
               "<EVENT SOURCE= x\">",
               "SOURCE=\"",
               "\">",
               "SOURCE= x"},
        CutRow{{"ClosingTagMissing"}, "<PRIORITY>3", "<PRIORITY>", "</PRIORITY>", nullptr}),
    skelder::test::RowName());

// Spaces around the number are accepted, a tab is not, and the range is that of a 32-bit int:
// 2147483647 passes, 2147483648 throws.
TEST(ToInteger, AcceptsWholeNumbersOnly)
{
    EXPECT_EQ(ToInteger("12"), 12);
    EXPECT_EQ(ToInteger(" -7 "), -7);
    EXPECT_EQ(ToInteger("2147483647"), 2147483647);
    // Written as a subtraction because 2147483648 alone does not fit an int.
    EXPECT_EQ(ToInteger("-2147483648"), -2147483647 - 1);
    for (const char* bad :
         {"abc", "", " ", "-", "1.5", "12a", "2147483648", "0x10", "\t5", "99999999999999999999"})
        EXPECT_THROW(ToInteger(bad), skelder::SkError) << bad;
}

TEST_F(EngineFixture, LoadStoresOneRowPerEventWithItsNulls)
{
    addFile("a.tav", {"<?xml?>", "<EVENTS>", "<!-- c -->", "<Event Source=\"frmA\">",
                      "<id>Abc</id>", "<MASTER>M.chm</MASTER>", "<TOPIC>T_1.htm</TOPIC>",
                      "</EVENT>", "<EVENT SOURCE=\"frmB\">", "<MASTER>M.chm</MASTER>",
                      "<ID> 7 </ID>", "<CONTEXT>12</CONTEXT>", "<PRIORITY> 3 </PRIORITY>",
                      "<SLAVE>S.chm</SLAVE>", "<WINDOW>W</WINDOW>", "</EVENT>", "</EVENTS>"});
    // CONTEXT is given twice and the row below expects 6, so the last value wins.
    addFile("b.tav", Block(Event("B1", "frmC", {"<CONTEXT>5</CONTEXT>", "<CONTEXT>6</CONTEXT>"})));
    engine.MergeReport = TavReportObjects::CreateTavReport();
    ASSERT_EQ(engine.CreateEventTable(), 1);
    EXPECT_EQ(engine.DatabasePath, scratchFolder() + "/TavCombiner.mdb");
    ASSERT_EQ(engine.ConnectEventDatabase(), 1);
    ASSERT_EQ(engine.LoadTavFiles(), 1);
    // The engine lets go of the recordset and then the connection before tableRows opens the same
    // file through its own.
    engine.EventRecordset.reset();
    engine.EventConnection.reset();
    // ID|MASTER|SLAVE|TOPIC|PRIORITY|WINDOW|CONTEXT|FileName|IDLineNo|EventNo|Source
    EXPECT_EQ(tableRows(engine.DatabasePath),
              QStringList({"Abc|M.chm|~|T_1.htm|~|~|~|a.tav|5|1|frmA",
                           " 7 |M.chm|S.chm|~|3|W|12|a.tav|10|2|frmB",
                           "B1|Main.chm|~|~|~|~|6|b.tav|4|1|frmC"}));
    EXPECT_TRUE(m_box.box->shown.empty());
    EXPECT_EQ(progress.captions,
              QStringList({"Parsing Tav-file : a.tav", "Parsing Tav-file : b.tav"}));
}

namespace {

struct LoadFailureRow : skelder::test::Row
{
    QStringList lines;
    // Names the file and the line, counted from 1, where loading stopped.
    QString title;
};

class LoadFailures : public EngineFixture, public ::testing::WithParamInterface<LoadFailureRow>
{
};

} // namespace

TEST_P(LoadFailures, StopWithTheirTitle)
{
    addFile("f.tav", GetParam().lines);
    engine.MergeReport = TavReportObjects::CreateTavReport();
    ASSERT_EQ(engine.CheckTavFiles(), 1); // the check lets these pass
    ASSERT_EQ(engine.CreateEventTable(), 1);
    ASSERT_EQ(engine.ConnectEventDatabase(), 1);
    EXPECT_EQ(engine.LoadTavFiles(), -1);
    ASSERT_EQ(m_box.box->shown.size(), 1u);
    EXPECT_EQ(m_box.box->shown[0].title, GetParam().title);
    EXPECT_TRUE(m_box.box->shown[0].text.startsWith("Error # "));
}

INSTANTIATE_TEST_SUITE_P(
    Files, LoadFailures,
    ::testing::Values(
        LoadFailureRow{{"PriorityOfLetters"},
                       Block(Event("X", "s", {"<TOPIC>t</TOPIC>", "<PRIORITY>high</PRIORITY>"})),
                       "Error while parsing Tav file : f.tav , in line : 7"},
        LoadFailureRow{{"ContextTooLarge"},
                       Block(Event("X", "s", {"<CONTEXT>99999999999</CONTEXT>"})),
                       "Error while parsing Tav file : f.tav , in line : 6"},
        LoadFailureRow{{"SourceWithoutClosingQuote"},
                       {"<EVENTS>", "<EVENT SOURCE=\"frm>", "<ID>x</ID>", "<MASTER>m</MASTER>",
                        "<TOPIC>t</TOPIC>", "</EVENT>", "</EVENTS>"},
                       "Error while parsing Tav file : f.tav , in line : 2"}),
    skelder::test::RowName());

// One row after each run shows that the second run starts from an empty table instead of adding to
// the first one's.
TEST_F(EngineFixture, SecondRunReplacesTheDatabaseAndALockedOneFails)
{
    addFile("a.tav", Block(Event("A")));
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(engine.CreateEventTable(), 1);
        ASSERT_EQ(engine.ConnectEventDatabase(), 1);
        engine.MergeReport = TavReportObjects::CreateTavReport();
        ASSERT_EQ(engine.LoadTavFiles(), 1);
        engine.EventRecordset.reset();
        engine.EventConnection.reset();
        EXPECT_EQ(tableRows(engine.DatabasePath).size(), 1) << run;
    }
    // A database that cannot be deleted: something else holds its name.
    engine.EventConnection.reset();
    ASSERT_TRUE(QFile::remove(engine.DatabasePath));
    // The file has to go first, as a folder cannot be made under a name a file holds. The
    // subfolder keeps the new folder from being empty, so a plain delete cannot remove it.
    ASSERT_TRUE(QDir().mkpath(engine.DatabasePath + "/held"));
    EXPECT_EQ(engine.CreateEventTable(), -1);
    // A count of one also shows that the two runs before raised no message.
    ASSERT_EQ(m_box.box->shown.size(), 1u);
    EXPECT_EQ(m_box.box->shown[0].title, "Error while creating database or table");
}
