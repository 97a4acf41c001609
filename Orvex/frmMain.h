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

namespace skelder {
class FileSelection;
}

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

    // AnalysisView: what the running analysis drives.
    void SetRunning(bool running) override;
    void SetFileBar(double maximum, double value) override;
    void SetTotalBar(double maximum, double value) override;
    void SetFileLabel(const QString& text) override;
    QString FileLabel() const override;
    void SetTotalLabel(const QString& text) override;
    void RepaintLabels() override;
    void ProcessEvents() override;
    void StartFolderWatch(const QString& folder, const QString& chmFileName) override;
    void EndFolderWatch() override;
    void ReportPathChanged() override;
    void ShowReport() override;

    // SettingsView: the stored paths fill the two boxes.
    void SetCHMDir(const QString& path) override;
    void SetReportPath(const QString& path) override;

    frmDecompileProgress* ProgressWindow() const { return m_progress; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void folderListed(const std::optional<QString>& folder);
    /** Asks whether the running analysis is to be cancelled. */
    static bool askToCancel();
    void closed();

    Program* m_program = nullptr;
    bool m_exiting = false;
    bool m_closed = false;
    frmDecompileProgress* m_progress = nullptr;

    QFrame* MainFrame;
    skelder::FileSelection* m_files;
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
