// Files read below a folder held open: never through a link or what took a folder's place, at
// any depth.
#include "common/ReadFile.h"
#include "common/Folder.h"
#include "common/testsupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace test = skelder::test;

namespace {

// One path and what both readers must make of it. Rows with bytes must succeed and rows without
// them must be refused, so a file that is really empty has no place in this table.
struct BelowRow : test::Row
{
    QString relative; // from the folder held; empty: the deep chain's file
    QByteArray bytes; // what is read; empty: nothing is
    int code;         // the system's code of the refusal; 0: any
    // The path from the folder held down to the part that stopped the walk, such as "link" for
    // "link/b/file.htm"; empty when nothing stood in the way.
    QString inTheWay;
};

class ReadBelow : public ::testing::TestWithParam<BelowRow>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        test::WriteBytes(path("held/a/b/file.htm"), "inside");
        test::WriteBytes(path("held/a/file.txt"), "text");
        test::WriteBytes(path("outside/b/file.htm"), "outside");
        // The folder behind the link has a b/file.htm of its own, so a reader that followed the
        // link would return "outside" and not merely fail.
        ASSERT_TRUE(QFile::link(path("outside"), path("held/link")));
        ASSERT_TRUE(QFile::link(path("outside/b/file.htm"), path("held/a/linked.htm")));
        // Nothing ever writes to this pipe, so a plain blocking open for reading would hang the
        // test.
        ASSERT_EQ(::mkfifo(QFile::encodeName(path("held/a/pipe.htm")).constData(), 0644), 0);
        m_held = skelder::Folder::Open(path("held")).value_or(skelder::Folder());
        ASSERT_TRUE(m_held.IsOpen());
        // A chain of folders deeper than any path the system takes whole.
        const std::string name(200, 'd');
        skelder::Folder at = m_held.Subfolder("a");
        m_deep = QStringLiteral("a");
        // Each turn adds 201 characters, so the length goes 1, 202, 403 and stops at 5026 after 25
        // folders, past the 4096 bytes Linux takes in one path.
        while (m_deep.size() < 5000) {
            // Each folder is made by its name below its open parent, since its full path soon
            // becomes too long to pass.
            auto made = at.MakeSubfolder(name);
            ASSERT_TRUE(made) << made.error().message.toStdString();
            at = std::move(*made);
            m_deep += QLatin1Char('/') + QString::fromStdString(name);
        }
        test::WriteBytes(path("deep-source.htm"), "deep");
        // The file is written where a short path reaches it and then moved, since only the
        // descriptor of the last folder can name the place.
        ASSERT_EQ(::renameat(AT_FDCWD, QFile::encodeName(path("deep-source.htm")).constData(),
                             at.Descriptor().Get(), "deep.htm"),
                  0);
        m_deep += QStringLiteral("/deep.htm");
    }

    // The chain is too deep to be removed by its paths: it goes through the folder held.
    void TearDown() override
    {
        // TearDown also runs after a failed SetUp; without a folder held the chain was never
        // begun.
        if (m_held.IsOpen()) {
            EXPECT_EQ(test::FailureOf(m_held.RemoveContents()), std::nullopt);
        }
    }

    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    QTemporaryDir m_dir;
    // Declared after m_dir and so closed before the temporary folder is removed.
    skelder::Folder m_held;
    QString m_deep;
};

TEST_P(ReadBelow, ReadsOnlyWhatIsThereItself)
{
    const BelowRow& row = GetParam();
    const QString relative = row.relative.isEmpty() ? m_deep : row.relative;

    const skelder::FileBytes whole = skelder::ReadWholeFile(m_held, relative);
    const skelder::OpenedFile open = skelder::OpenRegularFile(m_held, relative);
    if (!row.bytes.isEmpty()) {
        ASSERT_TRUE(whole) << whole.error().message.toStdString();
        EXPECT_EQ(*whole, row.bytes);
        ASSERT_TRUE(open) << open.error().message.toStdString();
        // The longest text expected has 6 bytes, so one call has room for more than it should get.
        char piece[64];
        skelder::FileError error;
        const qint64 got = skelder::ReadSome(*open, piece, sizeof piece, error);
        EXPECT_EQ(QByteArray(piece, static_cast<qsizetype>(got)), row.bytes);
        return;
    }
    ASSERT_FALSE(whole);
    // The pipe and the folder do exist, yet they too must count as not opened.
    EXPECT_FALSE(whole.error().opened);
    EXPECT_EQ(whole.error().inTheWay, row.inTheWay);
    ASSERT_FALSE(open);
    const skelder::FileError& error = open.error();
    EXPECT_EQ(error.inTheWay, row.inTheWay);
    // Rows with something in the way leave the code open and are told apart by inTheWay.
    if (row.code != 0) {
        EXPECT_EQ(whole.error().code, row.code) << whole.error().message.toStdString();
        EXPECT_EQ(error.code, row.code);
    }
}

// The file that the climbing row names does exist, so its EINVAL comes from the ".." and not from
// a missing file.
INSTANTIATE_TEST_SUITE_P(
    Paths, ReadBelow,
    ::testing::Values(BelowRow{{"File"}, "a/b/file.htm", "inside", 0, {}},
                      BelowRow{{"FileAtTheTop"}, "a/file.txt", "text", 0, {}},
                      BelowRow{{"LongPath"}, {}, "deep", 0, {}},
                      BelowRow{{"LinkInTheMiddle"}, "link/b/file.htm", {}, 0, "link"},
                      BelowRow{{"LinkAtTheEnd"}, "a/linked.htm", {}, 0, "a/linked.htm"},
                      BelowRow{{"FileInTheMiddle"}, "a/file.txt/x.htm", {}, 0, "a/file.txt"},
                      BelowRow{{"Pipe"}, "a/pipe.htm", {}, EINVAL, {}},
                      BelowRow{{"Folder"}, "a/b", {}, EISDIR, {}},
                      BelowRow{{"Missing"}, "a/none.htm", {}, ENOENT, {}},
                      BelowRow{{"MissingFolder"}, "none/file.htm", {}, ENOENT, {}},
                      BelowRow{{"Climbing"}, "../outside/b/file.htm", {}, EINVAL, {}}),
    test::RowName());

} // namespace

TEST(RemoveContents, EmptiesWideAndDeepTreesAndFollowsNoLink)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto path = [&](const QString& relative) { return dir.filePath(relative); };
    test::WriteBytes(path("outside/kept.htm"), "kept");
    // More folders than are held open at once, side by side and one in another.
    for (int i = 0; i < 300; ++i)
        test::WriteBytes(path(QStringLiteral("held/wide%1/t.htm").arg(i)), "t");
    // Were the link followed, kept.htm would be gone at the end of the test.
    ASSERT_TRUE(QFile::link(path("outside"), path("held/wide7/link")));
    skelder::Folder held = skelder::Folder::Open(path("held")).value_or(skelder::Folder());
    ASSERT_TRUE(held.IsOpen());
    skelder::Folder at = held.Subfolder("wide3");
    // The chain hangs below one of the wide folders, so a single RemoveContents has to cope with
    // breadth and depth together.
    for (int depth = 0; depth < 300; ++depth) {
        auto made = at.MakeSubfolder("d");
        ASSERT_TRUE(made) << made.error().message.toStdString();
        at = std::move(*made);
        const int fd = ::openat(at.Descriptor().Get(), "f.htm", O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    EXPECT_EQ(test::FailureOf(held.RemoveContents()), std::nullopt);
    EXPECT_TRUE(QDir(path("held")).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    EXPECT_EQ(test::ReadBytes(path("outside/kept.htm")), "kept");
}
