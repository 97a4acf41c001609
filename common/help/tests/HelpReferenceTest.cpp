// How a reference of a topic is resolved: folders, letter case left to the look-up, queries,
// anchors, the base, links into other CHM files in each of their forms, and what climbs out.

#include "common/help/HelpReference.h"

#include "common/testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace skelder {
namespace {

// One row of the table: value, topic and base go into ResolveReference, the rest is what must come
// out. An empty project stands for the topic's own CHM, a name such as Ref.chm for another one.
// For External, LocalFile and ClimbsOut the test checks the kind alone, so project, path and
// anchor of such a row are fillers.
struct Resolution
{
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits and underscores, as GoogleTest demands.
    const char* name;
    const char* value;
    const char* topic; // the topic's path from the CHM's root
    const char* base;  // nullptr: none
    ReferenceKind kind;
    const char* project;
    const char* path;
    // Null and empty differ: "b.htm" has no anchor, "b.htm#" has one without text.
    const char* anchor; // nullptr: none
};

// GoogleTest finds this overload by argument-dependent look-up, so it has to stay in the namespace
// of Resolution. A failing row is then printed by its name instead of as the raw bytes of its
// pointers.
void PrintTo(const Resolution& row, std::ostream* os)
{
    *os << row.name;
}

class Resolve : public ::testing::TestWithParam<Resolution>
{
};

TEST_P(Resolve, AsTheViewerDoes)
{
    const Resolution& row = GetParam();
    // A null base becomes nullopt rather than an empty QString, which keeps a topic without a base
    // apart from one whose base is empty.
    const ResolvedReference resolved = ResolveReference(
        QString::fromUtf8(row.value), QString::fromUtf8(row.topic),
        row.base ? std::optional<QString>(QString::fromUtf8(row.base)) : std::nullopt);
    EXPECT_EQ(resolved.kind, row.kind);
    // The row's expected kind decides, not the resolved one: a File row that comes back as
    // External still has its path compared, so the failure shows what was resolved.
    if (row.kind == ReferenceKind::External || row.kind == ReferenceKind::LocalFile ||
        row.kind == ReferenceKind::ClimbsOut)
        return;
    EXPECT_EQ(resolved.project, QString::fromUtf8(row.project));
    EXPECT_EQ(resolved.path, QString::fromUtf8(row.path));
    EXPECT_EQ(resolved.hasAnchor, row.anchor != nullptr);
    if (row.anchor) {
        EXPECT_EQ(resolved.anchor, QString::fromUtf8(row.anchor));
    }
}

constexpr auto File = ReferenceKind::File;
constexpr auto Self = ReferenceKind::Self;
constexpr auto External = ReferenceKind::External;
constexpr auto ClimbsOut = ReferenceKind::ClimbsOut;
constexpr auto LocalFile = ReferenceKind::LocalFile;

// Relative values start at the topic's folder or, when there is a base, at the base's. UpTwice:
// html/guide/a.html lies in html/guide, two steps up reach the root, and images/i.png remains; a
// third step, as in ClimbsOutDeep, leaves the CHM. BaseFile: of /guide/start.htm only the folder
// counts, so b.htm becomes guide/b.htm. Its: /a/../x.htm is folded inside the other CHM, to x.htm.
// MkMsItStorePath: of C:\Help\Ref.chm only the file name is kept as the project.
INSTANTIATE_TEST_SUITE_P(
    References, Resolve,
    ::testing::Values(
        Resolution{"SameFolder", "b.html", "html/guide/a.html", nullptr, File, "",
                   "html/guide/b.html", nullptr},
        Resolution{"DotSlash", "./b.html", "html/a.html", nullptr, File, "", "html/b.html",
                   nullptr},
        Resolution{"Subfolder", "sub/c.htm", "html/a.html", nullptr, File, "", "html/sub/c.htm",
                   nullptr},
        Resolution{"Up", "../css/s.css", "html/guide/a.html", nullptr, File, "", "html/css/s.css",
                   nullptr},
        Resolution{"UpTwice", "../../images/i.png", "html/guide/a.html", nullptr, File, "",
                   "images/i.png", nullptr},
        Resolution{"DoubledSlashes", "sub//c.htm", "a.htm", nullptr, File, "", "sub/c.htm",
                   nullptr},
        Resolution{"Backslashes", "sub\\c.htm", "a.htm", nullptr, File, "", "sub/c.htm", nullptr},
        Resolution{"FromRoot", "/html/b.html", "html/guide/a.html", nullptr, File, "",
                   "html/b.html", nullptr},
        Resolution{"CaseKept", "SUB/C.HTM", "a.htm", nullptr, File, "", "SUB/C.HTM", nullptr},
        Resolution{"PercentKept", "my%20page.htm", "a.htm", nullptr, File, "", "my%20page.htm",
                   nullptr},
        Resolution{"QueryDropped", "b.htm?lang=en", "a.htm", nullptr, File, "", "b.htm", nullptr},
        Resolution{"QueryAndAnchor", "b.htm?x=1#part", "a.htm", nullptr, File, "", "b.htm", "part"},
        Resolution{"Anchor", "b.htm#Part_2", "a.htm", nullptr, File, "", "b.htm", "Part_2"},
        Resolution{"EmptyAnchor", "b.htm#", "a.htm", nullptr, File, "", "b.htm", ""},
        Resolution{"AnchorOnly", "#top", "html/a.htm", nullptr, Self, "", "", "top"},
        Resolution{"Empty", "", "a.htm", nullptr, Self, "", "", nullptr},
        Resolution{"Blanks", "  b.htm \n", "a.htm", nullptr, File, "", "b.htm", nullptr},
        Resolution{"ClimbsOut", "../x.htm", "a.htm", nullptr, ClimbsOut, "", "", nullptr},
        Resolution{"ClimbsOutDeep", "../../../x.htm", "html/guide/a.htm", nullptr, ClimbsOut, "",
                   "", nullptr},
        Resolution{"RootThenUp", "/../x.htm", "html/a.htm", nullptr, ClimbsOut, "", "", nullptr},
        Resolution{"BaseFolder", "b.htm", "html/a.htm", "../ref/", File, "", "ref/b.htm", nullptr},
        Resolution{"BaseFile", "b.htm", "html/a.htm", "/guide/start.htm", File, "", "guide/b.htm",
                   nullptr},
        Resolution{"BaseIgnoredFromRoot", "/b.htm", "html/a.htm", "sub/", File, "", "b.htm",
                   nullptr},
        Resolution{"BaseWeb", "b.htm", "a.htm", "http://example.com/", External, "", "", nullptr},
        Resolution{"BaseOtherChm", "b.htm", "a.htm", "ms-its:Ref.chm::/api/", File, "Ref.chm",
                   "api/b.htm", nullptr},
        Resolution{"ShortForm", "Ref.chm::/api/x.htm#m", "html/a.htm", nullptr, File, "Ref.chm",
                   "api/x.htm", "m"},
        Resolution{"MsIts", "ms-its:Ref.chm::/x.htm", "html/a.htm", nullptr, File, "Ref.chm",
                   "x.htm", nullptr},
        Resolution{"MsItsCapitals", "MS-ITS:ref.CHM::/Sub/x.htm", "a.htm", nullptr, File, "ref.CHM",
                   "Sub/x.htm", nullptr},
        Resolution{"MkMsItStore", "mk:@MSITStore:Ref.chm::/x.htm", "a.htm", nullptr, File,
                   "Ref.chm", "x.htm", nullptr},
        Resolution{"MkMsItStorePath", "mk:@MSITStore:C:\\Help\\Ref.chm::/x.htm", "a.htm", nullptr,
                   File, "Ref.chm", "x.htm", nullptr},
        Resolution{"Its", "its:Ref.chm::/a/../x.htm", "a.htm", nullptr, File, "Ref.chm", "x.htm",
                   nullptr},
        Resolution{"LongFormWithoutPath", "ms-its:Ref.chm", "a.htm", nullptr, File, "Ref.chm", "",
                   nullptr},
        Resolution{"LongFormClimbsOut", "ms-its:Ref.chm::/../x.htm", "a.htm", nullptr, ClimbsOut,
                   "", "", nullptr},
        Resolution{"Web", "https://example.com/a.htm", "a.htm", nullptr, External, "", "", nullptr},
        Resolution{"Mail", "mailto:help@example.com", "a.htm", nullptr, External, "", "", nullptr},
        Resolution{"Script", "javascript:void(0)", "a.htm", nullptr, External, "", "", nullptr},
        Resolution{"FileAddress", "file:///C:/help/x.htm", "a.htm", nullptr, LocalFile, "", "",
                   nullptr},
        Resolution{"FileSchemeInCapitals", "File::Find", "a.htm", nullptr, LocalFile, "", "",
                   nullptr},
        Resolution{"EmptyFileAddress", "file://'", "a.htm", nullptr, LocalFile, "", "", nullptr},
        Resolution{"BaseFileAddress", "b.htm", "a.htm", "file:///C:/help/", LocalFile, "", "",
                   nullptr},
        Resolution{"SchemeMerelyStartingWithFile", "files:x", "a.htm", nullptr, External, "", "",
                   nullptr},
        Resolution{"NetworkPath", "//server/x.htm", "a.htm", nullptr, External, "", "", nullptr},
        Resolution{"ColonInQueryIsNoScheme", "b.htm?at=10:30", "a.htm", nullptr, File, "", "b.htm",
                   nullptr}),
    [](const ::testing::TestParamInfo<Resolution>& info) { return info.param.name; });

} // namespace
} // namespace skelder

namespace skelder {
namespace {

/** A context's topic as a compiler stored it, and what it opens in a CHM holding kFiles. */
struct ContextRow : test::Row
{
    const char* stored;
    // Spelled as the stored topic spells it, not as kFiles does: t_12.HTM stays t_12.HTM although
    // the list holds T_12.htm.
    const char* path;   // from the CHM's root
    const char* anchor; // nullptr: none
};

// Two of the entries end alike, so a stored path can match more than one:
// /build/project/sub/Form.htm ends in both sub/Form.htm and project/sub/Form.htm, and the longer
// must win.
const QStringList kFiles = {"T_12.htm", "sub/Form.htm", "project/sub/Form.htm"};

class ContextTopic : public ::testing::TestWithParam<ContextRow>
{
};

} // namespace

TEST_P(ContextTopic, IsFoundFromTheRootOrByTheEndOfTheCompilersPath)
{
    const ContextRow& row = GetParam();
    // The callback is all that ResolveContextTopic is told about the CHM's contents. It ignores
    // letter case, which is why CaseIgnored finds its file.
    const ResolvedReference opens =
        ResolveContextTopic(QString::fromUtf8(row.stored), [](const QString& path) {
            return kFiles.contains(path, Qt::CaseInsensitive);
        });
    // The kind is File in every row, also for the topic that is missing, so a caller can't tell a
    // missing topic by its kind.
    EXPECT_EQ(opens.kind, ReferenceKind::File);
    EXPECT_EQ(opens.path, QString::fromUtf8(row.path));
    EXPECT_EQ(opens.hasAnchor, row.anchor != nullptr);
    if (row.anchor) {
        EXPECT_EQ(opens.anchor, QString::fromUtf8(row.anchor));
    }
}

// The inner braces of a row fill its base class test::Row. WindowsDrive, traced: backslashes count
// as slashes, ?x is dropped and #Buttons split off; Help/sub/Form.htm is not in kFiles, so
// sub/Form.htm is the longest end that names a file.
INSTANTIATE_TEST_SUITE_P(
    Stored, ContextTopic,
    ::testing::Values(
        // As [ALIAS] gives it, the way Microsoft's compiler stores it.
        ContextRow{{"AsTheAliasGivesIt"}, "T_12.htm", "T_12.htm", nullptr},
        ContextRow{{"Backslashes"}, "sub\\Form.htm#Buttons", "sub/Form.htm", "Buttons"},
        // As chmcmd stores it: the path of the file it read.
        ContextRow{{"ChmcmdPath"}, "/home/a/help/T_12.htm", "T_12.htm", nullptr},
        ContextRow{{"ChmcmdPathInAFolder"}, "/home/a/help/sub/Form.htm", "sub/Form.htm", nullptr},
        // The longest end that names a file counts: the project folder may hold "project/".
        ContextRow{
            {"LongestEndCounts"}, "/build/project/sub/Form.htm", "project/sub/Form.htm", nullptr},
        ContextRow{
            {"WindowsDrive"}, "C:\\Help\\sub\\Form.htm?x#Buttons", "sub/Form.htm", "Buttons"},
        ContextRow{{"CaseIgnored"}, "/home/a/help/t_12.HTM", "t_12.HTM", nullptr},
        // No end of it names a file: it is read from the root, and found missing there.
        ContextRow{{"NoEndNamesAFile"}, "/home/a/help/Gone.htm", "home/a/help/Gone.htm", nullptr}),
    test::RowName());

// The topics are resolved as a group, since a found one shows where the compiler's project folder
// was. /work/help/T_12.htm is found as T_12.htm, which makes /work/help the folder; the missing
// /work/help/sub/Gone.htm lies below it and becomes sub/Gone.htm. /elsewhere/Gone.htm lies
// outside, so it is read from the root and loses only its leading slash.
TEST(ContextTopics, AMissingTopicIsNamedFromTheFolderTheOthersWereCompiledIn)
{
    const auto lists = [](const QString& path) {
        return kFiles.contains(path, Qt::CaseInsensitive);
    };
    const std::vector<ResolvedReference> opens =
        ResolveContextTopics({"/work/help/T_12.htm", "/work/help/sub/Gone.htm", "sub/Form.htm",
                              "/elsewhere/Gone.htm", "/work/help/sub/Form.htm#b"},
                             lists);
    QStringList paths;
    // Path and anchor are joined into one text, so that a single comparison checks both, along
    // with the number of results and their order, which is that of the input.
    for (const ResolvedReference& opened : opens)
        paths << opened.path + (opened.hasAnchor ? "#" + opened.anchor : QString());
    EXPECT_EQ(paths, QStringList({"T_12.htm", "sub/Gone.htm", "sub/Form.htm", "elsewhere/Gone.htm",
                                  "sub/Form.htm#b"}));
}

} // namespace skelder
