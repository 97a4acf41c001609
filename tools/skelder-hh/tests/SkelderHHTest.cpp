// The decompiler as a real process, on CHM files compiled by chmcmd in the test.
#include "common/testsupport/TestSupport.h"
#include "tools/skelder-hh/ChmExtractor.h"
#include "tools/skelder-hh/ChmMaps.h"
#include "tools/skelder-hh/SystemInfo.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <set>
#include <thread>
#include <tuple>
#include <unistd.h>

namespace test = skelder::test;

namespace {

/** Every file below a folder, as relative path -> bytes; symbolic links are reported as such. */
std::map<QString, QByteArray> tree(const QString& folder)
{
    std::map<QString, QByteArray> files;
    // The System filter makes Qt list links whose target does not exist, which it leaves out
    // otherwise. FollowSymlinks is not given, so the walk does not descend into a linked folder.
    // Folders are no keys of the map: an empty one leaves no trace in it, and a test that cares
    // about stray folders has to list them itself.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(folder).relativeFilePath(path);
        // A link yields a marker instead of its target's bytes, so a link standing in for a
        // regular file of the same contents still makes two trees differ.
        files[relative] =
            it.fileInfo().isSymLink() ? QByteArray("<symlink>") : test::ReadBytes(path);
    }
    return files;
}

// Gives a test a temporary folder of its own, removed with the fixture, so that what a run of the
// program leaves behind can be listed in full. The path helpers work relative to that folder, and
// the parameterised fixtures below derive from this one to share them.
class SkelderHH : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with paths
    // below a folder that could not be made.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const QString& relative) const { return m_dir.filePath(relative); }
    // Runs the built program as a separate process, so that a crash or a hang is reported as a
    // result and does not take the test program down. The destination is passed as given; the
    // program is expected to find it there already.
    test::ProcessResult hh(const QString& dest, const QString& chm)
    {
        return test::Run(SKELDER_HH, {"-decompile", dest, chm},
                         QProcessEnvironment::systemEnvironment(), 60000);
    }
    // Makes the parents too and accepts a folder that exists, so a loop may ask for the same
    // destination again. The returned path is absolute if the temporary folder's is, and can be
    // used at once as an argument.
    QString mkdir(const QString& relative)
    {
        QDir().mkpath(path(relative));
        return path(relative);
    }
    QTemporaryDir m_dir;
};

// Each source stands for a case that could be lost on the way: a link with an anchor, capitals in
// name and extension, nested folders, a blank, a letter outside ASCII, NUL bytes and an empty
// file. The image needs its explicit length of 14, since a length taken from the literal would
// stop at the first NUL, after 7 bytes. Tests refer to the first element as index.htm, so it has
// to stay in front.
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

// The same sources go through twice, the second time below a folder with blanks and an umlaut. The
// CHM's name and the destination carry letters outside ASCII in both rounds, so the command line,
// opening the input and writing the output are exercised with them.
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
        // The expected bytes come from the output itself, because the text is chmcmd's and not the
        // test's. The comparison of the trees therefore says nothing about this file's contents,
        // and the check that follows asks that it has some.
        expected["_#_README_#_"] =
            test::ReadBytes(dest + "/_#_README_#_"); // chmcmd's own content file
        EXPECT_FALSE(expected["_#_README_#_"].isEmpty());
        // Comparing whole maps finds a changed byte, a file that was not written, one too many and
        // a name whose case was altered, all in one step.
        EXPECT_EQ(tree(dest), expected) << where.toStdString();
    }
}

// The 700 names have 47 to 49 characters, together more than 34,000 bytes. That is far beyond one
// listing chunk of the 4096 bytes assumed further down, so a reader that stopped after the first
// chunk would lose most topics.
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
        // The lookup has to succeed before the iterator is used, hence the fatal check between the
        // search and the comparison of the bytes.
        const auto it = written.find(file.path);
        ASSERT_NE(it, written.end()) << file.path.toStdString();
        EXPECT_EQ(it->second, file.bytes);
    }
    // With each source already found above, the count is what rules out additional files.
    EXPECT_EQ(written.size(), files.size() + 1); // and _#_README_#_
}

namespace {

/** A CHM made unreadable: what becomes of a good one's bytes (nullopt: no file at all). */
struct BrokenRow : test::Row
{
    // A plain function pointer is enough, because the lambdas in the rows capture nothing. It gets
    // the compiled CHM's bytes, so a row can either damage them or ignore them.
    std::optional<QByteArray> (*bytes)(const QByteArray& good);
    // False means that the row makes no claim about the destination, not that files have to be
    // there: a CHM that is damaged further in may give up some of its files before the error.
    bool leavesDestinationEmpty;
};

// The fixed seed yields the same bytes on each run, so a failure can be repeated. The array may
// start uninitialised because the loop assigns every byte, with values from 0 to 255.
QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator rng(seed);
    for (char& c : bytes)
        c = static_cast<char>(rng.bounded(256));
    return bytes;
}

class SkelderHHBrokenInput : public SkelderHH, public ::testing::WithParamInterface<BrokenRow>
{
};

} // namespace

// Each row compiles a good CHM and hands its bytes to the row's function, so the damage is applied
// to what chmcmd really writes. Any exit status but 0 will do here; what counts is that the
// process ends by itself and names its error with the program's prefix.
TEST_P(SkelderHHBrokenInput, EndsCleanlyWithAnError)
{
    const QString chm = test::MakeChm(mkdir("src"), "Good.chm", kSources);
    ASSERT_FALSE(chm.isEmpty());
    const auto bytes = GetParam().bytes(test::ReadBytes(chm));
    const QString input = path("inputs/broken.chm");
    // Without a value nothing is written, and the program gets the path of a file that does not
    // exist.
    if (bytes)
        test::WriteBytes(input, *bytes);
    const QString dest = mkdir("out/dest");
    const auto r = hh(dest, input);
    EXPECT_FALSE(r.timedOut);
    EXPECT_FALSE(r.crashed);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.startsWith("skelder-hh: ")) << r.err.toStdString();
    // Nothing beside the destination; a CHM it cannot read at all leaves it empty.
    EXPECT_EQ(QDir(path("out")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"dest"}));
    if (GetParam().leavesDestinationEmpty) {
        EXPECT_TRUE(QDir(dest).isEmpty());
    }
}

// The rows go from input without any usable header to a CHM that is sound at its start and damaged
// later. Those that leave the header unreadable also demand an empty destination; the two cut
// further back and the one with a damaged directory do not.
INSTANTIATE_TEST_SUITE_P(
    Inputs, SkelderHHBrokenInput,
    ::testing::Values(
        BrokenRow{
            {"Missing"}, [](const QByteArray&) -> std::optional<QByteArray> { return {}; }, true},
        BrokenRow{{"Empty"},
                  [](const QByteArray&) -> std::optional<QByteArray> { return QByteArray(""); },
                  true},
        BrokenRow{
            {"RandomBytes"},
            [](const QByteArray&) -> std::optional<QByteArray> { return randomBytes(20000, 7); },
            true},
        BrokenRow{
            {"OnlyTheFirstHeader"},
            [](const QByteArray& good) -> std::optional<QByteArray> { return good.left(0x60); },
            true},
        BrokenRow{{"TruncatedToHalf"},
                  [](const QByteArray& good) -> std::optional<QByteArray> {
                      // The front half stays as it was, header included, so the error shows up
                      // later than with the 0x60 bytes of the row before.
                      return good.left(good.size() / 2);
                  },
                  false},
        BrokenRow{{"TruncatedNearTheEnd"},
                  [](const QByteArray& good) -> std::optional<QByteArray> {
                      // The last 64 bytes are gone, so the damage is confined to the file's very
                      // end.
                      return good.left(good.size() - 64);
                  },
                  false},
        BrokenRow{{"DamagedDirectory"},
                  [](const QByteArray& good) -> std::optional<QByteArray> {
                      QByteArray bytes = good;
                      const QByteArray noise = randomBytes(400, 8);
                      // Noise replaces the 400 bytes from 0x80 on, that is 0x80 to 0x20F. The
                      // second condition ends the loop at the end of a CHM shorter than that,
                      // since the indexing does not extend the array.
                      for (int i = 0; i < 400 && 0x80 + i < bytes.size(); ++i)
                          bytes[0x80 + i] = noise[i];
                      return bytes;
                  },
                  false},
        BrokenRow{{"HeaderOfAnotherFormat"},
                  [](const QByteArray& good) -> std::optional<QByteArray> {
                      // Only the first 8 bytes are exchanged; the rest keeps its offsets, so the
                      // signature alone has to give the file away. The length is explicit because
                      // the literal contains NULs.
                      return QByteArray("MSCF\0\0\0\0", 8) + good.mid(8);
                  },
                  true}),
    test::RowName());

// Nothing, 32 bytes and 5000 bytes lie on both sides of a CHM header's size. The message has to be
// the same for the three, so a short file must not be reported as a truncated CHM.
TEST_F(SkelderHH, AFileThatIsNoChmIsCalledSoWhateverItsSize)
{
    for (const QByteArray& bytes :
         {QByteArray(), QByteArray("<html><body>hello</body></html>\n"), QByteArray(5000, 'x')}) {
        const QString input = path("in/index.html");
        test::WriteBytes(input, bytes);
        const auto r = hh(mkdir("out"), input);
        EXPECT_EQ(r.exitCode, 1);
        // The whole of standard error is compared, so a second message would fail the test too.
        // The path is encoded as the file system's bytes, the form in which the program received
        // it.
        EXPECT_EQ(r.err, "skelder-hh: " + QFile::encodeName(input) + ": not a CHM file\n")
            << bytes.size();
        EXPECT_TRUE(QDir(path("out")).isEmpty());
    }
}

namespace {

/** Something given as the CHM that is no file to read: each command refuses it at once. */
struct NoFileRow : test::Row
{
    const char* command;
    const char* kind; // "pipe", "folder", "device"
};

class SkelderHHNoFile : public SkelderHH, public ::testing::WithParamInterface<NoFileRow>
{
};

} // namespace

// The three kinds of input can be opened or waited on without ever ending, or cannot be read at
// all. The program has to recognise them by what they are and not by trying to read, and each of
// its reading commands has to do so with the same words.
TEST_P(SkelderHHNoFile, IsRefusedAtOnceWithTheReason)
{
    const NoFileRow& row = GetParam();
    QString input = path("in.chm");
    // A pipe made here has no writer, so opening it for reading in the ordinary way would block
    // until one appeared.
    if (QByteArray(row.kind) == "pipe")
        ASSERT_EQ(test::Run("mkfifo", {input}).exitCode, 0);
    else if (QByteArray(row.kind) == "folder")
        input = mkdir("in.chm");
    else
        input = "/dev/zero";
    // A reader that waited on the pipe, or read the device, would not end by itself.
    QStringList arguments = {QString::fromLatin1(row.command)};
    // The extracting command alone takes a destination, and it goes before the CHM. For the other
    // commands the folder is not made; the closing check still holds, as Qt reports a folder that
    // does not exist as empty.
    if (QByteArray(row.command) == "-decompile")
        arguments << mkdir("out");
    const auto r =
        test::Run(SKELDER_HH, arguments << input, QProcessEnvironment::systemEnvironment(), 20000);
    // Fatal, because exit status and messages mean nothing for a process that had to be stopped.
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "skelder-hh: " + QFile::encodeName(input) + ": not a regular file\n");
    EXPECT_TRUE(QDir(path("out")).isEmpty());
}

// The plain rows pair a command with a kind of input. The list and context commands are tried with
// two kinds each, the extracting command and -system with all three.
INSTANTIATE_TEST_SUITE_P(Inputs, SkelderHHNoFile,
                         ::testing::Values(NoFileRow{{"DecompilePipe"}, "-decompile", "pipe"},
                                           NoFileRow{{"DecompileFolder"}, "-decompile", "folder"},
                                           NoFileRow{{"DecompileDevice"}, "-decompile", "device"},
                                           NoFileRow{{"SystemPipe"}, "-system", "pipe"},
                                           NoFileRow{{"SystemFolder"}, "-system", "folder"},
                                           NoFileRow{{"SystemDevice"}, "-system", "device"},
                                           NoFileRow{{"ListPipe"}, "-list", "pipe"},
                                           NoFileRow{{"ListFolder"}, "-list", "folder"},
                                           NoFileRow{{"ContextsPipe"}, "-contexts", "pipe"},
                                           NoFileRow{{"ContextsDevice"}, "-contexts", "device"}),
                         test::RowName());

// The destination has to exist beforehand. The last check looks at the topmost part of the path,
// so that even a partly made chain of parent folders would be noticed.
TEST_F(SkelderHH, AMissingDestinationIsNotMade)
{
    const QString chm = test::MakeChm(mkdir("src"), "Good.chm", kSources);
    ASSERT_FALSE(chm.isEmpty());
    const auto noDest = hh(path("no/such/folder"), chm);
    EXPECT_NE(noDest.exitCode, 0);
    EXPECT_TRUE(noDest.err.contains("cannot open destination folder")) << noDest.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("no")));
}

// The compiler is given harmless names, which are then overwritten in its output. Because a
// directory entry stores its name's length in front of the name, the substitutes need the same 12
// bytes: "/xx_evil.htm" becomes "/../evil.htm", and "/xxxxabs.htm" becomes "//tmpabs.htm". All
// other offsets stay valid.
TEST_F(SkelderHH, EntriesThatWouldLeaveTheDestinationAreSkipped)
{
    // Names of the same length as the ones they replace in the compiled directory.
    std::vector<test::HelpFile> files = kSources;
    files.push_back({"xx_evil.htm", "climbs out"});
    files.push_back({"xxxxabs.htm", "absolute"});
    const QString chm = test::MakeChm(mkdir("src"), "Evil.chm", files);
    ASSERT_FALSE(chm.isEmpty());
    QByteArray bytes = test::ReadBytes(chm);
    // Makes sure the name is found in the file as plain bytes. Otherwise the replacement would
    // change nothing, and the test would run on an ordinary CHM.
    ASSERT_NE(bytes.indexOf("/xx_evil.htm"), -1);
    bytes.replace("/xx_evil.htm", "/../evil.htm");
    bytes.replace("/xxxxabs.htm", "//tmpabs.htm");
    test::WriteBytes(chm, bytes);

    const QString dest = mkdir("box/dest");
    const auto r = hh(dest, chm);
    // One refused entry is enough for exit status 1, although the remaining files are written.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(
        r.err.contains("skipped \"/../evil.htm\": a path that climbs out of the destination"))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("skipped \"//tmpabs.htm\": an absolute path"))
        << r.err.toStdString();
    // These are the two places the entries would reach if their names were used as they are: one
    // level above the destination, and the root folder once the leading slash is removed from
    // "//tmpabs.htm".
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
    // The text is repetitive on purpose. Its 3000 lines of 34 bytes, with the tags around them,
    // make 102,026 bytes that compress to very little, and so the CHM ends up smaller than the
    // topic it holds.
    for (int i = 0; i < 3000; ++i)
        big += "<p>lorem ipsum dolor sit amet</p>\n";
    big += "</body></html>";
    const QString chm = test::MakeChm(
        mkdir("src"), "Big.chm", {{"index.htm", "<html><body>x</body></html>"}, {"big.htm", big}});
    ASSERT_FALSE(chm.isEmpty());
    QByteArray bytes = test::ReadBytes(chm);
    // The test depends on this: only if the whole file is shorter than the topic can the declared
    // length not fit into it, wherever the entry points.
    ASSERT_LT(bytes.size(), big.size());
    // The byte before the name is its length, 8 for "/big.htm". Searching for both together finds
    // the directory entry and not a mention of the name elsewhere. The section number then follows
    // 1 + 8 = 9 bytes after the start of the match.
    const qsizetype entry = bytes.indexOf("\x08/big.htm");
    ASSERT_GE(entry, 0);
    ASSERT_EQ(bytes[entry + 9], '\x01'); // the section number after the name
    // Section 0 holds entries stored as they are. Offset and length remain, but are now taken for
    // a stretch of the file itself.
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
    // The refusal concerns a single entry: the other topic still has to arrive with its exact
    // bytes.
    EXPECT_EQ(test::ReadBytes(dest + "/index.htm"), QByteArray("<html><body>x</body></html>"));
}

// Two links are placed where the extraction wants to write: one to an existing folder in place of
// sub, and one whose target does not exist in place of a topic. Opening the second for writing in
// the ordinary way would create x.htm outside, which the check for an empty folder would reveal.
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
    // The links cost the entries behind them and no others; index.htm is written before or after
    // them regardless.
    EXPECT_EQ(test::ReadBytes(dest + "/index.htm"), kSources[0].bytes);
}

namespace {

/** A destination given as a symbolic link, as a decompile folder swapped for one would be. */
struct LinkedDestinationRow : test::Row
{
    const char* dest; // below the test's folder
};

class SkelderHHLinkedDestination : public SkelderHH,
                                   public ::testing::WithParamInterface<LinkedDestinationRow>
{
};

} // namespace

// Unlike a link inside the destination, a link as the destination itself stops the run before
// anything is written. The snapshot is taken after both links exist, so comparing it afterwards
// shows that neither the links nor anything around them changed.
TEST_P(SkelderHHLinkedDestination, IsRefusedAndNothingIsWritten)
{
    const QString chm = test::MakeChm(mkdir("CHMDIR"), "Help.chm", kSources);
    ASSERT_FALSE(chm.isEmpty());
    const QString victim = mkdir("victim");
    ASSERT_TRUE(QFile::link(victim, path("CHMDIR/TEMPHelp.chm")));
    // This link points to nothing. Making the destination through it would bring the folder "gone"
    // into being, which is checked for below.
    ASSERT_TRUE(QFile::link(path("gone"), path("CHMDIR/TEMPGone.chm")));
    const auto before = tree(m_dir.path());
    const QString dest = path(QString::fromUtf8(GetParam().dest));
    const auto r = hh(dest, chm);
    EXPECT_FALSE(r.crashed);
    EXPECT_EQ(r.exitCode, 1);
    // The message repeats the destination as it was given, trailing slashes included. That is why
    // the expected text is built from the row's path and not from a tidied one.
    EXPECT_EQ(r.err, "skelder-hh: the destination folder " + QFile::encodeName(dest) +
                         " is a symbolic link; nothing written\n");
    EXPECT_TRUE(QDir(victim).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path("gone")));
    EXPECT_EQ(tree(m_dir.path()), before);
}

// The row with trailing slashes matters because a path ending in a slash makes the system resolve
// the link and look at the folder behind it. A check on the path as given would then see an
// ordinary folder.
INSTANTIATE_TEST_SUITE_P(
    Links, SkelderHHLinkedDestination,
    ::testing::Values(LinkedDestinationRow{{"LinkToAFolder"}, "CHMDIR/TEMPHelp.chm"},
                      LinkedDestinationRow{{"LinkWithTrailingSlashes"}, "CHMDIR/TEMPHelp.chm//"},
                      LinkedDestinationRow{{"DanglingLink"}, "CHMDIR/TEMPGone.chm"}),
    test::RowName());

// The destination "." goes through the same checks that refuse links, and has to pass them. The
// process is started in the folder "work", so a relative destination is resolved against the
// process's own working folder.
TEST_F(SkelderHH, TheWorkingDirectoryIsADestination)
{
    const QString chm = test::MakeChm(mkdir("src"), "Help.chm", kSources);
    ASSERT_FALSE(chm.isEmpty());
    const QString work = mkdir("work");
    const auto r = test::Run(SKELDER_HH, {"-decompile", ".", chm},
                             QProcessEnvironment::systemEnvironment(), 60000, QByteArray(), work);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QByteArray());
    // Not const, because both the indexing and the removal change the map. Indexing adds an empty
    // value if the file was not written, so the check that follows fails in that case as well. It
    // is removed then, as kSources does not list it.
    auto written = tree(work);
    EXPECT_FALSE(written["_#_README_#_"].isEmpty());
    written.erase("_#_README_#_");
    std::map<QString, QByteArray> expected;
    for (const auto& file : kSources)
        expected[file.path] = file.bytes;
    EXPECT_EQ(written, expected);
}

// Checks the help sets that come with the project against their own source folders, not against
// bytes made up in the test. They have to be built beforehand, since the CHMs are taken from the
// build folder.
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
        // The project file tells the compiler what to do and is not stored in the CHM, so it is
        // taken off the expected side, just as chmcmd's own file is taken off the written one.
        expected.erase(QString::fromLatin1(project) + ".hhp");
        EXPECT_EQ(written, expected) << project;
    }
}

namespace {

/**
 * A CHM whose directory holds a name twice. chmcmd's HTML scan stores the contents file a second
 * time when a topic links to it; a name changed in the directory to another entry's makes the
 * two copies differ.
 */
struct DuplicateRow : test::Row
{
    // When true, the entry of Toe.hhc is renamed to Toc.hhc, so a third entry of that name points
    // to other bytes.
    bool differentContents;
    QByteArray err; // standard error, @CHM@ standing for nothing
};

class SkelderHHDuplicateEntry : public SkelderHH, public ::testing::WithParamInterface<DuplicateRow>
{
};

const QByteArray kDuplicateToc =
    "<HTML><BODY><UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Start\">"
    "<param name=\"Local\" value=\"index.htm\"></OBJECT></UL></BODY></HTML>\n";

} // namespace

// A name that occurs more than once is no error: the exit status stays 0 in both rows. Identical
// copies are passed over in silence, while differing ones earn a message. In both cases the file
// has to hold the bytes of the first copy in directory order.
TEST_P(SkelderHHDuplicateEntry, IsWrittenOnceFromItsFirstCopy)
{
    const std::vector<test::HelpFile> files = {
        {"index.htm", "<html><body><a href=\"Toc.hhc\">Contents</a></body></html>\n"},
        {"Toc.hhc", kDuplicateToc},
        {"Toe.hhc", "<HTML><BODY>other contents, as long</BODY></HTML>\n"},
    };
    test::ChmOptions options;
    options.contents = "Toc.hhc";
    const QString chm = test::MakeChm(mkdir("src"), "Dup.chm", files, options);
    ASSERT_FALSE(chm.isEmpty());
    QByteArray bytes = test::ReadBytes(chm);
    // The scan found the link to Toc.hhc, and the option names it: two directory entries.
    const QByteArray entry("\x08/Toc.hhc");
    // Both copies have to be there before anything is changed. If the compiler stored the contents
    // file once, neither row would test a duplicate.
    ASSERT_NE(bytes.indexOf(entry), -1);
    ASSERT_NE(bytes.indexOf(entry, bytes.indexOf(entry) + 1), -1);
    if (GetParam().differentContents) {
        // Toe.hhc's entry, after both copies of Toc.hhc in the sorted directory, renamed.
        const QByteArray other("\x08/Toe.hhc");
        ASSERT_EQ(bytes.count(other), 1);
        // The order decides which bytes win. Were the renamed entry in front of the genuine ones,
        // the first copy would be the foreign one, and the expectation below would be wrong.
        ASSERT_GT(bytes.indexOf(other), bytes.lastIndexOf(entry));
        // The two names have the same length, so the exchange leaves every offset in the directory
        // alone. Together with the two genuine copies the name now occurs 3 times, the number in
        // the expected message.
        bytes.replace(other, entry);
        test::WriteBytes(chm, bytes);
    }
    const QString dest = mkdir("dest");
    const auto r = hh(dest, chm);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, GetParam().err);
    auto written = tree(dest);
    written.erase("_#_README_#_");
    std::map<QString, QByteArray> expected = {{"index.htm", files[0].bytes},
                                              {"Toc.hhc", kDuplicateToc}};
    // After the renaming no entry is called Toe.hhc any more, so the file is expected only in the
    // row that leaves the directory as compiled.
    if (!GetParam().differentContents)
        expected["Toe.hhc"] = files[2].bytes;
    EXPECT_EQ(written, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Chms, SkelderHHDuplicateEntry,
    ::testing::Values(DuplicateRow{{"SameContents"}, false, ""},
                      DuplicateRow{{"DifferentContents"},
                                   true,
                                   "skelder-hh: \"/Toc.hhc\" is stored 3 times with different "
                                   "contents: the first is written\n"}),
    test::RowName());

namespace {

using skelderhh::SkipReason;

// An entry's name as the CHM stores it, the relative path expected for it and the reason given
// when there is none. An empty path goes with a reason other than None.
struct EntryRow : test::Row
{
    const char* entry;
    const char* path;
    SkipReason why;
};

class SafeRelativePathRows : public ::testing::TestWithParam<EntryRow>
{
};

} // namespace

TEST_P(SafeRelativePathRows, RefusesWhatIsNotContentOrLeavesTheFolder)
{
    // Starts as None, so a function that leaves the reason alone on success satisfies the accepted
    // rows too, while the refused ones need it to be set.
    SkipReason why = SkipReason::None;
    EXPECT_EQ(skelderhh::SafeRelativePath(GetParam().entry, &why), GetParam().path);
    EXPECT_EQ(why, GetParam().why);
}

// The leading slash is dropped before judging, so "//etc/passwd" leaves an absolute path. Dots
// matter only as a whole part: "a..b.htm" is a name, but ".." is a step up. In "/sub/../../x.htm"
// the first step returns to the destination and the second leaves it. Backslashes separate parts
// as slashes do, so the same path written with them gives the same answer. A single dot or an
// empty part is refused as well, not tidied away.
INSTANTIATE_TEST_SUITE_P(
    Entries, SafeRelativePathRows,
    ::testing::Values(
        EntryRow{{"Topic"}, "/index.htm", "index.htm", SkipReason::None},
        EntryRow{{"Subfolder"}, "/sub/My Page.htm", "sub/My Page.htm", SkipReason::None},
        EntryRow{{"ChmcmdReadme"}, "/_#_README_#_", "_#_README_#_", SkipReason::None},
        EntryRow{{"DotsInName"}, "/a..b.htm", "a..b.htm", SkipReason::None},
        EntryRow{{"System"}, "/#SYSTEM", "", SkipReason::InternalEntry},
        EntryRow{{"FullTextIndex"}, "/$FIftiMain", "", SkipReason::InternalEntry},
        EntryRow{{"DataSpace"},
                 "::DataSpace/Storage/MSCompressed/Content",
                 "",
                 SkipReason::InternalEntry},
        EntryRow{{"Folder"}, "/sub/", "", SkipReason::FolderEntry},
        EntryRow{{"Root"}, "/", "", SkipReason::FolderEntry},
        EntryRow{{"ClimbsOut"}, "/../x.htm", "", SkipReason::ClimbsOut},
        EntryRow{{"ClimbsOutOfSubfolder"}, "/sub/../../x.htm", "", SkipReason::ClimbsOut},
        EntryRow{{"Absolute"}, "//etc/passwd", "", SkipReason::AbsolutePath},
        EntryRow{{"DriveLetter"}, "/C:/x.htm", "", SkipReason::AbsolutePath},
        EntryRow{{"EmptyPart"}, "/a//b.htm", "", SkipReason::EmptyPart},
        EntryRow{{"BackslashesClimbOut"}, "/sub\\..\\..\\x.htm", "", SkipReason::ClimbsOut},
        EntryRow{{"Dot"}, "/./x.htm", "", SkipReason::DotPart}),
    test::RowName());

// Exit status 2 is kept for a wrong command line. The other tests expect 0 for complete success, 1
// for a CHM that could not be read or written in full and 3 for a folder moved away during the
// writing, so a caller can tell them apart.
TEST(SkelderHHCommandLine, HelpVersionAndUsage)
{
    auto r = test::Run(SKELDER_HH, {"--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains("-decompile DEST CHM"));
    r = test::Run(SKELDER_HH, {"--version"});
    EXPECT_TRUE(r.out.startsWith("skelder-hh "));
    r = test::Run(SKELDER_HH, {"-decompile", "onlyone"});
    EXPECT_EQ(r.exitCode, 2);
    r = test::Run(SKELDER_HH, {"--help"});
    EXPECT_TRUE(r.out.contains("-system CHM"));
}

// None of these files exists, yet the status is 2 and not 1: the command line is judged before
// anything is opened. A number of jobs has to be a whole number without anything after it, and
// neither 0 nor 257 is accepted. Options are tied to their places too, so -jobs in front of the
// command is refused, and -read takes no paths as arguments because it gets them from standard
// input.
TEST(SkelderHHCommandLine, WrongCommandLinesExit2WithoutOutput)
{
    const std::vector<QStringList> lines = {{},
                                            {"-system"},
                                            {"-system", "a.chm", "b.chm"},
                                            {"-System", "a.chm"},
                                            {"-list"},
                                            {"-list", "a.chm", "b.chm"},
                                            {"-contexts"},
                                            {"-contexts", "a.chm", "-jobs", "2"},
                                            {"-read"},
                                            {"-read", "a.chm", "x.htm"},
                                            {"a.chm"},
                                            {"-decompile", "d", "a.chm", "-jobs"},
                                            {"-decompile", "d", "a.chm", "-jobs", "0"},
                                            {"-decompile", "d", "a.chm", "-jobs", "257"},
                                            {"-decompile", "d", "a.chm", "-jobs", "2x"},
                                            {"-decompile", "d", "a.chm", "-jobs", ""},
                                            {"-decompile", "d", "a.chm", "-threads", "2"},
                                            {"-jobs", "2", "-decompile", "d", "a.chm"}};
    for (const QStringList& arguments : lines) {
        // Names the command line in a failure message, as the loop would otherwise leave open
        // which one was judged wrongly.
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const auto r = test::Run(SKELDER_HH, arguments);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, QByteArray());
        EXPECT_TRUE(r.err.startsWith("skelder-hh: expected ")) << r.err.toStdString();
    }
}

namespace {

/** The little-endian 32-bit value at a byte of a CHM. */
quint32 le32(const QByteArray& chm, qsizetype at)
{
    // Each byte goes through quint8 first. A plain char may be signed, and then 0xFF would widen
    // to 0xFFFFFFFF and overwrite the other three bytes. The bytes 60 00 00 00 give 0x60. The
    // caller has to make sure that four bytes follow the offset.
    return quint32(quint8(chm[at])) | quint32(quint8(chm[at + 1])) << 8 |
           quint32(quint8(chm[at + 2])) << 16 | quint32(quint8(chm[at + 3])) << 24;
}

/** The CHM "encoded integer" at a byte (7 bits a byte, the high bit on all but the last). */
quint64 encodedInteger(const QByteArray& chm, qsizetype& at)
{
    // Moves the offset past the number it reads, so calls can follow one another. For C0 80 01 the
    // value goes from 0x40 = 64 to 64 * 128 = 8192 and then to 8192 * 128 + 1 = 1048577. There is
    // no limit on the bytes read; the data has to contain a byte without the high bit.
    quint64 value = 0;
    for (;;) {
        const quint8 b = quint8(chm[at++]);
        value = value << 7 | (b & 0x7F);
        if (!(b & 0x80))
            return value;
    }
}

/** Where in a CHM the directory's listing chunk 0 starts, and the offsets of its entries. */
struct ChunkZero
{
    qsizetype start = -1;
    // Each offset is that of the byte holding the entry's name length, the byte the damaging tests
    // change.
    std::vector<qsizetype> entries;
};

// Walks the first chunk to learn where its entries begin, which cannot be calculated because names
// and numbers vary in length. It trusts the numbers it finds, so it has to be called on the
// compiled bytes before they are damaged.
ChunkZero chunkZero(const QByteArray& chm)
{
    const auto u32 = [&](qsizetype at) { return le32(chm, at); };
    const auto encint = [&](qsizetype& at) { return encodedInteger(chm, at); };
    ChunkZero zero;
    const qsizetype directory = u32(0x48);
    // The distance to the first chunk is stored in the directory's own header, at 8, and counts
    // from the start of that header.
    zero.start = directory + u32(directory + 8);
    const quint32 chunkSize = u32(directory + 0x10);
    // The number of entries stands in the chunk's last two bytes, low byte first, and not in front
    // of the entries.
    const int count =
        quint8(chm[zero.start + chunkSize - 2]) | quint8(chm[zero.start + chunkSize - 1]) << 8;
    qsizetype at = zero.start + 0x14;
    for (int i = 0; i < count; ++i) {
        zero.entries.push_back(at);
        // The right side of += is evaluated first since C++17. The call has thus already moved the
        // offset past the length when the length is added: from 100, with a length byte of 8, it
        // goes to 101 and then to 109, behind the name. The three calls after it skip section,
        // offset and length for the sake of moving on.
        at += static_cast<qsizetype>(encint(at));
        encint(at);
        encint(at);
        encint(at);
    }
    return zero;
}

// Numbered topics whose long names, and not their contents, make the directory grow.
std::vector<test::HelpFile> manyTopics(int count)
{
    std::vector<test::HelpFile> files;
    for (int i = 1; i <= count; ++i)
        files.push_back(
            {QStringLiteral("topics/T_%1_long_file_name_for_the_directory.htm").arg(i),
             QStringLiteral("<html><body><h1>Topic %1</h1></body></html>").arg(i).toUtf8()});
    return files;
}

} // namespace

namespace {

/** One byte of listing chunk 0 changed: an entry's name length, or the chunk's entry count. */
struct DamageRow : test::Row
{
    int entry; // -1: the entry count at the chunk's end
    // Added to the byte's unsigned value; the result is stored back as a single byte, so a delta
    // must not be expected to carry into the next one.
    int delta;
};

class SkelderHHDamagedDirectory : public SkelderHH, public ::testing::WithParamInterface<DamageRow>
{
};

} // namespace

// Losing entries quietly would look like a complete extraction. One changed byte shifts where
// entries are thought to begin, or how many there are, and the program has to notice from the
// chunk itself that its sums no longer agree.
TEST_P(SkelderHHDamagedDirectory, ThatLosesEntriesSaysSo)
{
    const QString chm = test::MakeChm(mkdir("src"), "Dir.chm", manyTopics(400));
    ASSERT_FALSE(chm.isEmpty());
    QByteArray bytes = test::ReadBytes(chm);
    const ChunkZero zero = chunkZero(bytes);
    // The rows index entries 1, 20 and 50, so the chunk has to hold more than that.
    ASSERT_GT(zero.entries.size(), 60u);
    ASSERT_LT(zero.entries.size(), 400u); // the directory has further chunks
    // The count's low byte lies two bytes before the end of the chunk, whose size is taken as 4096
    // here. With an entry given, the byte is that entry's name length.
    const qsizetype at = GetParam().entry < 0
                             ? zero.start + 4096 - 2
                             : zero.entries[static_cast<std::size_t>(GetParam().entry)];
    // A small delta keeps the length in one byte. Adding 100 to a length of 50 gives 150, or 0x96,
    // whose high bit says that the number continues: with the slash 0x2F after it, it reads as 22
    // * 128 + 47 = 2863.
    bytes[at] = static_cast<char>(quint8(bytes[at]) + GetParam().delta);
    test::WriteBytes(path("in/damaged.chm"), bytes);
    const QString dest = mkdir("out/dest");
    const auto r = hh(dest, path("in/damaged.chm"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("the directory is damaged")) << r.err.toStdString();
    EXPECT_EQ(QDir(path("out")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"dest"}));
}

INSTANTIATE_TEST_SUITE_P(Bytes, SkelderHHDamagedDirectory,
                         ::testing::Values(DamageRow{{"NameLongerInEntry1"}, 1, 3},
                                           DamageRow{{"NameShorterInEntry1"}, 1, -2},
                                           DamageRow{{"NameLongerInEntry20"}, 20, 3},
                                           DamageRow{{"NamePastTheChunkInEntry50"}, 50, 100},
                                           DamageRow{{"CountLess"}, -1, -1},
                                           DamageRow{{"CountMore"}, -1, 1}),
                         test::RowName());

namespace {

/** Where an entry of the CHM's directory points: its section, offset and length; none: absent. */
struct DirectoryEntry
{
    quint64 section = 0;
    quint64 offset = 0;
    quint64 length = 0;
};

// Looks through all chunks in turn and does not use the directory's index, which keeps it short
// and independent of the code under test. The first entry of the name wins. Like chunkZero, it
// expects undamaged bytes.
std::optional<DirectoryEntry> directoryEntry(const QByteArray& chm, const QByteArray& wanted)
{
    const auto u32 = [&](qsizetype at) { return le32(chm, at); };
    qsizetype at = 0;
    // This reader shares the offset above, so reading a number moves the position within the
    // chunk.
    const auto encint = [&]() { return encodedInteger(chm, at); };
    const qsizetype directory = u32(0x48);
    const qsizetype first = directory + u32(directory + 8);
    const quint32 chunkSize = u32(directory + 0x10);
    const quint32 chunks = u32(directory + 0x2C);
    for (quint32 c = 0; c < chunks; ++c) {
        // The chunk number is widened before the multiplication, which would otherwise take place
        // in 32 bits and wrap for a very large directory.
        const qsizetype chunk = first + qsizetype(c) * chunkSize;
        // Chunks with another signature do not list files, and their bytes must not be taken for
        // entries.
        if (chm.mid(chunk, 4) != "PMGL")
            continue;
        const int count = quint8(chm[chunk + chunkSize - 2]) | quint8(chm[chunk + chunkSize - 1])
                                                                   << 8;
        at = chunk + 0x14;
        for (int i = 0; i < count; ++i) {
            const auto nameLength = static_cast<qsizetype>(encint());
            const QByteArray name = chm.mid(at, nameLength);
            at += nameLength;
            DirectoryEntry entry;
            // The three numbers are read for entries that do not match as well, as there is no
            // other way to reach the next name. Their order is that of the file: section, offset,
            // length.
            entry.section = encint();
            entry.offset = encint();
            entry.length = encint();
            if (name == wanted)
                return entry;
        }
    }
    return std::nullopt;
}

/** Where the section of uncompressed entries starts in the file. */
qsizetype sectionZero(const QByteArray& chm)
{
    quint64 offset = 0;
    // A 64-bit little-endian number, read from its highest byte down: each round moves what is
    // there up by one byte and puts the next lower one below it.
    for (int i = 7; i >= 0; --i)
        offset = offset << 8 | quint8(chm[0x58 + i]);
    return static_cast<qsizetype>(offset);
}

// These two entries are stored uncompressed, so their offsets count from sectionZero(). The first
// is the compressed data itself, the second the table that belongs to it.
const QByteArray kContent = "::DataSpace/Storage/MSCompressed/Content";
const QByteArray kResetTable = "::DataSpace/Storage/MSCompressed/Transform/"
                               "{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/InstanceData/ResetTable";

/** A CHM for the workers to share: compiled, or made of one compiled, its bytes changed. */
struct JobsRow : test::Row
{
    // What becomes of the compiled CHM's bytes; null for the example CHM of the name.
    void (*change)(QByteArray& chm);
    const char* example = nullptr;
    bool whole = false; // written whole, with exit status 0
};

/** Bytes changed at five places spread over the compressed content. */
void flipContent(QByteArray& chm)
{
    const auto content = directoryEntry(chm, kContent);
    ASSERT_TRUE(content);
    const qsizetype start = sectionZero(chm) + static_cast<qsizetype>(content->offset);
    for (int k = 1; k <= 5; ++k) {
        const qsizetype at = start + static_cast<qsizetype>(content->length) * k / 6;
        // Inverting a byte, and combining it with a constant other than 0 by exclusive or, both
        // change it whatever its value was. A plain assignment might by chance write what is
        // already there.
        chm[at] = static_cast<char>(~quint8(chm[at]));
        chm[at + 1] = static_cast<char>(quint8(chm[at + 1]) ^ 0x5A);
    }
}

/** Two reset table entries in the middle swapped. */
void swapResetEntries(QByteArray& chm)
{
    const auto table = directoryEntry(chm, kResetTable);
    ASSERT_TRUE(table);
    const qsizetype start = sectionZero(chm) + static_cast<qsizetype>(table->offset);
    const quint32 entries = quint8(chm[start + 4]) | quint8(chm[start + 5]) << 8;
    // The table's entries begin 40 bytes in and take 8 bytes each. With 100 entries the two
    // exchanged are those at index 50 and 51, and the first of them is at 40 + 50 * 8 = 440.
    const qsizetype at = start + 40 + qsizetype(entries / 2) * 8;
    // Saved first, since the next line overwrites it. Both replacements put in as many bytes as
    // they take out, so nothing else in the CHM moves.
    const QByteArray first = chm.mid(at, 8);
    chm.replace(at, 8, chm.mid(at + 8, 8));
    chm.replace(at + 8, 8, first);
}

/** The reset table saying it holds only its first three entries. */
void shortResetTable(QByteArray& chm)
{
    const auto table = directoryEntry(chm, kResetTable);
    ASSERT_TRUE(table);
    const qsizetype start = sectionZero(chm) + static_cast<qsizetype>(table->offset);
    // Changes the two low bytes of the count and leaves the entries themselves in place, so the
    // table now covers far less than the compressed content it belongs to.
    chm[start + 4] = 3;
    chm[start + 5] = 0;
}

// The large CHM is compiled once for the suite and shared by the rows, which change a copy of its
// bytes. One worker's run serves as the reference for those with more.
class SkelderHHJobs : public SkelderHH, public ::testing::WithParamInterface<JobsRow>
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        // Topics of differing words in folders: a compressed section of many reset intervals.
        std::vector<test::HelpFile> files;
        quint32 seed = 7;
        for (int i = 0; i < 3000; ++i) {
            QByteArray body = "<html><body><h1>Topic " + QByteArray::number(i) + "</h1><p>";
            for (int w = 0; w < 250; ++w) {
                // A simple generator with a fixed start, so the same text arises on each run. The
                // unsigned arithmetic wraps at 32 bits by definition. The upper 16 bits are used
                // because the lower ones of such a sequence repeat after short periods. The first
                // round gives 3429651764, then 52332 and the word "14do".
                seed = seed * 1103515245 + 12345;
                body += QByteArray::number(seed >> 16, 36) + ' ';
            }
            // The remainder spreads the topics over seven folders, so workers also meet in making
            // and using the same folder.
            files.push_back({QStringLiteral("part%1/T_%2.htm").arg(i % 7).arg(i),
                             body + "</p></body></html>\n"});
        }
        // An empty result is not judged here but in the test body, which then fails for the rows
        // that need this CHM.
        s_chm = test::MakeChm(s_dir->path(), "Thousands.chm", files);
    }
    static void TearDownTestSuite()
    {
        // Deleting the object removes the folder with the CHM in it, so this has to wait until the
        // last row has run.
        delete s_dir;
        s_dir = nullptr;
    }
    static QTemporaryDir* s_dir;
    static QString s_chm;
};

QTemporaryDir* SkelderHHJobs::s_dir = nullptr;
QString SkelderHHJobs::s_chm;

} // namespace

// The number of workers may change how long a run takes but nothing that can be seen from outside:
// exit status, both outputs and the files have to agree. That holds for damaged input as well,
// where it is hardest, since workers come upon errors in an order of their own.
TEST_P(SkelderHHJobs, WriteAndSayTheSameAsOneWorker)
{
    QString chm;
    if (GetParam().example) {
        chm = QStringLiteral(SKELDER_BUILD_DIR "/examples/chm/") + GetParam().example + ".chm";
    } else {
        ASSERT_FALSE(s_chm.isEmpty());
        QByteArray bytes = test::ReadBytes(s_chm);
        ASSERT_GT(bytes.size(), 1000000) << "several reset intervals, for several workers";
        GetParam().change(bytes);
        // The changed bytes go into the folder of this test, so the shared CHM is still as
        // compiled for the next row.
        chm = path("in/Thousands.chm");
        test::WriteBytes(chm, bytes);
    }
    const auto run = [&](const QString& jobs) {
        const QString dest = mkdir("jobs-" + jobs);
        const auto r = test::Run(SKELDER_HH, {"-decompile", dest, chm, "-jobs", jobs},
                                 QProcessEnvironment::systemEnvironment(), 120000);
        // Standard error is compared between runs whose destinations differ, so a message naming
        // the destination would make them unequal even if the files agreed.
        return std::make_tuple(r.exitCode, r.out, r.err, tree(dest));
    };
    const auto one = run("1");
    // Rows that do not ask for a whole extraction leave the status open here; it merely has to be
    // the same for every number of workers.
    if (GetParam().whole) {
        EXPECT_EQ(std::get<0>(one), 0) << std::get<2>(one).toStdString();
    }
    // Without this check, runs that write nothing at all would agree with one another and pass.
    EXPECT_GT(std::get<3>(one).size(), 0u);
    for (const char* jobs : {"2", "5", "16"}) {
        SCOPED_TRACE(jobs);
        const auto many = run(jobs);
        EXPECT_EQ(std::get<0>(many), std::get<0>(one));
        EXPECT_EQ(std::get<1>(many), std::get<1>(one));
        EXPECT_EQ(std::get<2>(many), std::get<2>(one));
        // A plain comparison instead of EXPECT_EQ, which would print both maps with thousands of
        // topics on a failure. The two counts are printed in their place.
        EXPECT_TRUE(std::get<3>(many) == std::get<3>(one))
            << std::get<3>(many).size() << " files against " << std::get<3>(one).size();
    }
}

// Rows with a name and a function alone get no example and make no promise of a whole extraction,
// from the defaults in JobsRow. The compiled CHM is also run unchanged, to show that many workers
// give a complete result on sound input.
INSTANTIATE_TEST_SUITE_P(
    Chms, SkelderHHJobs,
    ::testing::Values(
        JobsRow{{"Sales"}, nullptr, "Sales", true}, JobsRow{{"Stock"}, nullptr, "Stock", true},
        JobsRow{{"Compiled"}, [](QByteArray&) {}, nullptr, true},
        JobsRow{{"CutAtTwoThirds"}, [](QByteArray& chm) { chm.truncate(chm.size() * 2 / 3); }},
        JobsRow{{"ContentBytesChanged"}, flipContent},
        JobsRow{{"ResetEntriesSwapped"}, swapResetEntries},
        JobsRow{{"ResetTableShort"}, shortResetTable},
        JobsRow{{"DirectoryNameLonger"},
                [](QByteArray& chm) {
                    // The offsets are worked out before the byte is changed, as the walk would go
                    // astray afterwards. The change is that of the damaged-directory row for entry
                    // 20.
                    const ChunkZero zero = chunkZero(chm);
                    chm[zero.entries[20]] = static_cast<char>(quint8(chm[zero.entries[20]]) + 3);
                }}),
    test::RowName());

TEST_F(SkelderHH, TheTotalWrittenIsBoundedAndNothingHalfWrittenStays)
{
    QByteArray topic = "<html><body>";
    // The loop stops at 40,030 bytes, and the closing tags bring a topic to 40,044. Two of them
    // take 80,088 bytes and three would take 120,132, so a total of 100,000 is passed within the
    // third.
    while (topic.size() < 40000)
        topic += "<p>lorem ipsum dolor sit amet</p>\n";
    topic += "</body></html>";
    std::vector<test::HelpFile> files;
    for (int i = 1; i <= 8; ++i)
        files.push_back({QStringLiteral("sub/T_%1.htm").arg(i), topic});
    const QString chm = test::MakeChm(mkdir("src"), "Total.chm", files);
    ASSERT_FALSE(chm.isEmpty());
    const QString dest = mkdir("dest");
    // Called directly and not as a process, because the test sets its own limits and looks at the
    // counts in the result. The second limit is the bound on the total.
    const auto result = skelderhh::ExtractChm(chm.toStdString(), dest.toStdString(),
                                              skelderhh::ExtractLimits{1 << 20, 100000});
    EXPECT_FALSE(result.Ok());
    // The topic that was cut short counts as failed, and the five after it as skipped. The bound
    // thus ends the writing as a whole and does not go on to look for a smaller file that would
    // still fit.
    EXPECT_EQ(result.failed, 1);
    ASSERT_FALSE(result.messages.empty());
    EXPECT_NE(result.messages.front().find("would pass 100000 bytes"), std::string::npos)
        << result.messages.front();
    // Two topics fit; the third, cut short, is gone; nothing after it is written.
    int topics = 0;
    // Each topic found must be whole: a part left behind would look like a valid file to whoever
    // uses the folder.
    for (const auto& [name, bytes] : tree(dest)) {
        if (!name.startsWith("sub/"))
            continue; // chmcmd's small _#_README_#_
        ++topics;
        EXPECT_EQ(bytes, topic) << name.toStdString();
    }
    EXPECT_EQ(topics, 2);
    EXPECT_EQ(result.skipped, 8 - 3);

    // The default bound is far above what a CHM of this size really holds.
    const auto limits = skelderhh::DefaultLimits(30u << 20);
    // The total is 64 times the CHM's size but not less than 256 MiB. For 30 MiB that makes 1920
    // MiB; for 1000 bytes the product would be 64,000, so the lower bound applies.
    EXPECT_EQ(limits.total, (30ull << 20) * 64);
    EXPECT_EQ(skelderhh::DefaultLimits(1000).total, 256ull << 20);
}

TEST_F(SkelderHH, AHalfWrittenFileIsRemovedInItsOwnFolderWhenTheFolderIsSwapped)
{
    // Each run writes into sub/ until the total bound stops it; meanwhile sub/ is exchanged,
    // again and again, with a link to a folder outside that holds a file of the same name.
    QByteArray topic = "<html><body>";
    // With more than 3,000,000 bytes the topic passes the total of 2,000,000 given below, so every
    // run breaks off in the middle of the file and has something to remove.
    while (topic.size() < 3000000)
        topic += "<p>lorem ipsum dolor sit amet</p>\n";
    const QString chm = test::MakeChm(mkdir("src"), "Race.chm", {{"sub/T_1.htm", topic}});
    ASSERT_FALSE(chm.isEmpty());
    const QString outside = mkdir("outside");
    int deleted = 0;
    // Whether the exchange falls between writing and removing is a matter of timing, so one run
    // proves little and the test repeats it.
    for (int run = 0; run < 60; ++run) {
        // Written anew for each run, so a loss in one run is counted once and does not hide or
        // repeat itself in the next.
        test::WriteBytes(outside + "/T_1.htm", "keep me");
        const QString dest = mkdir(QStringLiteral("runs/%1").arg(run));
        // Both names have to exist before the thread starts, since the exchange needs two entries
        // to swap.
        QDir().mkpath(dest + "/sub");
        ASSERT_TRUE(QFile::link(outside, dest + "/link"));
        // The names are encoded once, outside the thread. The pointers it uses stay valid because
        // the arrays live until after the join.
        const QByteArray sub = QFile::encodeName(dest + "/sub");
        const QByteArray link = QFile::encodeName(dest + "/link");
        std::atomic<bool> stop{false};
        // RENAME_EXCHANGE swaps the two names in one step, so at no moment is either of them
        // absent. Whoever looks up sub/ gets the real folder or the link, by chance. A removal
        // that went by the path again could therefore hit the file outside.
        std::thread swapper([&] {
            while (!stop)
                renameat2(AT_FDCWD, sub.constData(), AT_FDCWD, link.constData(), RENAME_EXCHANGE);
        });
        skelderhh::ExtractChm(chm.toStdString(), dest.toStdString(),
                              skelderhh::ExtractLimits{1 << 24, 2000000});
        // The flag has to be set before the join, which would otherwise wait forever. The join has
        // to come before the end of the round, as the thread uses variables of this scope.
        stop = true;
        swapper.join();
        if (!QFileInfo::exists(outside + "/T_1.htm"))
            ++deleted;
        // Looks for more than the deletion: a file added to the outside folder would show up in
        // the list too.
        EXPECT_EQ(QDir(outside).entryList(QDir::Files), QStringList{"T_1.htm"});
    }
    EXPECT_EQ(deleted, 0);
}

TEST_F(SkelderHH, AFolderMovedAwayWhileItIsWrittenIsNotMadeAgain)
{
    // Once sub/ holds its first topic it is moved away; the topics after it must not go into a
    // new sub/ of that name, which would leave a tree that is not the CHM's.
    QByteArray topic = "<html><body>";
    // Topics of 600,000 bytes give the other thread time to move the folder while later ones are
    // still being written.
    while (topic.size() < 600000)
        topic += "<p>lorem ipsum dolor sit amet</p>\n";
    std::vector<test::HelpFile> files;
    for (int i = 1; i <= 6; ++i)
        files.push_back({QStringLiteral("sub/T_%1.htm").arg(i), topic});
    const QString chm = test::MakeChm(mkdir("src"), "Moved.chm", files);
    ASSERT_FALSE(chm.isEmpty());
    int caught = 0;
    for (int run = 0; run < 20; ++run) {
        const QString dest = mkdir(QStringLiteral("runs/%1").arg(run));
        const QByteArray sub = QFile::encodeName(dest + "/sub");
        const QByteArray moved = QFile::encodeName(dest + "/sub.moved");
        const QByteArray first = QFile::encodeName(dest + "/sub/T_1.htm");
        std::atomic<bool> stop{false};
        // Waits in a busy loop for the first topic to appear, to lose as little time as possible
        // before the move. The flag ends the wait if the topic does not turn up, so the join below
        // cannot hang.
        std::thread mover([&] {
            while (!stop && access(first.constData(), F_OK) != 0) {
            }
            rename(sub.constData(), moved.constData());
        });
        const auto result = skelderhh::ExtractChm(chm.toStdString(), dest.toStdString());
        stop = true;
        mover.join();
        // If the move came too late, the run has nothing to show about it and has to count as a
        // full success. The next run tries again.
        if (!result.moved) {
            // Moved after the last topic was written: everything went where it was meant to.
            EXPECT_TRUE(result.Ok());
            continue;
        }
        ++caught;
        EXPECT_FALSE(result.Ok());
        ASSERT_FALSE(result.messages.empty());
        EXPECT_NE(
            result.messages.front().find(
                "cannot create it: its folder sub was moved away while the files were written"),
            std::string::npos)
            << result.messages.front();
        // The topics after the move could have been written only by making the folder a second
        // time, and that would have split the help set over two folders.
        EXPECT_FALSE(QFileInfo::exists(dest + "/sub")); // not made again
    }
    // At least one of the 20 runs has to have met the situation. Without this, a machine on which
    // the move came too late each time would pass without testing anything.
    EXPECT_GT(caught, 0);

    // The program's exit status tells its caller that what it wrote is not the CHM's.
    std::set<int> statuses;
    // The loop ends as soon as status 3 has been seen once, and gives up after 20 tries.
    for (int run = 0; run < 20 && !statuses.count(3); ++run) {
        const QString dest = mkdir(QStringLiteral("process/%1").arg(run));
        const QString first = dest + "/sub/T_1.htm";
        QProcess hh;
        hh.start(SKELDER_HH, {"-decompile", dest, chm});
        ASSERT_TRUE(hh.waitForStarted());
        while (!QFileInfo::exists(first) && !hh.waitForFinished(0)) {
        }
        QDir(dest).rename("sub", "sub.moved");
        ASSERT_TRUE(hh.waitForFinished());
        statuses.insert(hh.exitCode());
        // A move that came too late ends with 0, one in time with 3. Status 1 would not tell the
        // caller that the files are spread over two places.
        EXPECT_TRUE(hh.exitCode() == 0 || hh.exitCode() == 3) << hh.exitCode();
    }
    EXPECT_TRUE(statuses.count(3));
}

namespace {

/** Inputs the fuzzer once found wanting, kept to be replayed by name. */
std::vector<std::string> fuzzRegressions()
{
    std::vector<std::string> names;
    // The folder is read when the tests are registered, so an input placed there becomes a test
    // without a change to the code. Sorting by name keeps their order the same everywhere.
    for (const QString& name :
         QDir(QStringLiteral(SKELDER_SOURCE_DIR "/tools/skelder-hh/tests/fuzz-regressions"))
             .entryList(QDir::Files, QDir::Name))
        names.push_back(name.toStdString());
    return names;
}

class SkelderHHFuzzRegression : public SkelderHH, public ::testing::WithParamInterface<std::string>
{
};

} // namespace

// The inputs are arbitrary bytes, so both a complete extraction and a reported error are
// acceptable. What is not is a crash, a hang, another status or anything next to the destination.
// The input is read from the source tree, hence the destination is all the test's folder may
// contain.
TEST_P(SkelderHHFuzzRegression, EndsCleanlyAndWritesOnlyBelowItsFolder)
{
    const QString input =
        QStringLiteral(SKELDER_SOURCE_DIR "/tools/skelder-hh/tests/fuzz-regressions/") +
        QString::fromStdString(GetParam());
    const QString dest = mkdir("dest");
    const auto r = hh(dest, input);
    EXPECT_FALSE(r.timedOut);
    EXPECT_FALSE(r.crashed) << r.err.toStdString();
    EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 1) << r.err.toStdString();
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"dest"});
}

INSTANTIATE_TEST_SUITE_P(Inputs, SkelderHHFuzzRegression, ::testing::ValuesIn(fuzzRegressions()),
                         [](const auto& info) {
                             std::string name = info.param;
                             // A gtest name may consist of letters, digits and underscores, so
                             // "crash-1a" becomes "crash_1a". Two files whose names differ in
                             // replaced characters alone would get the same name, which gtest does
                             // not accept. The cast is needed because isalnum is undefined for
                             // negative values.
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

namespace {

/** A help project with these [OPTIONS] lines besides its name, compiled by chmcmd. */
QString compileProject(const QString& folder, const QString& chmName, const QByteArray& options,
                       const std::vector<test::HelpFile>& files, const QByteArray& sections = {})
{
    // The sources get a folder of their own beside the finished CHM, so the folder passed in may
    // hold several projects under different names.
    const QString project = folder + "/" + chmName + ".project";
    QByteArray hhp = "[OPTIONS]\nCompiled file=" + chmName.toUtf8() + "\n" + options +
                     "Language=0x409 English (United States)\nFull-text search=No\n\n[FILES]\n";
    for (const test::HelpFile& file : files) {
        test::WriteBytes(project + "/" + file.path, file.bytes);
        // Only the topics are listed as files. The contents and index files are written to disk
        // too, but reach the CHM through the option lines that name them, so a project without
        // those lines has none.
        if (file.path.endsWith(".html"))
            hhp += file.path.toUtf8() + "\n";
    }
    test::WriteBytes(project + "/project.hhp", hhp + "\n" + sections);
    const auto r =
        test::Run(SKELDER_CHMCMD, {"project.hhp"}, QProcessEnvironment::systemEnvironment(), 300000,
                  QByteArray(), project);
    const QString chm = folder + "/" + chmName;
    // Success is judged by whether the compiled file is there to be moved, not by chmcmd's exit
    // status. QFile::rename does not replace an existing file, so a name can be used once in a
    // folder.
    if (!QFile::rename(project + "/" + chmName, chm)) {
        // A fatal assertion needs a function returning void, so the failure is recorded with
        // chmcmd's output and an empty path returned. The callers assert that it is not empty.
        ADD_FAILURE() << "chmcmd wrote no " << chmName.toStdString() << ": " << r.out.toStdString()
                      << r.err.toStdString();
        return QString();
    }
    return chm;
}

const char kSitemap[] =
    "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\n<HTML><BODY><UL>\n"
    "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Start\">"
    "<param name=\"Local\" value=\"html/start.html\"></OBJECT>\n</UL></BODY></HTML>\n";

const std::vector<test::HelpFile> kSystemSources = {
    {"html/start.html", "<html><head><title>Start</title></head><body>"
                        "<a href=\"other.html\">Other</a></body></html>\n"},
    {"html/other.html", "<html><head><title>Other</title></head><body>x</body></html>\n"},
    {"Toc.hhc", kSitemap},
    {"Index.hhk", kSitemap},
};

// The title in UTF-8 and one Latin-1 byte: both are printed as stored.
#define SYSTEM_TITLE "Widget Help \xC3\x84 \xE4"

// The title is a macro because adjacent literals can be joined at compile time and a variable
// cannot. The same spelling then serves in the option line, in the search for the record and in
// the expected output.
const char kAllOptions[] = "Contents file=Toc.hhc\nIndex file=Index.hhk\n"
                           "Default topic=html/start.html\nTitle=" SYSTEM_TITLE "\n";

/** Where chmcmd's #SYSTEM record of this code and text is in the CHM, stored uncompressed. */
qsizetype systemRecord(const QByteArray& chm, quint16 code, const QByteArray& text)
{
    // The stored length includes the NUL behind the text.
    const qsizetype length = text.size() + 1;
    // Builds the record as it is stored: code and length with two bytes each, low byte first, then
    // the text and its NUL. Code 1 with "Index.hhk" gives 01 00 0A 00, the nine letters and 00.
    const QByteArray record = QByteArray(1, char(code & 0xFF)) + char(code >> 8) +
                              char(length & 0xFF) + char(length >> 8) + text + '\0';
    const qsizetype at = chm.indexOf(record);
    // Not finding the record, or finding it twice, fails the test but does not stop it. The caller
    // still has to check for a negative offset before changing bytes there, as the rows do.
    EXPECT_GE(at, 0) << "no #SYSTEM record " << code;
    EXPECT_EQ(chm.indexOf(record, at + 1), -1);
    return at;
}

/** Where the directory entry of /#SYSTEM is, from its name length on. */
qsizetype systemEntry(const QByteArray& chm)
{
    // The byte in front is the name's length of 8. With it the search meets the directory entry
    // and not some other mention of the name, and the second check confirms that there is just
    // one.
    const QByteArray name("\x08/#SYSTEM");
    const qsizetype at = chm.indexOf(name);
    EXPECT_GE(at, 0);
    EXPECT_EQ(chm.indexOf(name, at + 1), -1);
    return at;
}

/**
 * A CHM compiled from kSystemSources, and what becomes of its bytes (nullopt: no file), as
 * skelder-hh -system reads it: standard output, exit status and standard error, a regular
 * expression for its whole text in which @CHM@ stands for the CHM's path ("" for none).
 */
struct SystemRow : test::Row
{
    const char* options;
    // Takes the bytes by value, so a row can change its copy and hand it back.
    std::optional<QByteArray> (*input)(QByteArray chm);
    const char* out;
    int exitCode;
    const char* err;
};

class SkelderHHSystem : public SkelderHH, public ::testing::WithParamInterface<SystemRow>
{
};

std::optional<QByteArray> asCompiled(QByteArray chm)
{
    return chm;
}

} // namespace

// Compiles a project with the row's options, lets the row change the CHM and compares everything
// the program does: its output byte for byte, its status, its messages and the absence of new
// files. The output is compared as bytes because the title deliberately holds one that is not
// valid UTF-8.
TEST_P(SkelderHHSystem, PrintsTheRecordsTheViewerOpensBy)
{
    const SystemRow& row = GetParam();
    const QString chm = compileProject(mkdir("src"), "Help.chm", row.options, kSystemSources);
    ASSERT_FALSE(chm.isEmpty());
    const auto bytes = row.input(test::ReadBytes(chm));
    const QString input = path("in/given.chm");
    // Made even when the row gives no file, because the listing at the end expects the folder in
    // every case.
    QDir().mkpath(path("in"));
    if (bytes)
        test::WriteBytes(input, *bytes);
    const QString work = mkdir("work");
    auto env = QProcessEnvironment::systemEnvironment();
    // Points the program's temporary folder into the test's, where a file left there would show up
    // in the comparison. It is set before the snapshot is taken, so the new folder is part of it.
    env.insert("TMPDIR", mkdir("tmp"));
    const auto before = tree(m_dir.path());

    const auto r = test::Run(SKELDER_HH, {"-system", input}, env, 60000, QByteArray(), work);
    EXPECT_FALSE(r.crashed);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, row.exitCode) << r.err.toStdString();
    EXPECT_EQ(r.out, QByteArray(row.out));
    // The path is escaped before it goes into the expression, or the dot in its name would match
    // any character.
    const QString err =
        QString::fromUtf8(row.err).replace("@CHM@", QRegularExpression::escape(input));
    // An empty expectation demands complete silence. Otherwise the expression is anchored at both
    // ends, so no second message may precede or follow the expected one.
    if (err.isEmpty())
        EXPECT_EQ(r.err, QByteArray());
    else
        EXPECT_TRUE(
            QRegularExpression("^" + err + "\n$").match(QString::fromUtf8(r.err)).hasMatch())
            << r.err.toStdString();
    // Read in memory: nothing is written, not in the working folder nor the temporary one.
    EXPECT_EQ(tree(m_dir.path()), before);
    // The comparison of trees covers files alone; this list of the top level also reveals a folder
    // that was made and left empty.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"in", "src", "tmp", "work"}));
}

INSTANTIATE_TEST_SUITE_P(
    Chms, SkelderHHSystem,
    ::testing::Values(
        SystemRow{{"AllFourRecords"},
                  kAllOptions,
                  asCompiled,
                  "Contents=Toc.hhc\nIndex=Index.hhk\nDefaultTopic=html/start.html\n"
                  "Title=" SYSTEM_TITLE "\n",
                  0,
                  ""},
        SystemRow{{"NoneOfTheOptionalRecords"}, "", asCompiled, "", 0, ""},
        SystemRow{{"ControlBytesBecomeSpaces"},
                  kAllOptions,
                  [](QByteArray chm) -> std::optional<QByteArray> {
                      // Title records have code 3. The search includes the code, the length and
                      // the text, so it cannot land on another mention of the title.
                      const qsizetype at = systemRecord(chm, 3, SYSTEM_TITLE);
                      if (at < 0)
                          return {};
                      // The text starts after the 4 bytes of code and length. "Widget Help" and
                      // its substitute both have 11 bytes, so the record's length stays right.
                      // Carriage return and line feed turn into one blank each, which accounts for
                      // the two in the expected title and keeps the record on one line.
                      chm.replace(at + 4, 11, "Widget\r\nelp");
                      return chm;
                  },
                  "Contents=Toc.hhc\nIndex=Index.hhk\nDefaultTopic=html/start.html\n"
                  "Title=Widget  elp \xC3\x84 \xE4\n",
                  0,
                  ""},
        SystemRow{{"RecordLongerThanWhatFollows"},
                  kAllOptions,
                  [](QByteArray chm) -> std::optional<QByteArray> {
                      const qsizetype at = systemRecord(chm, 1, "Index.hhk");
                      if (at < 0)
                          return {};
                      // Both length bytes become FF, which declares 65535 bytes. The index record
                      // is lost and so is what comes after it, but the records in front of it are
                      // still printed, along with exit status 1.
                      chm[at + 2] = '\xFF';
                      chm[at + 3] = '\xFF';
                      return chm;
                  },
                  // Written before the index record: contents, default topic and title.
                  "Contents=Toc.hhc\nDefaultTopic=html/start.html\nTitle=" SYSTEM_TITLE "\n",
                  1,
                  "skelder-hh: @CHM@: #SYSTEM is damaged: the record at byte \\d+ \\(code 1\\) "
                  "declares 65535 bytes, but \\d+ follow"},
        SystemRow{{"LastRecordHeaderCutShort"},
                  kAllOptions,
                  [](QByteArray chm) -> std::optional<QByteArray> {
                      // chmcmd's last record, 4096 bytes from "T#SM" on, made 2 bytes shorter.
                      const qsizetype at = chm.indexOf(QByteArray("\x0D\x00\x00\x10T#SM", 8));
                      EXPECT_GE(at, 0);
                      if (at < 0)
                          return {};
                      // The length 0x1000 becomes 0x0FFE, or 4094. Two bytes are then left over at
                      // the end, too few for the 4 bytes of code and length that begin a record.
                      // The records before are complete and are all printed.
                      chm[at + 2] = '\xFE';
                      chm[at + 3] = '\x0F';
                      return chm;
                  },
                  "Contents=Toc.hhc\nIndex=Index.hhk\nDefaultTopic=html/start.html\n"
                  "Title=" SYSTEM_TITLE "\n",
                  1,
                  "skelder-hh: @CHM@: #SYSTEM is damaged: it ends 2 bytes into the record at "
                  "byte \\d+"},
        SystemRow{{"NoSystemEntry"},
                  kAllOptions,
                  [](QByteArray chm) -> std::optional<QByteArray> {
                      const qsizetype at = systemEntry(chm);
                      if (at < 0)
                          return {};
                      // The length byte is at 0 and the name at 1 to 8, so this is its last
                      // letter. The entry stays well formed under a name nobody looks for.
                      chm[at + 8] = 'N'; // "/#SYSTEN"
                      return chm;
                  },
                  "",
                  1,
                  "skelder-hh: @CHM@: it holds no #SYSTEM"},
        SystemRow{{"SystemLargerThanOneMebibyte"},
                  kAllOptions,
                  [](QByteArray chm) -> std::optional<QByteArray> {
                      // Section 0, offset and length of two bytes each become offset 0 and
                      // length 1 MiB + 1, in as many bytes.
                      const qsizetype entry = systemEntry(chm);
                      if (entry < 0)
                          return {};
                      const qsizetype at = entry + 9; // after the name
                      // The replacement below fits only if the entry has this shape: section 0,
                      // then an offset and a length of two bytes each. In such a number the first
                      // byte has the high bit and the second has not.
                      EXPECT_EQ(chm[at], '\0');
                      EXPECT_TRUE(quint8(chm[at + 1]) & 0x80 && !(quint8(chm[at + 2]) & 0x80));
                      EXPECT_TRUE(quint8(chm[at + 3]) & 0x80 && !(quint8(chm[at + 4]) & 0x80));
                      // One byte now serves as offset 0, and the other three, C0 80 01, read as 64
                      // * 128 * 128 + 1 = 1048577. That is one byte more than is read at most, so
                      // the row meets the limit exactly. The size of the entry does not change,
                      // and the ones behind it stay where they were.
                      chm.replace(at + 1, 4, QByteArray("\x00\xC0\x80\x01", 4));
                      return chm;
                  },
                  "",
                  1,
                  "skelder-hh: @CHM@: its #SYSTEM of 1048577 bytes is refused: more than the "
                  "1048576 bytes read at most"},
        SystemRow{{"NotAChm"},
                  "",
                  [](QByteArray) -> std::optional<QByteArray> {
                      return QByteArray("<html><body>no help file</body></html>\n");
                  },
                  "",
                  1,
                  "skelder-hh: @CHM@: not a CHM file"},
        SystemRow{{"Missing"},
                  "",
                  [](QByteArray) -> std::optional<QByteArray> { return {}; },
                  "",
                  1,
                  "skelder-hh: cannot open @CHM@: No such file or directory"}),
    test::RowName());

// Reads each source with a bound equal to its size and again with one byte less. The first has to
// succeed and the second to be refused, so the bound itself is still allowed.
TEST_F(SkelderHH, AnEntryIsReadIntoMemoryWithinItsBound)
{
    const QString chm = test::MakeChm(mkdir("src"), "Help.chm", kSources);
    ASSERT_FALSE(chm.isEmpty());
    const auto before = tree(m_dir.path());
    for (const test::HelpFile& file : kSources) {
        // Names in a CHM's directory begin with a slash, which the sources' paths do not have.
        const std::string name = "/" + file.path.toStdString();
        const auto size = static_cast<std::uint64_t>(file.bytes.size());
        SCOPED_TRACE(name);
        const skelderhh::EntryRead exact = skelderhh::ReadChmEntry(chm.toStdString(), name, size);
        ASSERT_TRUE(exact) << exact.error();
        EXPECT_EQ(QByteArray::fromStdString(*exact), file.bytes);
        // An empty file has no smaller bound: subtracting 1 from an unsigned 0 would wrap to the
        // largest number and so allow everything.
        if (size == 0)
            continue;
        const skelderhh::EntryRead over =
            skelderhh::ReadChmEntry(chm.toStdString(), name, size - 1);
        ASSERT_FALSE(over);
        // Found, and refused for its size.
        EXPECT_EQ(over.error().find("it holds no"), std::string::npos) << over.error();
        EXPECT_NE(over.error().find("is refused"), std::string::npos) << over.error();
    }
    const auto missing = skelderhh::ReadChmEntry(chm.toStdString(), "/nope.htm", 1 << 20);
    ASSERT_FALSE(missing);
    // The message leaves out the slash in front of the name, in the form in which the paths are
    // printed elsewhere.
    EXPECT_EQ(missing.error(), chm.toStdString() + ": it holds no nope.htm");
    EXPECT_EQ(tree(m_dir.path()), before);
    EXPECT_FALSE(QFileInfo::exists("T_12.htm")); // nor in the working folder
}

namespace {

QByteArray systemBytes(const std::vector<std::pair<quint16, QByteArray>>& records)
{
    // The file begins with four bytes for the version, and the records follow directly. The length
    // is explicit because three of them are NUL.
    QByteArray bytes("\x03\x00\x00\x00", 4);
    for (const auto& [code, data] : records)
        bytes += QByteArray(1, char(code & 0xFF)) + char(code >> 8) + char(data.size() & 0xFF) +
                 char(data.size() >> 8) + data;
    return bytes;
}

/** The bytes of a #SYSTEM another compiler could write, and the lines printed for them. */
struct ParseRow : test::Row
{
    QByteArray bytes;
    QByteArray lines;
    bool complete;
};

class SystemFileRows : public ::testing::TestWithParam<ParseRow>
{
};

} // namespace

// Goes straight to the parser, without a CHM around the bytes, since chmcmd would not write most
// of these forms. Whether the file counts as complete and whether there are messages has to agree
// in each row.
TEST_P(SystemFileRows, AreParsedAsTheViewerReadsThem)
{
    const auto info = skelderhh::ParseSystemFile(GetParam().bytes.toStdString());
    EXPECT_EQ(QByteArray::fromStdString(skelderhh::SystemInfoLines(info)), GetParam().lines);
    EXPECT_EQ(info.Ok(), GetParam().complete);
    EXPECT_EQ(info.messages.empty(), GetParam().complete);
}

// A value ends at its first NUL, or with the record if there is none. An empty record still prints
// its line, unlike one that is absent. In the last row, code 0x0103 would pass for a title if its
// low byte alone were read. The length of 300, or 0x012C, would shrink to 44 in the same way, so
// both bytes of each field are shown to count.
INSTANTIATE_TEST_SUITE_P(
    Bytes, SystemFileRows,
    ::testing::Values(
        ParseRow{{"VersionOnly"}, systemBytes({}), "", true},
        ParseRow{{"TooShortForItsVersion"}, QByteArray("\x03\x00", 2), "", false},
        ParseRow{{"ValueWithoutNul"}, systemBytes({{3, "Hello"}}), "Title=Hello\n", true},
        ParseRow{{"ValueEndsAtItsFirstNul"},
                 systemBytes({{2, QByteArray("a.htm\0old.htm\0", 14)}}),
                 "DefaultTopic=a.htm\n",
                 true},
        ParseRow{{"EmptyRecord"}, systemBytes({{0, ""}}), "Contents=\n", true},
        ParseRow{{"TheLaterOfTwoRecordsCounts"},
                 systemBytes({{1, QByteArray("old.hhk\0", 8)}, {1, QByteArray("new.hhk\0", 8)}}),
                 "Index=new.hhk\n",
                 true},
        ParseRow{
            {"CodesAndLengthsHaveTwoBytes"},
            systemBytes({{0x0103, QByteArray("no title\0", 9)}, {3, QByteArray(299, 'x') + '\0'}}),
            "Title=" + QByteArray(299, 'x') + "\n",
            true}),
    test::RowName());

namespace {

// A help project with a context map ([ALIAS] and [MAP], its numbers in a header file) and two
// window types, one of which names no Home topic.
const std::vector<test::HelpFile> kMappedSources = {
    {"index.htm", "<html><body><h1>Start</h1></body></html>\n"},
    {"T_13.htm", "<html><body><h1>Table</h1></body></html>\n"},
    {"sub/Form.htm", "<html><body><h1>Form</h1></body></html>\n"},
    {"help.h", "#define IDH_TABLE 3001\n#define IDH_FORM 0x0BC2\n"},
};

// Contents and index are left empty and index.htm is the default topic, so -system has no lines to
// print for the first two.
const test::ChmOptions kMappedOptions{QString(), QString(), "index.htm"};

// The window line for Main names a second topic after its first, and the one for Reference leaves
// that field empty; the expected output has a WindowHome line for Main alone. The two numbers of
// the map come from help.h, one in decimal and one as 0x0BC2, which is printed as 3010.
test::ChmSections mappedSections()
{
    test::ChmSections options;
    options.moreOptions = "Default Window=Main\n";
    options.sections =
        "[WINDOWS]\n"
        "Main=\"Sales Help\",,,\"index.htm\",\"sub/Form.htm\",,,,,0x2520,,0x3006,,,,,"
        ",,,0\n"
        "Reference=\"Reference\",,,\"T_13.htm\",,,,,,0x2520,,0x3006,,,,,,,,0\n\n"
        "[ALIAS]\nIDH_TABLE=T_13.htm\nIDH_FORM=sub/Form.htm\n\n"
        "[MAP]\n#include help.h\n";
    return options;
}

} // namespace

TEST_F(SkelderHH, ReadsTheFilesAskedForInTheOrderOfTheirData)
{
    const QString chm = test::MakeChm(mkdir("src"), "Help.chm", kSources);
    ASSERT_FALSE(chm.isEmpty());
    const auto before = tree(m_dir.path());
    // Each path once, one that is not there, an empty file, a folder's file, a blank line.
    const QByteArray asked = "sub/deeper/R_7.htm\nT_12.htm\n\nnope.htm\nEmpty.htm\nT_12.htm\n" +
                             QString::fromUtf8("Übersicht.htm\n").toUtf8();
    // The paths wanted go in through standard input, one a line, so their number is not limited by
    // the length of a command line.
    const auto r = test::Run(SKELDER_HH, {"-read", chm}, QProcessEnvironment::systemEnvironment(),
                             60000, asked);
    // One path that is not there sets the status to 1, but the other files are still delivered.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "skelder-hh: " + chm.toUtf8() + ": it holds no nope.htm\n");
    // What was printed, file by file: "SIZE PATH" and the bytes.
    std::map<QString, QByteArray> read;
    QStringList order;
    qsizetype at = 0;
    // The output is a line "SIZE PATH" followed by exactly that many bytes, with nothing between
    // them and the next line. After "5 a.htm" and its line feed, the next header starts 5 bytes
    // on. The size is needed because the contents may hold line feeds of their own.
    while (at < r.out.size()) {
        const qsizetype end = r.out.indexOf('\n', at);
        // Fatal, because without a line feed the search gives -1, and the loop could not go on
        // from there.
        ASSERT_GT(end, at);
        const QByteArray head = r.out.mid(at, end - at);
        const qsizetype blank = head.indexOf(' ');
        const qlonglong size = head.left(blank).toLongLong();
        const QString path = QString::fromUtf8(head.mid(blank + 1));
        order << path;
        at = end + 1;
        // A negative size marks a file that is not there: the line is printed so that the caller
        // can match its request, and no bytes follow.
        if (size < 0)
            continue;
        read[path] = r.out.mid(at, size);
        at += size;
    }
    std::map<QString, QByteArray> expected;
    for (const test::HelpFile& file : kSources)
        if (QStringList(
                {"sub/deeper/R_7.htm", "T_12.htm", "Empty.htm", QString::fromUtf8("Übersicht.htm")})
                .contains(file.path))
            expected[file.path] = file.bytes;
    EXPECT_EQ(read, expected);
    // The map cannot show a file printed twice, so the lines are counted here. T_12.htm was asked
    // for twice and the blank line asks for nothing, which leaves four files and the one not
    // found.
    EXPECT_EQ(order.size(), 5) << order.join('|').toStdString();
    EXPECT_EQ(order.first(), "nope.htm"); // said at once; the others in the order of their data
    EXPECT_EQ(tree(m_dir.path()), before);
}

TEST_F(SkelderHH, ListsContextsAndWindowTypesWithoutWritingAFile)
{
    const QString chm =
        test::MakeChm(mkdir("src"), "Sales.chm", kMappedSources, kMappedOptions, mappedSections());
    ASSERT_FALSE(chm.isEmpty());
    const QString plain = test::MakeChm(mkdir("plain"), "Plain.chm", kSources);
    ASSERT_FALSE(plain.isEmpty());
    const QString work = mkdir("work");
    // Runs in an empty folder of its own, so that a file written to the working folder by any of
    // the commands would be seen at the end.
    const auto run = [&](const char* command) {
        return test::Run(SKELDER_HH, {command, chm}, QProcessEnvironment::systemEnvironment(),
                         60000, QByteArray(), work);
    };

    const auto list = run("-list");
    EXPECT_EQ(list.exitCode, 0) << list.err.toStdString();
    EXPECT_EQ(list.err, QByteArray());
    QByteArrayList paths = list.out.split('\n');
    // The output ends with a line feed, so splitting it leaves an empty piece at the end. Taking
    // it off checks the final line feed and leaves just the paths.
    ASSERT_EQ(paths.takeLast(), QByteArray());
    // Every file -decompile writes, as it names it, and nothing else.
    const QString dest = mkdir("dest");
    ASSERT_EQ(hh(dest, chm).exitCode, 0);
    QByteArrayList written;
    for (const auto& [relative, bytes] : tree(dest))
        written << relative.toUtf8();
    // The list comes in the order of the CHM, the tree sorted by name. The names here are plain
    // ASCII, so sorting them as bytes gives the same order as the map's.
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, written);
    // Removed before the snapshot, which is to describe the folder as the reading commands find
    // it.
    QDir(dest).removeRecursively();
    const auto before = tree(m_dir.path());

    // chmcmd stores each [ALIAS] topic as the path it read the file from.
    const QString project = QFileInfo(chm).absolutePath() + "/Sales.chm.project/";
    const auto contexts = run("-contexts");
    EXPECT_EQ(contexts.exitCode, 0) << contexts.err.toStdString();
    EXPECT_EQ(contexts.err, QByteArray());
    // Numbers are printed in decimal whatever their form in the header file: 0x0BC2 comes out as
    // 3010.
    EXPECT_EQ(contexts.out,
              ("3001=" + project + "T_13.htm\n3010=" + project + "sub/Form.htm\n").toUtf8());

    const auto system = run("-system");
    EXPECT_EQ(system.exitCode, 0) << system.err.toStdString();
    // The record lines come first and the window types after them. A topic that a window type does
    // not name has no line, so Reference ends with its default topic.
    EXPECT_EQ(system.out, "DefaultTopic=index.htm\nTitle=Sales.chm\n"
                          "Window=Main\nWindowDefaultTopic=index.htm\nWindowHome=sub/Form.htm\n"
                          "Window=Reference\nWindowDefaultTopic=T_13.htm\n");

    // A CHM without a context map or window types has none to print, and that is no error.
    const auto none = test::Run(SKELDER_HH, {"-contexts", plain});
    EXPECT_EQ(none.exitCode, 0);
    // Joined so that one check covers both: neither output may hold anything.
    EXPECT_EQ(none.out + none.err, QByteArray());
    const auto noWindows = test::Run(SKELDER_HH, {"-system", plain});
    EXPECT_EQ(noWindows.exitCode, 0);
    EXPECT_FALSE(noWindows.out.contains("Window"));

    // Read in memory: nothing written anywhere, the working folder included.
    EXPECT_EQ(tree(m_dir.path()), before);
    EXPECT_TRUE(QDir(work).isEmpty());
}

namespace {

/** A CHM cut or changed, as the three reading commands see it: exit status and messages. */
struct MapCommandRow : test::Row
{
    const char* command;
    QByteArray (*change)(QByteArray chm);
    int exitCode;
    // Where the wording is left open, the expression still allows a single line, because its class
    // excludes the line feed.
    const char* err; // a regular expression for standard error; @CHM@ the CHM's path
    const char* out; // a regular expression for standard output
};

class SkelderHHMapCommands : public SkelderHH, public ::testing::WithParamInterface<MapCommandRow>
{
};

QByteArray cutToHalf(QByteArray chm)
{
    // The directory is near the front and so may survive the cut, whereas data stored further back
    // does not.
    return chm.left(chm.size() / 2);
}

// Inside the directory's first chunk, which -list reads; the content is not needed for it.
QByteArray cutInTheDirectory(QByteArray chm)
{
    return chm.left(0x200);
}

QByteArray notAChm(QByteArray)
{
    return "<html><body>no help file</body></html>\n";
}

} // namespace

// Each command has to end with its status and say in one message what is wrong. The context map
// and window types are compiled into the source, so the CHM would have something to print if it
// were not cut or replaced.
TEST_P(SkelderHHMapCommands, SayWhatCouldNotBeRead)
{
    const MapCommandRow& row = GetParam();
    const QString source =
        test::MakeChm(mkdir("src"), "Sales.chm", kMappedSources, kMappedOptions, mappedSections());
    ASSERT_FALSE(source.isEmpty());
    const QString chm = path("given.chm");
    test::WriteBytes(chm, row.change(test::ReadBytes(source)));
    const auto r = test::Run(SKELDER_HH, {row.command, chm});
    EXPECT_FALSE(r.crashed);
    EXPECT_EQ(r.exitCode, row.exitCode) << r.err.toStdString();
    const QString err =
        QString::fromUtf8(row.err).replace("@CHM@", QRegularExpression::escape(chm));
    EXPECT_TRUE(QRegularExpression("^" + err + "$").match(QString::fromUtf8(r.err)).hasMatch())
        << r.err.toStdString();
    // The dot is allowed to match line feeds, so a row could describe output of several lines. The
    // rows below give an empty expression, which means that nothing may be printed when the
    // reading fails.
    EXPECT_TRUE(QRegularExpression("^" + QString::fromUtf8(row.out) + "$",
                                   QRegularExpression::DotMatchesEverythingOption)
                    .match(QString::fromUtf8(r.out))
                    .hasMatch())
        << r.out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Chms, SkelderHHMapCommands,
    ::testing::Values(
        MapCommandRow{{"ListCutInItsDirectory"},
                      "-list",
                      cutInTheDirectory,
                      1,
                      "skelder-hh: @CHM@: [^\n]+\n",
                      ""},
        MapCommandRow{
            {"ContextsCutShort"}, "-contexts", cutToHalf, 1, "skelder-hh: @CHM@: [^\n]+\n", ""},
        MapCommandRow{
            {"ListNotAChm"}, "-list", notAChm, 1, "skelder-hh: @CHM@: not a CHM file\n", ""},
        MapCommandRow{{"ContextsNotAChm"},
                      "-contexts",
                      notAChm,
                      1,
                      "skelder-hh: @CHM@: not a CHM file\n",
                      ""},
        // Said once, not again for the window types.
        MapCommandRow{
            {"SystemNotAChm"}, "-system", notAChm, 1, "skelder-hh: @CHM@: not a CHM file\n", ""}),
    test::RowName());

namespace {

QByteArray le32Bytes(std::initializer_list<quint32> values)
{
    QByteArray bytes;
    // The counterpart of le32: the lowest byte goes first, so 16 becomes 10 00 00 00. The shift
    // binds more tightly than the mask, which leaves one byte in each round.
    for (const quint32 v : values)
        for (int shift = 0; shift < 32; shift += 8)
            bytes += char(v >> shift & 0xFF);
    return bytes;
}

/** A window type of size bytes: its name, default and Home topics at their offsets. */
QByteArray windowType(quint32 size, quint32 name, quint32 defaultTopic, quint32 home,
                      bool unicode = false)
{
    // Filled with zeros, so the fields a row does not set are 0. An offset of 0 stands for a topic
    // that is not given.
    QByteArray type(int(size), '\0');
    type.replace(0, 4, le32Bytes({size}));
    type.replace(4, 4, le32Bytes({unicode ? 1u : 0u}));
    type.replace(8, 4, le32Bytes({name}));
    // 0x70, or 112 bytes, is the smallest size that holds both topic fields, the second of which
    // ends there. For a shorter type they are left out, as writing them would extend it beyond the
    // size it declares.
    if (size >= 0x70) {
        type.replace(0x68, 4, le32Bytes({defaultTopic}));
        type.replace(0x6C, 4, le32Bytes({home}));
    }
    return type;
}

// Offsets: 1 "a.htm", 7 "sub/b.htm", 17 "Main", 22 "" (the last byte has no NUL after "x").
const QByteArray kStrings("\0a.htm\0sub/b.htm\0Main\0\0x", 24);

/** #IVB or #WINDOWS bytes, and what is read of them with kStrings. */
struct MapRow : test::Row
{
    // Decides which of the two parsers gets the bytes.
    bool windows;
    QByteArray bytes;
    QByteArray lines;
    bool complete;
    const char* message;  // the first message, empty when there is none
    // An empty value selects kStrings, so a row cannot use it to test an empty #STRINGS.
    QByteArray strings{}; // #STRINGS, when not kStrings
};

class ChmMapRows : public ::testing::TestWithParam<MapRow>
{
};

} // namespace

// Both parsers get the strings as a second input, because their records hold offsets into it and
// no text. The results are brought into the same three variables, lines, completeness and
// messages, so that one set of checks serves both.
TEST_P(ChmMapRows, AreReadAsTheViewerReadsThemAndDamageIsSaid)
{
    const MapRow& row = GetParam();
    const std::string bytes = row.bytes.toStdString();
    const std::string strings = (row.strings.isEmpty() ? kStrings : row.strings).toStdString();
    std::string lines;
    bool complete = false;
    std::vector<std::string> messages;
    if (row.windows) {
        const auto read = skelderhh::ParseWindowTypes(bytes, strings);
        lines = skelderhh::WindowTypeLines(read);
        complete = read.Ok();
        messages = read.messages;
    } else {
        const auto read = skelderhh::ParseContextMap(bytes, strings);
        lines = skelderhh::ContextMapLines(read);
        complete = read.Ok();
        messages = read.messages;
    }
    EXPECT_EQ(QByteArray::fromStdString(lines), row.lines);
    EXPECT_EQ(complete, row.complete);
    EXPECT_EQ(messages.empty(), row.complete);
    // Only the first message is compared word for word. A row without one relies on the check
    // before, which demands that there be none.
    if (*row.message) {
        EXPECT_EQ(messages.empty() ? std::string() : messages.front(), row.message);
    }
}

// A context map starts with its size, then pairs of number and offset: 16 bytes are two pairs, and
// 12 are one and a half, of which the whole one is still used. Window types start with their count
// and the size of each. Damage costs the part it concerns; what can be read is printed. An offset
// to an empty text, like 22, prints no line. In the UTF-16 row, D83D DE00 joins to U+1F600, and
// offset 12 has a single byte left, too few for a character.
INSTANTIATE_TEST_SUITE_P(
    Bytes, ChmMapRows,
    ::testing::Values(
        MapRow{{"ContextsInOrderStored"},
               false,
               le32Bytes({16, 4294967295u, 7, 3001, 1}),
               "4294967295=sub/b.htm\n3001=a.htm\n",
               true,
               ""},
        MapRow{{"NoContexts"}, false, le32Bytes({0}), "", true, ""},
        MapRow{{"ContextsTooShortForTheirSize"},
               false,
               QByteArray("\x08\x00", 2),
               "",
               false,
               "#IVB is damaged: its 2 bytes are too few for its size"},
        MapRow{{"ContextsDeclaredPastTheEnd"},
               false,
               le32Bytes({24, 3001, 1}),
               "3001=a.htm\n",
               false,
               "#IVB is damaged: it declares 24 bytes of contexts, but 8 follow"},
        MapRow{{"ContextsOfAPartEntry"},
               false,
               le32Bytes({12, 3001, 1, 3002}),
               "3001=a.htm\n",
               false,
               "#IVB is damaged: its 12 bytes of contexts are no whole number of entries"},
        MapRow{{"ContextPointsPastStrings"},
               false,
               le32Bytes({16, 3001, 1000, 3002, 1}),
               "3002=a.htm\n",
               false,
               "#IVB is damaged: context 3001 points to byte 1000 of #STRINGS, whose text does "
               "not end within its 24 bytes"},
        MapRow{{"ContextTopicRunsIntoTheEnd"},
               false,
               le32Bytes({8, 3001, 23}),
               "",
               false,
               "#IVB is damaged: context 3001 points to byte 23 of #STRINGS, whose text does "
               "not end within its 24 bytes"},
        MapRow{{"WindowTypesOfVersionOnePointOne"},
               true,
               le32Bytes({2, 196}) + windowType(196, 17, 1, 7) + windowType(196, 1, 22, 0),
               "Window=Main\nWindowDefaultTopic=a.htm\nWindowHome=sub/b.htm\nWindow=a.htm\n",
               true,
               ""},
        MapRow{{"WindowTypesOfTheFirstVersion"},
               true,
               le32Bytes({1, 188}) + windowType(188, 17, 7, 0),
               "Window=Main\nWindowDefaultTopic=sub/b.htm\n",
               true,
               ""},
        MapRow{{"WindowTypeInUtf16"},
               true,
               le32Bytes({1, 196}) + windowType(196, 2, 12, 0, true),
               // A surrogate pair becomes one character; the default topic has no NUL pair.
               "Window=M\xC3\xA4\xF0\x9F\x98\x80\n",
               false,
               "#WINDOWS is damaged: window type 1's default topic points to byte 12 of "
               "#STRINGS, whose text does not end within its 13 bytes",
               QByteArray("\0\0M\0\xE4\0\x3D\xD8\x00\xDE\0\0x", 13)},
        MapRow{{"NoWindowTypes"}, true, le32Bytes({0, 196}), "", true, ""},
        MapRow{{"WindowsHeaderCutShort"},
               true,
               le32Bytes({1}),
               "",
               false,
               "#WINDOWS is damaged: its 4 bytes are too few for its header"},
        MapRow{{"WindowTypesTooShort"},
               true,
               le32Bytes({1, 64}) + windowType(64, 17, 0, 0),
               "",
               false,
               "#WINDOWS is damaged: its window types of 64 bytes each are too short, 112 at "
               "least"},
        MapRow{{"WindowTypesDeclaredPastTheEnd"},
               true,
               le32Bytes({3, 196}) + windowType(196, 17, 1, 0),
               "Window=Main\nWindowDefaultTopic=a.htm\n",
               false,
               "#WINDOWS is damaged: it declares 3 window types of 196 bytes, but 1 follow"},
        MapRow{{"WindowTopicPointsPastStrings"},
               true,
               le32Bytes({1, 196}) + windowType(196, 17, 5000, 7),
               "Window=Main\nWindowHome=sub/b.htm\n",
               false,
               "#WINDOWS is damaged: window type 1's default topic points to byte 5000 of "
               "#STRINGS, whose text does not end within its 24 bytes"}),
    test::RowName());

// Ties the three places that describe the program together: what it prints as help, its manual
// page and the list of commands here. A command added to this list has to be found in both texts.
TEST(SkelderHHCommandLine, TheManPageDescribesEveryCommandOfTheUsage)
{
    const QString page =
        QString::fromUtf8(test::ReadBytes(SKELDER_SOURCE_DIR "/packaging/man/skelder-hh.1"));
    const auto usage = test::Run(SKELDER_HH, {"--help"});
    ASSERT_EQ(usage.exitCode, 0);
    for (const char* command : {"-decompile", "-system", "-list", "-contexts", "-read", "-jobs"}) {
        SCOPED_TRACE(command);
        // A command may begin a usage line, indented by two blanks, or stand within one as an
        // option between blanks.
        EXPECT_TRUE(usage.out.contains(QByteArray("  ") + command) ||
                    usage.out.contains(QByteArray(" ") + command + " "));
        // In the page's source a minus sign is written as \-, hence the backslash before the name.
        // The macro is .BI when an argument in another typeface follows, and .B when the command
        // stands alone.
        EXPECT_TRUE(page.contains(QStringLiteral(".BI \\") + QString::fromLatin1(command) + " ") ||
                    page.contains(QStringLiteral(".B \\") + QString::fromLatin1(command)));
    }
    // These names begin lines of the program's output that others may parse, so they have to be
    // documented as well as the commands.
    for (const char* line : {"Window=", "WindowDefaultTopic=", "WindowHome="}) {
        EXPECT_TRUE(usage.out.contains(line)) << line;
        EXPECT_TRUE(page.contains(QString::fromLatin1(line))) << line;
    }
}
