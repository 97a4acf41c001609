/*
 * Lets the user choose CHM files or help projects and a report file, starts and cancels the run,
 * and shows how far it is. The constructor builds the window, but its handlers reach the engine
 * only after Load has set m_program. Edits in the boxes end in SetButtonState, which decides
 * whether Start is on. During a run the progress methods fill the bars and labels and let waiting
 * events through, so that Cancel and a close are noticed. RunEnded unlocks the inputs and may
 * offer the report; closeEvent and closed end the program once.
 */
#include "Orvex/frmMain.h"

#include "Orvex/TerminalAnalysisView.h"
#include "Orvex/frmDecompileProgress.h"
#include "Orvex/frmOptions.h"
#include "Orvex/wholeset/HelpProjects.h"
#include "common/ShowError.h"
#include "common/gui/FileDialog.h"
#include "common/gui/FileSelection.h"
#include "common/gui/Twips.h"
#include "common/gui/WindowParts.h"
#include "common/modShellExecute.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace orvex {

namespace {

// A bar's range and value from the run's counts, which are whole numbers of files.
void setBar(QProgressBar& bar, double maximum, double value)
{
    // Rounds to the nearest whole number, because a plain cast would turn 2.9999 into 2.
    const int top = static_cast<int>(std::lround(maximum));
    const int at = static_cast<int>(std::lround(value));
    bar.setRange(0, top);
    // A count outside the range is not passed on to the bar.
    if (at >= 0 && at <= top)
        bar.setValue(at);
}

} // namespace

frmMain::frmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Orvex Tool"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/orvex.png")));

    makeMenu();
    // makeWidgets has to run first: layOut places the widgets it stores in the members and takes
    // the report row it returns.
    layOut(makeWidgets());
    connectHandlers();
    // Called by hand because the first choice was checked before the handlers were connected, so
    // no signal has set the enabled state of the inputs.
    choiceChanged();
    skelder::ResizeToDesign(*this, 7890, 6400);
}

void frmMain::makeMenu()
{
    QMenu* mnuMenu = menuBar()->addMenu(QStringLiteral("&Menu"));
    mnuMenu->setObjectName(QStringLiteral("mnuMenu"));
    mnuOptions = skelder::Named(mnuMenu->addAction(QStringLiteral("&Options")), "mnuOptions");
    skelder::Named(mnuMenu->addSeparator(), "mnuBlank");
    mnuAbout = skelder::Named(mnuMenu->addAction(QStringLiteral("&About Orvex")), "mnuAbout");
    skelder::Named(mnuMenu->addSeparator(), "mnuBlank2");
    mnuExit = skelder::Named(mnuMenu->addAction(QStringLiteral("E&xit")), "mnuExit");
}

skelder::PathRow frmMain::makeWidgets()
{
    using skelder::Named;
    auto* central = new QWidget(this);
    setCentralWidget(central);
    // What has MainFrame as its parent is locked with it during a run. The bars and the foot
    // buttons belong to central instead, so Cancel stays usable.
    MainFrame = Named(new QFrame(central), "MainFrame");
    MainFrame->setFrameShape(QFrame::NoFrame);
    m_files = new skelder::FileSelection(
        MainFrame, {"lblCHMDir", QStringLiteral("CHM Directory"), "txtCHMDir", "cmdBrowseCHM",
                    QStringLiteral("chm"), QStringLiteral("Select a file in the CHM Directory"),
                    QStringLiteral("HMTL Help files(*.chm)|*.CHM"), QStringLiteral("CHM")});
    optChmFiles =
        Named(new QRadioButton(QStringLiteral("Check C&HM files"), MainFrame), "optChmFiles");
    optProject = Named(new QRadioButton(QStringLiteral("Check a help pro&ject before it is "
                                                       "compiled"),
                                        MainFrame),
                       "optProject");
    optChmFiles->setChecked(true);
    const skelder::PathRow project = skelder::MakePathRow(
        MainFrame,
        QStringLiteral("Help project (.hhp files, or folders that hold them; \";\" "
                       "between several)"),
        "lblProjectFile", "txtProjectFile", "cmdBrowseProject", skelder::captions::kBrowseOther);
    lblProjectFile = project.label;
    txtProjectFile = project.box;
    cmdBrowseProject = project.browse;
    const skelder::PathRow report = skelder::MakePathRow(
        MainFrame, QStringLiteral("Report file"), "lblReportPath", "txtReportPath",
        "cmdBrowseReportPath", skelder::captions::kBrowseReport);
    lblReportPath = report.label;
    txtReportPath = report.box;
    cmdBrowseReportPath = report.browse;
    lblPBarTotal = Named(new QLabel(central), "lblPBarTotal");
    PBarTotal = Named(new QProgressBar(central), "PBarTotal");
    lblPBar = Named(new QLabel(central), "lblPBar");
    PBar = Named(new QProgressBar(central), "PBar");
    // The percentages stand in the labels, which TopicChecked fills.
    PBarTotal->setTextVisible(false);
    PBar->setTextVisible(false);
    cmdReport = Named(new QPushButton(skelder::captions::kShowReport, central), "cmdReport");
    cmdCancel = Named(new QPushButton(skelder::captions::kCancel, central), "cmdCancel");
    cmdStart = Named(new QPushButton(skelder::captions::kStart, central), "cmdStart");
    cmdStart->setDefault(true);
    return report;
}

void frmMain::layOut(const skelder::PathRow& report)
{
    auto* frame = new QVBoxLayout(MainFrame);
    frame->setContentsMargins(0, 0, 0, 0);
    auto* choice = new QHBoxLayout;
    choice->addWidget(optChmFiles);
    choice->addWidget(optProject);
    choice->addStretch();
    frame->addLayout(choice);
    auto* inputs = new QGridLayout;
    inputs->setContentsMargins(0, 0, 0, 0);
    m_files->AddTo(*inputs);
    skelder::AddPathRow(*inputs, 3, {lblProjectFile, txtProjectFile, cmdBrowseProject});
    skelder::AddPathRow(*inputs, 5, report);
    inputs->setColumnStretch(0, 1);
    frame->addLayout(inputs, 1);

    auto* window = new QVBoxLayout(centralWidget());
    window->addWidget(MainFrame, 1);
    window->addWidget(lblPBarTotal);
    window->addWidget(PBarTotal);
    window->addWidget(lblPBar);
    window->addWidget(PBar);
    window->addSpacing(lblPBar->sizeHint().height());
    window->addLayout(skelder::MakeFootButtons(cmdReport, cmdCancel, cmdStart));

    // One chain serves both choices: Qt passes over disabled widgets, and choiceChanged disables
    // the inputs of the choice not made.
    std::vector<QWidget*> tabOrder = {optChmFiles, optProject};
    const std::vector<QWidget*> files = m_files->TabChain();
    tabOrder.insert(tabOrder.end(), files.begin(), files.end());
    tabOrder.insert(tabOrder.end(), {txtProjectFile, cmdBrowseProject, txtReportPath,
                                     cmdBrowseReportPath, cmdReport, cmdCancel, cmdStart});
    skelder::ChainTabOrder(tabOrder);
}

void frmMain::connectHandlers()
{
    connect(m_files, &skelder::FileSelection::folderTextChanged, this, &frmMain::SetButtonState);
    connect(m_files, &skelder::FileSelection::selectionChanged, this, &frmMain::SetButtonState);
    connect(m_files, &skelder::FileSelection::folderListed, this, &frmMain::folderListed);
    connect(txtReportPath, &QLineEdit::textChanged, this, &frmMain::ReportPathChanged);
    // The two radio buttons exclude each other, so the signal of one reports a change in either
    // direction.
    connect(optProject, &QRadioButton::toggled, this, &frmMain::choiceChanged);
    // Program gets the text as typed, with its separators; projectPaths splits it anew whenever
    // the single paths are needed.
    connect(txtProjectFile, &QLineEdit::textChanged, this, [this] {
        if (m_program)
            m_program->ProjectFileText = txtProjectFile->text();
        SetButtonState();
    });
    connect(cmdBrowseProject, &QPushButton::clicked, this, [this] {
        const QStringList given = projectPaths();
        // The dialog starts from the last path in the box. The chosen file then replaces the whole
        // text, also when it held several paths.
        const auto chosen = skelder::ChooseFile(
            this, {skelder::FileDialogRequest::Kind::Open, QStringLiteral("Select a help project"),
                   QStringLiteral("HTML Help projects(*.hhp)|*.HHP|All files(*.*)|*.*"),
                   given.isEmpty() ? QString() : given.last(), QString()});
        if (chosen)
            txtProjectFile->setText(*chosen);
    });
    connect(cmdBrowseReportPath, &QPushButton::clicked, this, [this] {
        const auto chosen = skelder::ChooseFile(
            this, {skelder::FileDialogRequest::Kind::Save, QStringLiteral("Enter a report file"),
                   QStringLiteral("XML Files(*.XML)|*.XML|All files(*.*)|*.*"),
                   txtReportPath->text(), QString()});
        if (chosen)
            txtReportPath->setText(*chosen);
    });
    connect(cmdStart, &QPushButton::clicked, this, &frmMain::Start);
    connect(cmdCancel, &QPushButton::clicked, this, &frmMain::Cancel);
    connect(cmdReport, &QPushButton::clicked, this, &frmMain::ShowReport);
    connect(mnuOptions, &QAction::triggered, this, &frmMain::ShowOptions);
    connect(mnuExit, &QAction::triggered, this, &frmMain::Exit);
    connect(mnuAbout, &QAction::triggered, this, [] {
        skelder::ShowAbout(QStringLiteral("Orvex"), QStringLiteral("orvex"),
                           QStringLiteral("Checks the links, anchors and link titles of compiled "
                                          "help (CHM) files."),
                           kSettingsKey);
    });
}
frmMain::~frmMain() = default;

// Keeps a pointer to program, which must live as long as the window uses it. Call this before
// SetReportPath and SetProjectFile, whose texts are passed on only while m_program is set. Start
// stays off until a later change runs SetButtonState.
void frmMain::Load(Program& program)
{
    m_program = &program;
    cmdCancel->setEnabled(false);
    cmdReport->setEnabled(false);
    cmdStart->setEnabled(false);
    lblPBar->setText(QString());
    lblPBarTotal->setText(QString());
}

// Makes the window when it is first needed and does nothing while there is one. As its Qt parent,
// this window deletes it.
void frmMain::LoadProgressWindow()
{
    if (m_program && !m_progress)
        m_progress = new frmDecompileProgress(m_program->Engine, this);
}

// Finds the first missing input in the order a user fills them in and shows only that one. With a
// folder given, a file added and no report path, the text is "Enter a report file to start"; the
// VORN file is asked for once that path is there.
void frmMain::SetButtonState()
{
    // Start stays off while an input is missing, and says which where the progress is shown
    // when no run is.
    QString missing;
    // Without a program no text is shown, and the test of m_program below still keeps Start off.
    if (!m_program)
        missing = QString();
    else if (optProject->isChecked()) {
        if (projectPaths().isEmpty())
            missing = QStringLiteral("Choose the help project (.hhp) to start");
        else if (const auto found = FindHelpProjects(projectPaths()); !found)
            missing = found.error().message;
    } else if (m_files->txtFolder->text().trimmed().isEmpty())
        missing = QStringLiteral("Choose the CHM Directory to start");
    else if (m_files->lvwSelFiles->count() == 0 && !m_files->NothingToAdd().isEmpty())
        missing = m_files->NothingToAdd();
    else if (m_files->lvwSelFiles->count() == 0)
        missing = QStringLiteral("Add the CHM files to check (Add --> or Add All -->) to start");
    // What both choices need, once what to check is there.
    if (m_program && missing.isEmpty()) {
        if (txtReportPath->text().trimmed().isEmpty())
            missing = QStringLiteral("Enter a report file to start");
        else if (m_program->Engine.VornFile().trimmed().isEmpty())
            missing = QStringLiteral("Choose a VORN file under Menu > Options");
    }
    cmdStart->setEnabled(m_program && missing.isEmpty());
    cmdStart->setToolTip(missing);
    // During a run this label holds the progress text, which a hint must not overwrite.
    if (m_program && !m_program->Engine.IsRunning())
        lblPBar->setText(missing);
}

// An empty optional is passed on as well, so that the engine does not keep the folder before it.
// Start then goes off directly, without a new hint.
void frmMain::folderListed(const std::optional<QString>& folder)
{
    if (!m_program)
        return;
    m_program->Engine.SetChmFolder(folder);
    if (folder)
        SetButtonState();
    else
        cmdStart->setEnabled(false);
}

// Runs at each edit of the path and again from RunEnded, when the report may have come into being.
// A blank box leaves the engine with the last path it was given.
void frmMain::ReportPathChanged()
{
    if (m_program) {
        const QString text = txtReportPath->text();
        if (!text.trimmed().isEmpty()) {
            m_program->Engine.SetReportFile(text);
            // Show Report needs a file that exists already; a path typed for a new report keeps
            // the button off.
            cmdReport->setEnabled(QFileInfo(text).isFile());
        } else {
            cmdReport->setEnabled(false);
        }
    }
    SetButtonState();
}

// Passes only what is to be checked. The report file and the CHM folder must have reached the
// engine before, through ReportPathChanged and folderListed.
void frmMain::Start()
{
    if (!m_program)
        return;
    if (optProject->isChecked())
        m_program->Engine.AnalyzeProjects(projectPaths());
    else
        m_program->Engine.Analyze(m_files->lvwSelFiles->Files());
}

// Blank pieces are dropped and the others trimmed: "a.hhp; ;b.hhp " gives "a.hhp" and "b.hhp". A
// path that itself contains ";" is split like the rest.
QStringList frmMain::projectPaths() const
{
    QStringList paths;
    for (const QString& path : txtProjectFile->text().split(QLatin1Char(';')))
        if (!path.trimmed().isEmpty())
            paths << path.trimmed();
    return paths;
}

// Also runs from the constructor, before there is a program; the widgets are then set and only the
// note in Program is left out.
void frmMain::choiceChanged()
{
    const bool projects = optProject->isChecked();
    if (m_program)
        m_program->CheckProjects = projects;
    for (QWidget* widget : m_files->TabChain())
        widget->setEnabled(!projects);
    m_files->lblFolder->setEnabled(!projects);
    m_files->lblFilesInDir->setEnabled(!projects);
    m_files->lblFilesToCheck->setEnabled(!projects);
    for (QWidget* widget :
         std::initializer_list<QWidget*>{lblProjectFile, txtProjectFile, cmdBrowseProject})
        widget->setEnabled(projects);
    SetButtonState();
}

// Any answer but Yes counts as No.
bool frmMain::askToCancel()
{
    return skelder::MsgBox(QStringLiteral("Do you wish to cancel the analysis?"), skelder::vbYesNo,
                           QStringLiteral("Cancel?")) == skelder::vbYes;
}

void frmMain::Cancel()
{
    // The question comes last in the condition, so it is not asked when nothing runs.
    // RequestCancel only asks the run to stop; the controls are unlocked when RunEnded is called.
    if (m_program && m_program->Engine.IsRunning() && askToCancel())
        m_program->Engine.RequestCancel();
}

// Opens the path the engine holds, which differs from the box when the box was blanked. An empty
// string from OpenDocument means that it worked.
void frmMain::ShowReport()
{
    if (!m_program)
        return;
    const QString failure = skelder::OpenDocument(m_program->Engine.ReportFile());
    if (!failure.isEmpty())
        skelder::ShowError(failure, skelder::vbExclamation,
                           QStringLiteral("Could not display report"));
}

void frmMain::ShowOptions()
{
    if (!m_program)
        return;
    frmOptions options(*m_program, this);
    options.exec();
    // The VORN file is chosen in the options, and SetButtonState asks for it, so Start may change
    // once the dialog is closed.
    SetButtonState();
}

void frmMain::Exit()
{
    // The window's close saves the settings and ends the program, asked or not.
    m_exiting = true;
    // close() runs closeEvent before it returns, so m_exiting has to be set by then.
    close();
}

// Asks only while a run is going on that has not been told to stop. A No to the title bar's close
// keeps the window and the run; every other path goes on to closed.
void frmMain::closeEvent(QCloseEvent* event)
{
    if (m_program && m_program->Engine.IsRunning() && !m_program->Engine.CancelIsRequested()) {
        const bool yes = askToCancel();
        // From the menu the program ends whatever the answer: the run stops at its next check
        // and still removes its decompile folders and writes its report before the end.
        if (!yes && !m_exiting) {
            event->ignore();
            return;
        }
        m_program->Engine.RequestCancel();
        // A second close event handled in here enters this method again, now without the question
        // because the cancel is already requested. The m_closed flag then keeps closed from doing
        // its work twice.
        QCoreApplication::processEvents();
    }
    event->accept();
    closed();
}

void frmMain::closed()
{
    if (m_closed || !m_program)
        return;
    // Set before EndProgram, so that a call arriving while the program is being ended returns at
    // once.
    m_closed = true;
    EndProgram(*m_program);
    if (m_progress)
        m_progress->close();
    QCoreApplication::quit();
}

// Disabling MainFrame disables all its children with it, whatever their own state, and enabling it
// brings that state back. With false, Start and Show Report are simply switched on; RunEnded
// corrects them through ReportPathChanged.
void frmMain::setRunning(bool running)
{
    MainFrame->setEnabled(!running);
    cmdStart->setEnabled(!running);
    cmdCancel->setEnabled(running);
    cmdReport->setEnabled(!running);
    mnuOptions->setEnabled(!running);
}

void frmMain::RunStarted(const RunProgress& progress)
{
    setRunning(true);
    setBar(*PBar, progress.fileMax, progress.fileDone);
    setBar(*PBarTotal, progress.totalMax, progress.totalDone);
}

void frmMain::TotalKnown(const RunProgress& progress)
{
    setBar(*PBarTotal, progress.totalMax, progress.totalDone);
}

// Only the file bar begins again with a new CHM file; the total runs on.
void frmMain::ChmStarted(const RunProgress& progress)
{
    setBar(*PBar, progress.fileMax, progress.fileDone);
}

// Called so often that its costly steps are spread out. At fileDone 20 only the events run, at 30
// the labels are drawn as well, and at 25 neither happens.
void frmMain::TopicChecked(const RunProgress& progress)
{
    setBar(*PBar, progress.fileMax, progress.fileDone);
    setBar(*PBarTotal, progress.totalMax, progress.totalDone);
    lblPBarTotal->setText(QStringLiteral("Total ") +
                          PercentDone(progress.totalDone, progress.totalMax) +
                          QStringLiteral("% finished"));
    lblPBar->setText(QStringLiteral("Processing ") + progress.chm + QStringLiteral("...  ") +
                     PercentDone(progress.fileDone, progress.fileMax) +
                     QStringLiteral("% finished"));
    // The labels are drawn every 30 files and the window's events run every 10: a topic takes
    // less than a millisecond.
    const auto done = static_cast<long long>(std::nearbyint(progress.fileDone));
    if (done % 30 == 0)
        repaintLabels();
    if (done % 10 == 0)
        ProcessEvents();
}

// Nothing to do: this window shows no count of findings while the run goes on.
void frmMain::FindingsCounted(const RunProgress&)
{
}

void frmMain::Waiting(const QString& chmFolder)
{
    lblPBar->setText(WaitingText(chmFolder));
    // Drawn at once, since a changed label would otherwise wait for the event loop to come round.
    repaintLabels();
}

void frmMain::WaitEnded()
{
    lblPBar->setText(QString());
}

void frmMain::Deleting(int done, int)
{
    // The row of dots grows by two for each step: done 3 adds six to the three already in the
    // text.
    lblPBar->setText(QStringLiteral("Deleting temporary files...") +
                     QString(QStringLiteral("..")).repeated(done));
    repaintLabels();
}

// The order matters: setRunning switches the buttons on roughly, the labels are cleared, and
// ReportPathChanged then sets the buttons by the inputs. Clearing lblPBar after that would wipe
// out a hint it had just shown.
void frmMain::RunEnded(const RunEnd& end)
{
    setRunning(false);
    lblPBarTotal->setText(QString());
    setBar(*PBarTotal, end.progress.totalMax, end.progress.totalDone);
    lblPBar->setText(QString());
    setBar(*PBar, end.progress.fileMax, end.progress.fileDone);
    ReportPathChanged();
    // No question after a cancel, a failure or an unwritten report. The cancel is tested on its
    // own because a request can come too late to change the outcome.
    if (!end.cancelRequested && end.outcome == RunOutcome::Completed && end.reportWritten)
        askResultQuestion(end);
}

// Chooses among three messages: everything checked, nothing checked, or only a part. RunEnded
// calls it only when the report is written, so a Yes has a file to open.
void frmMain::askResultQuestion(const RunEnd& end)
{
    // A sentence of the summary's line: "Checked 1 CHM file, 24 topics: 1 broken link."
    const auto sentence = [](QString text) {
        // An empty text has no first character to change.
        if (!text.isEmpty())
            text[0] = text[0].toUpper();
        return text + QLatin1Char('.');
    };
    const std::optional<RunShortfall>& shortfall = end.shortfall;
    if (!shortfall) {
        if (skelder::MsgBox(QStringLiteral("Orvex has completed successfully. Display report?"),
                            sentence(OutcomeText(shortfall, end.figures)),
                            skelder::vbYesNo + skelder::vbQuestion,
                            QStringLiteral("Success")) == skelder::vbYes)
            ShowReport();
        return;
    }
    // A run that checked only part of what it was given, or nothing, says so and why.
    const bool nothing = shortfall->kind == RunShortfall::Kind::NothingChecked;
    QString details = sentence(OutcomeText(shortfall, end.figures));
    // With no topic checked, the way to the setting that helps takes the place of the reasons.
    if (nothing)
        details += QStringLiteral(" In this window: Menu > Options > Check every topic.");
    else if (!shortfall->why.isEmpty())
        details += QLatin1Char('\n') + WhyLines(*shortfall).join(QLatin1Char('\n'));
    if (skelder::MsgBox(nothing ? QStringLiteral("Orvex checked no topic. Display report?")
                                : QStringLiteral("Orvex could not check everything it was given. "
                                                 "Display report?"),
                        details, skelder::vbYesNo + skelder::vbExclamation,
                        nothing ? QStringLiteral("Nothing checked")
                                : QStringLiteral("Incomplete")) == skelder::vbYes)
        ShowReport();
}

void frmMain::repaintLabels()
{
    lblPBar->repaint();
    lblPBarTotal->repaint();
}

// Handlers run inside this call, those for Cancel and for closing the window among them, so a
// caller must expect the run's state to have changed when it returns.
void frmMain::ProcessEvents()
{
    QCoreApplication::processEvents();
}

// Needs Load to have been called: without a program LoadProgressWindow makes no window, and the
// lines below use it unchecked.
void frmMain::StartFolderWatch(const QString& folder, const QString& chmFileName)
{
    // After it closed itself on a cancel, the next use loads it again.
    LoadProgressWindow();
    m_progress->StartFolderWatch(folder, chmFileName);
    // Over the main window, where the eye is, not wherever the window manager puts it.
    m_progress->adjustSize();
    // The size has to be settled first, as half of it is taken off. With the main window's centre
    // at 500,400 and a progress window of 300 by 80, whose own centre is 149,39, the corner goes
    // to 351,361.
    m_progress->move(frameGeometry().center() - m_progress->rect().center());
    m_progress->show();
    m_progress->repaint();
    ProcessEvents();
}

void frmMain::EndFolderWatch()
{
    if (!m_progress)
        return;
    // Hidden first, so that the reset of its bar and label is not seen. Its own tick may have
    // ended the watch after a cancel; ending it again only repeats the reset.
    m_progress->hide();
    m_progress->EndFolderWatch();
}

// Goes through the text box, so a folder set by the program is treated like one the user typed.
void frmMain::SetCHMDir(const QString& path)
{
    m_files->txtFolder->setText(path);
}

void frmMain::SetReportPath(const QString& path)
{
    txtReportPath->setText(path);
}

// The flag chosen decides between the two choices, not whether paths holds anything, so a project
// text can be put back while CHM files stay selected.
void frmMain::SetProjectFile(const QString& paths, bool chosen)
{
    txtProjectFile->setText(paths);
    (chosen ? optProject : optChmFiles)->setChecked(true);
    // A button that is already checked sends no toggled signal, so without this call Program might
    // keep an old value in CheckProjects.
    choiceChanged();
}

} // namespace orvex
