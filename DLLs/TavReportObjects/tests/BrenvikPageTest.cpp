// The page Brenvik.xsl makes of a report the writer wrote: the program's own transform applies the
// stylesheet the report names, xmllint's HTML parser reads the page back for the checks.

#include "DLLs/TavReportObjects/TavReportObjects.h"
#include "common/ReportPage.h"
#include "common/testsupport/RecordingMessageBox.h"
#include "common/testsupport/TestSupport.h"

#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace TavReportObjects;
namespace test = skelder::test;

namespace {

/** An occurrence of a duplicated ID: the file, its line and event number. */
struct Occurrence
{
    const char* file;
    const char* line;
    const char* event;
};

struct Group
{
    const char* id;
    std::vector<Occurrence> occurrences;
};

/** The files of a run in the order they were merged, with their entries. */
const std::vector<std::pair<const char*, int>> kFiles = {
    {"T_10.tav", 3}, {"T_2.tav", 2}, {"T_1.tav", 1}, {"Intro.tav", 4},
    {"a10.tav", 2},  {"a9.tav", 2},  {"b2.tav", 5}};

/** What the duplicate check found in them: seven occurrences of three IDs in five files. */
const std::vector<Group> kDuplicates = {
    {"IDH_1", {{"Intro.tav", "4", "1"}, {"a10.tav", "8", "2"}, {"a9.tav", "3", "1"}}},
    {"IDH_10", {{"T_10.tav", "3", "1"}, {"T_2.tav", "9", "2"}}},
    {"IDH_2", {{"T_10.tav", "13", "4"}, {"T_10.tav", "17", "5"}}}};

/** The remarks a run ended at the format check leaves, as the engine adds them. */
const QStringList kFormatError = {"Error in Tav file : T_2.tav",
                                  "In &lt;Event&gt; number : 1, starting at line : 2",
                                  "Missing element &lt;ID&gt;"};

class BrenvikPage : public ::testing::Test
{
protected:
    /** Writes the report through the writer and makes the page of it. */
    void render(const QStringList& remarks, const std::vector<Group>& groups)
    {
        auto report = CreateTavReport();
        report->setNoOfFiles(static_cast<std::int32_t>(kFiles.size()));
        report->setDuration("00:00:01");
        report->setReportDate("12/18/2026");
        report->setReportTime("22:10:05");
        for (const QString& remark : remarks)
            report->Comments()->Add(remark);
        for (const auto& [name, entries] : kFiles)
            report->Files()->Add(name, entries);
        for (const Group& group : groups) {
            const auto duplicates = report->Errors()->AddDuplicate(group.id);
            for (const Occurrence& occurrence : group.occurrences) {
                const auto arguments = duplicates->Add()->Arguments();
                arguments->Add("Location", occurrence.file);
                arguments->Add("Source", "frmMain");
                arguments->Add("EventNumber", occurrence.event);
                arguments->Add("LineNumber", occurrence.line);
                arguments->Add("Master", "Main");
            }
        }
        m_report = m_dir.filePath("report.xml");
        m_page = m_dir.filePath("report.html");
        ASSERT_TRUE(report->OpenReport(m_report));
        report->WriteReport();
        report->CloseReport();
        ASSERT_TRUE(m_box.box->shown.empty());
        // The stylesheet the report names, beside the library, applied by the program's own
        // transform (Show Report's and HTMLFILE's).
        ASSERT_EQ(test::FailureOf(skelder::WriteReportPage(m_report, m_page)), std::nullopt);
    }
    void renderDuplicates() { render({"ID duplicates were found in Tav files"}, kDuplicates); }

    /** An XPath expression's string or number value on the page. */
    QString value(const QString& xpath) const
    {
        const auto r =
            test::Run(SKELDER_XMLLINT, {"--html", "--nowarning", "--xpath", xpath, m_page});
        EXPECT_EQ(r.exitCode, 0) << xpath.toStdString() << ": " << r.err.toStdString();
        QString result = QString::fromUtf8(r.out);
        if (result.endsWith('\n'))
            result.chop(1); // the line end xmllint puts after the value
        return result;
    }
    int count(const QString& xpath) const { return value("count(" + xpath + ")").toInt(); }
    /** The string value of each node the expression selects, in document order. */
    QStringList strings(const QString& xpath) const
    {
        QStringList all;
        const int n = count(xpath);
        for (int i = 1; i <= n; ++i)
            all << value(QStringLiteral("normalize-space((%1)[%2])").arg(xpath).arg(i));
        return all;
    }
    QString figure(const char* label) const
    {
        return value(QStringLiteral("string(//div[@id='counts']/div[span='%1']/b)").arg(label));
    }

    QTemporaryDir m_dir;
    test::ScopedRecordingMessageBox m_box;
    QString m_report;
    QString m_page;
};

struct OutcomeRow : test::Row
{
    QStringList remarks;
    bool duplicates;
    const char* outcome;
    const char* duplicateSection; // what the page says under "Duplicate event IDs"
    const char* duplicatedIds;    // the figure
};

class BrenvikOutcome : public BrenvikPage, public ::testing::WithParamInterface<OutcomeRow>
{
};

} // namespace

TEST_P(BrenvikOutcome, ReadFromTheRemarks)
{
    render(GetParam().remarks, GetParam().duplicates ? kDuplicates : std::vector<Group>{});
    EXPECT_EQ(value("normalize-space(//div[@id='outcome']/p)"), GetParam().outcome);
    // The paragraph, or the first ID's heading, under "Duplicate event IDs".
    EXPECT_EQ(value("normalize-space(//h2[@id='duplicates']/following-sibling::*[1]"
                    "/descendant-or-self::*[self::p or self::h3][1])"),
              GetParam().duplicateSection);
    EXPECT_EQ(figure("Duplicated IDs"), GetParam().duplicatedIds);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, BrenvikOutcome,
    ::testing::Values(
        OutcomeRow{{"EndedAtTheFormatCheck"},
                   kFormatError,
                   false,
                   "Outcome: stopped at the format check. The format check found errors in "
                   "T_2.tav. The duplicate check did not run, and the files were not combined.",
                   "The duplicate check did not run: the format check found errors.",
                   "not checked"},
        OutcomeRow{{"DuplicatesFound"},
                   {"ID duplicates were found in Tav files"},
                   true,
                   "Outcome: complete. The duplicate check found 3 duplicated event IDs (7 "
                   "occurrences in 5 files); the files were not combined.",
                   "ID IDH_1 occurs 3 times",
                   "3"},
        OutcomeRow{{"Combined"},
                   {"Tav files succesfully combined"},
                   false,
                   "Outcome: complete. No duplicate event IDs; the files were combined.",
                   "No duplicate IDs.",
                   "0"}),
    test::RowName());

TEST_F(BrenvikPage, AFormatErrorIsShownWithItsFile)
{
    render(kFormatError, {});
    EXPECT_EQ(strings("//div[@id='outcome']//li"),
              QStringList({"In <Event> number : 1, starting at line : 2", "Missing element <ID>"}));
    EXPECT_EQ(strings("//nav[@id='toc']//li"), QStringList{"T_2.tav (format error)"});
    EXPECT_EQ(strings("//section[@id='f-T_2.tav']//tr[@data-type='FormatError']/td"),
              QStringList({"FormatError",
                           "In <Event> number : 1, starting at line : 2Missing element <ID>"}));
    EXPECT_EQ(count("//section[@id='f-T_2.tav']//tr[@data-type='FormatError']/td[2]/br"), 1);
    EXPECT_EQ(figure("Format errors"), "1");
    EXPECT_EQ(figure("Duplicate occurrences"), "not checked");
    EXPECT_EQ(count("//*[contains(., 'No duplicate')]"), 0);
}

TEST_F(BrenvikPage, CountsByTypeAndByFile)
{
    renderDuplicates();
    const std::vector<std::pair<const char*, const char*>> figures = {
        {"Files", "7"},
        {"Entries", "19"},
        {"Errors found", "3"},
        {"Format errors", "0"},
        {"Duplicated IDs", "3"},
        {"Duplicate occurrences", "7"},
        {"Files with findings", "5"}};
    for (const auto& [label, expected] : figures)
        EXPECT_EQ(figure(label), expected) << label;
    // Every file in natural order with its place in the merge, its entries and findings.
    EXPECT_EQ(
        strings("//table[@class='files']/tr[1]/th"),
        QStringList({"Merge order", "File", "Entries", "Duplicate occurrences", "Duplicated IDs"}));
    const std::vector<QStringList> rows = {
        {"6", "a9.tav", "2", "1", "1"},  {"5", "a10.tav", "2", "1", "1"},
        {"7", "b2.tav", "5", "0", "0"},  {"4", "Intro.tav", "4", "1", "1"},
        {"3", "T_1.tav", "1", "0", "0"}, {"2", "T_2.tav", "2", "1", "1"},
        {"1", "T_10.tav", "3", "3", "2"}};
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(strings(QStringLiteral("//table[@class='files']/tr[%1]/td").arg(i + 2)), rows[i]);
}

TEST_F(BrenvikPage, ContentsAndLinksLeadToSectionsThatExist)
{
    renderDuplicates();
    const QStringList toc = strings("//nav[@id='toc']//a/@href");
    EXPECT_EQ(
        toc, QStringList({"#f-a9.tav", "#f-a10.tav", "#f-Intro.tav", "#f-T_2.tav", "#f-T_10.tav"}));
    EXPECT_EQ(strings("//section[contains(@class, 'file')]/@id"),
              QStringList({"f-a9.tav", "f-a10.tav", "f-Intro.tav", "f-T_2.tav", "f-T_10.tav"}));
    // Every link of the page: the contents, the files table, the IDs and the other files.
    for (const QString& link : strings("//a/@href"))
        EXPECT_EQ(count(QStringLiteral("//*[@id='%1']").arg(link.mid(1))), 1) << link.toStdString();
    const QStringList ids = strings("//*/@id");
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
    // A file's duplicate: its ID's group, and where else it occurs.
    EXPECT_EQ(strings("//section[@id='f-T_10.tav']//tr[@data-type]/td[1]/a/@href"),
              QStringList({"#d-IDH_10", "#d-IDH_2", "#d-IDH_2"}));
    EXPECT_EQ(strings("//section[@id='f-T_10.tav']//tr[@data-type]/td[7]"),
              QStringList({"T_2.tav line 9", "this file, line 17", "this file, line 13"}));
    EXPECT_EQ(strings("//section[@id='f-Intro.tav']//tr[@data-type]/td[7]"),
              QStringList{"a10.tav line 8, a9.tav line 3"});
}

TEST_F(BrenvikPage, FilesAndIdsInNaturalOrder)
{
    renderDuplicates();
    EXPECT_EQ(strings("//nav[@id='toc']//li/a"),
              QStringList({"a9.tav", "a10.tav", "Intro.tav", "T_2.tav", "T_10.tav"}));
    EXPECT_EQ(strings("//section[contains(@class, 'dup')]/h3"),
              QStringList({"ID IDH_1 occurs 3 times", "ID IDH_2 occurs 2 times",
                           "ID IDH_10 occurs 2 times"}));
}

TEST_F(BrenvikPage, FilterBoxNarrowsWithScriptAndEveryRowIsThereWithout)
{
    renderDuplicates();
    EXPECT_EQ(count("//form[@id='filter'][@hidden]//input[@id='filter-text']"), 1);
    EXPECT_EQ(strings("//select[@id='filter-type']/option"), QStringList({"all", "Duplicate (7)"}));
    const QString script = value("string(//script)");
    for (const char* part : {"getElementById('filter')", "form.hidden = false",
                             "addEventListener('input'", "addEventListener('change'"})
        EXPECT_TRUE(script.contains(part)) << part;
    // Without script: each occurrence a row by its file and one by its ID, none hidden.
    EXPECT_EQ(count("//section[contains(@class, 'file')]//tr[@data-type='Duplicate']"), 7);
    EXPECT_EQ(count("//section[contains(@class, 'dup')]//tr[@data-type='Duplicate']"), 7);
    EXPECT_EQ(count("//*[@hidden]"), 1);
}
