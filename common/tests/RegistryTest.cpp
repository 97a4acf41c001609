/*
 * Checks that registry-style keys and values are kept in settings files, within one process and
 * between several. The fixture points the settings of this process at a temporary folder, and a
 * helper starts a separate tool whose environment leads to the same folder. A key has to be
 * created before a value can be saved; after that values are written with a type and read back as
 * text. Some tests go past the load and save calls and look at the file itself, for its place, its
 * groups and whether it was rewritten.
 */
#include "common/modRegistry.h"
#include "common/testsupport/TestSupport.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utility>

using namespace skelder;
namespace test = skelder::test;

namespace {

// The two parts after "Software" give the folder and the name of the settings file; a further part
// would become a group inside it.
const QString kKey = QStringLiteral("Software\\Quorvel Skelder\\RegistryTest");

class Registry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // This has to come before a test opens a key, as QSettings objects that already exist keep
        // their old path. The user's real settings stay out of the tests.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
    }

    // A child process whose settings live in the same temporary folder.
    test::ProcessResult tool(const QStringList& args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // setPath holds for this process only, so the child finds the folder through its
        // environment.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.path());
        return test::Run(QStringLiteral(SKELDER_REGTOOL), args, env);
    }

    QTemporaryDir m_dir;
};

} // namespace

namespace {

// The expected value is text for numbers too, because LoadRegSetting returns a string whatever
// type was saved.
struct ValueRow : test::Row
{
    QVariant value;
    RegType type;
    QString expected;
};

// WithParamInterface adds the parameter alone; TestWithParam would bring in a second Test base
// beside the one from Registry.
class RegistryValues : public Registry, public ::testing::WithParamInterface<ValueRow>
{
};

} // namespace

TEST_P(RegistryValues, StringsAndNumbersRoundTrip)
{
    CreateRegKey(kKey, RegRoot::CurrentUser);
    const QString name = QString::fromLatin1(GetParam().name);
    SaveRegSetting(kKey, name, GetParam().value, GetParam().type);
    // A second value in the same key shows that a later save leaves the first one alone.
    SaveRegSetting(kKey, QStringLiteral("Other"), QStringLiteral("o"), RegType::String);
    EXPECT_EQ(LoadRegSetting(kKey, name), GetParam().expected);
}

// Commas and backslashes have a meaning of their own in a QSettings file, where a bare comma makes
// a list, so these rows show that such text comes back whole.
INSTANTIATE_TEST_SUITE_P(
    Values, RegistryValues,
    ::testing::Values(
        ValueRow{{"Plain"},
                 QStringLiteral("C:\\Help\\report.xml"),
                 RegType::String,
                 QStringLiteral("C:\\Help\\report.xml")},
        ValueRow{
            {"WithComma"}, QStringLiteral("a,b;c=d"), RegType::String, QStringLiteral("a,b;c=d")},
        ValueRow{{"Unicode"},
                 QStringLiteral("/tmp/Hilfe Dateien/Übersicht"),
                 RegType::String,
                 QStringLiteral("/tmp/Hilfe Dateien/Übersicht")},
        ValueRow{{"Number"}, 1, RegType::Number, QStringLiteral("1")},
        ValueRow{{"Negative"}, -42, RegType::Number, QStringLiteral("-42")},
        ValueRow{{"NumberAsText"}, QStringLiteral("17"), RegType::Number, QStringLiteral("17")}),
    test::RowName());

TEST_F(Registry, MissingValuesAndKeysReadAsEmptyText)
{
    EXPECT_EQ(LoadRegSetting(kKey, QStringLiteral("TavDirPath")), QString());
    // Without CreateRegKey the write fails silently.
    SaveRegSetting(kKey, QStringLiteral("TavDirPath"), QStringLiteral("/x"), RegType::String);
    EXPECT_EQ(LoadRegSetting(kKey, QStringLiteral("TavDirPath")), QString());
    CreateRegKey(kKey, RegRoot::CurrentUser);
    // Creating the key later doesn't bring back the value whose save was lost.
    EXPECT_EQ(LoadRegSetting(kKey, QStringLiteral("TavDirPath")), QString());
    // An unknown type writes nothing and still succeeds.
    RegKey key = RegKey::Open(kKey);
    ASSERT_TRUE(key.IsOpen());
    // The result alone would hide that nothing was stored, so the read below has to fail as well.
    EXPECT_EQ(
        WriteRegValue(key, QStringLiteral("Odd"), static_cast<RegType>(3), QStringLiteral("x")),
        RegResult::Success);
    QVariant value;
    EXPECT_NE(ReadRegValue(key, QStringLiteral("Odd"), value), RegResult::Success);
    EXPECT_FALSE(value.isValid());
    // A key made without Open is closed, and both calls must say so instead of reporting a missing
    // value.
    RegKey closed;
    EXPECT_EQ(ReadRegValue(closed, QStringLiteral("Odd"), value), RegResult::InvalidHandle);
    EXPECT_EQ(WriteRegValue(closed, QStringLiteral("Odd"), RegType::String, QStringLiteral("x")),
              RegResult::InvalidHandle);
}

TEST_F(Registry, AValueAlreadyStoredIsNotWrittenAgain)
{
    CreateRegKey(kKey, RegRoot::CurrentUser);
    const QString store = RegKey::Open(kKey).Settings()->fileName();
    // A store replaced by a new file gets another inode, and one rewritten in place gets another
    // time, so the pair shows either kind of write.
    const auto identity = [&] {
        struct stat info
        {
        };
        EXPECT_EQ(::stat(QFile::encodeName(store).constData(), &info), 0);
        return std::make_pair(info.st_ino, info.st_mtim.tv_nsec);
    };
    SaveRegSetting(kKey, QStringLiteral("Path"), QStringLiteral("/a b"), RegType::String);
    SaveRegSetting(kKey, QStringLiteral("Empty"), QString(), RegType::String);
    // Taken after both first saves, since each of them may change the file.
    const auto written = identity();
    // The same texts again: the store is left as it is.
    SaveRegSetting(kKey, QStringLiteral("Path"), QStringLiteral("/a b"), RegType::String);
    SaveRegSetting(kKey, QStringLiteral("Empty"), QString(), RegType::String);
    EXPECT_EQ(identity(), written);
    // Another text, and a number where a text was, are written.
    SaveRegSetting(kKey, QStringLiteral("Path"), QStringLiteral("/c"), RegType::String);
    EXPECT_EQ(LoadRegSetting(kKey, QStringLiteral("Path")), QStringLiteral("/c"));
    EXPECT_EQ(LoadRegSetting(kKey, QStringLiteral("Empty")), QString());
    SaveRegSetting(kKey, QStringLiteral("Path"), 7, RegType::Number);
    // Loading gives "7" for the number and for the text alike, so these checks show the value and
    // not its type.
    EXPECT_EQ(LoadRegSetting(kKey, QStringLiteral("Path")), QStringLiteral("7"));
    SaveRegSetting(kKey, QStringLiteral("Path"), QStringLiteral("7"), RegType::String);
    EXPECT_EQ(LoadRegSetting(kKey, QStringLiteral("Path")), QStringLiteral("7"));
}

TEST_F(Registry, ValuesPersistAcrossProcesses)
{
    // Saving without the key ends with exit code 0, so only the load that follows shows that
    // nothing was kept.
    ASSERT_EQ(tool({"save", kKey, "TavDest", "/tmp/a.tav", "1"}).exitCode, 0);
    EXPECT_EQ(tool({"load", kKey, "TavDest"}).out, QByteArray()); // key never created
    ASSERT_EQ(tool({"create", kKey}).exitCode, 0);
    ASSERT_EQ(tool({"save", kKey, "TavDest", "/tmp/My Files/all.tav", "1"}).exitCode, 0);
    ASSERT_EQ(tool({"save", kKey, "Count", "12", "4"}).exitCode, 0);
    EXPECT_EQ(tool({"load", kKey, "TavDest"}).out, QByteArray("/tmp/My Files/all.tav"));
    EXPECT_EQ(tool({"load", kKey, "Count"}).out, QByteArray("12"));
    // Where the value lives on Linux.
    EXPECT_TRUE(QFileInfo::exists(m_dir.filePath("Quorvel Skelder/RegistryTest.conf")));
}

TEST_F(Registry, SubKeysMapOntoGroups)
{
    // With four parts the second names the folder, the third the file and the fourth the group
    // that the value is stored in.
    const QString vorn = QStringLiteral("Software\\VB and VBA Program Settings\\VORN\\Settings");
    CreateRegKey(vorn, RegRoot::CurrentUser);
    SaveRegSetting(vorn, QStringLiteral("Base Path"), QStringLiteral("/srv/vorn"), RegType::String);
    EXPECT_EQ(LoadRegSetting(vorn, QStringLiteral("Base Path")), "/srv/vorn");
    // Reading through QSettings directly checks the layout itself; a load through the same mapping
    // would also agree with a wrong one.
    QSettings raw(QSettings::NativeFormat, QSettings::UserScope,
                  QStringLiteral("VB and VBA Program Settings"), QStringLiteral("VORN"));
    EXPECT_EQ(raw.value(QStringLiteral("Settings/Base Path")).toString(), "/srv/vorn");
}
