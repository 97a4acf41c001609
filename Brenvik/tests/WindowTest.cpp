// Brenvik's main window on Qt's offscreen platform: real widgets, a real merge, message boxes
// and file dialogs answered by the test.

#include "Brenvik/frmMain.h"
#include "common/ShowError.h"
#include "common/gui/FileLists.h"
#include "common/modRegistry.h"
#include "common/testsupport/RecordingMessageBox.h"
#include "common/testsupport/TestSupport.h"
#include "common/testsupport/WindowTestSupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace brenvik {
namespace {

namespace test = skelder::test;

// Drives the real main window through its widgets: tests set the boxes, click the buttons and
// compare labels, lists, written files and the recorded questions. The fixture builds a window
// with its Program beside a temporary folder, with message boxes and file dialogs replaced by
// recorders that answer at once. Changing the folder box starts a timer that fills the file list,
// so tests wait for the listing before they select files. A merge runs inside the click on Start,
// and a watcher called while events run looks at it or stops it midway.
class BrenvikWindow : public ::testing::Test, public test::WindowLookup
{
protected:
    // Bases are initialised before members, so window is not built yet at this point; the lookup
    // helpers are for SetUp and later.
    BrenvikWindow() : WindowLookup(window) {}

    void SetUp() override
    {
        // The paths in the tests hang on this folder, so a failure to make it ends the test before
        // the window is loaded.
        ASSERT_TRUE(m_dir.isValid());
        // The mode is set through a free function, not through the window, so it is put to a known
        // value before the window loads.
        skelder::SetBatchMode(false);
        window.Load(program);
        window.show();
        // The focus, key and drawing checks need a window that is up, so the test goes on once it
        // is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    /** A drag entering a list and dropped there, as the window system delivers it. */
    static void dropOnto(QListWidget* list, const QMimeData& data)
    {
        // Item views take drags on their viewport, so the events go there and the point (5, 5) is
        // in its coordinates. sendEvent returns after the handler has run, which lets the events
        // live on the stack.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(list->viewport(), &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(list->viewport(), &drop);
    }

    /** A folder of files with the given names, each a small valid Tav file. */
    QString folderWith(const QString& name, const QStringList& files) const
    {
        QDir(m_dir.path()).mkpath(name);
        // The number runs on over the files of one call, giving E1, E2 and so on, so a merge of
        // the folder finds no duplicate IDs. A second call starts at E1 again.
        int id = 1;
        for (const QString& file : files)
            test::WriteBytes(path(name + "/" + file),
                             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<EVENTS>\r\n"
                             "<EVENT SOURCE=\"frm\">\r\n<ID>E" +
                                 QByteArray::number(id++) +
                                 "</ID>\r\n<MASTER>Help.chm</MASTER>\r\n</EVENT>\r\n</EVENTS>\r\n");
        return path(name);
    }

    /** A copy of one of the shipped example folders. */
    QString copyExample(const QString& name) const
    {
        // The runs work on a copy so that the shipped folder stays as it is. Files directly in the
        // folder are copied, subfolders are not.
        const QString from = SKELDER_SOURCE_DIR "/examples/tav/" + name;
        QDir().mkpath(path(name));
        for (const QString& file : QDir(from).entryList(QDir::Files))
            QFile::copy(from + "/" + file, path(name + "/" + file));
        return path(name);
    }

    /** Sets the folder box and waits for the listing. */
    void listFolder(const QString& folder)
    {
        // A changed text starts the timer before setText returns, so an inactive timer means the
        // listing is done. The same text again emits no change and the wait ends at once. The
        // ASSERT below leaves this helper alone; the calling test goes on.
        box("txtTavDir")->setText(folder);
        ASSERT_TRUE(test::WaitFor([&] { return !find<QTimer>("tmrFileList")->isActive(); }));
    }

    /** The shipped example's Tav files, all selected, with destination and report set. */
    void prepareExampleRun()
    {
        // The folder comes first: Add All moves what is listed, so the listing must be complete
        // before the click.
        listFolder(copyExample("help"));
        box("txtDestTavFilePath")->setText(path("all.tav"));
        box("txtReportPath")->setText(path("report.xml"));
        button("cmdAddAll")->click();
    }

    // Members are destroyed in reverse order: the program, the window, the recorders, then the
    // folder. The recorders are thus in place before the window is built and until it is gone, and
    // program is built from a window that exists.
    QTemporaryDir m_dir;
    test::ScopedRecordingMessageBox boxes;
    test::ScopedRecordingFileDialog dialogs;
    frmMain window;
    Program program{window};
};

// LoadSettings is not called, so this is the window as Load leaves it: no listing pending and no
// text under the inputs.
TEST_F(BrenvikWindow, OpensWithItsControlsNamedAndStartDisabled)
{
    EXPECT_EQ(window.windowTitle(), "Brenvik");
    EXPECT_EQ(button("cmdStart")->text(), "&Start");
    for (const char* name : {"cmdStart", "cmdCancel", "cmdReport"})
        EXPECT_FALSE(button(name)->isEnabled()) << name;
    EXPECT_EQ(label("lblPBar")->text(), "");
    EXPECT_EQ(label("lblFilesInDir")->text(), "Files in");
    EXPECT_FALSE(find<QTimer>("tmrFileList")->isActive());

    // The tab order of the inputs and buttons.
    const char* order[] = {"txtTavDir",
                           "cmdBrowseTav",
                           "lvwFiles",
                           "cmdAdd",
                           "cmdAddAll",
                           "cmdRemove",
                           "cmdRemoveAll",
                           "lvwSelFiles",
                           "txtDestTavFilePath",
                           "cmdBrowseDestTavFilePath",
                           "txtReportPath",
                           "cmdBrowseReportPath",
                           "txtHelpDir",
                           "cmdBrowseHelpDir",
                           "cmdReport",
                           "cmdCancel",
                           "cmdStart"};
    // 17 names make 16 pairs; the last name is checked as a successor and has no pair of its own.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        QWidget* from = window.findChild<QWidget*>(order[i]);
        ASSERT_NE(from, nullptr) << order[i];
        // Disabled buttons are skipped by Tab, so the chain is read where Qt keeps it: the
        // next widget in it that takes focus by Tab.
        QWidget* next = from->nextInFocusChain();
        // Widgets that refuse Tab focus are passed over, as are Qt's inner ones, whose names start
        // with qt_. The chain is a ring, so coming back to the start ends the search, and the name
        // check below then fails.
        while (next != from &&
               (!(next->focusPolicy() & Qt::TabFocus) || next->objectName().startsWith("qt_")))
            next = next->nextInFocusChain();
        EXPECT_EQ(next->objectName(), QString(order[i + 1])) << order[i];
    }
}

TEST_F(BrenvikWindow, EveryButtonHasAnAccessKeyOfItsOwn)
{
    // The helper returns its findings as text, so a failure prints them instead of a bare false.
    EXPECT_EQ(test::AccessKeyProblems(window), QStringList());
}

/** A start with the stored folder (none: no setting), and what the file list says about it. */
struct HintRow : test::Row
{
    const char* stored;             // the stored Tav directory, in the test's folder
    std::vector<const char*> files; // made in the test's folder
    const char* hint;               // the file list's placeholder
    const char* caption;            // below the inputs; null: not looked at
};

// Joins the window fixture with a row; each row runs with a window and a folder of its own.
class BrenvikHint : public BrenvikWindow, public ::testing::WithParamInterface<HintRow>
{
};

// Puts the row's files in place, stores the folder setting if there is one, and loads the settings
// as a start would. The hint is checked as the list's text and, where there is one, as something
// drawn.
TEST_P(BrenvikHint, AStartWithoutTavFilesSaysWhatToChoose)
{
    const HintRow& row = GetParam();
    for (const char* file : row.files) {
        // The files may lie several levels down, so their folders are made first. A row without
        // files leaves the stored folder missing, as with "gone".
        QDir().mkpath(QFileInfo(path(file)).absolutePath());
        test::WriteBytes(path(file), "<EVENTS>\r\n</EVENTS>\r\n");
    }
    const QString key = QLatin1String(kSettingsKey);
    // A null folder writes no setting at all; an empty string would be a stored value.
    if (row.stored) {
        skelder::CreateRegKey(key, skelder::RegRoot::CurrentUser);
        skelder::SaveRegSetting(key, "TavDirPath", path(row.stored), skelder::RegType::String);
    }
    LoadSettings(window);
    // If no listing was started the wait ends at once; otherwise the listing has to finish before
    // the hint is final.
    ASSERT_TRUE(test::WaitFor([&] { return !find<QTimer>("tmrFileList")->isActive(); }));
    auto* files = find<skelder::FileList>("lvwFiles");
    EXPECT_EQ(files->Placeholder(), row.hint);
    // An empty caption is compared like another text; null alone skips the check, as in the row
    // whose folder is gone.
    if (row.caption) {
        EXPECT_EQ(label("lblPBar")->text(), row.caption);
        EXPECT_EQ(button("cmdStart")->toolTip(), row.caption);
    }
    // The first character tells an empty hint from a text.
    if (*row.hint) {
        // It is drawn in the empty list.
        const QImage with = files->grab().toImage();
        // The list is drawn once with the hint and once without it: if both images were equal, the
        // hint would be set but not visible.
        files->SetPlaceholder("");
        EXPECT_NE(files->grab().toImage(), with);
    } else {
        // Every file added: the emptied list needs no hint.
        button("cmdAddAll")->click();
        EXPECT_EQ(files->count(), 0);
        EXPECT_EQ(files->Placeholder(), "");
    }
}

// The row with several subfolders expects 2: set/a and set/b hold Tav files directly, and the two
// files of set/b count as one folder. set/c holds none, and set/d has one a level deeper, which
// does not count. In the last row a Tav file lies in the folder itself, so the one in its
// subfolder is not mentioned and the caption moves on to the next missing input.
INSTANTIATE_TEST_SUITE_P(
    Rows, BrenvikHint,
    ::testing::Values(
        HintRow{{"no folder chosen"}, nullptr, {}, "Choose the folder of your Tav files", ""},
        HintRow{{"a folder that is not there"},
                "gone",
                {},
                "Choose the folder of your Tav files",
                nullptr},
        HintRow{{"a folder without Tav files"},
                "empty",
                {"empty/readme.txt", "empty/notes/a.txt"},
                "No Tav files in this folder",
                "No Tav files in this folder"},
        HintRow{{"Tav files only in subfolders"},
                "set",
                {"set/a/x.tav", "set/b/y.TAV", "set/b/z.tav", "set/c/readme", "set/d/e/deep.tav"},
                "The Tav files must be directly in the folder: 2 of its subfolders hold Tav files",
                "The Tav files must be directly in the folder: 2 of its subfolders hold Tav files"},
        HintRow{
            {"Tav files in one subfolder"},
            "set",
            {"set/only/x.tav", "set/notes.txt"},
            "The Tav files must be directly in the folder: 1 of its subfolders holds Tav files",
            "The Tav files must be directly in the folder: 1 of its subfolders holds Tav files"},
        HintRow{{"Tav files in the folder"},
                "set",
                {"set/a.tav", "set/sub/b.tav"},
                "",
                "Add the Tav files to merge (Add --> or Add All -->) to start"}),
    test::RowName());

TEST_F(BrenvikWindow, ListsTheTavFilesOnce300MillisecondsAfterTheLastKeystroke)
{
    const QString folder =
        folderWith("Tav files", {"a.tav", "B.TAV", "c.tav.bak", "d.x.tav", "readme", "e.htm"});
    // Its name would pass, so this shows that folders are left out.
    QDir(folder).mkdir("f.tav"); // a folder, not a file
    QTest::keyClicks(box("txtTavDir"), folder);
    // Typed in one go: nothing is listed yet, the timer waits for the keystrokes to stop.
    EXPECT_TRUE(find<QTimer>("tmrFileList")->isActive());
    EXPECT_EQ(list("lvwFiles")->count(), 0);
    // Waits for the files themselves; that the timer has stopped is checked afterwards.
    ASSERT_TRUE(test::WaitFor([&] { return list("lvwFiles")->count() > 0; }));
    // The expected names fit a test of the text after the first dot: c.tav.bak is listed and
    // d.x.tav is not. The order ignores case, as B.TAV would otherwise come before a.tav.
    EXPECT_EQ(names(list("lvwFiles")), QStringList({"a.tav", "B.TAV", "c.tav.bak"}));
    EXPECT_FALSE(find<QTimer>("tmrFileList")->isActive());
    // The label keeps the last 27 characters of a long path and puts dots in front, so the end
    // that tells folders apart stays readable.
    EXPECT_EQ(label("lblFilesInDir")->text(), "Files in ..." + folder.right(27));
    EXPECT_EQ(program.TavFolder, folder);
}

// Two ways to lose the listing that differ in what stays: a missing folder clears
// program.TavFolder, an emptied box leaves the folder listed last in it.
TEST_F(BrenvikWindow, AFolderThatIsNotThereOrAnEmptyBoxEmptiesTheLists)
{
    const QString folder = folderWith("t", {"a.tav", "b.tav"});
    listFolder(folder);
    EXPECT_EQ(label("lblFilesInDir")->text(), "Files in ..." + folder.right(27));
    // A short path is shown whole.
    listFolder(QDir::rootPath());
    EXPECT_EQ(label("lblFilesInDir")->text(), "Files in /");
    listFolder(folder);
    button("cmdAdd")->click(); // nothing selected: nothing moves
    // One of two files is moved, so that both lists hold something and Start is on before the
    // folder goes away.
    list("lvwFiles")->item(0)->setSelected(true);
    button("cmdAdd")->click();
    box("txtDestTavFilePath")->setText(path("all.tav"));
    box("txtReportPath")->setText(path("r.xml"));
    EXPECT_TRUE(button("cmdStart")->isEnabled());

    // This folder is not made. Start goes off although destination and report are still filled in.
    listFolder(path("missing"));
    EXPECT_EQ(label("lblFilesInDir")->text(), "Invalid directory");
    EXPECT_EQ(list("lvwFiles")->count() + list("lvwSelFiles")->count(), 0);
    EXPECT_FALSE(button("cmdStart")->isEnabled());
    EXPECT_FALSE(program.TavFolder.has_value());

    // Emptying the box empties both lists; the folder listed last is kept.
    listFolder(folder);
    button("cmdAddAll")->click();
    listFolder("");
    EXPECT_EQ(list("lvwFiles")->count() + list("lvwSelFiles")->count(), 0);
    EXPECT_EQ(program.TavFolder, folder);
    EXPECT_FALSE(button("cmdStart")->isEnabled());
}

// The steps build on one another, so a change to one shifts the lists that the later ones expect.
TEST_F(BrenvikWindow, TheMoveButtonsDoubleClicksAndDropsKeepTheListOrder)
{
    listFolder(folderWith("t", {"a.tav", "b.tav", "c.tav", "d.tav", "e.tav"}));
    QListWidget* files = list("lvwFiles");
    QListWidget* selected = list("lvwSelFiles");
    // Rows 0, 2 and 3 are a, c and d, with a gap at b: the moved files keep their order and so do
    // those left behind.
    for (int row : {0, 2, 3})
        files->item(row)->setSelected(true);
    button("cmdAdd")->click();
    EXPECT_EQ(names(selected), QStringList({"a.tav", "c.tav", "d.tav"}));
    EXPECT_EQ(names(files), QStringList({"b.tav", "e.tav"}));
    // Items moved back go to the end, not to their former place.
    selected->item(0)->setSelected(true);
    button("cmdRemove")->click();
    EXPECT_EQ(names(files), QStringList({"b.tav", "e.tav", "a.tav"}));
    // A double-click adds the selection.
    files->clearSelection();
    // Row 1 is e.tav here, as the list is b, e, a after the removal.
    files->item(1)->setSelected(true);
    const QRect rect = files->visualItemRect(files->item(1));
    // Qt's views report a double-click on an item that was pressed before, so press and release
    // come first, as with a real mouse.
    QTest::mousePress(files->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseRelease(files->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(files->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(names(selected), QStringList({"c.tav", "d.tav", "e.tav"}));
    // A drop from the other list moves that list's selection, whatever was dragged.
    files->clearSelection();
    files->item(1)->setSelected(true); // a.tav
    QMimeData data;
    // The data names the source list, and the receiving list takes that list's selection; a.tav is
    // moved although its name is not in the data.
    data.setData(skelder::FileList::kMimeType, "lvwFiles");
    dropOnto(selected, data);
    EXPECT_EQ(names(selected), QStringList({"c.tav", "d.tav", "e.tav", "a.tav"}));
    EXPECT_EQ(names(files), QStringList({"b.tav"}));
    // A drop of anything else moves nothing.
    QMimeData other;
    other.setText("a.tav");
    // Plain text is no drag from a list, even when it is the name of a file in the other list.
    dropOnto(files, other);
    EXPECT_EQ(names(files), QStringList({"b.tav"}));
    // The removed files follow b.tav in the order they had in the other list: c, d, e, a.
    button("cmdRemoveAll")->click();
    EXPECT_EQ(names(files), QStringList({"b.tav", "c.tav", "d.tav", "e.tav", "a.tav"}));
    button("cmdAddAll")->click();
    EXPECT_EQ(selected->count(), 5);
}

// One state of the inputs and what Start and its reason become. The texts go into the boxes as
// they stand and need not name files that exist.
struct ModeRow : test::Row
{
    const char* folder;
    bool selected;
    const char* destination;
    const char* report;
    bool start;
    const char* reason; // why Start is off, shown below the inputs and as Start's tooltip
};

class BrenvikModeCheck : public BrenvikWindow, public ::testing::WithParamInterface<ModeRow>
{
};

// The row's inputs go in after a real listing, and the check is then called directly.
TEST_P(BrenvikModeCheck, StartNeedsAFolderAFileADestinationAndAReport)
{
    const ModeRow& row = GetParam();
    // A real folder is listed first because Add All needs a file to move; the row's folder text
    // replaces it afterwards.
    listFolder(folderWith("t", {"a.tav"}));
    if (row.selected)
        button("cmdAddAll")->click();
    // With signals on, the new text would start the timer, and a relisting of a folder that is
    // missing or empty would undo the selection. Blocking keeps the selection but also keeps the
    // window from noticing the change, hence the direct ModeCheck below.
    box("txtTavDir")->blockSignals(true);
    box("txtTavDir")->setText(row.folder);
    box("txtTavDir")->blockSignals(false);
    box("txtDestTavFilePath")->setText(row.destination);
    box("txtReportPath")->setText(row.report);
    window.ModeCheck();
    EXPECT_EQ(button("cmdStart")->isEnabled(), row.start);
    EXPECT_EQ(label("lblPBar")->text(), row.reason);
    EXPECT_EQ(button("cmdStart")->toolTip(), row.reason);
}

// Blanks are text: one blank and two blanks pass as different, non-empty paths. In the last row
// ./d.tav and x/../d.tav both come down to d.tav, though no folder x is made; the message quotes
// them as typed, the report first.
INSTANTIATE_TEST_SUITE_P(
    Rows, BrenvikModeCheck,
    ::testing::Values(
        ModeRow{{"all four"}, "/t", true, "d.tav", "r.xml", true, ""},
        ModeRow{{"blanks count as text"}, " ", true, " ", "  ", true, ""},
        // A missing input is named where the progress shows when no run is, and as the tip.
        ModeRow{
            {"no folder"}, "", true, "d.tav", "r.xml", false, "Choose the Tav Directory to start"},
        ModeRow{{"no file selected"},
                "/t",
                false,
                "d.tav",
                "r.xml",
                false,
                "Add the Tav files to merge (Add --> or Add All -->) to start"},
        ModeRow{{"no destination"},
                "/t",
                true,
                "",
                "r.xml",
                false,
                "Enter a destination Tav file to start"},
        ModeRow{{"no report"}, "/t", true, "d.tav", "", false, "Enter a report file to start"},
        ModeRow{{"report is the destination"},
                "/t",
                true,
                "d.tav",
                "d.tav",
                false,
                "The report file and the destination Tav file are the same file: d.tav and d.tav"},
        ModeRow{{"one file spelled twice"},
                "/t",
                true,
                "./d.tav",
                "x/../d.tav",
                false,
                "The report file and the destination Tav file are the same file: x/../d.tav and "
                "./d.tav"}),
    test::RowName());

// Goes through the clashes one after another in the same window, then makes one behind its back
// after Start was enabled.
TEST_F(BrenvikWindow, AReportThatIsTheDestinationOrASelectedFileKeepsStartOffAndSaysWhy)
{
    listFolder(folderWith("t", {"a.tav", "b.tav"}));
    button("cmdAddAll")->click();
    // A link to the destination, which is not written yet.
    ASSERT_TRUE(QFile::link(path("all.tav"), path("link.xml")));
    // link.xml leads to a file that does not exist yet, so the clash has to be found from the
    // link's target and not by comparing two existing files.
    box("txtDestTavFilePath")->setText(path("all.tav"));
    box("txtReportPath")->setText(path("link.xml"));
    // The message names the link as typed, not the file it leads to.
    const QString same =
        "The report file and the destination Tav file are the same file: " + path("link.xml") +
        " and " + path("all.tav");
    EXPECT_FALSE(button("cmdStart")->isEnabled());
    EXPECT_EQ(label("lblPBar")->text(), same);
    EXPECT_EQ(button("cmdStart")->toolTip(), same);

    // A selected file as the destination or as the report.
    box("txtReportPath")->setText(path("r.xml"));
    // b.tav is in the selection, so the run would overwrite one of its own inputs.
    box("txtDestTavFilePath")->setText(path("t/b.tav"));
    EXPECT_FALSE(button("cmdStart")->isEnabled());
    EXPECT_EQ(label("lblPBar")->text(),
              "\"" + path("t/b.tav") +
                  "\" is this run's destination Tav file, not a file to merge");
    box("txtDestTavFilePath")->setText(path("all.tav"));
    // The other spelling must not hide the match; the message gives the path without the extra
    // dot.
    box("txtReportPath")->setText(path("t/./a.tav"));
    EXPECT_FALSE(button("cmdStart")->isEnabled());
    EXPECT_EQ(label("lblPBar")->text(),
              "\"" + path("t/a.tav") + "\" is this run's report file, not a file to merge");

    // Two files of their own: Start is on and nothing is said.
    box("txtReportPath")->setText(path("r.xml"));
    EXPECT_TRUE(button("cmdStart")->isEnabled());
    EXPECT_EQ(label("lblPBar")->text(), "");
    EXPECT_EQ(button("cmdStart")->toolTip(), "");

    // The report made a link to the destination after Start was enabled: no run, no question.
    test::WriteBytes(path("all.tav"), "earlier");
    // No box changes here, so Start stays enabled from the check above and the click itself has to
    // look again.
    ASSERT_TRUE(QFile::link(path("all.tav"), path("r.xml")));
    boxes.box->answers["Brenvik"] = skelder::vbYes; // replace the destination, if asked
    button("cmdStart")->click();
    // A Yes was prepared for the replace question, so its absence and the unchanged content show
    // that the run stopped before it got there.
    EXPECT_EQ(boxes.box->Texts().filter("Display report?"), QStringList());
    EXPECT_EQ(boxes.box->Texts().filter("already exists"), QStringList());
    EXPECT_EQ(test::ReadBytes(path("all.tav")), "earlier");
    EXPECT_FALSE(button("cmdStart")->isEnabled());
    EXPECT_EQ(label("lblPBar")->text(), "The report file and the destination Tav file are the "
                                        "same file: " +
                                            path("r.xml") + " and " + path("all.tav"));
    // The refused start must not leave the inputs locked.
    EXPECT_TRUE(find<QFrame>("MainFrame")->isEnabled());
}

// Runs the merge to its end and looks at the window during the run, at the question and back at
// idle.
TEST_F(BrenvikWindow, StartRunsARealMergeWithProgressAndAsksToShowTheReport)
{
    prepareExampleRun();
    // Answers are looked up by the title of the box; Success belongs to the result question.
    boxes.box->answers["Success"] = skelder::vbNo;
    QStringList captions;
    bool disabledWhileRunning = true;
    int maximum = 0;
    {
        // click returns after the run is over, so what happens meanwhile is seen from this
        // callback.
        test::WhileEventsRun watch([&] {
            const QString caption = label("lblPBar")->text();
            // Repeats in a row are dropped, so the list records the changes of the caption.
            if (!caption.isEmpty() && (captions.isEmpty() || captions.last() != caption))
                captions << caption;
            // The largest value is kept, as the bar may be reset before the checks after the run.
            maximum = std::max(maximum, find<QProgressBar>("PBar")->maximum());
            // Joined with the former value: one moment with the inputs open, Cancel off or Start
            // on leaves it false for good.
            disabledWhileRunning =
                disabledWhileRunning && !find<QFrame>("MainFrame")->isEnabled() &&
                button("cmdCancel")->isEnabled() && !button("cmdStart")->isEnabled();
        });
        button("cmdStart")->click();
    }
    ASSERT_EQ(boxes.box->Texts(),
              QStringList({"Brenvik has completed successfully. Display report?"}));
    EXPECT_EQ(boxes.box->shown[0].style, skelder::vbYesNo);
    EXPECT_TRUE(disabledWhileRunning);
    EXPECT_TRUE(captions.contains("Checking format in Tav-file : Customers.tav"))
        << captions.join("|").toStdString();
    EXPECT_TRUE(captions.filter("Appending Tav-file : ").size() >= 1);
    EXPECT_EQ(maximum, 4);
    EXPECT_EQ(test::XmlLintErrors(path("report.xml")), "");
    EXPECT_TRUE(QFileInfo(path("all.tav")).size() > 0);
    // Back to idle: the report exists now, so Show Report is on.
    EXPECT_TRUE(find<QFrame>("MainFrame")->isEnabled());
    EXPECT_TRUE(button("cmdStart")->isEnabled());
    EXPECT_FALSE(button("cmdCancel")->isEnabled());
    EXPECT_TRUE(button("cmdReport")->isEnabled());
    EXPECT_EQ(label("lblPBar")->text(), "");
    EXPECT_EQ(find<QProgressBar>("PBar")->value(), 0);
}

// The refusal ends the run early: one question, no result question, no report and the old content
// in place.
TEST_F(BrenvikWindow, AnExistingDestinationIsKeptWhenTheAnswerIsNo)
{
    prepareExampleRun();
    test::WriteBytes(path("all.tav"), "earlier");
    // This answer is not tied to a title, unlike the entries in answers.
    boxes.box->answer = skelder::vbNo;
    button("cmdStart")->click();
    ASSERT_EQ(boxes.box->shown.size(), 1u);
    EXPECT_EQ(boxes.box->shown[0].text, "Destination Tav file " + path("all.tav") +
                                            " already exists.\rDo you want to replace it ?");
    EXPECT_EQ(boxes.box->shown[0].style, 52);
    EXPECT_EQ(boxes.box->shown[0].title, "Brenvik");
    EXPECT_EQ(test::ReadBytes(path("all.tav")), "earlier");
    EXPECT_FALSE(QFile::exists(path("report.xml")));
    EXPECT_TRUE(find<QFrame>("MainFrame")->isEnabled());
    EXPECT_TRUE(button("cmdStart")->isEnabled());
    EXPECT_FALSE(button("cmdCancel")->isEnabled());
    // No report was written, so there is none to show.
    EXPECT_FALSE(button("cmdReport")->isEnabled());
}

/** Records the caption under the inputs at the moment each question is asked. */
class CaptionAtQuestion : public test::RecordingMessageBox
{
public:
    explicit CaptionAtQuestion(const QLabel* caption) : m_caption(caption) {}

    int Show(const QString& text, int style, const QString& title) override
    {
        // Read before the call goes on to the recorder, so entry 0 here belongs to the first box
        // shown.
        captions << m_caption->text();
        return RecordingMessageBox::Show(text, style, title);
    }

    QStringList captions;

private:
    // Borrowed from the window, not owned: the label must still exist whenever a question is
    // asked.
    const QLabel* m_caption;
};

/** A run over an earlier destination: whether it asks to replace it, and what it says after. */
struct ReplaceRow : test::Row
{
    const char* example; // a shipped example folder, or "format": a file the check refuses
    // Whether the replace question comes before the result question.
    bool asked;
    const char* result; // the result question
    const char* where;  // the informative text's lines after the figures; "@": the test's folder
    // Whether the old content has to be gone afterwards.
    bool replaced;
};

class BrenvikReplace : public BrenvikWindow, public ::testing::WithParamInterface<ReplaceRow>
{
};

// Every row starts with an existing destination, so a missing question means that the run was not
// going to write there.
TEST_P(BrenvikReplace, AsksOnlyWhenTheRunIsAboutToWriteTheDestination)
{
    const ReplaceRow& row = GetParam();
    if (QString(row.example) == "format") {
        listFolder(folderWith("format", {"a.tav", "b.tav"}));
        // b.tav now starts with a blank line and holds no events, while a.tav stays as it was: one
        // refused file is enough to stop the run.
        test::WriteBytes(path("format/b.tav"), "\r\n<EVENTS>\r\n</EVENTS>\r\n");
    } else {
        listFolder(copyExample(row.example));
    }
    button("cmdAddAll")->click();
    box("txtDestTavFilePath")->setText(path("all.tav"));
    box("txtReportPath")->setText(path("report.xml"));
    test::WriteBytes(path("all.tav"), "earlier");
    auto questions = std::make_shared<CaptionAtQuestion>(label("lblPBar"));
    questions->answers["Brenvik"] = skelder::vbYes;
    questions->answers["Success"] = skelder::vbNo;
    // Takes over from the fixture's recorder, so this test looks at questions and not at
    // boxes.box.
    skelder::SetMessageBoxPresenter(questions);
    button("cmdStart")->click();

    // The order counts: the replace question comes first, the result question last.
    QStringList expected;
    if (row.asked)
        expected << "Destination Tav file " + path("all.tav") +
                        " already exists.\rDo you want to replace it ?";
    expected << row.result;
    ASSERT_EQ(questions->Texts(), expected);
    if (row.asked) {
        EXPECT_EQ(questions->shown[0].style, 52);
        EXPECT_EQ(questions->shown[0].title, "Brenvik");
        // Asked once the files were checked and loaded, not before the run.
        EXPECT_TRUE(questions->captions[0].startsWith("Parsing Tav-file : "))
            << questions->captions[0].toStdString();
    }
    // The figures first, then where the files are.
    const QString informative = questions->shown.back().informative;
    EXPECT_TRUE(informative.startsWith("Checked ")) << informative.toStdString();
    // Starting at part 1 drops the first line, which holds the figures. path("") gives the folder
    // without a slash at its end, so one is added for the @.
    EXPECT_EQ(informative.section('\n', 1),
              QString::fromUtf8(row.where).replace('@', path("") + '/'));
    // Checked both ways: the old content must be gone when replaced is true and still there when
    // it is false.
    EXPECT_EQ(test::ReadBytes(path("all.tav")) != "earlier", row.replaced);
    EXPECT_EQ(test::XmlLintErrors(path("report.xml")), "");
}

// Duplicates and format errors leave nothing to combine, so the destination is neither asked about
// nor touched, yet the report is written in these rows too.
INSTANTIATE_TEST_SUITE_P(
    Rows, BrenvikReplace,
    ::testing::Values(ReplaceRow{{"a clean run asks and replaces"},
                                 "help",
                                 true,
                                 "Brenvik has completed successfully. Display report?",
                                 "Combined into @all.tav\nReport: @report.xml",
                                 true},
                      ReplaceRow{{"duplicates never ask"},
                                 "duplicates",
                                 false,
                                 "Brenvik found ID duplicates. Display report?",
                                 "Nothing combined: @all.tav was not written\nReport: @report.xml",
                                 false},
                      ReplaceRow{{"a format error never asks"},
                                 "format",
                                 false,
                                 "Brenvik found a format error a Tav file. Display report?",
                                 "Nothing combined: @all.tav was not written\nReport: @report.xml",
                                 false}),
    test::RowName());

struct CancelRow : test::Row
{
    const char* caption; // the stage's caption at which Cancel is clicked
};

class BrenvikCancel : public BrenvikWindow, public ::testing::WithParamInterface<CancelRow>
{
};

// Clicks Cancel from inside the run when the row's caption first shows, and answers Yes both to
// the replacement and to the cancelling.
TEST_P(BrenvikCancel, CancelAtAStageStopsTheRunWithoutAResultQuestion)
{
    prepareExampleRun();
    test::WriteBytes(path("all.tav"), "earlier");
    // Without a Yes here the run would stop at the replace question and not get to the combining
    // stage.
    boxes.box->answers["Brenvik"] = skelder::vbYes; // replace the destination
    boxes.box->answers["Cancel?"] = skelder::vbYes;
    bool clicked = false;
    {
        test::WhileEventsRun watch([&] {
            // The callback can be called again while the same caption shows, so the flag limits it
            // to one click. It is set before the click, since the click asks a question and may
            // let events run again.
            if (!clicked && label("lblPBar")->text().startsWith(GetParam().caption)) {
                clicked = true;
                button("cmdCancel")->click();
            }
        });
        button("cmdStart")->click();
    }
    // Had the caption not turned up, the run would not have been cancelled and the checks below
    // would prove nothing.
    ASSERT_TRUE(clicked);
    EXPECT_EQ(boxes.box->Texts().filter("Display report?"), QStringList());
    EXPECT_TRUE(boxes.box->Texts().contains("Do you wish to cancel the analysis?"));
    // This holds in the combining row as well: the replacement was agreed to, but a stopped run
    // leaves the old file.
    EXPECT_EQ(test::ReadBytes(path("all.tav")), "earlier");
    EXPECT_TRUE(button("cmdStart")->isEnabled());
    EXPECT_FALSE(button("cmdCancel")->isEnabled());
}

// The texts are the starts of captions; the name of the Tav file at hand follows them, so a prefix
// is compared.
INSTANTIATE_TEST_SUITE_P(Stages, BrenvikCancel,
                         ::testing::Values(CancelRow{{"format check"}, "Checking format"},
                                           CancelRow{{"loading"}, "Parsing Tav-file"},
                                           CancelRow{{"combining"}, "Appending Tav-file"}),
                         test::RowName());

// Cancel is clicked as soon as it is seen enabled, and the No must let the run go on to its usual
// result.
TEST_F(BrenvikWindow, ACancelAnsweredNoLetsTheRunFinish)
{
    prepareExampleRun();
    boxes.box->answers["Cancel?"] = skelder::vbNo;
    boxes.box->answers["Success"] = skelder::vbNo;
    bool clicked = false;
    {
        test::WhileEventsRun watch([&] {
            if (!clicked && button("cmdCancel")->isEnabled()) {
                clicked = true;
                button("cmdCancel")->click();
            }
        });
        button("cmdStart")->click();
    }
    EXPECT_TRUE(clicked);
    // Looked for among the texts, since the cancel question is recorded too.
    EXPECT_TRUE(boxes.box->Texts().contains("Brenvik has completed successfully. Display report?"));
}

TEST_F(BrenvikWindow, HelpAboutSaysTheVersionTheSettingsAndTheBatchMode)
{
    auto* about = window.findChild<QAction*>("mnuAbout");
    ASSERT_TRUE(about);
    // trigger does what choosing the menu entry does, without opening the menu.
    about->trigger();
    ASSERT_EQ(boxes.box->shown.size(), 1u);
    EXPECT_EQ(boxes.box->shown[0].title, "About Brenvik");
    EXPECT_EQ(boxes.box->shown[0].text, "Brenvik " + QCoreApplication::applicationVersion());
    // The expected path is asked for by the settings key, so the check does not depend on where
    // the user's settings folder is; its fixed end is compared below.
    const QString settings = skelder::SettingsFileOf(QString::fromLatin1(kSettingsKey));
    EXPECT_TRUE(boxes.box->shown[0].informative.contains("Settings: " + settings))
        << boxes.box->shown[0].informative.toStdString();
    EXPECT_TRUE(settings.endsWith("/Quorvel Skelder/Brenvik.conf"));
    EXPECT_TRUE(boxes.box->shown[0].informative.contains("brenvik --help"));
}

TEST_F(BrenvikWindow, EnterOnAListMovesItsSelectedFilesAsADoubleClickDoes)
{
    listFolder(folderWith("t", {"a.tav", "b.tav"}));
    auto* files = window.findChild<QListWidget*>("lvwFiles");
    auto* selected = window.findChild<QListWidget*>("lvwSelFiles");
    ASSERT_TRUE(files && selected);
    files->setFocus();
    // setCurrentRow selects the row too, so there is a selection to move.
    files->setCurrentRow(1);
    QTest::keyClick(files, Qt::Key_Return);
    EXPECT_EQ(selected->count(), 1);
    EXPECT_EQ(files->count(), 1);
    selected->setFocus();
    selected->setCurrentRow(0);
    // Key_Enter is the keypad's key, Key_Return the one of the main block; both have to move
    // files, so the test uses one on either list.
    QTest::keyClick(selected, Qt::Key_Enter);
    EXPECT_EQ(selected->count(), 0);
    EXPECT_EQ(files->count(), 2);
}

TEST_F(BrenvikWindow, ResultQuestionsFollowTheResultAndYesShowsTheReport)
{
    // Duplicate IDs: the second question; Yes opens the report, and the viewer's failure is
    // shown under its own title (there is no viewer on a test machine, or the report is gone).
    listFolder(copyExample("duplicates"));
    button("cmdAddAll")->click();
    box("txtDestTavFilePath")->setText(path("all.tav"));
    box("txtReportPath")->setText(path("dup.xml"));
    boxes.box->answers["Success"] = skelder::vbYes;
    const QString oldPath = qEnvironmentVariable("PATH");
    // A PATH that leads to a folder which is not there keeps a viewer on the machine from being
    // found, so the Yes ends in the failure box. It is put back right after the click, as the
    // variable belongs to the whole process.
    qputenv("PATH", QFile::encodeName(path("no-viewer")));
    button("cmdStart")->click();
    qputenv("PATH", oldPath.toLocal8Bit());
    // The question and the viewer's failure make two; further boxes would not be looked at.
    ASSERT_GE(boxes.box->shown.size(), 2u);
    EXPECT_EQ(boxes.box->shown[0].text, "Brenvik found ID duplicates. Display report?");
    // The described question keeps its text; the figures and where the files are come under it.
    EXPECT_EQ(boxes.box->shown[0].informative,
              "Checked 2 Tav files, 13 events: 2 duplicate IDs.\nNothing combined: " +
                  path("all.tav") + " was not written\nReport: " + path("dup.xml"));
    EXPECT_EQ(boxes.box->shown[1].title, "Could not display report");
    EXPECT_EQ(boxes.box->shown[1].style, skelder::vbExclamation);

    // The report removed meanwhile: Show Report says the file is not found.
    boxes.box->shown.clear();
    QFile::remove(path("dup.xml"));
    // A click on a disabled button does nothing, so the box that follows also shows that Show
    // Report stayed enabled after the file was gone.
    button("cmdReport")->click();
    ASSERT_EQ(boxes.box->shown.size(), 1u);
    EXPECT_EQ(boxes.box->shown[0].text, "File not found");
    EXPECT_EQ(boxes.box->shown[0].title, "Could not display report");
}

/** A report that cannot be written: where it goes, whether an earlier one is there, the disk. */
struct UnwrittenReportRow : test::Row
{
    const char* report;
    bool earlier;
    long long fileSizeLimit; // 0: none
    const char* message;     // a message the run shows; "@": the test's folder and "/"
};

class BrenvikUnwrittenReport : public BrenvikWindow,
                               public ::testing::WithParamInterface<UnwrittenReportRow>
{
};

// Sets up a run that would end with duplicates and a report, then keeps the report from being
// written through a missing folder or a size limit.
TEST_P(BrenvikUnwrittenReport, GivesNoResultQuestionAndShowReportFollowsTheFile)
{
    const UnwrittenReportRow& row = GetParam();
    // Duplicates with long values: the report (UTF-16) outgrows the scratch database.
    QDir().mkpath(path("t"));
    QByteArray tav = "<EVENTS>\r\n";
    // 40 events share the ID SAME and have topics of 600 letters: 24000 bytes of topics in the Tav
    // file, 48000 in UTF-16 before the markup. With the rest of its text the report is meant to
    // pass the second row's limit of 65536 bytes, which the other files stay under.
    for (int i = 0; i < 40; ++i)
        tav += "<EVENT SOURCE=\"s\">\r\n<ID>SAME</ID>\r\n<MASTER>m.chm</MASTER>\r\n<TOPIC>" +
               QByteArray(600, 't') + "</TOPIC>\r\n</EVENT>\r\n";
    test::WriteBytes(path("t/a.tav"), tav + "</EVENTS>\r\n");
    listFolder(path("t"));
    button("cmdAddAll")->click();
    box("txtDestTavFilePath")->setText(path("all.tav"));
    // The earlier file is put there before the box names it, so it exists when the window looks
    // for it.
    if (row.earlier)
        test::WriteBytes(path(row.report), "earlier");
    box("txtReportPath")->setText(path(row.report));
    {
        // The optional sets a limit for the rows that have one. The block lifts it when the run is
        // over, before the checks below and the tests that follow.
        std::optional<test::ScopedFileSizeLimit> limit;
        if (row.fileSizeLimit > 0)
            limit.emplace(row.fileSizeLimit);
        button("cmdStart")->click();
    }
    // Other boxes may come as well, so the message is looked for among them.
    EXPECT_TRUE(
        boxes.box->Texts().contains(QString::fromUtf8(row.message).replace('@', path("") + '/')))
        << boxes.box->Texts().join("|").toStdString();
    EXPECT_EQ(boxes.box->Texts().filter("Display report?"), QStringList());
    EXPECT_EQ(boxes.box->Texts().filter("Object variable"), QStringList());
    // Show Report goes by the file that is there, not by the outcome of the run.
    EXPECT_EQ(button("cmdReport")->isEnabled(), row.earlier);
    // The failed write must leave the earlier report whole, neither cut off nor removed.
    if (row.earlier)
        EXPECT_EQ(test::ReadBytes(path(row.report)), "earlier");
    else
        EXPECT_FALSE(QFile::exists(path(row.report)));
    EXPECT_TRUE(button("cmdStart")->isEnabled());
}

// The folder none of the first row is not made, so opening the report fails. In the second row the
// folder is there and writing fails at 64 * 1024 = 65536 bytes, which the system reports as "File
// too large".
INSTANTIATE_TEST_SUITE_P(
    Reports, BrenvikUnwrittenReport,
    ::testing::Values(
        UnwrittenReportRow{{"folder missing"},
                           "none/report.xml",
                           false,
                           0,
                           "There was an error while generating the report : @none/report.xml: "
                           "No such file or directory"},
        UnwrittenReportRow{{"full disk keeps the earlier report"},
                           "report.xml",
                           true,
                           64 * 1024,
                           "Error # 57 was generated by TavReportObjects\rDevice I/O error: "
                           "@report.xml: File too large"}),
    test::RowName());

TEST_F(BrenvikWindow, TheBrowseDialogsAskAsTheyShouldAndACancelChangesNothing)
{
    const QString folder = folderWith("t", {"a.tav"});
    auto& dialog = *dialogs.dialog;
    dialog.answer = folder + "/a.tav";
    button("cmdBrowseTav")->click();
    // The box gets the folder of the chosen file, not the file itself: t/a.tav gives t.
    EXPECT_EQ(box("txtTavDir")->text(), folder);
    dialog.answer = path("out.xml");
    button("cmdBrowseReportPath")->click();
    EXPECT_EQ(box("txtReportPath")->text(), path("out.xml"));
    dialog.answer = path("all.tav");
    button("cmdBrowseDestTavFilePath")->click();
    EXPECT_EQ(box("txtDestTavFilePath")->text(), path("all.tav"));
    // The requests are compared in the order of the clicks: folder, report, destination.
    ASSERT_EQ(dialog.asked.size(), 3u);
    using Kind = skelder::FileDialogRequest::Kind;
    EXPECT_EQ(dialog.asked[0].kind, Kind::Open);
    EXPECT_EQ(dialog.asked[0].title, "Select a file in the Tav Directory");
    EXPECT_EQ(dialog.asked[0].filter, "HMTL Help files(*.TAV)|*.TAV");
    EXPECT_EQ(dialog.asked[1].kind, Kind::Save);
    EXPECT_EQ(dialog.asked[1].title, "Enter a report file");
    EXPECT_EQ(dialog.asked[1].filter, "XML file(*.xml)|*.xml");
    EXPECT_EQ(dialog.asked[2].title, "Enter a Tav-file");
    EXPECT_EQ(dialog.asked[2].filter, "HMTL Help files(*.TAV)|*.tav");
    // The dialog starts with the box's text.
    dialog.answer.reset();
    // With no answer set the dialog counts as cancelled, so the box must keep its text.
    button("cmdBrowseDestTavFilePath")->click();
    EXPECT_EQ(dialog.asked.back().fileName, path("all.tav"));
    EXPECT_EQ(box("txtDestTavFilePath")->text(), path("all.tav"));
    // The filter string holds pairs of description and pattern split by a bar: its four parts
    // become two Qt filters, the pattern in brackets after the description.
    EXPECT_EQ(skelder::QtNameFilters("XML Files(*.XML)|*.XML|All files(*.*)|*.*"),
              QStringList({"XML Files(*.XML) (*.XML)", "All files(*.*) (*.*)"}));
}

// The values go in through the settings, show up in the window, and are read from the settings
// again after closing.
TEST_F(BrenvikWindow, TheStoredSettingsFillTheWindowAndClosingStoresItsState)
{
    const QString folder = folderWith("stored", {"a.tav", "b.tav"});
    const QString key = QLatin1String(kSettingsKey);
    skelder::CreateRegKey(key, skelder::RegRoot::CurrentUser);
    skelder::SaveRegSetting(key, "TavDirPath", folder, skelder::RegType::String);
    skelder::SaveRegSetting(key, "ReportFilePath", path("r.xml"), skelder::RegType::String);
    skelder::SaveRegSetting(key, "TavDest", path("d.tav"), skelder::RegType::String);
    // Show Report needs a file that exists, so the stored report path gets one.
    test::WriteBytes(path("r.xml"), "<x/>");
    LoadSettings(window);
    EXPECT_EQ(box("txtReportPath")->text(), path("r.xml"));
    EXPECT_TRUE(button("cmdReport")->isEnabled());
    EXPECT_EQ(program.Engine.TavDest, path("d.tav"));
    ASSERT_TRUE(test::WaitFor([&] { return list("lvwFiles")->count() == 2; }));

    // Emptying the report box: Show Report off, the former path kept for the settings.
    box("txtReportPath")->setText(path("other.xml"));
    // The two boxes change in different ways: the report's new text is stored on closing, while
    // the emptied destination leaves the former d.tav in the settings.
    box("txtDestTavFilePath")->setText("");
    window.close();
    EXPECT_EQ(skelder::LoadRegSetting(key, "ReportFilePath"), path("other.xml"));
    EXPECT_EQ(skelder::LoadRegSetting(key, "TavDest"), path("d.tav"));
    EXPECT_EQ(skelder::LoadRegSetting(key, "TavDirPath"), folder);
}

TEST_F(BrenvikWindow, TheHelpDirectoryChecksWhereTheEventsLandAndIsStored)
{
    // absolutePath also takes out the "..", so the text can be compared with the one Browse puts
    // in the box.
    const QString help = QDir(SKELDER_BIN_DIR "/../examples/chm").absolutePath();
    // The engine is pointed at the helper program of this build.
    program.Engine.DecompilerPath = SKELDER_BIN_DIR "/skelder-hh";
    listFolder(copyExample("targets"));
    button("cmdAddAll")->click();
    box("txtDestTavFilePath")->setText(path("all.tav"));
    box("txtReportPath")->setText(path("report.xml"));
    EXPECT_TRUE(button("cmdStart")->isEnabled());

    // A help directory that is no folder keeps Start off and says why.
    box("txtHelpDir")->setText(path("nowhere"));
    // Start was on a moment ago with the other inputs filled in, so the help directory alone turns
    // it off.
    EXPECT_FALSE(button("cmdStart")->isEnabled());
    EXPECT_EQ(label("lblPBar")->text(),
              "The Help Directory " + path("nowhere") +
                  " is no folder: choose one, or leave it empty to check no help targets");
    // Browse takes the folder of the help file chosen.
    dialogs.dialog->answer = help + "/Sales.chm";
    button("cmdBrowseHelpDir")->click();
    EXPECT_EQ(box("txtHelpDir")->text(), help);
    ASSERT_FALSE(dialogs.dialog->asked.empty());
    EXPECT_EQ(dialogs.dialog->asked.back().title, "Select a help file in the Help Directory");
    EXPECT_EQ(dialogs.dialog->asked.back().filter, "Compiled help files(*.chm)|*.chm");
    // Ends the test if Start is still off, as the click below would then do nothing.
    ASSERT_TRUE(button("cmdStart")->isEnabled());

    boxes.box->answers["Success"] = skelder::vbNo;
    QStringList captions;
    {
        test::WhileEventsRun watch([&] {
            const QString caption = label("lblPBar")->text();
            if (!caption.isEmpty() && (captions.isEmpty() || captions.last() != caption))
                captions << caption;
        });
        button("cmdStart")->click();
    }
    EXPECT_TRUE(captions.contains("Checking help targets in Tav-file : Targets.tav"))
        << captions.join("|").toStdString();
    ASSERT_EQ(boxes.box->shown.size(), 1u);
    EXPECT_EQ(boxes.box->shown[0].text,
              "Brenvik has combined the files and found broken help targets. Display report?");
    EXPECT_EQ(boxes.box->shown[0].informative,
              "Checked 1 Tav files, 11 events: no duplicate IDs.\nHelp targets: 8 broken "
              "targets in 11 events, looked for in " +
                  help + " (2 help files read); the report lists them\nCombined into " +
                  path("all.tav") + "\nReport: " + path("report.xml"));
    // The 8 broken targets of the question's figures have to be in the report as well.
    EXPECT_TRUE(test::ReadUtf16File(path("report.xml")).contains("Broken=\"8\""));

    // Stored on close, and given back to the next window; taken away, it is stored empty.
    const QString key = QLatin1String(kSettingsKey);
    window.close();
    EXPECT_EQ(skelder::LoadRegSetting(key, "HelpDirPath"), help);
    // A second window with its own Program shares the stored settings with the first, so the text
    // it shows must have come from there.
    frmMain next;
    Program nextProgram{next};
    next.Load(nextProgram);
    LoadSettings(next);
    EXPECT_EQ(next.findChild<QLineEdit*>("txtHelpDir")->text(), help);
    next.findChild<QLineEdit*>("txtHelpDir")->setText("");
    next.close();
    // An emptied help box is stored as empty, unlike the emptied destination box, whose former
    // path is kept. The directory is optional, so leaving it empty is a choice that has to last.
    EXPECT_EQ(skelder::LoadRegSetting(key, "HelpDirPath"), "");
}

TEST_F(BrenvikWindow, ClosingTheWindowDuringARunStopsItAndStoresTheSettings)
{
    prepareExampleRun();
    bool closed = false;
    {
        test::WhileEventsRun watch([&] {
            // At this caption the files are being loaded and nothing has been combined. The flag
            // keeps the callback from closing the window twice.
            if (!closed && label("lblPBar")->text().startsWith("Parsing Tav-file")) {
                closed = true;
                window.close();
            }
        });
        button("cmdStart")->click();
    }
    ASSERT_TRUE(closed);
    EXPECT_TRUE(boxes.box->Texts().filter("Display report?").isEmpty());
    // The run was stopped while loading, so the destination was not made.
    EXPECT_FALSE(QFile::exists(path("all.tav")));
    // The settings are stored although the window was closed in the middle of a run.
    EXPECT_EQ(skelder::LoadRegSetting(QLatin1String(kSettingsKey), "TavDest"), path("all.tav"));
}

} // namespace
} // namespace brenvik
