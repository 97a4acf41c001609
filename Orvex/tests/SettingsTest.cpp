// Orvex's settings and the VORN tool's, read and written through the registry primitives.
#include "Orvex/modMain.h"
#include "Orvex/tests/EngineFixture.h"
#include "common/modRegistry.h"
#include "common/testsupport/TestSupport.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orvex;
using orvex::tests::RecordingView;
namespace test = skelder::test;

namespace {

// Takes the place of the window's path boxes and keeps what LoadSettings puts into them.
class PathBoxes : public SettingsView
{
public:
    void SetCHMDir(const QString& path) override { chmDir = path; }
    void SetReportPath(const QString& path) override { reportPath = path; }
    QString chmDir, reportPath;
};

class OrvexSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Sends the user's native settings to the temporary folder, so values do not carry over
        // between tests. It has to run before any QSettings object is made, as existing ones keep
        // their path.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
    }
    // Writes the value as a string, flags included, so a row can also store text that is no
    // number.
    void store(const QString& key, const char* name, const QString& value)
    {
        skelder::CreateRegKey(key, skelder::RegRoot::CurrentUser);
        skelder::SaveRegSetting(key, QString::fromLatin1(name), value, skelder::RegType::String);
    }
    QTemporaryDir m_dir;
    RecordingView m_view;
};

struct CheckTitlesRow : test::Row
{
    const char* stored; // nullptr: no value stored
    // The flag's state before loading, needed to tell a value that was set from one that was left
    // alone.
    bool before;
    bool after;
};

// The base fixture is already a ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class StoredCheckTitles : public OrvexSettings, public ::testing::WithParamInterface<CheckTitlesRow>
{
};

/** The two optional checks are stored alike. */
class StoredCheckAllTopics : public OrvexSettings,
                             public ::testing::WithParamInterface<CheckTitlesRow>
{
};

} // namespace

TEST_P(StoredCheckTitles, ConvertAsNumbers)
{
    // For a null pointer nothing is written, which is different from storing an empty text.
    if (GetParam().stored)
        store(kSettingsKey, "CheckTitles", QString::fromLatin1(GetParam().stored));
    Program program(m_view);
    program.Engine.CheckTitles = GetParam().before;
    PathBoxes boxes;
    LoadSettings(program, boxes);
    EXPECT_EQ(program.Engine.CheckTitles, GetParam().after);
}

TEST_P(StoredCheckAllTopics, ConvertAsNumbers)
{
    if (GetParam().stored)
        store(kSettingsKey, "CheckAllTopics", QString::fromLatin1(GetParam().stored));
    Program program(m_view);
    program.Engine.CheckAllTopics = GetParam().before;
    // Nothing is stored for CheckTitles here, so it must still be false at the end; reading one
    // flag into the other would show.
    program.Engine.CheckTitles = false;
    PathBoxes boxes;
    LoadSettings(program, boxes);
    EXPECT_EQ(program.Engine.CheckAllTopics, GetParam().after);
    EXPECT_FALSE(program.Engine.CheckTitles);
}

// Zero is off and any other number on, so "5" counts like "-1". In the numeric rows the flag
// starts at the opposite value, so the load itself must have changed it. "yes" does not convert
// and must not switch a set flag off.
const auto kStoredFlags = ::testing::Values(CheckTitlesRow{{"On"}, "-1", false, true},
                                            CheckTitlesRow{{"Off"}, "0", true, false},
                                            CheckTitlesRow{{"AnyOtherNumber"}, "5", false, true},
                                            CheckTitlesRow{{"Missing"}, nullptr, false, false},
                                            CheckTitlesRow{{"NotANumber"}, "yes", true, true});
INSTANTIATE_TEST_SUITE_P(Values, StoredCheckAllTopics, kStoredFlags, test::RowName());

// The same five cases as in kStoredFlags, written out again; keep both lists in step, as the two
// flags convert alike.
INSTANTIATE_TEST_SUITE_P(Values, StoredCheckTitles,
                         ::testing::Values(CheckTitlesRow{{"On"}, "-1", false, true},
                                           CheckTitlesRow{{"Off"}, "0", true, false},
                                           CheckTitlesRow{{"AnyOtherNumber"}, "5", false, true},
                                           CheckTitlesRow{{"Missing"}, nullptr, false, false},
                                           CheckTitlesRow{{"NotANumber"}, "yes", true, true}),
                         test::RowName());

TEST_F(OrvexSettings, LoadFillsTheBoxesAndTheVornFolder)
{
    store(kSettingsKey, "CHMDirPath", "/help/chm");
    store(kSettingsKey, "ReportFilePath", "/help/links.xml");
    store(kSettingsKey, "VORNFilePath", "/vorn/ObjectNames.ini");
    store(kVornSettingsKey, "Base Path", "/srv/vorn");
    store(kVornSettingsKey, "Language/Country", "de-DE");
    Program program(m_view);
    PathBoxes boxes;
    LoadSettings(program, boxes);
    EXPECT_EQ(boxes.chmDir, "/help/chm");
    EXPECT_EQ(boxes.reportPath, "/help/links.xml");
    EXPECT_EQ(program.Engine.VORNFilePath, "/vorn/ObjectNames.ini");
    // Joined from base path, language and a fixed "Shared": "/srv/vorn", "de-DE" and "Shared" give
    // "/srv/vorn/de-DE/Shared".
    EXPECT_EQ(program.DefaultVornFolder, "/srv/vorn/de-DE/Shared");

    // Without both of the VORN tool's values there is no default folder.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, "VB and VBA Program Settings", "VORN")
        .remove("Settings/Language/Country");
    LoadSettings(program, boxes);
    // The same Program is loaded twice, so the folder found the first time must be cleared, not
    // kept.
    EXPECT_EQ(program.DefaultVornFolder, "");
}

// Saves twice from one Program: first with all values set, then with the folder gone and both
// flags off, so the second save has to overwrite what the first one stored.
TEST_F(OrvexSettings, SaveWritesAllFourValues)
{
    Program program(m_view);
    program.Engine.CHMFolder = "/help/chm";
    program.Engine.ReportFilePath = "/help/links.xml";
    program.Engine.CheckTitles = true;
    program.Engine.CheckAllTopics = true;
    program.Engine.VORNFilePath = "/vorn/ObjectNames.ini";
    SaveSettings(program);
    // True is stored as "-1", a text that the loading tests above read back as on.
    EXPECT_EQ(skelder::LoadRegSetting(kSettingsKey, "CheckAllTopics"), "-1");
    EXPECT_EQ(skelder::LoadRegSetting(kSettingsKey, "CHMDirPath"), "/help/chm");
    EXPECT_EQ(skelder::LoadRegSetting(kSettingsKey, "ReportFilePath"), "/help/links.xml");
    EXPECT_EQ(skelder::LoadRegSetting(kSettingsKey, "CheckTitles"), "-1");
    EXPECT_EQ(skelder::LoadRegSetting(kSettingsKey, "VORNFilePath"), "/vorn/ObjectNames.ini");
    // No folder: an empty text, as the next interactive start shows it.
    program.Engine.CHMFolder.reset();
    program.Engine.CheckTitles = false;
    program.Engine.CheckAllTopics = false;
    SaveSettings(program);
    EXPECT_EQ(skelder::LoadRegSetting(kSettingsKey, "CheckAllTopics"), "0");
    // The "/help/chm" of the first save must be replaced by the empty text, or the next load would
    // bring the old folder back.
    EXPECT_EQ(skelder::LoadRegSetting(kSettingsKey, "CHMDirPath"), "");
    EXPECT_EQ(skelder::LoadRegSetting(kSettingsKey, "CheckTitles"), "0");
}
