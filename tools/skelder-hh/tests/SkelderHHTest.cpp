// The decompiler as a real process, on CHM files compiled by chmcmd in the test.
#include "ChmExtractor.h"
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace test = skelder::test;

namespace {

/** Every file below a folder, as relative path -> bytes; symbolic links are reported as such. */
std::map<QString, QByteArray> tree(const QString& folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(folder).relativeFilePath(path);
        files[relative] =
            it.fileInfo().isSymLink() ? QByteArray("<symlink>") : test::ReadBytes(path);
    }
    return files;
}

class SkelderHH : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const QString& relative) const { return m_dir.filePath(relative); }
    test::ProcessResult hh(const QString& dest, const QString& chm)
    {
        return test::Run(SKELDER_HH, {"-decompile", dest, chm},
                         QProcessEnvironment::systemEnvironment(), 60000);
    }
    QString mkdir(const QString& relative)
    {
        QDir().mkpath(path(relative));
        return path(relative);
    }
    QTemporaryDir m_dir;
};

const std::vector<test::HelpFile> kSources = {
    {"index.htm",
     "<html><body><h1>Index</h1><a href=\"T_12.htm#Fields\">Widget</a></body></html>\n"},
    {"T_12.htm", "<html><body><h1>Widget Table</h1><a name=\"Fields\"></a></body></html>\n"},
    {"Mixed_Case.HTM", "<html><body>case kept</body></html>\n"},
    {"sub/deeper/R_7.htm", "<html><body><h1>Report</h1></body></html>\n"},
    {"sub/My Page.htm", "<html><body>blank in the name</body></html>\n"},
    {QString::fromUtf8("Übersicht.htm"), "<html><body>\xC3\x9C</body></html>\n"},
    {"images/logo.gif", QByteArray("GIF89a\x01\x00\x01\x00\x00\xff\x00,", 14)},
    {"Empty.htm", ""},
};

} // namespace

TEST_F(SkelderHH, RoundTripKeepsNamesCaseFoldersAndBytes)
{
    for (const QString& where : {QStringLiteral("plain"), QString::fromUtf8("mit Leer und Ü")}) {
        const QString chm = test::MakeChm(mkdir(where), QString::fromUtf8("Hilfe Ä.chm"), kSources);
        ASSERT_FALSE(chm.isEmpty());
        const QString dest = mkdir(where + "/dest folder é");
        const auto r = hh(dest, chm);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.err, QByteArray());
        std::map<QString, QByteArray> expected;
        for (const auto& file : kSources)
            expected[file.path] = file.bytes;
        expected["_#_README_#_"] =
            test::ReadBytes(dest + "/_#_README_#_"); // chmcmd's own content file
        EXPECT_FALSE(expected["_#_README_#_"].isEmpty());
        EXPECT_EQ(tree(dest), expected) << where.toStdString();
    }
}

TEST_F(SkelderHH, ReadsEveryChunkOfALargeDirectory)
{
    std::vector<test::HelpFile> files;
    for (int i = 1; i <= 700; ++i)
        files.push_back(
            {QStringLiteral("topics/T_%1_long_file_name_for_the_directory.htm").arg(i),
             QStringLiteral("<html><body><h1>Topic %1</h1></body></html>").arg(i).toUtf8()});
    const QString chm = test::MakeChm(mkdir("large"), "Large.chm", files);
    ASSERT_FALSE(chm.isEmpty());
    const QString dest = mkdir("large/dest");
    const auto r = hh(dest, chm);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const auto written = tree(dest);
    for (const auto& file : files) {
        const auto it = written.find(file.path);
        ASSERT_NE(it, written.end()) << file.path.toStdString();
        EXPECT_EQ(it->second, file.bytes);
    }
    EXPECT_EQ(written.size(), files.size() + 1); // and _#_README_#_
}

TEST_F(SkelderHH, BrokenInputsEndCleanlyWithAnError)
{
    const QString chm = test::MakeChm(mkdir("src"), "Good.chm", kSources);
    ASSERT_FALSE(chm.isEmpty());
    const QByteArray good = test::ReadBytes(chm);
    QByteArray random(20000, Qt::Uninitialized);
    QRandomGenerator rng(7);
    for (char& c : random)
        c = static_cast<char>(rng.bounded(256));
    QByteArray damagedDirectory = good;
    for (int i = 0x80; i < 0x80 + 400 && i < damagedDirectory.size(); ++i)
        damagedDirectory[i] = static_cast<char>(rng.bounded(256));
    struct Row
    {
        const char* name;
        QByteArray bytes; // written as the CHM; empty name below: no file at all
        bool exists;
    };
    const Row rows[] = {
        {"missing", {}, false},
        {"empty", "", true},
        {"random bytes", random, true},
        {"only the first header", good.left(0x60), true},
        {"truncated to half", good.left(good.size() / 2), true},
        {"truncated near the end", good.left(good.size() - 64), true},
        {"damaged directory", damagedDirectory, true},
        {"header of another format", "MSCF\0\0\0\0" + good.mid(8), true},
    };
    for (const Row& row : rows) {
        const QString name = QString::fromLatin1(row.name);
        const QString input = path("inputs/" + name + ".chm");
        if (row.exists)
            test::WriteBytes(input, row.bytes);
        const QString dest = mkdir("out/" + name + "/dest");
        const auto r = hh(dest, input);
        EXPECT_FALSE(r.timedOut) << row.name;
        EXPECT_FALSE(r.crashed) << row.name;
        EXPECT_NE(r.exitCode, 0) << row.name;
        EXPECT_TRUE(r.err.startsWith("skelder-hh: ")) << row.name << ": " << r.err.toStdString();
        // Nothing beside the destination.
        EXPECT_EQ(QDir(path("out/" + name)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList({"dest"}));
    }
    // A CHM it cannot read leaves the destination empty.
    EXPECT_TRUE(QDir(path("out/random bytes/dest")).isEmpty());
    EXPECT_TRUE(QDir(path("out/empty/dest")).isEmpty());

    const auto noDest = hh(path("no/such/folder"), chm);
    EXPECT_NE(noDest.exitCode, 0);
    EXPECT_TRUE(noDest.err.contains("cannot open destination folder")) << noDest.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("no")));
}

TEST_F(SkelderHH, EntriesThatWouldLeaveTheDestinationAreSkipped)
{
    // Names of the same length as the ones they replace in the compiled directory.
    std::vector<test::HelpFile> files = kSources;
    files.push_back({"xx_evil.htm", "climbs out"});
    files.push_back({"xxxxabs.htm", "absolute"});
    const QString chm = test::MakeChm(mkdir("src"), "Evil.chm", files);
    ASSERT_FALSE(chm.isEmpty());
    QByteArray bytes = test::ReadBytes(chm);
    ASSERT_NE(bytes.indexOf("/xx_evil.htm"), -1);
    bytes.replace("/xx_evil.htm", "/../evil.htm");
    bytes.replace("/xxxxabs.htm", "//tmpabs.htm");
    test::WriteBytes(chm, bytes);

    const QString dest = mkdir("box/dest");
    const auto r = hh(dest, chm);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(
        r.err.contains("skipped \"/../evil.htm\": a path that climbs out of the destination"))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("skipped \"//tmpabs.htm\": an absolute path"))
        << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("box/evil.htm")));
    EXPECT_FALSE(QFileInfo::exists("/tmpabs.htm"));
    EXPECT_EQ(tree(dest).count("index.htm"), 1u); // the rest is written
    EXPECT_EQ(QDir(path("box")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"dest"}));
}

TEST_F(SkelderHH, AnEntryLargerThanItsFileCanHoldIsSkipped)
{
    // A compressed topic moved, by editing its directory entry, into the uncompressed section,
    // where its declared length runs past the end of the CHM file.
    QByteArray big = "<html><body>";
    for (int i = 0; i < 3000; ++i)
        big += "<p>lorem ipsum dolor sit amet</p>\n";
    big += "</body></html>";
    const QString chm = test::MakeChm(
        mkdir("src"), "Big.chm", {{"index.htm", "<html><body>x</body></html>"}, {"big.htm", big}});
    ASSERT_FALSE(chm.isEmpty());
    QByteArray bytes = test::ReadBytes(chm);
    ASSERT_LT(bytes.size(), big.size());
    const qsizetype entry = bytes.indexOf("\x08/big.htm");
    ASSERT_GE(entry, 0);
    ASSERT_EQ(bytes[entry + 9], '\x01'); // the section number after the name
    bytes[entry + 9] = '\x00';
    test::WriteBytes(chm, bytes);

    const QString dest = mkdir("dest");
    const auto r = hh(dest, chm);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("skipped \"/big.htm\": its size of " +
                               QByteArray::number(big.size()) +
                               " bytes cannot be right for this file"))
        << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dest + "/big.htm"));
    EXPECT_EQ(test::ReadBytes(dest + "/index.htm"), QByteArray("<html><body>x</body></html>"));
}

TEST_F(SkelderHH, SymbolicLinksInTheDestinationAreNotFollowed)
{
    const QString chm = test::MakeChm(mkdir("src"), "Links.chm", kSources);
    ASSERT_FALSE(chm.isEmpty());
    const QString outside = mkdir("outside");
    const QString dest = mkdir("dest");
    ASSERT_TRUE(QFile::link(outside, dest + "/sub"));                 // a folder of the CHM
    ASSERT_TRUE(QFile::link(outside + "/x.htm", dest + "/T_12.htm")); // a file of the CHM
    const auto r = hh(dest, chm);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("could not write \"/T_12.htm\"")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("could not write \"/sub/My Page.htm\"")) << r.err.toStdString();
    EXPECT_TRUE(QDir(outside).isEmpty());
    EXPECT_EQ(test::ReadBytes(dest + "/index.htm"), kSources[0].bytes);
}

TEST_F(SkelderHH, ExampleHelpSetsDecompileToTheirSources)
{
    for (const char* project : {"Sales", "Stock"}) {
        const QString sources = QStringLiteral(SKELDER_SOURCE_DIR "/examples/chm/") + project;
        const QString dest = mkdir(QString::fromLatin1(project));
        const auto r =
            hh(dest, QStringLiteral(SKELDER_BUILD_DIR "/examples/chm/") + project + ".chm");
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        auto written = tree(dest);
        written.erase("_#_README_#_");
        auto expected = tree(sources);
        expected.erase(QString::fromLatin1(project) + ".hhp");
        EXPECT_EQ(written, expected) << project;
    }
}

TEST(SafeRelativePath, RefusesWhatIsNotContentOrLeavesTheFolder)
{
    struct Row
    {
        const char* entry;
        const char* path;
    };
    const Row rows[] = {
        {"/index.htm", "index.htm"},
        {"/sub/My Page.htm", "sub/My Page.htm"},
        {"/_#_README_#_", "_#_README_#_"},
        {"/a..b.htm", "a..b.htm"},
        {"/#SYSTEM", ""},
        {"/$FIftiMain", ""},
        {"::DataSpace/Storage/MSCompressed/Content", ""},
        {"/sub/", ""},
        {"/", ""},
        {"/../x.htm", ""},
        {"/sub/../../x.htm", ""},
        {"//etc/passwd", ""},
        {"/C:/x.htm", ""},
        {"/a//b.htm", ""},
        {"/sub\\..\\..\\x.htm", ""},
        {"/./x.htm", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(skelderhh::SafeRelativePath(row.entry), row.path) << row.entry;
}

TEST(SkelderHHCommandLine, HelpVersionAndUsage)
{
    auto r = test::Run(SKELDER_HH, {"--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains("-decompile DEST CHM"));
    r = test::Run(SKELDER_HH, {"--version"});
    EXPECT_TRUE(r.out.startsWith("skelder-hh "));
    r = test::Run(SKELDER_HH, {"-decompile", "onlyone"});
    EXPECT_EQ(r.exitCode, 2);
}
