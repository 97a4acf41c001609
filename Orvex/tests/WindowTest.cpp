// Orvex's main window, options dialog and decompile progress window on Qt's offscreen
// platform: real widgets, real CHM files compiled by chmcmd and decompiled by skelder-hh.

#include "Orvex/frmDecompileProgress.h"
#include "Orvex/frmMain.h"
#include "Orvex/frmOptions.h"
#include "common/FileNames.h"
#include "common/gui/FileLists.h"
#include "common/modRegistry.h"
#include "common/testsupport/RecordingMessageBox.h"
#include "common/testsupport/TestSupport.h"
#include "common/testsupport/WindowTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

namespace orvex {
namespace {

namespace test = skelder::test;

// The smallest VORN file the runs here are given. prepareRun() and the tests that set up a run of
// their own write it to Vorn.txt in the test's folder and hand the engine that path.
const QByteArray kVorn = "[FORM]\r\nHeading=\"<form> Form\"\r\n";

// The fixture behind the window tests. gtest builds a new one for each test and each parameter
// row, so a test starts with an empty folder, a newly built window and a new Program. Message
// boxes and file dialogs are replaced by recording ones: a test stores the answers beforehand and
// reads afterwards what was asked.
class OrvexWindow : public ::testing::Test, public test::WindowLookup
{
protected:
    // Base classes are built before members, so window is not constructed yet when it is passed on
    // here. The lookup base may keep the reference but must not use the window before the
    // fixture's constructor has finished.
    OrvexWindow() : WindowLookup(window) {}

    // Brings the window to the state the tests start from. A fatal failure here makes gtest skip
    // the test body, so no test goes on with a folder or window that is not there.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        skelder::SetBatchMode(false);
        QDir(m_dir.path()).mkpath("chm");
        program.Engine.DecompilerPath = SKELDER_BIN_DIR "/skelder-hh";
        window.Load(program);
        window.LoadProgressWindow();
        window.show();
        // Showing a window only asks the platform for it. Waiting until it is exposed lets the
        // tests rely on its visibility and its place on the screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Gives the full path of a name inside the test's temporary folder, so that parallel or
    // repeated runs of the tests do not meet in the same files.
    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    // Types the folder into the box and waits until the timer behind the file list has stopped, so
    // that the list is filled when this returns. A test that clicks Add All without this wait
    // could find nothing to add. A failed wait leaves this helper but not the calling test.
    void listFolder(const QString& folder)
    {
        box("txtCHMDir")->setText(folder);
        ASSERT_TRUE(test::WaitFor([&] { return !find<QTimer>("tmrFileList")->isActive(); }));
    }

    /** Guide.chm with enough topics for the progress to let events run, and one broken link. */
    void makeGuide()
    {
        std::vector<test::HelpFile> files;
        // Topic i links to topic i + 1, T_1.htm to T_2.htm and so on; topic 24 links to T_99.htm,
        // which is never made. That gives exactly one broken link with a name the tests can search
        // the report for. The window lets events run at every tenth file, so 24 topics give the
        // probes a look at files 10 and 20.
        for (int i = 1; i <= 24; ++i)
            files.push_back({QString("T_%1.htm").arg(i),
                             QString("<html><body><h1>T %1</h1><a href=\"T_%2.htm\">next</a>"
                                     "</body></html>")
                                 .arg(i)
                                 .arg(i == 24 ? 99 : i + 1)
                                 .toUtf8()});
        // Built in src and then moved, so that the topic sources and whatever the compiler leaves
        // do not land in the chm folder, where leftovers() would report them. The rename does not
        // replace an existing file, so makeGuide() can be called once per test.
        const QString built = test::MakeChm(path("src"), "Guide.chm", files);
        ASSERT_FALSE(built.isEmpty());
        ASSERT_TRUE(QFile::rename(built, path("chm/Guide.chm")));
    }

    /** Guide.chm listed and selected, the report and the VORN file set. */
    void prepareRun()
    {
        // The order matters. The CHM must exist before its folder is listed, and the list must be
        // filled before Add All is clicked. The VORN path goes straight into the engine without
        // passing a widget, so it is set ahead of the widget steps, after which Start has to be
        // enabled.
        makeGuide();
        test::WriteBytes(path("Vorn.txt"), kVorn);
        program.Engine.VORNFilePath = path("Vorn.txt");
        listFolder(path("chm"));
        button("cmdAddAll")->click();
        box("txtReportPath")->setText(path("report.xml"));
        ASSERT_TRUE(button("cmdStart")->isEnabled());
    }

    /** What is left in the CHM folder besides the CHM. */
    QStringList leftovers() const
    {
        QStringList left = QDir(path("chm")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        left.removeAll("Guide.chm");
        return left;
    }

    // Reads the file again at each call. A copy taken before a second run therefore keeps the
    // first run's text and can be compared with the new one.
    QString report() const { return test::ReadUtf16File(path("report.xml")); }

    // Declared first and so destroyed last: the window and the program are gone before the folder
    // with their files is removed.
    QTemporaryDir m_dir;
    // The recording box and dialog stand before window in the declaration order, so they are in
    // place while the window is built and until it is destroyed. Without them a question would
    // wait for a user.
    test::ScopedRecordingMessageBox boxes;
    test::ScopedRecordingFileDialog dialogs;
    frmMain window;
    // Built from window, so it must be declared after it. SetUp() then makes the link the other
    // way round with window.Load(program).
    Program program{window};
};

TEST_F(OrvexWindow, OpensWithItsMenuAndStartDisabled)
{
    EXPECT_EQ(window.windowTitle(), "Orvex Tool");
    for (const char* name : {"cmdStart", "cmdCancel", "cmdReport"})
        EXPECT_FALSE(button(name)->isEnabled()) << name;
    // Right after opening the label is still empty although Start is off. The reason for a
    // disabled Start appears there once the button state is worked out, as the OrvexButtonState
    // rows show.
    EXPECT_EQ(label("lblPBar")->text(), "");
    EXPECT_EQ(label("lblPBarTotal")->text(), "");
    EXPECT_EQ(find<QAction>("mnuOptions")->text(), "&Options");
    EXPECT_TRUE(find<QAction>("mnuBlank")->isSeparator());
    EXPECT_EQ(find<QAction>("mnuExit")->text(), "E&xit");
    // Loaded hidden: the progress window's load steps have run.
    ASSERT_NE(window.ProgressWindow(), nullptr);
    EXPECT_FALSE(window.ProgressWindow()->isVisible());
    EXPECT_EQ(window.ProgressWindow()->windowTitle(), "Decompiling");
}

// The two windows are checked one by one: an access key has to be unique among the controls of its
// own window, and may occur again in another.
TEST_F(OrvexWindow, EveryButtonAndCheckBoxHasAnAccessKeyOfItsOwn)
{
    EXPECT_EQ(test::AccessKeyProblems(window), QStringList());
    frmOptions options(program, &window);
    EXPECT_EQ(test::AccessKeyProblems(options), QStringList());
}

/** A start with the stored folder (none: no setting), and what the file list says about it. */
struct HintRow : test::Row
{
    const char* stored;             // the stored CHM directory, in the test's folder
    std::vector<const char*> files; // made in the test's folder
    const char* hint;               // the file list's placeholder, and the caption below
};

// TEST_P needs a fixture that also carries the row type. With OrvexWindow as the other base, a row
// gets the same window, folder and helpers as the plain tests.
class OrvexHint : public OrvexWindow, public ::testing::WithParamInterface<HintRow>
{
};

// Plays a program start: the files and the stored setting are put in place first, then
// LoadSettings() reads them into the window, and the hint is compared once the file list's timer
// has stopped.
TEST_P(OrvexHint, AStartWithoutChmFilesSaysWhatToChoose)
{
    const HintRow& row = GetParam();
    for (const char* file : row.files) {
        QDir().mkpath(QFileInfo(path(file)).absolutePath());
        test::WriteBytes(path(file), "x");
    }
    // A null folder writes no setting at all, which is the state of a first start. It differs from
    // a stored path that is empty.
    if (row.stored) {
        skelder::CreateRegKey(kSettingsKey, skelder::RegRoot::CurrentUser);
        skelder::SaveRegSetting(kSettingsKey, "CHMDirPath", path(row.stored),
                                skelder::RegType::String);
    }
    LoadSettings(program, window);
    ASSERT_TRUE(test::WaitFor([&] { return !find<QTimer>("tmrFileList")->isActive(); }));
    EXPECT_EQ(find<skelder::FileList>("lvwFiles")->Placeholder(), row.hint);
    // The caption is compared for the rows with a stored folder; for a first start the placeholder
    // alone is looked at.
    if (row.stored) {
        EXPECT_EQ(label("lblPBar")->text(), row.hint);
    }
}

// The first inner braces of a row fill its base, test::Row, and the rest fill HintRow's own fields
// in order. In the last row set/a and set/b each hold a CHM file, one of them as .CHM, and set/c
// holds none, so the hint counts 2 subfolders. In the row before, the subfolder has no CHM file
// and the plain message is expected.
INSTANTIATE_TEST_SUITE_P(
    Rows, OrvexHint,
    ::testing::Values(
        HintRow{{"no folder chosen"}, nullptr, {}, "Choose the folder of your CHM files"},
        HintRow{{"a folder without CHM files"},
                "empty",
                {"empty/index.htm", "empty/html/notes.txt"},
                "No CHM files in this folder"},
        HintRow{
            {"CHM files only in subfolders"},
            "set",
            {"set/a/Guide.chm", "set/b/Ref.CHM", "set/c/readme"},
            "The CHM files must be directly in the folder: 2 of its subfolders hold CHM files"}),
    test::RowName());

TEST_F(OrvexWindow, ListsTheChmFilesOfTheFolder)
{
    const QString folder = path("chm/a folder of 31 characters");
    QDir().mkpath(folder);
    for (const char* name : {"a.chm", "B.CHM", "c.htm", "d.chm.bak", "e.x.chm", "readme"})
        test::WriteBytes(folder + "/" + name, "x");
    listFolder(folder);
    // Case does not matter, neither for the extension nor for the order. The list takes d.chm.bak
    // and leaves out e.x.chm, so the last suffix is not what decides; what follows the first dot
    // fits all six names.
    EXPECT_EQ(names(list("lvwFiles")), QStringList({"a.chm", "B.CHM", "d.chm.bak"}));
    // A long path is cut to its last 27 characters behind three dots. The folder's own name has
    // 25, so the label here ends in "m/a folder of 31 characters", the "m/" being what is left of
    // "chm/".
    EXPECT_EQ(label("lblFilesInDir")->text(), "Files in ..." + folder.right(27));
    EXPECT_EQ(program.Engine.CHMFolder, folder);
    listFolder(path("missing"));
    EXPECT_EQ(label("lblFilesInDir")->text(), "Invalid directory");
    // CHMFolder is an optional: a folder that does not exist clears it instead of leaving the
    // former one, so a run cannot start on a folder the window no longer shows.
    EXPECT_FALSE(program.Engine.CHMFolder.has_value());
    EXPECT_FALSE(button("cmdStart")->isEnabled());
}

// One combination of the report path, the VORN path and a selection, with the state and the
// explanation Start must show for it. The two paths are given as typed, since a path of blanks has
// to count as none.
struct ButtonRow : test::Row
{
    const char* report;
    const char* vorn;
    bool selected;
    bool start;
    const char* reason; // where the progress shows when no run is, and Start's tip
};

class OrvexButtonState : public OrvexWindow, public ::testing::WithParamInterface<ButtonRow>
{
};

TEST_P(OrvexButtonState, StartNeedsAReportAVornFileAndASelectedFile)
{
    const ButtonRow& row = GetParam();
    // One byte is enough for these rows: the file is listed and selected by its name, and no run
    // is started that would read it.
    test::WriteBytes(path("chm/a.chm"), "x");
    listFolder(path("chm"));
    if (row.selected)
        button("cmdAddAll")->click();
    program.Engine.VORNFilePath = row.vorn;
    box("txtReportPath")->setText(row.report);
    // The VORN path was assigned to the engine directly, past any widget, so the test asks for the
    // button state to be worked out again before it compares.
    window.SetButtonState();
    EXPECT_EQ(button("cmdStart")->isEnabled(), row.start);
    EXPECT_EQ(label("lblPBar")->text(), row.reason);
    EXPECT_EQ(button("cmdStart")->toolTip(), row.reason);
}

// The first row has all that Start needs and each of the others lacks one thing. The rows
// therefore fix the message for a single gap, and say nothing about which message comes first when
// several things are missing.
INSTANTIATE_TEST_SUITE_P(
    Rows, OrvexButtonState,
    ::testing::Values(
        ButtonRow{{"all three"}, "r.xml", "Vorn.txt", true, true, ""},
        ButtonRow{{"blank report"}, "  ", "Vorn.txt", true, false, "Enter a report file to start"},
        ButtonRow{{"no VORN file even without title check"},
                  "r.xml",
                  "",
                  true,
                  false,
                  "Choose a VORN file under Menu > Options"},
        ButtonRow{{"blank VORN file"},
                  "r.xml",
                  " ",
                  true,
                  false,
                  "Choose a VORN file under Menu > Options"},
        ButtonRow{{"nothing selected"},
                  "r.xml",
                  "Vorn.txt",
                  false,
                  false,
                  "Add the CHM files to check (Add --> or Add All -->) to start"}),
    test::RowName());

// Follows one change through the dialog: OK stays off until a box or path differs, the values
// reach the engine when OK is clicked, and a second dialog closed with Cancel leaves the engine as
// it was. The engine's values are set before the dialog is built, because it shows them from the
// start.
TEST_F(OrvexWindow, TheOptionsDialogTakesItsValuesOnlyAfterAChange)
{
    program.Engine.CheckTitles = false;
    program.Engine.VORNFilePath = "old.txt";
    program.DefaultVornFolder = path("shared");
    frmOptions options(program, &window);
    options.show();
    auto* ok = options.findChild<QPushButton*>("cmdOK");
    auto* check = options.findChild<QCheckBox*>("chkCheckTitles");
    auto* vorn = options.findChild<QLineEdit*>("txtVornPath");
    // findChild gives null for a name that is not there, so the pointers are checked once before
    // the steps below use them.
    ASSERT_TRUE(ok && check && vorn);
    EXPECT_EQ(options.windowTitle(), "Options");
    EXPECT_EQ(vorn->text(), "old.txt");
    EXPECT_FALSE(ok->isEnabled());
    // Enter without a change does nothing either.
    QTest::keyClick(&options, Qt::Key_Return);
    EXPECT_TRUE(options.isVisible());
    check->click();
    EXPECT_TRUE(ok->isEnabled());
    dialogs.dialog->answer = path("shared/Vorn.txt");
    options.findChild<QPushButton*>("cmdBrowseVornPath")->click();
    ASSERT_EQ(dialogs.dialog->asked.size(), 1u);
    EXPECT_EQ(dialogs.dialog->asked[0].title, "Select a VORN file");
    EXPECT_EQ(dialogs.dialog->asked[0].filter, "Plain text file(*.txt)|*.TXT|All files(*.*)|*.*");
    EXPECT_EQ(dialogs.dialog->asked[0].fileName, "Vorn.txt");
    // The browse dialog opens in program.DefaultVornFolder, set at the top of the test; the
    // current value old.txt names no folder.
    EXPECT_EQ(dialogs.dialog->asked[0].startFolder, path("shared"));
    ok->click();
    EXPECT_TRUE(program.Engine.CheckTitles);
    EXPECT_EQ(program.Engine.VORNFilePath, path("shared/Vorn.txt"));

    // Cancel discards a change.
    frmOptions again(program, &window);
    // The box starts checked, because the OK above stored true. This click clears it in the
    // dialog, and true in the engine afterwards shows that Cancel threw the change away.
    again.findChild<QCheckBox*>("chkCheckTitles")->click();
    again.findChild<QPushButton*>("cmdCancel")->click();
    EXPECT_TRUE(program.Engine.CheckTitles);
}

TEST_F(OrvexWindow, TheOptionsDialogSwitchesTheWholeSetCheck)
{
    program.Engine.CheckAllTopics = false;
    // Set to true so that the test can also see that OK, after a change to the other box, does not
    // disturb this one.
    program.Engine.CheckTitles = true;
    frmOptions options(program, &window);
    options.show();
    auto* every = options.findChild<QCheckBox*>("chkCheckAllTopics");
    auto* ok = options.findChild<QPushButton*>("cmdOK");
    ASSERT_TRUE(every && ok);
    EXPECT_EQ(every->text(), "Check &every topic");
    EXPECT_EQ(every->parentWidget()->objectName(), "Frame2");
    EXPECT_FALSE(every->isChecked());
    EXPECT_FALSE(ok->isEnabled());
    every->click();
    EXPECT_TRUE(ok->isEnabled());
    ok->click();
    EXPECT_TRUE(program.Engine.CheckAllTopics);
    EXPECT_TRUE(program.Engine.CheckTitles);

    frmOptions again(program, &window);
    EXPECT_TRUE(again.findChild<QCheckBox*>("chkCheckAllTopics")->isChecked());
    again.findChild<QCheckBox*>("chkCheckAllTopics")->click();
    again.findChild<QPushButton*>("cmdCancel")->click();
    EXPECT_TRUE(program.Engine.CheckAllTopics);
}

TEST_F(OrvexWindow, StartRunsARealLinkCheckWithBothProgressBars)
{
    prepareRun();
    // Answers are stored under the title of the question. With No to "Display report?" the run
    // ends without opening the report.
    boxes.box->answers["Success"] = skelder::vbNo;
    QStringList fileLabels, totalLabels;
    bool watched = false;
    {
        // The click on Start returns when the run is over, so the state during the run can be seen
        // only from inside it. The watch calls this function while the run lets events through. It
        // ends with the enclosing block, so the captured variables do not change while they are
        // compared.
        test::WhileEventsRun watch([&] {
            const QString file = label("lblPBar")->text();
            // Adds a label only when it differs from the one before, which keeps the list short
            // enough to print if the check below fails.
            if (!file.isEmpty() && (fileLabels.isEmpty() || fileLabels.last() != file))
                fileLabels << file;
            totalLabels << label("lblPBarTotal")->text();
            watched = watched || window.ProgressWindow()->isVisible();
        });
        button("cmdStart")->click();
    }
    ASSERT_EQ(boxes.box->Texts(),
              QStringList({"Orvex has completed successfully. Display report?"}));
    EXPECT_TRUE(watched);
    EXPECT_FALSE(window.ProgressWindow()->isVisible());
    EXPECT_TRUE(fileLabels.filter("Processing Guide.chm...  ").size() >= 1)
        << fileLabels.join("|").toStdString();
    EXPECT_TRUE(totalLabels.filter(QRegularExpression("^Total \\d+% finished$")).size() >= 1);
    EXPECT_EQ(test::XmlLintErrors(path("report.xml")), "");
    EXPECT_TRUE(report().contains("T_99.htm"));
    EXPECT_EQ(leftovers(), QStringList());
    // Idle again: Show Report on, the selection kept, the engine's list emptied.
    EXPECT_TRUE(button("cmdReport")->isEnabled());
    EXPECT_TRUE(button("cmdStart")->isEnabled());
    EXPECT_FALSE(button("cmdCancel")->isEnabled());
    EXPECT_TRUE(find<QFrame>("MainFrame")->isEnabled());
    EXPECT_EQ(label("lblPBar")->text(), "");
    EXPECT_EQ(find<QProgressBar>("PBarTotal")->value(), 0);
    // The engine's selection is emptied after a run while the window's list keeps its entry. The
    // second click on Start below works because the window hands its list to the engine anew.
    EXPECT_TRUE(program.Engine.SelectedFiles.empty());
    EXPECT_EQ(list("lvwSelFiles")->count(), 1);

    // A second run reports afresh, not on top of the first.
    const QString first = report();
    button("cmdStart")->click();
    // The same number of mentions of T_99.htm in both reports shows that the second run replaced
    // the first one's findings and did not add to them.
    EXPECT_EQ(report().count("T_99.htm"), first.count("T_99.htm"));
}

TEST_F(OrvexWindow, StartRunsTheWholeSetCheckOnceTheOptionsAskForIt)
{
    prepareRun();
    {
        // The setting is made through the dialog and not in the engine, so the test covers the way
        // from the check box to the run. The block destroys the dialog before Start is clicked.
        frmOptions options(program, &window);
        options.findChild<QCheckBox*>("chkCheckAllTopics")->click();
        options.findChild<QPushButton*>("cmdOK")->click();
    }
    boxes.box->answers["Success"] = skelder::vbNo;
    button("cmdStart")->click();
    ASSERT_EQ(boxes.box->Texts(),
              QStringList({"Orvex has completed successfully. Display report?"}));
    // The described question keeps its text; the figures come under it.
    EXPECT_EQ(boxes.box->shown[0].informative, "Checked 1 CHM file, 24 topics: 1 broken link.");
    EXPECT_EQ(test::XmlLintErrors(path("report.xml")), "");
    // The whole-set check's finding: the broken link with its line and the anchor it lacks.
    const QString written = report().simplified();
    EXPECT_TRUE(written.contains("<TargetFile>T_99.htm</TargetFile> <TargetProject>GUIDE.CHM"
                                 "</TargetProject> <Anchor/> <Line>1</Line>"))
        << written.toStdString();
    EXPECT_TRUE(written.contains("Guide.chm: 24 topic files checked in every folder"));
    EXPECT_EQ(leftovers(), QStringList());
}

/** A run that checked only part of what it was given, or nothing, and its result question. */
struct ShortRunRow : test::Row
{
    std::vector<const char*> topics; // of Guide.chm, each a page with a broken link
    bool damagedChm;                 // a Bad.chm beside it that is no CHM file
    const char* title;
    const char* text;
    const char* informative; // its first line
};

class OrvexShortRun : public OrvexWindow, public ::testing::WithParamInterface<ShortRunRow>
{
};

// Makes a run that ends without trouble but has not checked everything, and reads the question
// asked at its end. That question must have a title and text of its own and the exclamation style,
// and the success question must not appear.
TEST_P(OrvexShortRun, IsNoSuccessAndTheQuestionSaysWhatHappened)
{
    const ShortRunRow& row = GetParam();
    std::vector<test::HelpFile> files;
    for (const char* topic : row.topics)
        files.push_back({topic, "<html><body><h1>T</h1><a href=\"gone.htm\">g</a></body></html>"});
    const QString built = test::MakeChm(path("src"), "Guide.chm", files);
    ASSERT_FALSE(built.isEmpty());
    ASSERT_TRUE(QFile::rename(built, path("chm/Guide.chm")));
    if (row.damagedChm)
        test::WriteBytes(path("chm/Bad.chm"), QByteArray(3000, 'x'));
    test::WriteBytes(path("Vorn.txt"), kVorn);
    program.Engine.VORNFilePath = path("Vorn.txt");
    listFolder(path("chm"));
    button("cmdAddAll")->click();
    box("txtReportPath")->setText(path("report.xml"));
    // The expected title is the key of the answer, so No is given to the very question the row
    // describes.
    boxes.box->answers[row.title] = skelder::vbNo;
    button("cmdStart")->click();

    EXPECT_FALSE(boxes.box->Texts().contains("Orvex has completed successfully. Display report?"));
    ASSERT_FALSE(boxes.box->shown.empty());
    const auto& question = boxes.box->shown.back();
    EXPECT_EQ(question.title, row.title);
    EXPECT_EQ(question.text, row.text);
    // The figures, then the remarks that made the run incomplete, verbatim.
    const QStringList informative = question.informative.split('\n');
    EXPECT_EQ(informative.value(0), row.informative);
    // The lines after the first are remarks, and each must stand in the report word for word. With
    // no remarks the loop does nothing, so the number of lines is checked separately: two with the
    // damaged CHM, one without.
    for (const QString& remark : informative.mid(1))
        EXPECT_TRUE(report().contains(remark)) << remark.toStdString();
    EXPECT_EQ(informative.size(), row.damagedChm ? 2 : 1) << question.informative.toStdString();
    EXPECT_EQ(question.style, skelder::vbYesNo + skelder::vbExclamation);
    EXPECT_EQ(test::XmlLintErrors(path("report.xml")), "");
}

INSTANTIATE_TEST_SUITE_P(
    Rows, OrvexShortRun,
    ::testing::Values(
        ShortRunRow{{"NothingChecked"},
                    {"html/a.htm", "html/b.htm", "c.html"},
                    false,
                    "Nothing checked",
                    "Orvex checked no topic. Display report?",
                    "Checked 0 of 3 topic files: the described check reads the .htm files "
                    "directly inside each CHM; ALLTOPICS=TRUE checks every topic. In this window: "
                    "Menu > Options > Check every topic."},
        ShortRunRow{{"Incomplete"},
                    {"a.htm"},
                    true,
                    "Incomplete",
                    "Orvex could not check everything it was given. Display report?",
                    "Incomplete: not every CHM file could be checked whole (the report's remarks "
                    "say why); checked 2 CHM files, 1 topic: 1 broken link."}),
    test::RowName());

TEST_F(OrvexWindow, MenuAboutSaysTheVersionTheSettingsAndTheBatchMode)
{
    auto* about = window.findChild<QAction*>("mnuAbout");
    ASSERT_TRUE(about);
    EXPECT_EQ(about->text(), "&About Orvex");
    about->trigger();
    ASSERT_EQ(boxes.box->shown.size(), 1u);
    EXPECT_EQ(boxes.box->shown[0].title, "About Orvex");
    EXPECT_EQ(boxes.box->shown[0].text, "Orvex " + QCoreApplication::applicationVersion());
    EXPECT_TRUE(boxes.box->shown[0].informative.contains("Settings: " +
                                                         skelder::SettingsFileOf(kSettingsKey)))
        << boxes.box->shown[0].informative.toStdString();
    // Compares the end of the path only, since the folder in front of it depends on the user and
    // the environment.
    EXPECT_TRUE(skelder::SettingsFileOf(kSettingsKey).endsWith("/Quorvel Skelder/Orvex.conf"));
    EXPECT_TRUE(boxes.box->shown[0].informative.contains("orvex --help"));
}

TEST_F(OrvexWindow, TheDecompileProgressWindowOpensOverTheMainWindow)
{
    prepareRun();
    // Moves the window to a known place before the run, so that a progress window centred on the
    // screen would not pass for one centred over the main window.
    window.move(40, 60);
    boxes.box->answers["Success"] = skelder::vbNo;
    std::optional<QPoint> offset;
    {
        test::WhileEventsRun watch([&] {
            // Keeps the offset of the first moment the progress window is seen. The frame
            // geometries include the title bars and borders, so the centres compared are those of
            // the whole windows.
            if (!offset && window.ProgressWindow()->isVisible())
                offset = window.ProgressWindow()->frameGeometry().center() -
                         window.frameGeometry().center();
        });
        button("cmdStart")->click();
    }
    ASSERT_TRUE(offset);
    // The length is the sum of both distances, so 2 pixels across and 2 down still pass, while 3
    // and 2 do not. The margin leaves room for the rounding of the centres.
    EXPECT_LE(offset->manhattanLength(), 4) << offset->x() << "," << offset->y();
}

TEST_F(OrvexWindow, CancelDuringTheAnalysisStopsItAndSaysSoInTheReport)
{
    prepareRun();
    boxes.box->answers["Cancel?"] = skelder::vbYes;
    bool clicked = false;
    {
        test::WhileEventsRun watch([&] {
            if (!clicked && label("lblPBar")->text().startsWith("Processing")) {
                clicked = true;
                button("cmdCancel")->click();
            }
        });
        button("cmdStart")->click();
    }
    ASSERT_TRUE(clicked);
    // Exactly one question: after the cancel is confirmed the run must not go on to ask about
    // displaying the report.
    EXPECT_EQ(boxes.box->Texts(), QStringList({"Do you wish to cancel the analysis?"}));
    EXPECT_EQ(boxes.box->shown[0].title, "Cancel?");
    EXPECT_TRUE(report().contains("ANALYSIS CANCELLED"));
    EXPECT_EQ(leftovers(), QStringList());
    EXPECT_TRUE(button("cmdStart")->isEnabled());
}

TEST_F(OrvexWindow, ASignalDuringTheAnalysisCancelsItWithoutAQuestion)
{
    prepareRun();
    bool signalled = false;
    {
        test::WhileEventsRun watch([&] {
            // As in the cancel test, waits for the checking of topics and acts once. raise()
            // returns after the signal's handler has run; with no handler installed SIGTERM would
            // end the whole test program here.
            if (!signalled && label("lblPBar")->text().startsWith("Processing")) {
                signalled = true;
                ::raise(SIGTERM);
            }
        });
        button("cmdStart")->click();
    }
    ASSERT_TRUE(signalled);
    EXPECT_EQ(boxes.box->Texts(), QStringList()); // neither a cancel nor a success question
    EXPECT_TRUE(report().contains("ANALYSIS CANCELLED"));
    EXPECT_EQ(leftovers(), QStringList());
    EXPECT_TRUE(button("cmdStart")->isEnabled());
    EXPECT_EQ(program.Engine.LastOutcome(), orvex::RunOutcome::Cancelled);
}

// A way of closing the window during a run, the answer to the cancel question, and what must
// follow: whether the window is still there afterwards and whether the report says the analysis
// was cancelled.
struct CloseRow : test::Row
{
    bool fromMenu;
    int answer;
    bool windowStays;
    bool cancelled;
};

class OrvexClose : public OrvexWindow, public ::testing::WithParamInterface<CloseRow>
{
};

TEST_P(OrvexClose, ClosingDuringARunAsksAndEndsOnlyAfterCleaningUp)
{
    const CloseRow& row = GetParam();
    prepareRun();
    boxes.box->answers["Cancel?"] = row.answer;
    boxes.box->answers["Success"] = skelder::vbNo;
    bool asked = false;
    {
        test::WhileEventsRun watch([&] {
            if (!asked && label("lblPBar")->text().startsWith("Processing")) {
                asked = true;
                if (row.fromMenu)
                    find<QAction>("mnuExit")->trigger();
                else
                    window.close();
            }
        });
        button("cmdStart")->click();
    }
    ASSERT_TRUE(asked);
    EXPECT_TRUE(boxes.box->Texts().contains("Do you wish to cancel the analysis?"));
    EXPECT_EQ(window.isVisible(), row.windowStays);
    EXPECT_EQ(report().contains("ANALYSIS CANCELLED"), row.cancelled);
    EXPECT_EQ(boxes.box->Texts().contains("Orvex has completed successfully. Display report?"),
              !row.cancelled);
    EXPECT_EQ(leftovers(), QStringList());
    // The settings are stored when the window really ends, so the saved report path is looked up
    // for those rows only.
    if (!row.windowStays) {
        EXPECT_EQ(skelder::LoadRegSetting(kSettingsKey, "ReportFilePath"), path("report.xml"));
    }
}

// The answer decides for the close box alone: No lets the run finish and keeps the window. Exit
// asks the same question, but ends the program and cancels the run after No as well as after Yes.
INSTANTIATE_TEST_SUITE_P(
    Rows, OrvexClose,
    ::testing::Values(CloseRow{{"close box answered No"}, false, skelder::vbNo, true, false},
                      CloseRow{{"close box answered Yes"}, false, skelder::vbYes, false, true},
                      CloseRow{{"Exit answered No still ends"}, true, skelder::vbNo, false, true},
                      CloseRow{{"Exit answered Yes"}, true, skelder::vbYes, false, true}),
    test::RowName());

TEST_F(OrvexWindow, TheProgressWindowCountsTheFilesWrittenAndClosesOnACancel)
{
    // The files directly in the folder and those in its folders, as a help set keeps its topics.
    const QString folder = path("chm/TEMPGuide.chm");
    // 37 files directly in the folder, 5 two levels down and 1 in sub make the 43 expected below.
    // A count of the top level alone would give 37.
    for (int i = 0; i < 37; ++i)
        test::WriteBytes(folder + QString("/f%1.htm").arg(i), "x");
    for (int i = 0; i < 5; ++i)
        test::WriteBytes(folder + QString("/html/guide/g%1.html").arg(i), "x");
    test::WriteBytes(folder + "/sub/also-counted.htm", "x");
    frmDecompileProgress* progress = window.ProgressWindow();
    // The watch is started by hand with no engine running, so the files already lie there and the
    // count does not move while the test reads it.
    window.StartFolderWatch(folder, "Guide.chm");
    auto* count = progress->findChild<QLabel*>("lblFileCount");
    ASSERT_TRUE(test::WaitFor([&] { return !count->text().isEmpty(); }));
    EXPECT_EQ(count->text(), "Decompiling Guide.chm : 43 files written");
    EXPECT_EQ(progress->windowTitle(), "Decompiling Guide.chm");
    // The busy indicator runs while the watch does; nothing is written for it.
    EXPECT_EQ(progress->findChild<QProgressBar*>("AviPlayer")->maximum(), 0);
    EXPECT_TRUE(QDir(qEnvironmentVariable("TMPDIR")).entryList({"orvex.dat"}).isEmpty());
    // No run is there to act on the flag, so the progress window has to notice it by itself while
    // events run. It then hides, forgets the folder and puts its label back.
    program.Engine.CancelRequested = true;
    ASSERT_TRUE(test::WaitFor([&] { return !progress->isVisible(); }));
    EXPECT_EQ(progress->WatchedFolder(), "");
    EXPECT_EQ(count->text(), "Decompiling");
    // Left set, the flag would count as a cancel for the next watch too.
    program.Engine.CancelRequested = false;
    // The next use shows it again.
    window.StartFolderWatch(folder, "Guide.chm");
    EXPECT_TRUE(progress->isVisible());
    window.EndFolderWatch();
    EXPECT_FALSE(progress->isVisible());
}

TEST_F(OrvexWindow, ChecksAHelpProjectWhereItStandsOnceTheChoiceIsMade)
{
    // A project whose topic links to a page that is not there.
    test::WriteBytes(path("help/Guide.hhp"), "[OPTIONS]\r\nCompiled file=Guide.chm\r\n"
                                             "Default topic=a.htm\r\n\r\n[FILES]\r\na.htm\r\n");
    // The link stands after the line break, on the page's second line, which is the line number
    // expected in the report.
    test::WriteBytes(path("help/a.htm"),
                     "<html><body><h1>A</h1>\r\n<a href=\"gone.htm\">gone</a></body></html>");
    test::WriteBytes(path("Vorn.txt"), kVorn);
    program.Engine.VORNFilePath = path("Vorn.txt");
    box("txtReportPath")->setText(path("report.xml"));
    auto* project = find<QRadioButton>("optProject");
    EXPECT_FALSE(box("txtProjectFile")->isEnabled());
    project->click();
    // The CHM folder's widgets are off, the project's row on, and Start says what it lacks.
    EXPECT_FALSE(box("txtCHMDir")->isEnabled());
    EXPECT_FALSE(button("cmdAddAll")->isEnabled());
    EXPECT_TRUE(box("txtProjectFile")->isEnabled());
    EXPECT_FALSE(button("cmdStart")->isEnabled());
    EXPECT_EQ(button("cmdStart")->toolTip(), "Choose the help project (.hhp) to start");
    // A path that names no file is refused before a run, and the tip repeats it in full. The
    // browse button below then replaces it with the project that exists.
    box("txtProjectFile")->setText(path("help/Other.hhp"));
    EXPECT_EQ(button("cmdStart")->toolTip(), "No such help project: " + path("help/Other.hhp"));
    dialogs.dialog->answer = path("help/Guide.hhp");
    button("cmdBrowseProject")->click();
    ASSERT_EQ(dialogs.dialog->asked.size(), 1u);
    EXPECT_EQ(dialogs.dialog->asked[0].filter,
              "HTML Help projects(*.hhp)|*.HHP|All files(*.*)|*.*");
    EXPECT_EQ(box("txtProjectFile")->text(), path("help/Guide.hhp"));
    ASSERT_TRUE(button("cmdStart")->isEnabled()) << button("cmdStart")->toolTip().toStdString();

    boxes.box->answers["Success"] = skelder::vbNo;
    button("cmdStart")->click();
    ASSERT_EQ(boxes.box->Texts(),
              QStringList({"Orvex has completed successfully. Display report?"}));
    EXPECT_EQ(boxes.box->shown[0].informative, "Checked 1 help project, 1 topic: 1 broken link.");
    const QString written = report().simplified();
    EXPECT_TRUE(written.contains("<TargetFile>gone.htm</TargetFile> <TargetProject>GUIDE.CHM"
                                 "</TargetProject> <Anchor/> <Line>2</Line>"))
        << written.toStdString();
    // Nothing was written beside the project.
    EXPECT_EQ(QDir(path("help")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"a.htm", "Guide.hhp"}));

    // The choice and the project are stored, and fill a new window.
    find<QAction>("mnuExit")->trigger();
    // Stands for the next start of the program: a new window with its own Program, filled from
    // what Exit has just stored. Load() connects the two before LoadSettings() writes into them.
    frmMain next;
    Program nextProgram(next);
    next.Load(nextProgram);
    LoadSettings(nextProgram, next);
    EXPECT_TRUE(next.findChild<QRadioButton*>("optProject")->isChecked());
    EXPECT_EQ(next.findChild<QLineEdit*>("txtProjectFile")->text(), path("help/Guide.hhp"));
    EXPECT_FALSE(next.findChild<QLineEdit*>("txtCHMDir")->isEnabled());
}

TEST_F(OrvexWindow, TheBrowseButtonsAndTheStoredSettings)
{
    makeGuide();
    // The user picks a file, but the box receives the folder it lies in.
    dialogs.dialog->answer = path("chm/Guide.chm");
    button("cmdBrowseCHM")->click();
    EXPECT_EQ(box("txtCHMDir")->text(), path("chm"));
    dialogs.dialog->answer = path("out.xml");
    button("cmdBrowseReportPath")->click();
    EXPECT_EQ(box("txtReportPath")->text(), path("out.xml"));
    ASSERT_EQ(dialogs.dialog->asked.size(), 2u);
    EXPECT_EQ(dialogs.dialog->asked[0].title, "Select a file in the CHM Directory");
    EXPECT_EQ(dialogs.dialog->asked[0].filter, "HMTL Help files(*.chm)|*.CHM");
    EXPECT_EQ(dialogs.dialog->asked[1].title, "Enter a report file");
    EXPECT_EQ(dialogs.dialog->asked[1].filter, "XML Files(*.XML)|*.XML|All files(*.*)|*.*");
    // Without an answer the recording dialog acts as if the user had cancelled, and the box must
    // keep the path it has.
    dialogs.dialog->answer.reset();
    button("cmdBrowseReportPath")->click();
    EXPECT_EQ(box("txtReportPath")->text(), path("out.xml"));

    // Emptying the report box: Show Report off, the former path kept and saved at exit.
    test::WriteBytes(path("out.xml"), "<x/>");
    // The box already holds this path, and setting the same text again would send no change
    // signal. Emptying it first makes the next line a real change, on which the window finds the
    // report file written above and turns Show Report on.
    box("txtReportPath")->setText("");
    box("txtReportPath")->setText(path("out.xml"));
    EXPECT_TRUE(button("cmdReport")->isEnabled());
    box("txtReportPath")->setText(" ");
    EXPECT_FALSE(button("cmdReport")->isEnabled());
    EXPECT_EQ(program.Engine.ReportFilePath, path("out.xml"));
    // Setting the folder has started the listing; the test waits for its one file before it closes
    // the window.
    ASSERT_TRUE(test::WaitFor([&] { return list("lvwFiles")->count() == 1; }));
    find<QAction>("mnuExit")->trigger();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(skelder::LoadRegSetting(kSettingsKey, "ReportFilePath"), path("out.xml"));
    EXPECT_EQ(skelder::LoadRegSetting(kSettingsKey, "CHMDirPath"), path("chm"));

    // The stored settings fill a new window.
    frmMain next;
    Program nextProgram(next);
    next.Load(nextProgram);
    LoadSettings(nextProgram, next);
    EXPECT_EQ(next.findChild<QLineEdit*>("txtCHMDir")->text(), path("chm"));
    EXPECT_EQ(nextProgram.Engine.ReportFilePath, path("out.xml"));
}

} // namespace
} // namespace orvex

namespace orvex {
namespace {

/** Counts the events posted to it that were delivered. */
class Delivered : public QObject
{
public:
    bool event(QEvent* e) override
    {
        // An object can receive other kinds of events as well. They go on to QObject, so that the
        // count holds the posted ones alone.
        if (e->type() != QEvent::User)
            return QObject::event(e);
        ++count;
        return true;
    }
    int count = 0;
};

// Plays the engine's part by calling the window's progress methods in the order of a run: a CHM
// started, topics checked, waiting, deleting, run ended. No check is running, so the numbers are
// exactly those set here.
TEST_F(OrvexWindow, ShowsACheckAsItsPercentagesRoundedHalfToEven)
{
    RunProgress progress;
    progress.chm = "Guide.chm";
    progress.fileMax = 8;
    window.ChmStarted(progress);
    QStringList labels;
    for (int i = 1; i <= 5; ++i) {
        progress.fileDone = i;
        progress.totalDone = i;
        progress.totalMax = 16;
        window.TopicChecked(progress);
        labels << label("lblPBar")->text();
    }
    // 1/8 = 12.5 % rounds to 12, 3/8 = 37.5 % to 38, 5/8 = 62.5 % to 62.
    EXPECT_EQ(labels,
              QStringList(
                  {"Processing Guide.chm...  12% finished", "Processing Guide.chm...  25% finished",
                   "Processing Guide.chm...  38% finished", "Processing Guide.chm...  50% finished",
                   "Processing Guide.chm...  62% finished"}));
    EXPECT_EQ(label("lblPBarTotal")->text(), "Total 31% finished"); // 5 of 16
    // The bars take the raw counts, 5 of 8 and a maximum of 16, while the labels show the
    // percentages worked out from them.
    EXPECT_EQ(find<QProgressBar>("PBar")->value(), 5);
    EXPECT_EQ(find<QProgressBar>("PBar")->maximum(), 8);
    EXPECT_EQ(find<QProgressBar>("PBarTotal")->maximum(), 16);

    window.Waiting(path("chm"));
    EXPECT_EQ(label("lblPBar")->text(),
              "Waiting for another Orvex run to finish with " + skelder::DisplayName(path("chm")));
    window.Deleting(2, 3);
    EXPECT_EQ(label("lblPBar")->text(), "Deleting temporary files.......");
    RunEnd end;
    end.cancelRequested = true; // nothing to ask
    end.progress = progress;
    window.RunEnded(end);
    // Given back: the label says what a next run needs.
    EXPECT_EQ(label("lblPBar")->text(), "Choose the CHM Directory to start");
    EXPECT_EQ(label("lblPBarTotal")->text(), "");
    EXPECT_TRUE(boxes.box->Texts().isEmpty());
}

// One event is posted before each file is reported, and the number delivered so far is noted after
// it. The count can rise only when TopicChecked() lets the waiting events run, so its jumps show
// how often that happens.
TEST_F(OrvexWindow, LetsItsEventsRunEveryTenFilesOfACheck)
{
    Delivered delivered;
    RunProgress progress;
    progress.fileMax = 100;
    std::vector<int> seen;
    for (int i = 1; i <= 60; ++i) {
        // The event queue takes ownership of the event and deletes it after delivery, so it has to
        // be allocated with new.
        QCoreApplication::postEvent(&delivered, new QEvent(QEvent::User));
        progress.fileDone = i;
        window.TopicChecked(progress);
        seen.push_back(delivered.count);
    }
    // Delivered at the tenth, twentieth, ... file: those posted before are all there.
    EXPECT_EQ(seen[8], 0);
    // The index is one less than the file's number: seen[9] belongs to file 10, whose own event
    // was posted before the call and is already among the ten. seen[58] is file 59, still at the
    // 50 of file 50.
    EXPECT_EQ(seen[9], 10);
    EXPECT_EQ(seen[58], 50);
    EXPECT_EQ(seen[59], 60);
}

} // namespace
} // namespace orvex
