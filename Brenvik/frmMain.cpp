/*
 * Shows the window in which a merge is set up, run and reported. Changes to the inputs lead to
 * ModeCheck, which alone decides from all of them whether Start is available and which reason is
 * shown when it is not. Start copies the inputs into the engine of the Program given to Load, runs
 * the merge within the same call and then offers the report. Cancel and closeEvent can arrive
 * while that call is still under way; they stop the run only by setting the engine's
 * CancelRequested. Until Load has been called there is no engine, and the handlers that need one
 * return early.
 */
#include "Brenvik/frmMain.h"

#include "Brenvik/MergeOutputs.h"
#include "common/ShowError.h"
#include "common/SkError.h"
#include "common/gui/FileDialog.h"
#include "common/gui/FileSelection.h"
#include "common/gui/Twips.h"
#include "common/gui/WindowParts.h"
#include "common/modShellExecute.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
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
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace brenvik {

namespace {

QString describe(const std::exception& e)
{
    // SkError carries its text as a QString; the what() of other exceptions is read in the local
    // 8-bit encoding.
    if (const auto* error = dynamic_cast<const skelder::SkError*>(&e))
        return error->Description();
    return QString::fromLocal8Bit(e.what());
}

} // namespace

frmMain::frmMain(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Brenvik"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/brenvik.png")));
    // The order matters: the layouts and the connections both use the control pointers that
    // createControls fills in.
    createControls();
    arrangeControls();
    connectControls();
    skelder::ResizeToDesign(*this, 7890, 6195);
}

void frmMain::createControls()
{
    using skelder::Named;
    // The inputs sit in this frame, while the progress and the foot buttons belong to the window
    // itself. Disabling the frame during a run thus locks every input at once and leaves Cancel
    // usable.
    MainFrame = Named(new QFrame(this), "MainFrame");
    MainFrame->setFrameShape(QFrame::NoFrame);
    m_files = new skelder::FileSelection(
        MainFrame, {"lblTavDir", QStringLiteral("Tav Directory"), "txtTavDir", "cmdBrowseTav",
                    QStringLiteral("tav"), QStringLiteral("Select a file in the Tav Directory"),
                    QStringLiteral("HMTL Help files(*.TAV)|*.TAV"), QStringLiteral("Tav")});
    const skelder::PathRow destination = skelder::MakePathRow(
        MainFrame, QStringLiteral("Destination Tav file"), "lblDestTavFilePath",
        "txtDestTavFilePath", "cmdBrowseDestTavFilePath", skelder::captions::kBrowseOther);
    lblDestTavFilePath = destination.label;
    txtDestTavFilePath = destination.box;
    cmdBrowseDestTavFilePath = destination.browse;
    const skelder::PathRow report = skelder::MakePathRow(
        MainFrame, QStringLiteral("Report file"), "lblReportPath", "txtReportPath",
        "cmdBrowseReportPath", skelder::captions::kBrowseReport);
    lblReportPath = report.label;
    txtReportPath = report.box;
    cmdBrowseReportPath = report.browse;
    const skelder::PathRow help = skelder::MakePathRow(
        MainFrame,
        QStringLiteral("Help Directory (optional: the events' help targets are checked "
                       "in its CHM files)"),
        "lblHelpDir", "txtHelpDir", "cmdBrowseHelpDir", QStringLiteral("Brows&e"));
    lblHelpDir = help.label;
    txtHelpDir = help.box;
    cmdBrowseHelpDir = help.browse;
    lblPBar = Named(new QLabel(this), "lblPBar");
    PBar = Named(new QProgressBar(this), "PBar");
    PBar->setTextVisible(false);
    cmdReport = Named(new QPushButton(skelder::captions::kShowReport, this), "cmdReport");
    cmdCancel = Named(new QPushButton(skelder::captions::kCancel, this), "cmdCancel");
    cmdStart = Named(new QPushButton(skelder::captions::kStart, this), "cmdStart");
    cmdStart->setDefault(true);
}

void frmMain::arrangeControls()
{
    // The arrangement: a folder row, the two lists with the move buttons between them, the
    // destination and report rows, the progress, and the buttons at the foot.
    auto* inputs = new QGridLayout(MainFrame);
    inputs->setContentsMargins(0, 0, 0, 0);
    m_files->AddTo(*inputs);
    skelder::AddPathRow(*inputs, 3,
                        {lblDestTavFilePath, txtDestTavFilePath, cmdBrowseDestTavFilePath});
    skelder::AddPathRow(*inputs, 5, {lblReportPath, txtReportPath, cmdBrowseReportPath});
    skelder::AddPathRow(*inputs, 7, {lblHelpDir, txtHelpDir, cmdBrowseHelpDir});
    inputs->setColumnStretch(0, 1);

    auto* window = new QVBoxLayout(this);
    // The window is a plain QWidget, so its layout has to hold the menu bar.
    window->setMenuBar(createMenus());
    window->addWidget(MainFrame, 1);
    window->addWidget(lblPBar);
    window->addWidget(PBar);
    window->addSpacing(lblPBar->sizeHint().height());
    window->addLayout(skelder::MakeFootButtons(cmdReport, cmdCancel, cmdStart));

    // The chain is listed by hand, from the folder selection down to Start; a new control needs
    // its place in it.
    std::vector<QWidget*> tabOrder = m_files->TabChain();
    tabOrder.insert(tabOrder.end(), {txtDestTavFilePath, cmdBrowseDestTavFilePath, txtReportPath,
                                     cmdBrowseReportPath, txtHelpDir, cmdBrowseHelpDir, cmdReport,
                                     cmdCancel, cmdStart});
    skelder::ChainTabOrder(tabOrder);
}

QMenuBar* frmMain::createMenus()
{
    // Help > About: the version, where the settings are, where batch mode is described.
    auto* menus = skelder::Named(new QMenuBar(this), "mnuBar");
    QMenu* help = menus->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    mnuAbout = skelder::Named(help->addAction(QStringLiteral("&About Brenvik")), "mnuAbout");
    connect(mnuAbout, &QAction::triggered, this, [] {
        skelder::ShowAbout(QStringLiteral("Brenvik"), QStringLiteral("brenvik"),
                           QStringLiteral("Checks the event-map (Tav) files of a folder for IDs "
                                          "used more than once and combines them into one."),
                           QString::fromLatin1(kSettingsKey));
    });
    return menus;
}

void frmMain::connectControls()
{
    connect(m_files, &skelder::FileSelection::folderTextChanged, this, [this] { ModeCheck(); });
    connect(m_files, &skelder::FileSelection::selectionChanged, this, [this] { ModeCheck(); });
    connect(m_files, &skelder::FileSelection::folderListed, this, &frmMain::folderListed);
    connect(txtReportPath, &QLineEdit::textChanged, this, &frmMain::reportPathChanged);
    connect(txtDestTavFilePath, &QLineEdit::textChanged, this, &frmMain::destTavFileChanged);
    connect(cmdBrowseReportPath, &QPushButton::clicked, this, [this] {
        const auto chosen = skelder::ChooseFile(
            this, {skelder::FileDialogRequest::Kind::Save, QStringLiteral("Enter a report file"),
                   QStringLiteral("XML file(*.xml)|*.xml"), txtReportPath->text(), QString()});
        // No choice, as after a cancelled dialog, leaves the box as it was. A chosen path goes
        // through setText, so it takes the same way through reportPathChanged as typed text.
        if (chosen)
            txtReportPath->setText(*chosen);
    });
    connect(cmdBrowseDestTavFilePath, &QPushButton::clicked, this, [this] {
        const auto chosen = skelder::ChooseFile(
            this, {skelder::FileDialogRequest::Kind::Save, QStringLiteral("Enter a Tav-file"),
                   QStringLiteral("HMTL Help files(*.TAV)|*.tav"), txtDestTavFilePath->text(),
                   QString()});
        if (chosen)
            txtDestTavFilePath->setText(*chosen);
    });
    // The help folder is only checked here; it reaches the engine through ReadSelections, unlike
    // the report and destination paths, which are passed on as they change.
    connect(txtHelpDir, &QLineEdit::textChanged, this, [this] { ModeCheck(); });
    connect(cmdBrowseHelpDir, &QPushButton::clicked, this, [this] {
        // A help file of the folder is chosen, as the Tav Directory's file is: its folder counts.
        const auto chosen =
            skelder::ChooseFile(this, {skelder::FileDialogRequest::Kind::Open,
                                       QStringLiteral("Select a help file in the Help Directory"),
                                       QStringLiteral("Compiled help files(*.chm)|*.chm"),
                                       QString(), txtHelpDir->text()});
        // Choosing C:/help/a.chm puts C:\help in the box on Windows.
        if (chosen)
            txtHelpDir->setText(QDir::toNativeSeparators(QFileInfo(*chosen).absolutePath()));
    });
    connect(cmdStart, &QPushButton::clicked, this, &frmMain::Start);
    connect(cmdCancel, &QPushButton::clicked, this, &frmMain::Cancel);
    connect(cmdReport, &QPushButton::clicked, this, &frmMain::ShowReport);
}

// Has to come before the paths are filled in: it switches Start and the report button off and
// clears the label, whatever ModeCheck had decided, and the boxes' handlers pass nothing to an
// engine before it.
void frmMain::Load(Program& program)
{
    m_program = &program;
    try {
        cmdCancel->setEnabled(false);
        cmdReport->setEnabled(false);
        cmdStart->setEnabled(false);
        lblPBar->setText(QString());
    } catch (const std::exception& e) {
        skelder::ShowError(QStringLiteral("An error occurred while loading the main form : ") +
                               describe(e),
                           skelder::vbExclamation, QStringLiteral("Error"));
        EndProgram(program);
    }
}

void frmMain::SetRange(int minimum, int maximum)
{
    PBar->setRange(minimum, maximum);
}

void frmMain::SetValue(int value)
{
    PBar->setValue(value);
}

void frmMain::SetCaption(const QString& caption)
{
    lblPBar->setText(caption);
    // Painted at once, because a run that keeps the thread busy would otherwise leave the old
    // caption standing until events are next processed.
    lblPBar->repaint();
}

void frmMain::ProcessEvents()
{
    // Clicks and a close of the window are handled inside this call, so Cancel or closeEvent may
    // have run by the time it returns. A caller in the middle of a run has to look at
    // CancelRequested afterwards.
    QCoreApplication::processEvents();
}

void frmMain::SetTavDir(const QString& path)
{
    m_files->txtFolder->setText(path);
}

void frmMain::SetReportPath(const QString& path)
{
    // QLineEdit reports a change only when the text differs, so setting the path already shown
    // does not run reportPathChanged.
    txtReportPath->setText(path);
}

void frmMain::SetDestTavFilePath(const QString& path)
{
    txtDestTavFilePath->setText(path);
}

void frmMain::SetHelpDir(const QString& path)
{
    txtHelpDir->setText(path);
}

QString frmMain::startRefusal() const
{
    // The outputs are put together anew on each call from what the boxes hold now. The result
    // converts to true when nothing stands against the run, hence an empty string for true and the
    // message for false. The window has no JUnit file or report page, so those two paths stay
    // empty.
    const auto refusal =
        MergeRefusal(MergeOutputs(txtReportPath->text(), txtDestTavFilePath->text()),
                     m_files->lvwSelFiles->Files());
    return refusal ? QString() : refusal.error().message;
}

// Finds the first reason against a run and shows it as Start's tooltip; an empty reason with every
// required input filled in switches Start on. Missing inputs are named one at a time, in the order
// folder, files, report, destination. With a folder and two files chosen but both paths empty, the
// text asks for the report file; once that is entered, it asks for the destination.
void frmMain::ModeCheck(const QString&)
{
    const bool filled = !m_files->txtFolder->text().isEmpty() &&
                        m_files->lvwSelFiles->count() > 0 &&
                        !txtDestTavFilePath->text().isEmpty() && !txtReportPath->text().isEmpty();
    // A run that would write over its own result or read it stays off, and says why where the
    // progress is shown when no run is; so does one that lacks an input.
    QString refusal = filled ? startRefusal() : QString();
    const QString helpDir = txtHelpDir->text().trimmed();
    if (refusal.isEmpty() && !helpDir.isEmpty() && !QFileInfo(helpDir).isDir())
        refusal = QStringLiteral("The Help Directory ") + helpDir +
                  QStringLiteral(" is no folder: choose one, or leave it empty to check no help "
                                 "targets");
    if (!filled) {
        if (m_files->txtFolder->text().isEmpty())
            refusal = QStringLiteral("Choose the Tav Directory to start");
        else if (m_files->lvwSelFiles->count() == 0 && !m_files->NothingToAdd().isEmpty())
            refusal = m_files->NothingToAdd();
        else if (m_files->lvwSelFiles->count() == 0)
            refusal =
                QStringLiteral("Add the Tav files to merge (Add --> or Add All -->) to start");
        else if (txtReportPath->text().isEmpty())
            refusal = QStringLiteral("Enter a report file to start");
        else
            refusal = QStringLiteral("Enter a destination Tav file to start");
    }
    cmdStart->setEnabled(filled && refusal.isEmpty());
    cmdStart->setToolTip(refusal);
    // During a run the label belongs to the progress captions, so only the tooltip changes then.
    if (!m_running)
        lblPBar->setText(refusal);
}

void frmMain::folderListed(const std::optional<QString>& folder)
{
    if (!m_program)
        return;
    // An empty optional is stored as it is.
    m_program->TavFolder = folder;
    // The listing emptied the selection: Start follows it, so no run starts without files.
    ModeCheck();
}

void frmMain::reportPathChanged()
{
    // Runs before the test for a program, so Start follows the box even before Load. The rest
    // keeps the engine's path in step with the box, because ShowReport opens the engine's path;
    // the report button is on only while a file exists there.
    ModeCheck();
    if (!m_program)
        return;
    const QString text = txtReportPath->text();
    if (!text.trimmed().isEmpty()) {
        m_program->Engine.ReportFilePath = text;
        cmdReport->setEnabled(QFileInfo(text).isFile());
    } else {
        m_program->Engine.ReportFilePath.clear();
        cmdReport->setEnabled(false);
    }
}

void frmMain::destTavFileChanged()
{
    ModeCheck();
    // A blank box leaves the engine's last destination in place until ReadSelections copies the
    // box, blank or not.
    if (m_program && !txtDestTavFilePath->text().trimmed().isEmpty())
        m_program->Engine.TavDest = txtDestTavFilePath->text();
}

// Copies every input into the engine, replacing the earlier selection. Start calls it before a run
// and closeEvent when none is under way, so the engine also ends with what the window last showed.
void frmMain::ReadSelections()
{
    if (!m_program)
        return;
    MergeEngine& engine = m_program->Engine;
    engine.SelectedFiles.clear();
    engine.TavDest = txtDestTavFilePath->text();
    engine.ReportFilePath = txtReportPath->text();
    // Empty: no targets are checked, and the setting is stored empty.
    engine.HelpDir = txtHelpDir->text().trimmed();
    engine.SelectedFiles = m_files->lvwSelFiles->Files();
}

void frmMain::restore()
{
    MainFrame->setEnabled(true);
    cmdStart->setEnabled(true);
    cmdCancel->setEnabled(false);
    cmdReport->setEnabled(true);
    lblPBar->setText(QString());
    PBar->setValue(0);
    // Has the last word on the buttons and the label set above: it switches the report button off
    // when the file does not exist, and through ModeCheck Start follows the inputs again.
    // ModeCheck writes the label only once m_running is false, so Start clears that before it
    // calls restore.
    reportPathChanged();
}

void frmMain::Start()
{
    // A run handles events, so a second call could arrive before the first has returned; m_running
    // turns it away.
    if (!m_program || m_running)
        return;
    // The files may have changed since the inputs were typed (a link made meanwhile).
    if (!startRefusal().isEmpty()) {
        ModeCheck();
        return;
    }
    MergeEngine& engine = m_program->Engine;
    MainFrame->setEnabled(false);
    cmdStart->setEnabled(false);
    cmdReport->setEnabled(false);
    cmdCancel->setEnabled(true);
    // A flag left from a cancelled run would make this one count as cancelled too.
    engine.CancelRequested = false;
    // A range of 0 to 1 at value 0 shows an empty bar; a range of 0 to 0 would show Qt's moving
    // busy bar.
    PBar->setRange(0, 1);
    PBar->setValue(0);
    // Read after the frame has been disabled, so the engine's copy and the boxes cannot drift
    // apart during the run.
    ReadSelections();
    // The run asks before it replaces an earlier destination, once it is about to write it.
    engine.AskBeforeReplacing = true;
    // While this is set, ModeCheck leaves the label alone, and closeEvent asks the run to stop and
    // does not touch its selection.
    m_running = true;
    const int result = engine.RunMerge();
    m_running = false;
    restore();
    // A report that could not be written was said so; there is no result to show.
    if (engine.CancelRequested || m_closed || !engine.ReportWritten())
        return;
    QString question;
    const RunFigures& figures = engine.LastRunFigures();
    // Only 1 means that the files were combined; 0 stands for duplicate IDs and 2 for a format
    // error, and both leave the destination unwritten. The text about the destination further down
    // relies on the same values.
    switch (result) {
    case 1:
        question = figures.brokenTargets > 0
                       ? QStringLiteral("Brenvik has combined the files and found broken help "
                                        "targets. Display report?")
                       : QStringLiteral("Brenvik has completed successfully. Display report?");
        break;
    case 0:
        question = QStringLiteral("Brenvik found ID duplicates. Display report?");
        break;
    case 2:
        question = QStringLiteral("Brenvik found a format error a Tav file. Display report?");
        break;
    default:
        return; // the engine has reported its failure
    }
    // A format error is tested first, because the duplicate count says nothing when that check did
    // not run. With 3 files, 120 events and 2 duplicates the line reads "Checked 3 Tav files, 120
    // events: 2 duplicate IDs."
    QString counts =
        QStringLiteral("Checked %1 Tav files, %2 events: ").arg(figures.files).arg(figures.events) +
        (figures.formatError ? QStringLiteral("the duplicate check did not run.")
         : figures.duplicateIds == 0
             ? QStringLiteral("no duplicate IDs.")
             : QStringLiteral("%1 duplicate IDs.").arg(figures.duplicateIds));
    if (figures.targetsRan) {
        // HelpDir was given a value by ReadSelections before the run, even where the box was
        // blank.
        QString targets = TargetsLine(figures, *engine.HelpDir);
        targets[0] = targets[0].toUpper(); // a sentence of its own here
        counts += QLatin1Char('\n') + targets;
    }
    // Where the results are, in full, so that they can be found without the window.
    const auto fullPath = [](const QString& path) {
        // A relative path is completed from the working directory: out.tav entered while that is
        // C:\work is shown as C:\work\out.tav.
        return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    };
    // No full stop after a path, which could be taken as part of it.
    const QString destination =
        result == 1 ? QStringLiteral("Combined into ") + fullPath(engine.TavDest)
                    : QStringLiteral("Nothing combined: ") + fullPath(engine.TavDest) +
                          QStringLiteral(" was not written");
    const QString where =
        destination + QStringLiteral("\nReport: ") + fullPath(engine.ReportFilePath);
    if (skelder::MsgBox(question, counts + QLatin1Char('\n') + where, skelder::vbYesNo,
                        QStringLiteral("Success")) == skelder::vbYes)
        ShowReport();
}

void frmMain::Cancel()
{
    // A yes only sets the flag and the run ends at its own next check. Start reads the same flag
    // afterwards and then shows no result.
    if (m_program && skelder::MsgBox(QStringLiteral("Do you wish to cancel the analysis?"),
                                     skelder::vbYesNo, QStringLiteral("Cancel?")) == skelder::vbYes)
        m_program->Engine.CancelRequested = true;
}

void frmMain::ShowReport()
{
    if (!m_program)
        return;
    try {
        // Comes back empty when the document was opened, else with the reason, which is shown as
        // it is. An exception gets the general message below.
        const QString failure = skelder::OpenDocument(m_program->Engine.ReportFilePath);
        if (!failure.isEmpty())
            skelder::ShowError(failure, skelder::vbExclamation,
                               QStringLiteral("Could not display report"));
    } catch (const std::exception&) {
        skelder::ShowError(QStringLiteral("Could not display report"), skelder::vbExclamation,
                           QStringLiteral("Error"));
    }
}

void frmMain::closeEvent(QCloseEvent* event)
{
    if (m_program && !m_closed) {
        // Set before anything else, so a second close event does not end the program twice, and
        // Start, once its run returns, shows no message for a window that has been closed.
        m_closed = true;
        // A run in progress stops at its next check, so nothing is written after the window
        // has gone.
        if (m_running)
            m_program->Engine.CancelRequested = true;
        // Kept apart from the block that ends the program, so a failure to read the inputs is
        // shown and EndProgram is still reached.
        try {
            // A running merge still reads its selection; the inputs it was started with are
            // the window's, since they cannot change while it runs.
            if (!m_running)
                ReadSelections();
        } catch (const std::exception& e) {
            skelder::ShowError(
                QStringLiteral("An error occurred while unloading the main form : ") + describe(e),
                skelder::vbExclamation, QStringLiteral("Error"));
        }
        try {
            EndProgram(*m_program);
        } catch (const std::exception& e) {
            skelder::ShowError(
                QStringLiteral("An error occurred while unloading the main form : ") + describe(e),
                skelder::vbExclamation, QStringLiteral("Error"));
        }
    }
    // The close is accepted even after a failure above.
    event->accept();
}

} // namespace brenvik
