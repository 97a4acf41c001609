// The whole-set check by the real orvex program, on CHM files compiled in the test with their
// topics in folders, stylesheets, images, a contents and an index file: every planted fault is
// reported, with its line, and nothing else.

#include "Orvex/tests/BatchFixture.h"

#include "DLLs/RvReportObjects/tests/SarifValidation.h"

#include "Orvex/engine/HelpRules.h"
#include "common/ReportPage.h"

#include <QJsonArray>
#include <QProcess>

namespace orvex::tests {
namespace {

/** A page whose lines are given: a reference on line n of the list is on line n of the file. */
QByteArray lines(const QByteArrayList& text)
{
    return text.join('\n') + '\n';
}

// The length is given because the bytes hold NULs; without it the array would end after the 8
// bytes of the PNG signature. It is only the start of an image, enough for a file that has to be
// present.
const QByteArray kPng("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);

// Literals with no comma between them form one element, so each entry is one line of the file.
// Missing is the fourth element and Bad anchor the fifth, which gives Line=4 and Line=5 in
// kGuideFindings. Inserting an element above them shifts both.
const QByteArray kToc = lines({
    "<HTML><BODY><UL>",
    "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Start\"><param name=\"Local\" "
    "value=\"html/start.html\"></OBJECT>",
    "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Setup\"><param name=\"Local\" "
    "value=\"html/guide/setup.html#install\"></OBJECT>",
    "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Missing\"><param "
    "name=\"Local\" "
    "value=\"html/missing.html\"></OBJECT>",
    "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Bad anchor\"><param "
    "name=\"Local\" value=\"html/guide/setup.html#zz\"></OBJECT>",
    "</UL></BODY></HTML>",
});

// Nothing here is a fault: two entries name topics that exist, and the third is a web address,
// which is counted as not verified.
const QByteArray kIndex = lines({
    "<HTML><BODY><UL>",
    "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"based\"><param name=\"Local\" "
    "value=\"html/guide/based.html\"></OBJECT>",
    "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"api\"><param name=\"Local\" "
    "value=\"html/ref/api/My Call.htm\"></OBJECT>",
    "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"web\"><param name=\"Local\" "
    "value=\"http://example.com/\"></OBJECT>",
    "</UL></BODY></HTML>",
});

// The faults sit among links that look odd but are right and must stay silent: other letter case
// in file names and anchors, a query before the anchor, percent-encoded names, a path from the
// CHM's root, and links inside a comment or a script. The numbers beside the faulty lines are
// their places in the list and return as Line= in kGuideFindings, so a line added above them
// changes the expected findings.
std::vector<test::HelpFile> guideFiles()
{
    // Three pages depend on how addresses resolve. In based.html the base "../ref/api/" turns
    // html/guide/ into html/ref/api/, where My Call.htm exists and gone.htm does not. self.html is
    // linked only from itself, which does not count as being reached, and orphan.htm links out but
    // nothing links to it. "../../up.html" in html/start.html goes up one level more than there
    // is, so it is reported as it was written.
    return {
        {"html/start.html",
         lines({
             "<html><head><link rel=\"stylesheet\" "
             "href=\"../css/site.css\"><title>t</title></head>",
             "<body><h1>Start</h1><a name=\"top\"></a>",
             "<a href=\"guide/setup.html#install\">Setup</a>",
             "<a href=\"guide/Setup.HTML\">Setup</a>",
             "<img src=\"../images/gone.png\">",                 // 5: missing image
             "<script src=\"../js/none.js\"></script>",          // 6: missing script
             "<a href=\"guide/none.html\">None</a>",             // 7: missing file
             "<a href=\"guide/setup.html#nowhere\">Nowhere</a>", // 8: missing anchor
             "<a href=\"../../up.html\">Up</a>",                 // 9: climbs out
             "<a href=\"ms-its:Ref.chm::/r1.htm#sec\">Ref</a>",
             "<a href=\"mk:@MSITStore:Ref.chm::/nothere.htm\">Ref missing</a>", // 11
             "<a href=\"its:Ref.chm::/r1.htm#nosec\">Ref anchor</a>",           // 12
             "<a href=\"Ref.chm::/R1.HTM\">Ref short</a>",
             "<a href=\"Other.chm::/x.htm\">No CHM</a>", // 14: no such CHM
             "<a href=\"http://example.com/\">Web</a> <a href=\"mailto:a@example.com\">Mail</a>",
             "<a href=\"javascript:void(0)\">Script</a>",
             "<!-- <a href=\"commented.html\">c</a> -->",
             "<script>var s = '<a href=\"scripted.html\">';</script>",
             "<a href=\"#top\">Top</a> <a href=ref/api/My%20Call.htm>Call</a>",
             "<img src=\"../images/logo.png\"><map><area href=\"guide/setup.html\" alt=\"Setup\">",
             "<a href=\"/html/guide/setup.html?lang=en#INSTALL\">Setup</a></map>",
             "</body></html>",
         })},
        {"html/guide/setup.html",
         lines({"<html><body><h1>Setup</h1><h2 id=\"Install\">Install</h2>",
                "<a href=\"../start.html\">Start</a> <a href=\"based.html\">Based</a>",
                "</body></html>"})},
        {"html/guide/based.html",
         lines({"<html><head><base href=\"../ref/api/\"></head><body><h1>Based</h1>",
                "<a href=\"My%20Call.htm\">Call</a>",
                "<a href=\"gone.htm\">Gone</a>", // 3: resolved from the base
                "</body></html>"})},
        {"html/ref/api/My Call.htm",
         lines({"<html><body><h1>My Call</h1><p id=\"fig:one\">f</p>",
                "<a href=\"../../guide/setup.html#INSTALL\">Install</a>",
                "<a href=\"#fig%3Aone\">Figure</a>", "</body></html>"})},
        {"html/orphan.htm", page("Orphan", "<a href=\"start.html\">Start</a>")},
        {"html/self.html", page("Self", "<p id=x></p><a href=\"self.html#x\">Here</a>")},
        {"css/site.css", "body { color: black; }\n"},
        {"images/logo.png", kPng},
        {"Toc.hhc", kToc},
        {"Index.hhk", kIndex},
    };
}

// Guide.chm links to r1.htm, and r2.htm is linked from nowhere. An anchor other than "sec" in
// r1.htm is a fault of the linking page.
std::vector<test::HelpFile> refFiles()
{
    return {{"r1.htm", page("R1", "<a name=\"sec\"></a>")}, {"r2.htm", page("R2", "")}};
}

// The members are the contents file, the index file and the default topic, in that order.
const test::ChmOptions kGuideOptions{"Toc.hhc", "Index.hhk", "html/start.html"};

class WholeSet : public OrvexBatch
{
protected:
    void makeHelpSet()
    {
        makeChm("Guide.chm", guideFiles(), kGuideOptions);
        makeChm("Ref.chm", refFiles());
    }

    // Without a CHMFILES argument in the added ones, all CHM files of the folder are checked, so
    // the tests that want Guide.chm alone have to name it.
    QStringList wholeArgs(const QStringList& more = {}) const
    {
        return standardArgs() + QStringList{"ALLTOPICS=TRUE"} + more;
    }
};

// The tests compare this list in order, so a new fault has to be entered where its file is read:
// the html folder's own pages by name, then html/guide, then the contents file. The page at the
// start of a finding is in capitals, while TargetFile keeps its letter case. TargetProject is in
// capitals for the CHM itself and as the link spells it for another one. Unreferenced topics have
// no line, since no single place in a page is at fault.
const QStringList kGuideFindings = {
    "GUIDE.CHM/HTML/ORPHAN.HTM UnreferencedTopic TargetFile=html/orphan.htm",
    "GUIDE.CHM/HTML/SELF.HTML UnreferencedTopic TargetFile=html/self.html",
    "GUIDE.CHM/HTML/START.HTML MissingFile Element=img src|TargetFile=images/gone.png|"
    "TargetProject=GUIDE.CHM|Line=5",
    "GUIDE.CHM/HTML/START.HTML MissingFile Element=script src|TargetFile=js/none.js|"
    "TargetProject=GUIDE.CHM|Line=6",
    "GUIDE.CHM/HTML/START.HTML BrokenLink LinkText=None|TargetFile=html/guide/none.html|"
    "TargetProject=GUIDE.CHM|Anchor=|Line=7",
    "GUIDE.CHM/HTML/START.HTML BrokenLink LinkText=Nowhere|TargetFile=html/guide/setup.html|"
    "TargetProject=GUIDE.CHM|Anchor=nowhere|Line=8",
    "GUIDE.CHM/HTML/START.HTML BrokenLink LinkText=Up|TargetFile=../../up.html|"
    "TargetProject=GUIDE.CHM|Anchor=|Line=9",
    "GUIDE.CHM/HTML/START.HTML BrokenLink LinkText=Ref missing|TargetFile=nothere.htm|"
    "TargetProject=Ref.chm|Anchor=|Line=11",
    "GUIDE.CHM/HTML/START.HTML BrokenLink LinkText=Ref anchor|TargetFile=r1.htm|"
    "TargetProject=Ref.chm|Anchor=nosec|Line=12",
    "GUIDE.CHM/HTML/START.HTML BrokenLink LinkText=No CHM|TargetFile=x.htm|"
    "TargetProject=Other.chm|Anchor=|Line=14",
    "GUIDE.CHM/HTML/GUIDE/BASED.HTML BrokenLink LinkText=Gone|TargetFile=html/ref/api/gone.htm|"
    "TargetProject=GUIDE.CHM|Anchor=|Line=3",
    "GUIDE.CHM/TOC.HHC BrokenEntry EntryName=Missing|TargetFile=html/missing.html|"
    "TargetProject=GUIDE.CHM|Anchor=|Line=4",
    "GUIDE.CHM/TOC.HHC BrokenEntry EntryName=Bad anchor|TargetFile=html/guide/setup.html|"
    "TargetProject=GUIDE.CHM|Anchor=zz|Line=5",
};

TEST_F(WholeSet, FindsEveryPlantedFaultAndNothingElse)
{
    makeHelpSet();
    // Ref.chm stays in the folder though it is not selected, so that links into it can be
    // followed. Its own r2.htm is therefore missing from the expected list.
    const auto run = orvex(wholeArgs({"CHMFILES=Guide.chm"}));
    // Exit status 3 says that the report lists findings, so it is the expected result of a run
    // that worked.
    EXPECT_EQ(run.exitCode, 3) << run.err.toStdString();
    const Report report = readReport(path("out/report.xml"));
    ASSERT_TRUE(report.parsed);
    EXPECT_EQ(test::XmlLintErrors(path("out/report.xml")), QString());
    // Findings within a file in the order of their lines, files in the order they were read:
    // folder by folder, each folder's own files first.
    EXPECT_EQ(report.findings, kGuideFindings);
    // guideFiles() packs ten files; the one chmcmd adds makes eleven.
    EXPECT_EQ(report.projects, QStringList{"GUIDE.CHM Files=11"}); // and chmcmd's own file
    // The six are the pages under html, the .htm and the .html ones alike; the stylesheet, the
    // image, the contents and the index are not topics.
    EXPECT_TRUE(report.comments.contains("Guide.chm: 6 topic files checked in every folder"))
        << report.comments.join('\n').toStdString();
    EXPECT_TRUE(
        report.comments.contains("Guide.chm: 4 web, mail and script addresses not verified"))
        << report.comments.join('\n').toStdString();
    // Ref.chm was decompiled for the links into it only: its topics are not listed.
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
}

// The report as a reader sees it: the stylesheet shows each finding type, its line, the anchor
// that was not found, and the remarks.
TEST_F(WholeSet, TheStylesheetShowsTheNewFindings)
{
    makeHelpSet();
    // The run must succeed here because the next step reads the report it writes.
    ASSERT_EQ(orvex(wholeArgs({"CHMFILES=Guide.chm"})).exitCode, 3);
    // The program's own transform, as Show Report and HTMLFILE make the page.
    const skelder::ReportPage page = skelder::RenderReport(path("out/report.xml"));
    ASSERT_EQ(page.outcome, skelder::ReportPage::Outcome::Made) << page.reason.toStdString();
    // Runs of blanks and line breaks become single spaces, so the fragments below match however
    // the stylesheet indents its output.
    const QString html = QString::fromUtf8(page.html).simplified();
    // Each count of 2 follows from kGuideFindings: the image and the script, the two contents
    // entries, and the orphan and self pages. The cell with 5 is the line of the missing image. A
    // fault added to guideFiles() may therefore change these fragments too.
    for (const char* shown :
         {"<span>Missing files</span><b>2</b>", "<span>Broken entries</span><b>2</b>",
          "<span>Unreferenced topics</span><b>2</b>", "<td>5</td><td class=\"type MissingFile\">",
          "<code>img src</code>", "<td>#nowhere</td>", "(file missing)",
          "<td class=\"type UnreferencedTopic\">UnreferencedTopic</td>", "<h3>Toc.hhc</h3>",
          "<td>Bad anchor</td><td class=\"target\">html/guide/setup.html</td><td>#zz</td>",
          "<li>Guide.chm: 4 web, mail and script addresses not verified</li>"})
        EXPECT_TRUE(html.contains(QString::fromUtf8(shown))) << shown;
}

TEST_F(WholeSet, TopicsOfEveryCheckedChmThatNothingReaches)
{
    makeHelpSet();
    // With no CHMFILES argument Ref.chm is checked in its own right, so its unreached topics count
    // as well.
    const auto run = orvex(wholeArgs());
    EXPECT_EQ(run.exitCode, 3) << run.err.toStdString();
    const Report report = readReport(path("out/report.xml"));
    QStringList expected = kGuideFindings;
    // Guide.chm is read before Ref.chm, so this finding comes last. r1.htm is not listed because
    // links from Guide.chm reach it: being reached counts across CHM files.
    expected << "REF.CHM/R2.HTM UnreferencedTopic TargetFile=r2.htm";
    EXPECT_EQ(report.findings, expected);
}

TEST_F(WholeSet, DefaultCheckNamesWhatItLeavesOut)
{
    std::vector<test::HelpFile> files = guideFiles();
    // This is the one topic the default check reads, a .htm file at the top level, and its link
    // into a folder is good.
    files.push_back({"top.htm", page("Top", "<a href=\"html/start.html\">Start</a>")});
    // A top-level topic is still left out when its name ends in .html.
    files.push_back({"named.html", page("Named", "")});
    makeChm("Guide.chm", files, kGuideOptions);
    const auto run = orvex(standardArgs());
    // The planted faults are all still in the CHM, in its contents file too, but the default check
    // looks at none of them. A remark about topics left out does not change the exit status.
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const Report report = readReport(path("out/report.xml"));
    EXPECT_EQ(report.findings, QStringList());
    // The seven are the six pages under html and named.html.
    const QString remark = "Guide.chm: 7 topic files not checked (in subfolders or named .html); "
                           "ALLTOPICS=TRUE checks every topic";
    EXPECT_EQ(report.comments, QStringList{remark});
    // The remark in the report is repeated on standard error after the program's name, so a user
    // sees it without opening the report.
    EXPECT_TRUE(lines(run.err).contains("orvex: " + remark)) << run.err.toStdString();

    // A flat help set of top-level .htm files has nothing left out.
    makeChm("Guide.chm",
            {{"a.htm", page("A", "<a href=\"b.htm\">B</a>")}, {"b.htm", page("B", "")}});
    // The second CHM has the same name as the first, so this run checks the new one only, and its
    // report takes the place of the earlier one.
    EXPECT_EQ(orvex(standardArgs()).exitCode, 0);
    EXPECT_EQ(readReport(path("out/report.xml")).comments, QStringList());
}

TEST_F(WholeSet, TitleCheckCoversTopicsInFolders)
{
    // The first link spells the table's name in small letters: the target is still a table,
    // whose heading is compared without its template, for this link and those after it.
    makeChm(
        "Guide.chm",
        {{"html/T_1.html", page("Object1 Table", "<a href=\"sub/t_2.HTM#s\">Object2</a>\r\n"
                                                 "<a href=\"sub/T_2.htm\">Object2</a>\r\n"
                                                 "<a href=\"SUB/T_2.htm#s\">Wrong</a>")},
         {"html/sub/T_2.htm", page("Object2 Table", "<a id=s href=\"../T_1.html\">Object1</a>")}});
    const auto run = orvex(wholeArgs({"NAMECHECK=TRUE"}));
    EXPECT_EQ(run.exitCode, 3) << run.err.toStdString();
    EXPECT_EQ(readReport(path("out/report.xml")).findings,
              QStringList{"GUIDE.CHM/HTML/T_1.HTML LinkMismatch TargetFile=html/sub/T_2.htm|"
                          "LinkText=Wrong|TargetHeading=Object2|TargetProject=GUIDE.CHM|Line=5"});
}

TEST_F(WholeSet, MissingDefaultTopic)
{
    // The CHM has no contents or index, and its default topic does not exist, so nothing reaches
    // a.htm. One mistake thus gives two findings.
    makeChm("Guide.chm", {{"a.htm", page("A", "")}}, {QString(), QString(), "html/gone.htm"});
    EXPECT_EQ(orvex(wholeArgs()).exitCode, 3);
    // The default topic is no link in a page: the finding is placed at #SYSTEM, the CHM's system
    // header, and has no line.
    EXPECT_EQ(readReport(path("out/report.xml")).findings,
              (QStringList{"GUIDE.CHM/A.HTM UnreferencedTopic TargetFile=a.htm",
                           "GUIDE.CHM/#SYSTEM BrokenEntry EntryName=Default topic|"
                           "TargetFile=html/gone.htm|TargetProject=GUIDE.CHM|Anchor="}));
}

TEST_F(WholeSet, MissingContentsAndIndexFilesTheChmNames)
{
    // chmcmd names in the system header only the files it packs: the directory entries of the
    // contents and index files are renamed afterwards, at the same length, so that the header
    // names files the CHM lacks.
    const QByteArray toc = "<HTML><BODY><UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" "
                           "value=\"A\"><param name=\"Local\" value=\"a.htm\"></OBJECT></UL>"
                           "</BODY></HTML>";
    // The CHM is built outside the folder that orvex checks; only the changed copy is written to
    // the chm folder.
    const QString built = test::MakeChm(
        path("src"), "Guide.chm", {{"a.htm", page("A", "")}, {"Toc.hhc", toc}, {"Index.hhk", toc}},
        {"Toc.hhc", "Index.hhk", "a.htm"});
    ASSERT_FALSE(built.isEmpty());
    QByteArray bytes = test::ReadBytes(built);
    // The replacement below changes each match, so a name found twice would alter other data as
    // well. The slash in front sets the directory entry apart from the header, which holds the
    // name without it.
    ASSERT_EQ(bytes.count("/Toc.hhc"), 1);
    ASSERT_EQ(bytes.count("/Index.hhk"), 1);
    // Both replacements keep the length, 8 and 10 bytes, so the sizes and offsets stored in the
    // CHM still hold.
    bytes.replace("/Toc.hhc", "/Tox.hhc").replace("/Index.hhk", "/Indey.hhk");
    test::WriteBytes(path("chm/Guide.chm"), bytes);

    const auto run = orvex(wholeArgs());
    EXPECT_EQ(run.exitCode, 3) << run.err.toStdString();
    const Report report = readReport(path("out/report.xml"));
    // a.htm is not among the findings although the contents file that listed it can't be found:
    // being the default topic is enough to count as reached.
    EXPECT_EQ(report.findings,
              (QStringList{"GUIDE.CHM/#SYSTEM BrokenEntry EntryName=Contents file|"
                           "TargetFile=Toc.hhc|TargetProject=GUIDE.CHM|Anchor=",
                           "GUIDE.CHM/#SYSTEM BrokenEntry EntryName=Index file|"
                           "TargetFile=Index.hhk|TargetProject=GUIDE.CHM|Anchor="}));
    EXPECT_EQ(report.comments, QStringList({"Guide.chm: 1 topic file checked in every folder"}));
    // The summary line counts a missing contents or index file together with the broken entries
    // inside such files.
    EXPECT_TRUE(run.err.contains("2 broken contents or index entries")) << run.err.toStdString();
}

TEST_F(WholeSet, ContextsAndWindowTypesOpenTopicsThatMustBeThere)
{
    // chmcmd packs only a context map whose topics it packs: the directory entry of one of them
    // is renamed afterwards, at the same length. It does not look at the window types' topics.
    const QString built =
        test::MakeChm(path("src"), "Guide.chm",
                      {{"a.htm", page("A", "<p id=\"here\">a</p>")},
                       {"sub/b.htm", page("B", "")},
                       {"c.htm", page("C", "")}},
                      {QString(), QString(), "a.htm"},
                      {"Default Window=Main\n",
                       "[WINDOWS]\n"
                       "Main=\"Guide\",,,\"a.htm#here\",\"gone.htm\",,,,,0x2520,,0x3006,,,,,,,,0\n"
                       "Side=\"Side\",,,\"sub\\b.htm#nowhere\",,,,,,0x2520,,0x3006,,,,,,,,0\n\n"
                       "[ALIAS]\nIDH_A=a.htm\nIDH_B=sub/b.htm\nIDH_C=c.htm\n\n"
                       "[MAP]\n#define IDH_A 3001\n#define IDH_B 3002\n#define IDH_C 3010\n"});
    ASSERT_FALSE(built.isEmpty());
    QByteArray bytes = test::ReadBytes(built);
    // There must be a single match, so that the rename hits the directory entry and leaves the
    // context map pointing at c.htm.
    ASSERT_EQ(bytes.count("/c.htm"), 1);
    // One rename gives two findings: context 3010 opens a topic that is gone, and x.htm is a topic
    // that nothing reaches.
    bytes.replace("/c.htm", "/x.htm");
    test::WriteBytes(path("chm/Guide.chm"), bytes);

    const auto run = orvex(wholeArgs({"SARIFFILE=" + path("out/links.sarif")}));
    EXPECT_EQ(run.exitCode, 3) << run.err.toStdString();
    // The context map is no file of the CHM's tree: SARIF names it as the default topic is named.
    const QString sarif = path("out/links.sarif");
    EXPECT_EQ(test::SarifSchemaErrors(sarif), QString());
    // Only results without a place in a file have a logical location. The unreferenced x.htm is a
    // file of the CHM and is passed over by the loop, so three of the four findings are gathered
    // here.
    QStringList logical;
    for (const QJsonValue& result : test::ReadJsonObject(sarif)["runs"][0]["results"].toArray())
        if (const QJsonValue where = result["locations"][0]["logicalLocations"][0];
            where.isObject())
            logical << where["fullyQualifiedName"].toString() + " " +
                           result["message"]["text"].toString();
    // Sorting makes the comparison independent of the order in which the results were written.
    logical.sort();
    EXPECT_EQ(logical,
              QStringList({"Guide.chm/context map Broken entry \"Context 3010\": c.htm in "
                           "GUIDE.CHM is not there",
                           "Guide.chm/default topic Broken entry \"Window Main Home topic\": "
                           "gone.htm in GUIDE.CHM is not there",
                           "Guide.chm/default topic Broken entry \"Window Side default topic\": "
                           "sub/b.htm#nowhere in GUIDE.CHM is not there"}));
    const Report report = readReport(path("out/report.xml"));
    // Window Main's default topic and its anchor exist, so only its home topic is reported. Window
    // Side's topic is written with a backslash and comes back as sub/b.htm, where the file exists
    // and only the anchor is missing. b.htm itself counts as reached, with no page linking to it.
    EXPECT_EQ(report.findings,
              (QStringList{"GUIDE.CHM/X.HTM UnreferencedTopic TargetFile=x.htm",
                           "GUIDE.CHM/#SYSTEM BrokenEntry EntryName=Window Main Home topic|"
                           "TargetFile=gone.htm|TargetProject=GUIDE.CHM|Anchor=",
                           "GUIDE.CHM/#SYSTEM BrokenEntry EntryName=Window Side default topic|"
                           "TargetFile=sub/b.htm|TargetProject=GUIDE.CHM|Anchor=nowhere",
                           "GUIDE.CHM/#IVB BrokenEntry EntryName=Context 3010|"
                           "TargetFile=c.htm|TargetProject=GUIDE.CHM|Anchor="}))
        << report.comments.join('\n').toStdString();
    EXPECT_EQ(report.comments, QStringList({"Guide.chm: 3 topic files checked in every folder"}));
    EXPECT_EQ(test::XmlLintErrors(path("out/report.xml")), QString());
}

// Topics no tokenizer makes sense of, and a damaged contents file: remarks, a report that is
// well-formed, the other topics still checked.
TEST_F(WholeSet, HostileTopicsAndDamagedContents)
{
    // The link stands before the comment that never closes, so it still has to be found.
    QByteArray unclosed = "<html><body>\n<a href=\"gone1.htm\">gone</a>\n<!-- ";
    // The comment runs on for 6 MiB, 6,291,456 bytes, to the end of the file.
    unclosed += QByteArray(6 << 20, 'x');
    // This is the byte order mark of little-endian UTF-16. The loop then writes each ASCII
    // character as its byte followed by a zero byte.
    QByteArray utf16("\xFF\xFE", 2);
    for (const char c : QByteArray("<a href=\"gone2.htm\">x</a>"))
        utf16 += QByteArray{&c, 1} + QByteArray(1, '\0');
    // The loop fills this with a fixed pattern of the values 0 to 250: byte 0 is 0, byte 1 is 7919
    // % 251 = 138. The bytes include NULs and are the same on each run, so a failure can be
    // repeated.
    QByteArray binary(4096, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>((i * 7919) % 251);
    // A readable link after the binary part shows that the check goes on past it.
    binary += "<a href=\"gone3.htm\">x</a>";
    QByteArray repeated;
    // Each image is on a line of its own and missing, so this one file gives 1,500 findings, 500
    // more than are listed for a file.
    for (int i = 0; i < 1500; ++i)
        repeated += "<img src=\"gone.png\">\n";
    // index.htm links to the four odd topics, so none of them is reported as unreferenced. The
    // contents file is given with its length because it holds NULs; the 80 bytes end inside the
    // closing OBJECT tag, and its entry must be read all the same.
    makeChm("Guide.chm",
            {{"index.htm", page("Index", "<a href=\"big.htm\">b</a><a href=\"w.htm\">w</a>"
                                         "<a href=\"bin.htm\">n</a><a href=\"many.htm\">m</a>")},
             {"many.htm", page("Many", repeated)},
             {"big.htm", unclosed},
             {"w.htm", utf16},
             {"bin.htm", binary},
             {"Toc.hhc", QByteArray("<HTML>\0\0\x01\x02<OBJECT type=\"text/sitemap\"><param "
                                    "name=\"Local\" value=\"nothere.htm\"></OBJECT>",
                                    80)}},
            {"Toc.hhc", QString(), "index.htm"});
    const auto run = orvex(wholeArgs());
    EXPECT_EQ(run.exitCode, 3) << run.err.toStdString();
    EXPECT_EQ(test::XmlLintErrors(path("out/report.xml")), QString());
    const Report report = readReport(path("out/report.xml"));
    // The second field of a broken link or entry is its TargetFile, after LinkText or EntryName.
    // The image findings are left out here and counted separately below.
    QStringList targets;
    for (const QString& finding : report.findings)
        if (!finding.contains("gone.png"))
            targets << finding.section('|', 1, 1);
    // The order is that of the files, big.htm, bin.htm, w.htm and then the contents file, which is
    // why gone3 comes before gone2.
    EXPECT_EQ(targets, (QStringList{"TargetFile=gone1.htm", "TargetFile=gone3.htm",
                                    "TargetFile=gone2.htm", "TargetFile=nothere.htm"}))
        << report.findings.join('\n').toStdString();
    // A file with 1,500 findings lists its first 1,000 and a remark counts the rest.
    EXPECT_EQ(report.findings.filter("gone.png").size(), 1000);
    const QString comments = report.comments.join('\n');
    // The text stops before the number, so the test does not fix the line at which reading ended.
    EXPECT_TRUE(comments.contains("Guide.chm: big.htm was checked up to line "))
        << comments.toStdString();
    EXPECT_TRUE(comments.contains("Guide.chm: many.htm: 500 more findings not listed (the first "
                                  "1,000 are)"))
        << comments.toStdString();
    EXPECT_TRUE(comments.contains("Guide.chm: the contents file Toc.hhc is damaged (it holds NUL "
                                  "bytes); the entries that could be read were checked"))
        << comments.toStdString();
}

// A topic of more anchors than a topic may hold keeps the first ones, and a tag of more
// attributes than are read loses the last ones, each with a remark; the rest is checked.
TEST_F(WholeSet, TopicsPastTheBounds)
{
    QByteArray ids;
    // The anchors run from n0 to n250009, ten more than are kept, so n249999 is the last one
    // known.
    for (int i = 0; i < kAnchorLimit + 10; ++i)
        ids += "<p id=n" + QByteArray::number(i) + ">\n";
    // href is the first attribute and so within the limit. With the 1,200 that follow, the tag has
    // 1,201, of which 201 are past the first 1,000.
    QByteArray tag = "<a href=\"gone-in.htm\"";
    for (int i = 0; i < 1200; ++i)
        tag += " a" + QByteArray::number(i);
    // The three links to ids.htm try the first kept anchor, in other letter case, the last kept
    // one and one that was dropped.
    makeChm("Guide.chm",
            {{"index.htm",
              page("Index", "<a href=\"ids.htm#N0\">first</a><a href=\"ids.htm#n249999\">last "
                            "kept</a><a href=\"ids.htm#n250005\">left out</a>"
                            "<a href=\"attrs.htm\">attributes</a>")},
             {"ids.htm", ids},
             {"attrs.htm", "<html><body><h1>Attributes</h1>\n" + tag +
                               ">in</a>\n<a href=\"gone-after.htm\">after</a></body></html>\n"}},
            {QString(), QString(), "index.htm"});
    const auto run = orvex(wholeArgs());
    EXPECT_EQ(run.exitCode, 3) << run.err.toStdString();
    const Report report = readReport(path("out/report.xml"));
    EXPECT_EQ(report.findings,
              (QStringList{"GUIDE.CHM/ATTRS.HTM BrokenLink LinkText=in|TargetFile=gone-in.htm|"
                           "TargetProject=GUIDE.CHM|Anchor=|Line=2",
                           "GUIDE.CHM/ATTRS.HTM BrokenLink LinkText=after|"
                           "TargetFile=gone-after.htm|TargetProject=GUIDE.CHM|Anchor=|Line=3"}))
        << report.findings.join('\n').toStdString();
    const QString comments = report.comments.join('\n');
    EXPECT_TRUE(comments.contains(
        "Guide.chm: ids.htm: only its first 250000 anchors were kept; 10 more were not"))
        << comments.toStdString();
    EXPECT_TRUE(
        comments.contains("Guide.chm: attrs.htm: 201 attributes past the first 1000 of a tag "
                          "were not read"))
        << comments.toStdString();
}

// Addresses of files on the author's disk, as generators write them (Natural Docs a Perl module's
// name, whose "File:" is a scheme in any letter case; Doxygen an empty file:// address): counted
// apart from web addresses, in a remark of their own per CHM, and no finding.
TEST_F(WholeSet, FileAddressesAreCountedApart)
{
    const QByteArray links = "<a href=\"File::Find\">File::Find</a> <a href=\"file://'\">x</a>\r\n"
                             "<img src=\"FILE:///C:/help/logo.png\">\r\n"
                             "<a href=\"http://a.example/\">w</a> <a href=\"b.htm\">b</a>";
    // The base makes the relative c.htm a file address too. It is therefore the fourth of
    // Perl.chm's count and not a broken link.
    makeChm("Perl.chm",
            {{"index.htm", page("Index", links)},
             {"b.htm", page("B", "<base href=\"file:///C:/help/\"><a href=\"c.htm\">c</a>")}},
            {QString(), QString(), "index.htm"});
    // A second CHM with a single such link shows that the counts are kept per CHM, and gives the
    // singular wording of the remark.
    makeChm("One.chm", {{"index.htm", page("Index", "<a href=\"file:///C:/x.htm\">x</a>")}},
            {QString(), QString(), "index.htm"});
    const auto run = orvex(wholeArgs());
    // Addresses that can't be followed by readers are remarks only, so the exit status stays 0.
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const Report report = readReport(path("out/report.xml"));
    EXPECT_EQ(report.findings, QStringList());
    EXPECT_EQ(report.comments,
              (QStringList{"One.chm: 1 topic file checked in every folder",
                           "One.chm: 1 link to a file on the author's disk (file:), which readers "
                           "cannot follow",
                           "Perl.chm: 2 topic files checked in every folder",
                           "Perl.chm: 1 web, mail or script address not verified",
                           "Perl.chm: 4 links to files on the author's disk (file:), which readers "
                           "cannot follow"}))
        << report.comments.join('\n').toStdString();
}

TEST_F(OrvexBatch, TheFolderExampleGivesWhatItsReadmeLists)
{
    // Both examples are needed in the folder though only Guide.chm is checked. The copies keep the
    // run away from the build's own files.
    for (const char* chm : {"Guide.chm", "Sales.chm"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(SKELDER_BUILD_DIR "/examples/chm/") + chm,
                                path(QString("chm/") + chm)));
    // The arguments are spelled out because the example has its own VORN file.
    const QStringList args = {"CHMDIR=" + path("chm"), "REPORTFILE=" + path("out/report.xml"),
                              "VORNFILE=" SKELDER_SOURCE_DIR "/examples/chm/vorn/ObjectNames.ini",
                              "CHMFILES=Guide.chm"};
    const QString expected =
        QString::fromUtf8(test::ReadBytes(SKELDER_SOURCE_DIR "/examples/chm/EXPECTED.md"));
    const qsizetype from = expected.indexOf("```findings\n");
    // A missing block would give -1, and the text cut out below would then start at the wrong
    // place.
    ASSERT_GE(from, 0);
    // The opening line of the block, with its line break, is 12 characters long. Starting the
    // search after it finds the closing fence and not the opening one again.
    const qsizetype to = expected.indexOf("```", from + 12);
    QStringList listed = expected.mid(from + 12, to - from - 12).split('\n', Qt::SkipEmptyParts);
    // The example's list leaves out the CHM's name, which the report puts before each page.
    for (QString& line : listed)
        line.prepend("GUIDE.CHM/");

    const auto whole = orvex(args + QStringList{"ALLTOPICS=TRUE"});
    EXPECT_EQ(whole.exitCode, 3) << whole.err.toStdString();
    EXPECT_EQ(readReport(path("out/report.xml")).findings, listed);

    // The default check reads none of its topics: no pass.
    const auto top = orvex(args);
    // A run that read no topic at all ends with 1, so it can't be taken for a help set without
    // faults.
    EXPECT_EQ(top.exitCode, 1) << top.err.toStdString();
    const QStringList comments = readReport(path("out/report.xml")).comments;
    // The list must have exactly one remark before its first element is read.
    ASSERT_EQ(comments.size(), 1);
    // Line breaks in the expected text are turned into spaces, so the remark is found there even
    // when it is wrapped.
    EXPECT_TRUE(expected.simplified().contains(comments[0])) << comments[0].toStdString();
}

/** A run that goes wrong in a way a person mends: the lines added after the described messages. */
struct DetailRow
{
    // This becomes part of the test's name, so it may hold only letters, digits and underscores
    // and must differ from row to row.
    const char* name;
    QStringList args; // "@": the test's folder and "/"
    int exitCode;
    QStringList added; // after "orvex: "
};

// GoogleTest calls this to show a row; without it a failure would print the row's raw bytes.
void PrintTo(const DetailRow& row, std::ostream* os)
{
    *os << row.name;
}

class OrvexDetails : public OrvexBatch, public ::testing::WithParamInterface<DetailRow>
{
};

TEST_P(OrvexDetails, NameThePathAndTheReasonOrGiveAHint)
{
    // One topic with one broken link, so the rows with findings can expect the exact summary
    // "checked 1 CHM file, 1 topic: 1 broken link".
    makeChm("Guide.chm", {{"a.htm", page("A", "<a href=\"gone.htm\">gone</a>")}});
    // The EmptyFolder row needs a folder that exists but holds nothing to check.
    QDir(path("")).mkpath("empty");
    // The text is taken by value because replace() changes it in place, and the row itself is
    // const. The same expansion serves the arguments and the expected lines, so both name the same
    // folder.
    const auto expand = [this](QString text) { return text.replace('@', m_dir.path() + '/'); };
    QStringList args;
    for (const QString& arg : GetParam().args)
        args << expand(arg);
    const auto run = orvex(args);
    EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.err.toStdString();
    QStringList expected;
    for (const QString& line : GetParam().added)
        expected << "orvex: " + expand(line);
    // The whole list is compared, so a line too many, a missing one or a changed order fails the
    // row.
    EXPECT_EQ(test::AddedErrorLines(run.err), expected) << run.err.toStdString();
}

const QString kRejected =
    "nothing was checked: the parameters were not accepted (see orvex --help)";
const QString kFailed = "exit status 1: the run did not deliver a whole result";

// The rows part three kinds of failure: parameters that are refused, with no report line at all; a
// run that can't start, where the report line says whether the file was written; and a run that
// selected no file. All of them end with 1, while a run with findings ends with 3. QUIET=TRUE and
// --quiet have the same effect: the summary stays and the list of first findings goes.
INSTANTIATE_TEST_SUITE_P(
    Mistakes, OrvexDetails,
    ::testing::Values(
        DetailRow{"LowerCaseName",
                  {"chmdir=@chm", "REPORTFILE=@out/r.xml", "VORNFILE=@ObjectNames.ini"},
                  1,
                  {"parameter names are written in capitals: CHMDIR (see orvex --help)", kRejected,
                   kFailed}},
        DetailRow{"NoSuchFolder",
                  {"CHMDIR=@nowhere", "REPORTFILE=@out/r.xml", "VORNFILE=@ObjectNames.ini"},
                  1,
                  {"No such folder: @nowhere", kRejected, kFailed}},
        DetailRow{"ReportInAMissingFolder",
                  {"CHMDIR=@chm", "REPORTFILE=@none/r.xml", "VORNFILE=@ObjectNames.ini"},
                  1,
                  {"No such folder: @none",
                   "the run could not start (the messages above say why); nothing was checked",
                   "report: @none/r.xml (not written)", kFailed}},
        DetailRow{"VornFileMissing",
                  {"CHMDIR=@chm", "REPORTFILE=@out/r.xml", "VORNFILE=@none.ini"},
                  1,
                  {"No such file: @none.ini",
                   "the run could not start (the messages above say why); nothing was checked",
                   "report: @out/r.xml", kFailed}},
        DetailRow{
            "EmptyFolder",
            {"CHMDIR=@empty", "REPORTFILE=@out/r.xml", "VORNFILE=@ObjectNames.ini"},
            1,
            {"nothing was checked: no file was selected in @empty", "report: @out/r.xml", kFailed}},
        DetailRow{"Findings",
                  {"CHMDIR=@chm", "REPORTFILE=@out/r.xml", "VORNFILE=@ObjectNames.ini"},
                  3,
                  {"checked 1 CHM file, 1 topic: 1 broken link", "report: @out/r.xml",
                   "exit status 3: the report lists findings", "first findings:",
                   "  Guide.chm::/a.htm: broken link \"gone\" -> gone.htm (no such file in "
                   "Guide.chm)"}},
        DetailRow{
            "FindingsQuietly",
            {"CHMDIR=@chm", "REPORTFILE=@out/r.xml", "VORNFILE=@ObjectNames.ini", "QUIET=TRUE"},
            3,
            {"checked 1 CHM file, 1 topic: 1 broken link", "report: @out/r.xml",
             "exit status 3: the report lists findings"}},
        DetailRow{"FindingsQuietlyByOption",
                  {"--quiet", "CHMDIR=@chm", "REPORTFILE=@out/r.xml", "VORNFILE=@ObjectNames.ini"},
                  3,
                  {"checked 1 CHM file, 1 topic: 1 broken link", "report: @out/r.xml",
                   "exit status 3: the report lists findings"}}),
    [](const ::testing::TestParamInfo<DetailRow>& info) { return info.param.name; });

struct SwitchRow
{
    const char* name;
    QStringList args;
    int exitCode;
    // With nullptr the test looks at the exit status alone.
    const char* message; // in standard error; nullptr: none
};

void PrintTo(const SwitchRow& row, std::ostream* os)
{
    *os << row.name;
}

class AllTopicsParameter : public OrvexBatch, public ::testing::WithParamInterface<SwitchRow>
{
};

TEST_P(AllTopicsParameter, TakesTrueOrFalse)
{
    // No page links to html/b.html, and the default check does not read it. The exit status
    // therefore tells which check ran: 3 for the whole set, 0 for the default.
    makeChm("Guide.chm", {{"a.htm", page("A", "")}, {"html/b.html", page("B", "")}});
    const SwitchRow& row = GetParam();
    const auto run = orvex(standardArgs() + row.args);
    EXPECT_EQ(run.exitCode, row.exitCode) << run.err.toStdString();
    if (row.message) {
        EXPECT_TRUE(run.err.contains(row.message)) << run.err.toStdString();
    }
}

// The value is taken in any letter case, unlike the parameter's name. A wrong word stops the run
// with 1. Two values give a message, and the status 0 shows that the run went on without the
// whole-set check.
INSTANTIATE_TEST_SUITE_P(
    Values, AllTopicsParameter,
    ::testing::Values(
        SwitchRow{"True", {"ALLTOPICS=TRUE"}, 3, nullptr},
        SwitchRow{"LowerCase", {"ALLTOPICS=true"}, 3, nullptr},
        SwitchRow{"False", {"ALLTOPICS=FALSE"}, 0, "1 topic file not checked"},
        SwitchRow{"Other",
                  {"ALLTOPICS=YES"},
                  1,
                  "\"YES\" is not valid for ALLTOPICS. Enter \"TRUE\" or \"FALSE\""},
        SwitchRow{"TwoValues", {"ALLTOPICS=TRUE;FALSE"}, 0, "ALLTOPICS takes only one value"}),
    [](const ::testing::TestParamInfo<SwitchRow>& info) { return info.param.name; });

TEST_F(OrvexBatch, AllTopicsIsKeptAsASetting)
{
    // This single topic gives no finding in either check, so both runs end with 0 and only the
    // stored setting differs.
    makeChm("Guide.chm", {{"a.htm", page("A", "")}});
    ASSERT_EQ(orvex(standardArgs() + QStringList{"ALLTOPICS=TRUE"}).exitCode, 0);
    // The setting is kept as a number in text form, -1 for TRUE and 0 for FALSE.
    EXPECT_EQ(setting("CheckAllTopics"), "-1");
    // The second run starts with -1 stored, so reading 0 afterwards proves that FALSE is written
    // and not merely left as a default.
    ASSERT_EQ(orvex(standardArgs() + QStringList{"ALLTOPICS=FALSE"}).exitCode, 0);
    EXPECT_EQ(setting("CheckAllTopics"), "0");
}

} // namespace
} // namespace orvex::tests
