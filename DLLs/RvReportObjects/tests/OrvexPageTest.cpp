// The page Orvex.xsl makes of a report the writer wrote: the program's own transform (the one
// Show Report and HTMLFILE use) applies the stylesheet the report names, xmllint's HTML parser
// reads the page back for the checks.

#include "DLLs/RvReportObjects/RvReportObjects.h"
#include "common/ReportPage.h"
#include "common/testsupport/TestSupport.h"

#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace RvReportObjects;
namespace test = skelder::test;

namespace {

using Arguments = std::vector<std::pair<const char*, const char*>>;

/** A finding of a file of a CHM, with its arguments in the order the engine adds them. */
struct Finding
{
    const char* file;
    const char* type;
    Arguments arguments;
};

struct Chm
{
    const char* name;
    int files;
    std::vector<Finding> findings;
};

Finding brokenLink(const char* file, const char* text, const char* target, const char* anchor,
                   const char* line, const char* project = "HELP_10.CHM")
{
    return {file,
            "BrokenLink",
            {{"LinkText", text},
             {"TargetFile", target},
             {"TargetProject", project},
             {"Anchor", anchor},
             {"Line", line}}};
}

Finding mismatch(const char* file, const char* line)
{
    return {file,
            "LinkMismatch",
            {{"TargetFile", "html/setup.htm"},
             {"LinkText", "Setup"},
             {"TargetHeading", "Setting up"},
             {"TargetProject", "HELP_10.CHM"},
             {"Line", line}}};
}

/**
 * A whole-set check of two CHM files: html/Gone.htm is missing (seven links and entries from six
 * files, one of them in the other CHM, spelled in three ways), an anchor of html/setup.htm is,
 * and an image; two file names differ only in a blank that an id cannot hold.
 */
std::vector<Chm> wholeSet()
{
    return {{"Help_10.chm",
             40,
             {brokenLink("T_2.htm", "See The Setup", "html/Gone.htm", "", "3"),
              brokenLink("T_2.htm", "Again", "html/gone.htm", "", "5"),
              brokenLink("T_2.htm", "Install", "html/setup.htm", "install", "9"),
              brokenLink("T_10.htm", "Ten", "html/gone.htm", "", "7"),
              mismatch("T_10.htm", "8"),
              {"T_1.htm",
               "MissingFile",
               {{"Element", "img src"},
                {"TargetFile", "images/x.png"},
                {"TargetProject", "HELP_10.CHM"},
                {"Line", "4"}}},
              mismatch("Intro.htm", "2"),
              brokenLink("html/a10.html", "A10", "html/gone.htm", "", "2"),
              brokenLink("html/a9.html", "A9", "html/gone.htm", "", "2"),
              {"a b.htm", "UnreferencedTopic", {{"TargetFile", "a b.htm"}}},
              {"a_b.htm", "UnreferencedTopic", {{"TargetFile", "a_b.htm"}}},
              {"TOC.HHC",
               "BrokenEntry",
               {{"EntryName", "Gone"},
                {"TargetFile", "html/gone.htm"},
                {"TargetProject", "HELP_10.CHM"},
                {"Anchor", ""},
                {"Line", "12"}}}}},
            {"Help_2.chm",
             3,
             {brokenLink("r1.htm", "Elsewhere", "html/GONE.HTM", "", "6", "Help_10.chm")}}};
}

class OrvexPage : public ::testing::Test
{
protected:
    /** Writes the report through the writer and makes the page of it. */
    void render(const std::vector<Chm>& chms, const QStringList& remarks = {})
    {
        auto report = CreateRvReport();
        report->setNoOfFiles(QString::number(chms.size()));
        report->setDuration("00:00:02");
        report->setReportDate("December 18, 2026");
        report->setReportTime("10:11:12");
        for (const QString& remark : remarks)
            report->Comments()->Add(remark);
        for (const Chm& chm : chms) {
            auto files = report->CHMS()->Add(chm.name, chm.files)->HTMFiles();
            for (const Finding& finding : chm.findings) {
                std::shared_ptr<RvHTMFile> file;
                for (const auto& known : files->NewEnum())
                    if (known->FileName() == finding.file)
                        file = known;
                if (!file)
                    file = files->Add(finding.file);
                const auto error = file->Errors()->Add(finding.type);
                for (const auto& [name, value] : finding.arguments)
                    error->Arguments()->Add(name, value);
            }
        }
        m_report = m_dir.filePath("report.xml");
        m_page = m_dir.filePath("report.html");
        ASSERT_TRUE(report->OpenReport(m_report));
        report->WriteReport();
        report->CloseReport();
        // The stylesheet the report names, beside the library.
        ASSERT_EQ(test::FailureOf(skelder::WriteReportPage(m_report, m_page)), std::nullopt);
    }
    /** Makes the page of a report written here by hand. */
    void renderXml(const QByteArray& body)
    {
        m_report = m_dir.filePath("hand.xml");
        m_page = m_dir.filePath("hand.html");
        test::WriteBytes(m_report, "<?xml version=\"1.0\"?>\n<?xml-stylesheet type=\"text/xsl\" "
                                   "href=\"" SKELDER_LIB_DIR "/Orvex.xsl\"?>\n<Orvex>" +
                                       body + "</Orvex>\n");
        ASSERT_EQ(test::FailureOf(skelder::WriteReportPage(m_report, m_page)), std::nullopt);
    }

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
    /** The cells of the first table row of a section that has a cell of the text given. */
    QStringList rowOf(const QString& section, const QString& cell) const
    {
        return strings(QStringLiteral("//section[@id='%1']//tr[td[normalize-space(.)='%2']][1]/td")
                           .arg(section, cell));
    }

    QTemporaryDir m_dir;
    QString m_report;
    QString m_page;
};

struct OutcomeRow : test::Row
{
    std::vector<const char*> remarks;
    const char* outcome;
    std::vector<const char*> shownWithIt; // the remarks the outcome names
    int marked;                           // the remarks listed as ones that stopped a check
};

class OrvexOutcome : public OrvexPage, public ::testing::WithParamInterface<OutcomeRow>
{
};

} // namespace

TEST_P(OrvexOutcome, ReadFromTheRemarks)
{
    QStringList remarks;
    for (const char* remark : GetParam().remarks)
        remarks << QString::fromUtf8(remark);
    render({{"Guide.chm", 2, {brokenLink("a.htm", "A", "b.htm", "", "1", "GUIDE.CHM")}}}, remarks);
    EXPECT_EQ(value("normalize-space(//div[@id='outcome']/p[1])").section('.', 0, 0),
              QString("Outcome: ") + GetParam().outcome);
    QStringList named;
    for (const char* remark : GetParam().shownWithIt)
        named << QString::fromUtf8(remark);
    EXPECT_EQ(strings("//div[@id='outcome']//li"), named);
    // The remarks stay listed at the end, those that stopped a check marked.
    EXPECT_EQ(strings("//ul[@class='remarks']/li"), remarks);
    EXPECT_EQ(count("//ul[@class='remarks']/li[@class='stop']"), GetParam().marked);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, OrvexOutcome,
    ::testing::Values(
        OutcomeRow{{"NoRemarks"}, {}, "complete", {}, 0},
        OutcomeRow{{"NotesOnly"},
                   {"Guide.chm: 4 web, mail and script addresses not verified",
                    "Guide.chm: 7 topic files not checked (in subfolders or named .html); "
                    "ALLTOPICS=TRUE checks every topic"},
                   "complete",
                   {},
                   0},
        OutcomeRow{{"FindingsNotAllListed"},
                   {"Guide.chm: many.htm: 500 more findings not listed (the first 1000 are)"},
                   "complete",
                   {"Guide.chm: many.htm: 500 more findings not listed (the first 1000 are)"},
                   0},
        OutcomeRow{{"Cancelled"}, {"ANALYSIS CANCELLED"}, "cancelled", {}, 1},
        OutcomeRow{{"CancelledAfterAFailedDecompile"},
                   {"Decompile failed for Ref.chm", "ANALYSIS CANCELLED",
                    "Unreferenced topics are not listed: not every CHM file was checked to its "
                    "end"},
                   "cancelled",
                   {"Decompile failed for Ref.chm"},
                   2},
        OutcomeRow{
            {"DecompileFailed"},
            {"Guide.chm: 1 topic files checked in every folder", "Decompile failed for Ref.chm"},
            "incomplete",
            {"Decompile failed for Ref.chm"},
            1},
        OutcomeRow{{"DecompileIncomplete"},
                   {"Decompile incomplete for Ref.chm : bad LZX block"},
                   "incomplete",
                   {"Decompile incomplete for Ref.chm : bad LZX block"},
                   1},
        OutcomeRow{{"NoDecompileFolder"},
                   {"An error occurred while decompiling Ref.chm : Object variable not set"},
                   "incomplete",
                   {"An error occurred while decompiling Ref.chm : Object variable not set"},
                   1},
        OutcomeRow{{"FolderAnalysisFailed"},
                   {"An error occurred during analysis of folder Ref: Path not found",
                    "An error occurred during analysis of folder Guide: Path not found"},
                   "incomplete",
                   {"An error occurred during analysis of folder Ref: Path not found",
                    "An error occurred during analysis of folder Guide: Path not found"},
                   2},
        OutcomeRow{{"RunFailed"},
                   {"Could not complete analysis : std::bad_alloc"},
                   "incomplete",
                   {"Could not complete analysis : std::bad_alloc"},
                   1}),
    test::RowName());

TEST_F(OrvexPage, CountsByTypeAndByChm)
{
    render(wholeSet());
    const std::vector<std::pair<const char*, const char*>> figures = {
        {"CHM files", "2"},     {"Files in them", "43"}, {"Files with findings", "10"},
        {"Errors found", "13"}, {"Broken links", "7"},   {"Mismatches", "2"},
        {"Missing files", "1"}, {"Broken entries", "1"}, {"Unreferenced topics", "2"}};
    for (const auto& [label, figure] : figures)
        EXPECT_EQ(value(QStringLiteral("string(//div[@id='counts']/div[span='%1']/b)").arg(label)),
                  figure)
            << label;
    EXPECT_EQ(value("string(//div[@id='counts']/div[span='Errors found']/@class)"), "figure bad");
    // A row per CHM file in natural order; a column per finding type found.
    EXPECT_EQ(strings("//table[@class='bychm']/tr[1]/th"),
              QStringList({"CHM file", "Files", "Files with findings", "BrokenLink", "LinkMismatch",
                           "MissingFile", "BrokenEntry", "UnreferencedTopic", "All findings"}));
    EXPECT_EQ(strings("//table[@class='bychm']/tr[2]/td"),
              QStringList({"Help_2.chm", "3", "1", "1", "0", "0", "0", "0", "1"}));
    EXPECT_EQ(strings("//table[@class='bychm']/tr[3]/td"),
              QStringList({"Help_10.chm", "40", "9", "6", "2", "1", "1", "2", "12"}));
}

TEST_F(OrvexPage, TableOfContentsLinksEveryFileToItsSection)
{
    render(wholeSet());
    const QStringList links = strings("//nav[@id='toc']//a/@href");
    const QStringList files = strings("//section[@class='file']/@id");
    ASSERT_EQ(files.size(), 10);
    QStringList fileLinks;
    for (const QString& link : links) {
        ASSERT_TRUE(link.startsWith('#')) << link.toStdString();
        // Each link finds one element, and every id on the page is another's.
        EXPECT_EQ(count(QStringLiteral("//*[@id='%1']").arg(link.mid(1))), 1) << link.toStdString();
        if (link.startsWith("#f-"))
            fileLinks << link.mid(1);
    }
    EXPECT_EQ(fileLinks, files); // in the same order
    const QStringList ids = strings("//*/@id");
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
    // Made from the names; the two names one blank apart are told apart by their place.
    EXPECT_EQ(files.mid(0, 4),
              QStringList({"f-HELP_2.CHM/R1.HTM", "f-HELP_10.CHM/A_B.HTM~1",
                           "f-HELP_10.CHM/A_B.HTM~2", "f-HELP_10.CHM/HTML_A9.HTML"}));
    EXPECT_EQ(strings("//nav[@id='toc']//li[1]"), QStringList({"r1.htm (1)", "a b.htm (1)"}));
}

TEST_F(OrvexPage, FilesAndChmsInNaturalOrder)
{
    render(wholeSet());
    EXPECT_EQ(strings("//section[@class='project']/h2"),
              QStringList({"Help_2.chm (3 files)", "Help_10.chm (40 files)"}));
    // Sorted by the names in capitals, shown as the CHM spells them.
    const QStringList expected = {"a b.htm",       "a_b.htm",   "html/a9.html",
                                  "html/a10.html", "Intro.htm", "TOC.HHC",
                                  "T_1.htm",       "T_2.htm",   "T_10.htm"};
    EXPECT_EQ(strings("//section[@id='p-HELP_10.CHM']/section/h3"), expected);
    EXPECT_EQ(strings("//nav[@id='toc']/details[2]//li/a"), expected);
}

TEST_F(OrvexPage, MostBrokenTargetsCountLinksAndFiles)
{
    render(wholeSet());
    EXPECT_EQ(strings("//table[@class='targets']/tr[1]/th"),
              QStringList({"#", "Target file", "Target project", "Links", "From files",
                           "Anchors not found"}));
    // html/Gone.htm however the link spells it and its CHM: seven links from six files.
    EXPECT_EQ(strings("//table[@class='targets']/tr[2]/td"),
              QStringList({"1", "html/Gone.htm", "Help_10.chm", "7", "6", "0"}));
    EXPECT_EQ(strings("//table[@class='targets']/tr[3]/td"),
              QStringList({"2", "html/setup.htm", "Help_10.chm", "1", "1", "1"}));
    EXPECT_EQ(strings("//table[@class='targets']/tr[4]/td"),
              QStringList({"3", "images/x.png", "Help_10.chm", "1", "1", "0"}));
    EXPECT_EQ(count("//table[@class='targets']/tr"), 4); // mismatches are not broken
}

TEST_F(OrvexPage, MostBrokenTargetsAreTheTopTwenty)
{
    std::vector<Finding> findings;
    std::vector<QByteArray> targets;
    for (int i = 0; i < 25; ++i)
        targets.push_back(QByteArray("gone") + QByteArray::number(i) + ".htm");
    for (int i = 0; i < 25; ++i)
        findings.push_back(
            brokenLink("a.htm", "x", targets[static_cast<std::size_t>(i)].constData(), "", "1"));
    findings.push_back(brokenLink("b.htm", "x", "gone7.htm", "", "1"));
    findings.push_back(brokenLink("c.htm", "x", "gone7.htm", "", "1"));
    render({{"Help_10.chm", 3, findings}});
    EXPECT_EQ(count("//table[@class='targets']/tr[td]"), 20);
    EXPECT_EQ(strings("//table[@class='targets']/tr[2]/td"),
              QStringList({"1", "gone7.htm", "Help_10.chm", "3", "3", "0"}));
}

TEST_F(OrvexPage, BrokenAnchorShowsItsAnchorAndAMissingFileSaysSo)
{
    render(wholeSet());
    EXPECT_EQ(strings("//section[@id='p-HELP_10.CHM']/table[@class='findings whole head']//th"),
              QStringList({"Line", "Finding", "Link text or entry", "Target file",
                           "Anchor not found", "Target heading"}));
    const std::vector<std::pair<const char*, QStringList>> rows = {
        {"T_2.HTM", {"9", "BrokenLink", "Install", "html/setup.htm", "#install", ""}},
        {"T_2.HTM", {"5", "BrokenLink", "Again", "html/gone.htm", "(file missing)", ""}},
        {"T_1.HTM", {"4", "MissingFile", "img src", "images/x.png", "(file missing)", ""}},
        {"TOC.HHC", {"12", "BrokenEntry", "Gone", "html/gone.htm", "(file missing)", ""}},
        {"T_10.HTM", {"8", "LinkMismatch", "Setup", "html/setup.htm", "", "Setting up"}},
        {"A B.HTM",
         {"", "UnreferencedTopic", "no link, entry or default topic reaches it", "a b.htm", "",
          ""}}};
    for (const auto& [file, cells] : rows)
        EXPECT_EQ(rowOf(QStringLiteral("f-HELP_10.CHM/%1").arg(file).replace(' ', '_') +
                            (QString(file) == "A B.HTM" ? "~1" : ""),
                        cells[2]),
                  cells)
            << file;
    // The target's CHM is named where it is another than the finding's.
    EXPECT_EQ(rowOf("f-HELP_2.CHM/R1.HTM", "Elsewhere"),
              QStringList({"6", "BrokenLink", "Elsewhere", "html/GONE.HTM in Help_10.chm",
                           "(file missing)", ""}));
}

TEST_F(OrvexPage, NamesAsTheReportSpellsThem)
{
    render(wholeSet());
    // The writer spells file and CHM names in capitals in Name and as the CHM holds them in
    // Spelled, the rest as found; the page shows them as the CHM holds them.
    QStringList names;
    for (int i = 1; i <= 10; ++i)
        names << test::XmlLintValue(m_report, QStringLiteral("(//File/@Spelled)[%1]").arg(i));
    QStringList shown = strings("//section[@class='file']/h3");
    shown.sort();
    names.sort();
    EXPECT_EQ(shown, names);
    for (const char* text : {"See The Setup", "html/Gone.htm", "html/gone.htm"})
        EXPECT_NE(count(QStringLiteral("//section[@class='file']//td[.='%1']").arg(text)), 0)
            << text;
    EXPECT_EQ(count("//section[@class='file']//td[starts-with(., 'html/GONE.HTM')]"
                    "/span[.='in Help_10.chm']"),
              1);
}

TEST_F(OrvexPage, FilterBoxNarrowsWithScriptAndEveryRowIsThereWithout)
{
    render(wholeSet());
    // The box is shown by the page's script; its types are those found, with their counts.
    EXPECT_EQ(count("//form[@id='filter'][@hidden]//input[@id='filter-text']"), 1);
    EXPECT_EQ(strings("//select[@id='filter-type']/option"),
              QStringList({"all", "BrokenLink (7)", "LinkMismatch (2)", "MissingFile (1)",
                           "BrokenEntry (1)", "UnreferencedTopic (2)"}));
    const QString script = value("string(//script)");
    for (const char* part : {"getElementById('filter')", "form.hidden = false",
                             "addEventListener('input'", "addEventListener('change'"})
        EXPECT_TRUE(script.contains(part)) << part;
    // Without script: every finding a row, none hidden.
    EXPECT_EQ(count("//section[@class='file']//tr[td[starts-with(@class, 'type ')]]"), 13);
    EXPECT_EQ(count("//section[@class='file']//tr[td[@class='type BrokenLink']]"), 7);
    EXPECT_EQ(count("//*[@hidden]"), 1);
}

TEST_F(OrvexPage, AReportWithoutFindingsHasNeitherContentsNorFilter)
{
    render({{"Guide.chm", 5, {}}});
    EXPECT_EQ(value("normalize-space(//div[@id='outcome']/p)"),
              "Outcome: complete. Every CHM file was checked.");
    EXPECT_EQ(count("//nav | //form | //script | //table[@class='targets']"), 0);
    EXPECT_EQ(strings("//section[@class='project']/*"),
              QStringList({"Guide.chm (5 files)", "No findings."}));
}

TEST_F(OrvexPage, NamesAsTheChmSpellsThemWhereTheReportSaysSo)
{
    // Spelled beside the described upper-cased Name; a File without it keeps its Name.
    renderXml("<NoOfFiles>2</NoOfFiles><Report/><Projects>"
              "<Project Name=\"LCL.CHM\" Spelled=\"lcl.chm\" Files=\"9\"><Files>"
              "<File Name=\"HTML/GUIDE/INSTALL.HTML\" Spelled=\"html/guide/install.html\">"
              "<Errors><Error Type=\"MissingFile\"><Element>link href</Element>"
              "<TargetFile>css/Site.css</TargetFile><TargetProject>LCL.CHM</TargetProject>"
              "<Line>3</Line></Error></Errors></File>"
              "<File Name=\"INDEX.HTM\"><Errors><Error Type=\"MissingFile\">"
              "<Element>link href</Element><TargetFile>css/site.css</TargetFile>"
              "<TargetProject>LCL.CHM</TargetProject><Line>4</Line></Error></Errors></File>"
              "</Files></Project>"
              "<Project Name=\"REF.CHM\" Files=\"1\"><Files/></Project></Projects>");
    EXPECT_EQ(strings("//section[@class='project']/h2"),
              QStringList({"lcl.chm (9 files)", "REF.CHM (1 file)"}));
    EXPECT_EQ(strings("//section[@class='file']/h3"),
              QStringList({"html/guide/install.html", "INDEX.HTM"}));
    EXPECT_EQ(strings("//nav[@id='toc']//li/a"),
              QStringList({"html/guide/install.html", "INDEX.HTM"}));
    EXPECT_EQ(strings("//table[@class='bychm']/tr/td[1]"), QStringList({"lcl.chm", "REF.CHM"}));
    // The sections' ids stay made from the described names.
    EXPECT_EQ(strings("//section[@class='file']/@id"),
              QStringList({"f-LCL.CHM/HTML_GUIDE_INSTALL.HTML", "f-LCL.CHM/INDEX.HTM"}));
    // The target as its first finding spells it, its CHM as the CHM spells its name.
    EXPECT_EQ(strings("//table[@class='targets']/tr[2]/td"),
              QStringList({"1", "css/Site.css", "lcl.chm", "2", "2", "0"}));
}

TEST_F(OrvexPage, TheTargetHeadingColumnIsThereWhenTheTitleCheckFoundAHeading)
{
    // Without a mismatch no finding has a heading: no column of empty cells.
    render({{"Guide.chm", 2, {brokenLink("a.htm", "A", "b.htm", "", "1", "GUIDE.CHM")}}});
    EXPECT_EQ(
        strings("//table[contains(@class, 'head')]//th"),
        QStringList({"Line", "Finding", "Link text or entry", "Target file", "Anchor not found"}));
    EXPECT_EQ(count("//section[@class='file']//tr[1]/td"), 5);
    render({{"Guide.chm",
             2,
             {brokenLink("a.htm", "A", "b.htm", "", "1", "GUIDE.CHM"), mismatch("a.htm", "2")}}});
    EXPECT_EQ(count("//table[contains(@class, 'head')]//th[.='Target heading']"), 1);
    EXPECT_EQ(count("//section[@class='file']//tr[td[.='Setting up']]/td"), 6);
}

TEST_F(OrvexPage, AMostBrokenTargetIsPickedToFilterTheFindings)
{
    render(wholeSet());
    EXPECT_EQ(strings("//table[@class='targets']/tr/@data-target"),
              QStringList({"html/Gone.htm", "html/setup.htm", "images/x.png"}));
    // Each finding's target cell is marked, so that a pick finds its rows.
    EXPECT_EQ(count("//section[@class='file']//tr[td[starts-with(@class, 'type ')]]"
                    "[not(td[@class='target'])]"),
              0);
    const QString script = value("string(//script)");
    for (const char* part :
         {"table.targets tr[data-target]", "row.target === picked", "addEventListener('click'"})
        EXPECT_TRUE(script.contains(part)) << part;
}
