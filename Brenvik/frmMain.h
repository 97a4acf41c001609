#pragma once

// Brenvik's main window: the Tav folder and its files, the destination and the report, the
// merge started and followed here.

#include "Brenvik/modMain.h"
#include "common/Progress.h"

#include <QWidget>

class QAction;

class QFrame;
class QLabel;
class QLineEdit;
class QMenuBar;
class QProgressBar;
class QPushButton;

namespace skelder {
class FileSelection;
}

namespace brenvik {

class frmMain : public QWidget, public skelder::Progress, public SettingsView
{
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);

    /** The load handler: the window takes the program's state and its initial button states. */
    void Load(Program& program);

    // Progress: the merge engine drives PBar and lblPBar.
    void SetRange(int minimum, int maximum) override;
    void SetValue(int value) override;
    void SetCaption(const QString& caption) override;
    void ProcessEvents() override;

    // SettingsView: the stored settings fill the path boxes.
    void SetTavDir(const QString& path) override;
    void SetReportPath(const QString& path) override;
    void SetDestTavFilePath(const QString& path) override;
    void SetHelpDir(const QString& path) override;

    void ModeCheck(const QString& CtrlName = QString());
    void ReadSelections();
    void Start();
    void Cancel();
    void ShowReport();

    /** Whether a merge is running in the Start handler. */
    bool Running() const { return m_running; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    /** The window's controls, each named as the tests and the settings know it. */
    void createControls();
    /** The rows of the inputs, the progress, the buttons at the foot and the tab order. */
    void arrangeControls();
    /** The menu bar: Help > About. */
    QMenuBar* createMenus();
    /** What each control does. */
    void connectControls();
    void reportPathChanged();
    void destTavFileChanged();
    void folderListed(const std::optional<QString>& folder);
    void restore();
    /** Why the inputs must not be run (the report is the destination, say), or an empty text. */
    QString startRefusal() const;

    Program* m_program = nullptr;
    bool m_running = false;
    bool m_closed = false;

    QFrame* MainFrame;
    skelder::FileSelection* m_files;
    QLabel* lblDestTavFilePath;
    QLineEdit* txtDestTavFilePath;
    QPushButton* cmdBrowseDestTavFilePath;
    QLabel* lblReportPath;
    QLineEdit* txtReportPath;
    QPushButton* cmdBrowseReportPath;
    QLabel* lblHelpDir;
    QLineEdit* txtHelpDir;
    QPushButton* cmdBrowseHelpDir;
    QLabel* lblPBar;
    QProgressBar* PBar;
    QPushButton* cmdReport;
    QPushButton* cmdCancel;
    QPushButton* cmdStart;
    QAction* mnuAbout;
};

} // namespace brenvik
