// File names kept as bytes, and the temporary files of whole-or-nothing writes.
#include "common/AtomicFile.h"
#include "common/FileNames.h"
#include "common/FolderListing.h"
#include "common/testsupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace test = skelder::test;

namespace {

// One file name with its two expected spellings. The inner braces of a row fill the test::Row
// base, here with the row's name.
struct NameRow : test::Row
{
    QByteArray bytes;
    const char* shown;  // UTF-8
    const char* as1252; // UTF-8: the name as a Windows-1252 topic spells it
};

class FileNames : public ::testing::TestWithParam<NameRow>
{
};

TEST_P(FileNames, KeepTheirBytesAndShowOddOnesAsReplacement)
{
    // HoldsRawBytes is expected exactly where the shown text, written back as UTF-8, differs from
    // the bytes: b\xe9.htm is shown with EF BF BD in place of E9, so it holds raw bytes, while a
    // name in valid UTF-8 comes back equal and does not.
    const NameRow& row = GetParam();
    const QString name = skelder::DecodeFileName(row.bytes.constData(), row.bytes.size());
    EXPECT_EQ(skelder::EncodeFileName(name), row.bytes);
    EXPECT_EQ(skelder::DisplayName(name), QString::fromUtf8(row.shown));
    EXPECT_EQ(skelder::Windows1252Name(name), QString::fromUtf8(row.as1252));
    EXPECT_EQ(skelder::HoldsRawBytes(name), row.bytes != QString::fromUtf8(row.shown).toUtf8());

    // A real file of that name is listed, and found again by the listed path.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The name is appended as bytes and the file made with open(), so that no conversion through
    // QString can change it before the listing is tested. O_EXCL makes sure that this call created
    // the file.
    const QByteArray path = QFile::encodeName(dir.path()) + "/" + row.bytes;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const auto listed = skelder::ListFolderFiles(dir.path());
    ASSERT_TRUE(listed) << listed.error().message.toStdString();
    const std::vector<skelder::FileHandle>& files = *listed;
    ASSERT_EQ(files.size(), 1U);
    EXPECT_EQ(files[0].Name, name);
    // The listed path must lead back to the very bytes the file was created with; a replacement
    // character in it would name another file.
    EXPECT_EQ(skelder::EncodeFileName(files[0].Path), path);
    EXPECT_TRUE(skelder::IsRegularFile(files[0].Path));
}

// The literal is split after \x9c because a hex escape takes in every hex digit that follows, and
// the b and e of "ber" are such digits. In a\xc3 the last byte opens a sequence that never ends:
// one replacement, or C3 83 in UTF-8 when read as Windows-1252. The overlong slash and the encoded
// surrogate are not valid UTF-8 either and give one replacement for each byte, two and three.
INSTANTIATE_TEST_SUITE_P(
    Names, FileNames,
    ::testing::Values(
        NameRow{{"Ascii"}, "T_12.htm", "T_12.htm", "T_12.htm"},
        NameRow{{"Utf8"},
                "\xc3\x9c"
                "ber.htm",
                "\xc3\x9c"
                "ber.htm",
                "\xc3\x9c"
                "ber.htm"},
        NameRow{{"Windows1252Byte"}, "b\xe9.htm", "b\xef\xbf\xbd.htm", "b\xc3\xa9.htm"},
        NameRow{{"Euro1252"}, "\x80.htm", "\xef\xbf\xbd.htm", "\xe2\x82\xac.htm"},
        NameRow{{"TruncatedSequence"}, "a\xc3", "a\xef\xbf\xbd", "a\xc3\x83"},
        NameRow{{"OverlongSlash"}, "\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd", "\xc3\x80\xc2\xaf"},
        NameRow{{"EncodedSurrogate"},
                "\xed\xa0\x80",
                "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd",
                "\xc3\xad\xc2\xa0\xe2\x82\xac"}),
    test::RowName());

// Temporary files beside a file: only those of the exact pattern that no live writer holds
// are removed.
class StaleTemporaries : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QStringList names() const
    {
        // The temporaries begin with a dot, so without QDir::Hidden they would be missing from the
        // list. It comes sorted by name.
        return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    QTemporaryDir m_dir;
};

TEST_F(StaleTemporaries, AreRemovedByTheirExactPatternUnlessAWriterHoldsThem)
{
    // Each name misses the pattern in one way: another file's name, upper-case digits, seven
    // digits instead of eight, something after .tmp, a g that is no hex digit, the report itself,
    // and no leading dot.
    const QStringList kept = {".other.xml.0123abcd.tmp",  ".report.xml.0123ABCD.tmp",
                              ".report.xml.0123abc.tmp",  ".report.xml.0123abcd.tmp.bak",
                              ".report.xml.0123abcg.tmp", "report.xml",
                              "report.xml.0123abcd.tmp"};
    for (const QString& name : kept)
        test::WriteBytes(path(name), "x");
    test::WriteBytes(path(".report.xml.0123abcd.tmp"), "left by a run that died");
    test::WriteBytes(path(".report.xml.ffffffff.tmp"), "held by a live run");
    // A flock lock belongs to the open file, not to the process, so this one also stands against
    // another open of the same file from within this test.
    const int held =
        ::open(QFile::encodeName(path(".report.xml.ffffffff.tmp")).constData(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    skelder::AtomicFile::RemoveStale(path("report.xml"));
    QStringList expected = kept;
    expected << ".report.xml.ffffffff.tmp";
    // names() is sorted, and the held file was added at the end.
    expected.sort();
    EXPECT_EQ(names(), expected);
    ::close(held);
}

TEST_F(StaleTemporaries, AWriteInProgressIsNeverTakenForStale)
{
    test::WriteBytes(path(".report.xml.00000000.tmp"), "stale");
    skelder::AtomicFile first;
    ASSERT_TRUE(first.Open(path("report.xml"))); // removes the stale one
    ASSERT_TRUE(first.Write("first", 5));
    // A second writer of the same file while the first is open leaves the first's file alone.
    skelder::AtomicFile second;
    ASSERT_TRUE(second.Open(path("report.xml")));
    ASSERT_TRUE(second.Write("second", 6));
    // The two files are the temporaries of both writers: the stale one is gone, and report.xml is
    // not there before the first commit.
    EXPECT_EQ(names().size(), 2);
    EXPECT_TRUE(first.Commit()) << first.ErrorString().toStdString();
    EXPECT_EQ(test::ReadBytes(path("report.xml")), "first");
    EXPECT_TRUE(second.Commit()) << second.ErrorString().toStdString();
    // The later commit replaces the whole file, and afterwards neither writer's temporary is left.
    EXPECT_EQ(test::ReadBytes(path("report.xml")), "second");
    EXPECT_EQ(names(), QStringList({"report.xml"}));
}

} // namespace
