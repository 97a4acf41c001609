// A help project read as the compiler reads it: options, files, window types and the context
// map with its header files, each with its line; what cannot be read said where it is; and the
// context map agreeing with the one chmcmd compiles from the same project.

#include "common/help/HelpProject.h"

#include "common/help/HelpDecompiler.h"
#include "common/help/HelpReference.h"
#include "common/testsupport/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace skelder {
namespace {

/** What was read, as lines a row can give: "option KEY=VALUE", "file X@L", ... */
QStringList describe(const HelpProject& project)
{
    // The lines come grouped by kind, whatever the order of the project's sections: a row must
    // list options, files, windows, aliases, mappings and remarks in this order. SphinxShape
    // expects its files before its window although [WINDOWS] stands first in its text.
    QStringList lines;
    const auto at = [](const ProjectPlace& place) {
        return QLatin1Char('@') + place.file + QLatin1Char(':') + QString::number(place.line);
    };
    // An empty option gives no line, so a row that names none also checks that none was read: the
    // "Compiled file" before the first section in WhatCannotBeRead must leave compiledFile empty.
    for (const auto& [key, value] :
         {std::pair{"compiled", project.compiledFile}, std::pair{"contents", project.contentsFile},
          std::pair{"index", project.indexFile}, std::pair{"topic", project.defaultTopic},
          std::pair{"window", project.defaultWindow}, std::pair{"title", project.title}})
        if (!value.isEmpty())
            lines << QString("option %1=%2").arg(key, value);
    for (const auto& [file, place] : project.files)
        lines << "file " + file + at(place);
    // All six values go into one arg call, which fills the places in one pass; in chained calls a
    // "%1" inside a caption would be taken for a place.
    for (const ProjectWindow& w : project.windows)
        lines << QString("window %1 \"%2\" %3|%4|%5|%6")
                         .arg(w.name, w.caption, w.contents, w.index, w.defaultTopic, w.home) +
                     at(w.place);
    for (const ProjectAlias& alias : project.aliases)
        lines << "alias " + alias.name + "=" + alias.topic + at(alias.place);
    // Numbers are written in decimal however the project gives them, so 0x0BC2 is expected as 3010
    // (11 * 256 + 12 * 16 + 2).
    for (const ProjectMapping& mapping : project.mappings)
        lines << "map " + mapping.name + " " + QString::number(mapping.number) + at(mapping.place);
    for (const ProjectRemark& remark : project.remarks)
        lines << "remark " + remark.text + at(remark.place);
    return lines;
}

// One project and what must be read from it. The name of the row comes from test::Row, which is
// why each row starts with a brace of its own.
struct ProjectRow : test::Row
{
    // Bytes, not text, so that a row can hold CR LF line ends or a Windows-1252 byte as they would
    // be on disk.
    QByteArray hhp;
    std::map<QString, QByteArray> headers; // path from the project's folder -> bytes
    // Compared as a whole with what describe gives, order included.
    QStringList read;
};

class HelpProjectRows : public ::testing::TestWithParam<ProjectRow>
{
};

} // namespace

TEST_P(HelpProjectRows, AreReadAsTheCompilerReadsThem)
{
    // Each row gets a folder of its own, removed at its end, so a header written for one row
    // cannot be found by another; gone.h has to be missing.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The headers must be on disk before the project is read, as its #include lines are followed
    // during that read.
    for (const auto& [path, bytes] : GetParam().headers)
        test::WriteBytes(dir.filePath(path), bytes);
    test::WriteBytes(dir.filePath("help.hhp"), GetParam().hhp);
    const HelpProject project = ReadHelpProject(dir.filePath("help.hhp"));
    // Holds for the rows with remarks too: a bad line or a missing header is reported in remarks
    // and does not make the project unreadable.
    EXPECT_TRUE(project.readable) << project.error.toStdString();
    EXPECT_EQ(describe(project), GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(
    Projects, HelpProjectRows,
    ::testing::Values(
        // As Sphinx's htmlhelp builder writes one (CR LF, its [FILES] after [WINDOWS]).
        ProjectRow{{"SphinxShape"},
                   "[OPTIONS]\r\nBinary TOC=No\r\nCompiled file=Projectdoc.chm\r\n"
                   "Contents file=Projectdoc.hhc\r\nDefault Window=Projectdoc\r\n"
                   "Default topic=index.html\r\nIndex file=Projectdoc.hhk\r\n"
                   "Title=Project documentation\r\n\r\n[WINDOWS]\r\n"
                   "Projectdoc=\"Project documentation\",\"Projectdoc.hhc\",\"Projectdoc.hhk\","
                   "\"index.html\",\"index.html\",,,,,0x63520,220,0x10384e,[0,0,1024,768],,,,,,,"
                   "0\r\n\r\n[FILES]\r\nindex.html\r\n_static\\basic.css\r\n",
                   {},
                   {"option compiled=Projectdoc.chm", "option contents=Projectdoc.hhc",
                    "option index=Projectdoc.hhk", "option topic=index.html",
                    "option window=Projectdoc", "option title=Project documentation",
                    "file index.html@help.hhp:14", "file _static\\basic.css@help.hhp:15",
                    "window Projectdoc \"Project documentation\" "
                    "Projectdoc.hhc|Projectdoc.hhk|index.html|index.html@help.hhp:11"}},
        // Sections and keys in any case, comments, a map in the project and in a header that
        // includes another, with its guard and its comments.
        ProjectRow{{"MapAliasAndHeaders"},
                   "; written by hand\n[options]\ncompiled FILE=Sales.chm\n\n[Files]\nT_12.htm\n"
                   "sub\\*.htm\n\n[ALIAS]\nIDH_TABLE=T_12.htm\nIDH_FORM = sub\\Form.htm\n\n[MAP]\n"
                   "#define IDH_TABLE 3001\nIDH_FORM 0x0BC2\n#include \"ids\\main.h\"\n",
                   {{"ids/main.h", "#ifndef MAIN_H\n#define MAIN_H\n// contexts\n"
                                   "#define IDH_MORE 3002L // more\n#include <more.h>\n#endif\n"},
                    {"ids/more.h", "#define IDH_LAST 4000\n"}},
                   {"option compiled=Sales.chm", "file T_12.htm@help.hhp:6",
                    "file sub\\*.htm@help.hhp:7", "alias IDH_TABLE=T_12.htm@help.hhp:10",
                    "alias IDH_FORM=sub\\Form.htm@help.hhp:11", "map IDH_TABLE 3001@help.hhp:14",
                    "map IDH_FORM 3010@help.hhp:15", "map IDH_MORE 3002@ids/main.h:4",
                    "map IDH_LAST 4000@ids/more.h:1"}},
        // What cannot be read is said where it is; the rest is read.
        ProjectRow{
            {"WhatCannotBeRead"},
            "Compiled file=early.chm\n[OPTIONS]\nTitle=T\n[INFOTYPES]\nA:x\n[infotypes]\n"
            "[ALIAS]\nNOTOPIC\n[MAP]\n#define IDH_X twelve\n#define IDH_Y 4294967296\n"
            "just words here\n#include gone.h\n#include loop.h\n[WINDOWS]\n=\"no name\"\n"
            "[FILES]\n" +
                QByteArray(70000, 'x') + "\nlast.htm\n",
            {{"loop.h", "#define IDH_LOOP 7\n#include loop.h\n"}},
            {"option title=T", "file last.htm@help.hhp:19", "map IDH_LOOP 7@loop.h:1",
             "remark the line is in no section; it was not read@help.hhp:1",
             "remark the section [INFOTYPES] is not checked@help.hhp:4",
             "remark an [ALIAS] line is NAME=topic@help.hhp:8",
             "remark the context number of IDH_X is no number: twelve@help.hhp:10",
             "remark the context number of IDH_Y is no number: 4294967296@help.hhp:11",
             "remark a [MAP] line is \"#define NAME NUMBER\" or \"#include FILE\"@help.hhp:12",
             "remark the header file gone.h cannot be read: No such file or "
             "directory@help.hhp:13",
             "remark the header file loop.h includes itself; it was read once@loop.h:2",
             "remark a [WINDOWS] line is NAME=\"caption\",\"contents\",... and this one has "
             "no NAME=@help.hhp:16",
             "remark the line is longer than 65536 characters; it was not read@help.hhp:18"}},
        // Windows-1252 bytes, as the compiler's ANSI input.
        ProjectRow{{"Windows1252"},
                   "[OPTIONS]\nTitle=Kundenverwaltung \xC4nderungen\n",
                   {},
                   {QString::fromUtf8("option title=Kundenverwaltung \xC3\x84nderungen")}}),
    test::RowName());

// Unlike a missing header, a missing project file makes the whole read fail, with the system's own
// text as the error.
TEST(HelpProject, AProjectThatCannotBeReadSaysWhy)
{
    const HelpProject project = ReadHelpProject("/nonexistent/help.hhp");
    EXPECT_FALSE(project.readable);
    EXPECT_EQ(project.error, "No such file or directory");
}

// The context map read from a project is the one chmcmd compiles from it: the same numbers, each
// opening the same topic.
TEST(HelpProject, ItsContextMapIsTheCompiledOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // IDH_A gets its number in the project and IDH_B in the included header, so the comparison
    // covers both ways a mapping can be given.
    const test::ChmSections sections{
        "", "[ALIAS]\nIDH_A=a.htm\nIDH_B=sub/b.htm\n\n[MAP]\n#define IDH_A 3001\n#include ids.h\n"};
    // The header lies beside the .hhp, as the project's other files do.
    const std::vector<test::HelpFile> files = {{"a.htm", "<html><body>a</body></html>\n"},
                                               {"sub/b.htm", "<html><body>b</body></html>\n"},
                                               {"ids.h", "#define IDH_B 0x0BC2\n"}};
    const QString rebuilt =
        test::MakeChm(dir.path(), "Help.chm", files, {QString(), QString(), "a.htm"}, sections);
    // Everything below needs the compiled CHM, so the test stops here without one.
    ASSERT_FALSE(rebuilt.isEmpty());
    // MakeChm keeps the project it compiled.
    const QString project = dir.filePath("Help.chm.project");

    const HelpProject read = ReadHelpProject(project + "/project.hhp");
    // Joins the two sections by name: [MAP] gives IDH_B the number 3010, [ALIAS] gives it
    // sub/b.htm, so 3010 opens sub/b.htm. A mapping without an alias adds no entry.
    std::map<std::uint32_t, QString> fromProject;
    for (const ProjectMapping& mapping : read.mappings)
        for (const ProjectAlias& alias : read.aliases)
            if (alias.name == mapping.name)
                fromProject[mapping.number] = alias.topic;

    // The compiled side is read by running the skelder-hh program on the CHM; its error output is
    // shown if it fails.
    const auto r = test::Run(SKELDER_BIN_DIR "/skelder-hh", {"-contexts", rebuilt});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    std::map<std::uint32_t, QString> compiled;
    const std::vector<ChmContext> contexts = ParseContextLines(r.out);
    // Filled in the order of contexts, which the loop below needs to pair each resolved topic with
    // its number by index.
    QStringList stored;
    for (const ChmContext& context : contexts)
        stored << context.topic;
    // chmcmd stores absolute paths, and these names tell which end of such a path is a file of the
    // CHM: of a path ending in "/sub/b.htm", "sub/b.htm" is kept. Without this step the compiled
    // topics could not equal the aliases, which are relative to the project.
    const QStringList listed = {"a.htm", "sub/b.htm", "ids.h"};
    const std::vector<ResolvedReference> opens =
        ResolveContextTopics(stored, [&](const QString& path) { return listed.contains(path); });
    for (std::size_t i = 0; i < contexts.size(); ++i)
        compiled[contexts[i].number] = opens[i].path;
    EXPECT_EQ(fromProject, compiled);
    // Pins the actual entries as well, since two empty maps would also be equal.
    EXPECT_EQ(compiled, (std::map<std::uint32_t, QString>{{3001, "a.htm"}, {3010, "sub/b.htm"}}));
}

} // namespace skelder
