#pragma once

// Orvex's main window: the CHM folder and its files, the report, the run with its two progress
// bars, the options dialog and the decompile progress window.

#include "Orvex/modMain.h"

#include <QMainWindow>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace skelder {
class FileSelection;
struct PathRow;
} // namespace skelder

namespace orvex {

class frmDecompileProgress;

class frmMain : public QMainWindow, public AnalysisView, public SettingsView
{
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    /** The load handler: the window takes the program's state and its initial button states. */
    void Load(Program& program);
    /** Loads the decompile progress window, hidden. */
    void LoadProgressWindow();

    void SetButtonState();
    void Start();
    void Cancel();
    void ShowOptions();
    /** The exit procedure from the menu: settings saved, windows closed, the program ends. */
    void Exit();

    /** The handler of a change of the report path box, also run when a run ends. */
    void ReportPathChanged();
    /** The Show Report button's handler. */
    void ShowReport();

    // AnalysisView: what happens in a run, shown in the bars and their labels.
    void RunStarted(const RunProgress& progress) override;
    void TotalKnown(const RunProgress& progress) override;
    void ChmStarted(const RunProgress& progress) override;
    void TopicChecked(const RunProgress& progress) override;
    void FindingsCounted(const RunProgress& progress) override;
    void StartFolderWatch(const QString& folder, const QString& chmFileName) override;
    void EndFolderWatch() override;
    void Waiting(const QString& chmFolder) override;
    void WaitEnded() override;
    void Deleting(int done, int folders) override;
    /** Gives the window back and, after a run that ended whole, asks the result question. */
    void RunEnded(const RunEnd& end) override;
    void ProcessEvents() override;

    // SettingsView: the stored paths fill the two boxes.
    void SetCHMDir(const QString& path) override;
    void SetReportPath(const QString& path) override;
    void SetProjectFile(const QString& paths, bool chosen) override;

    frmDecompileProgress* ProgressWindow() const { return m_progress; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The constructor's steps.
    void makeMenu();
    /** The widgets, with the report file's row, which the layout places. */
    skelder::PathRow makeWidgets();
    void layOut(const skelder::PathRow& report);
    void connectHandlers();
    /** A run starts (settings frame, Start and Show Report off, Cancel on) or ends. */
    void setRunning(bool running);
    void repaintLabels();
    /** The question that ends a run, with what it checked. */
    void askResultQuestion(const RunEnd& end);
    void folderListed(const std::optional<QString>& folder);
    /** The CHM folder's widgets or the help projects' row, as the choice says. */
    void choiceChanged();
    /** The help projects of the box, ";" between them, blanks around each left out. */
    QStringList projectPaths() const;
    /** Asks whether the running analysis is to be cancelled. */
    static bool askToCancel();
    void closed();

    Program* m_program = nullptr;
    bool m_exiting = false;
    bool m_closed = false;
    frmDecompileProgress* m_progress = nullptr;

    QFrame* MainFrame;
    skelder::FileSelection* m_files;
    QRadioButton* optChmFiles;
    QRadioButton* optProject;
    QLabel* lblProjectFile;
    QLineEdit* txtProjectFile;
    QPushButton* cmdBrowseProject;
    QLabel* lblReportPath;
    QLineEdit* txtReportPath;
    QPushButton* cmdBrowseReportPath;
    QLabel* lblPBarTotal;
    QProgressBar* PBarTotal;
    QLabel* lblPBar;
    QProgressBar* PBar;
    QPushButton* cmdStart;
    QPushButton* cmdCancel;
    QPushButton* cmdReport;
    QAction* mnuOptions;
    QAction* mnuExit;
    QAction* mnuAbout;
};

} // namespace orvex
