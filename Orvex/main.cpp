// Orvex's start-up: batch mode from parameters or an ini file, or the main window.

#include "DLLs/Tessary/checks/CommandLineChecks.h"
#include "Orvex/Parameters.h"
#include "Orvex/TerminalAnalysisView.h"
#include "Orvex/engine/Component.h"
#include "Orvex/engine/modSyncShell.h"
#include "Orvex/frmMain.h"
#include "Orvex/modMain.h"
#include "common/ReadIniFile.h"
#include "common/ShowError.h"
#include "common/SkError.h"
#include "common/Termination.h"
#include "common/gui/QtMessageBox.h"
#include "common/gui/StartUp.h"

#include <QByteArray>
#include <QCoreApplication>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

// The usage text: what comes before the parameters' lines, and what comes after them.
const char* const kUsageHead =
    "Usage: orvex [PARAMETER=VALUE ...]\n"
    "       orvex INIFILE=path\n"
    "\n"
    "Decompiles CHM help files, checks every link and anchor (also into other CHM files) and,\n"
    "optionally, each link's text against the first heading of its target. Writes an XML report.\n"
    "Without parameters the main window opens; with parameters Orvex runs in batch mode, shows\n"
    "no window and logs its messages (syslog and standard error).\n"
    "\n"
    "Parameters (names in capitals, as written here; values separated by \";\"):\n";
const char* const kUsageTail =
    "\n"
    "A batch run ends with a summary on standard error: how it went, what it checked and found,\n"
    "where the files are and what the exit status means; then, unless QUIET=TRUE, the remarks\n"
    "that made it incomplete, the five most-broken targets and the first ten findings, each as\n"
    "file:line: type \"text\" -> target (reason).\n"
    "\n"
    "Each CHM file is decompiled into a folder TEMP<name> beside it; for a CHM folder that\n"
    "cannot be written, into a private folder of the user's in the temporary folder (a remark\n"
    "says where). Runs that use one CHM folder take turns (a run that waits says so). SIGINT or\n"
    "SIGTERM cancels a run: it removes its decompile folders and writes its report.\n"
    "\n"
    "Without ALLTOPICS=TRUE the top-level .htm files are checked (their <a href> links), and a\n"
    "remark counts the topic files left out.\n"
    "\n"
    "The report, SARIF, JUnit and HTML files are each written whole or not at all; a cancelled\n"
    "or failed run writes what it found. A file that cannot be written makes the exit status 1.\n"
    "One that is another of them, the VORN file or a CHM file to check is refused.\n"
    "\n"
    "Help projects (PROJECTFILE) are checked where they stand, as the CHM files they compile to,\n"
    "each finding on its line of the author's file; a file [FILES] does not list is a note, which\n"
    "never fails a run alone.\n"
    "\n"
    "Exit status: 0 no finding (notes aside), 3 the report lists some, 1 anything else.\n";

} // namespace

int main(int argc, char** argv)
{
    const QByteArray usage =
        QByteArray(kUsageHead) + orvex::BatchParameters().Usage().toUtf8() + QByteArray(kUsageTail);
    if (const auto status =
            skelder::AnswerHelpOrVersion(argc, argv, usage.constData(), "orvex", SKELDER_VERSION))
        return *status;

    // --quiet is an option, not a parameter: the parser never sees it.
    std::vector<char*> arguments(argv, argv + argc);
    const auto quiet = std::remove_if(arguments.begin() + 1, arguments.end(),
                                      [](const char* a) { return std::strcmp(a, "--quiet") == 0; });
    const bool quietOption = quiet != arguments.end();
    arguments.erase(quiet, arguments.end());
    const QString commandLine =
        skelder::JoinArguments(static_cast<int>(arguments.size()), arguments.data());
    // A window toolkit only where a window is wanted: the main window, or the one message box
    // of a command line that cannot be parsed.
    auto app = skelder::CreateApplication(
        argc, argv, commandLine.isEmpty() || !skelder::CommandLineParses(commandLine));
    skelder::NameApplication(orvex::kComponent, QStringLiteral("orvex"), SKELDER_VERSION);

    orvex::TerminalAnalysisView view;
    orvex::Program program(view);
    program.CommandLineText = commandLine;
    program.Quiet = quietOption;
    program.Engine.DecompilerPath = orvex::FindDecompiler();
    skelder::SetBatchMode(false);

    // A batch run is cancelled by SIGINT or SIGTERM from its start to its end, so that a signal
    // never leaves half its work behind; the window keeps the default until a run starts.
    std::optional<skelder::CancelOnSignals> signals;
    if (!commandLine.isEmpty())
        signals.emplace();
    bool batch = false;
    try {
        batch = orvex::ProcessCommandLine(program);
    } catch (const std::exception& e) {
        const auto* error = dynamic_cast<const skelder::SkError*>(&e);
        skelder::ShowError(QStringLiteral("There was an error during startup\r\n") +
                               (error ? error->Description() : QString::fromLocal8Bit(e.what())),
                           skelder::vbExclamation,
                           QStringLiteral("Error : ") +
                               QString::number(error ? error->Number() : 0));
        orvex::EndProgram(program);
        if (signals)
            signals->KeepUntilExit();
        return static_cast<int>(orvex::ExitStatus::Failed);
    }
    if (batch) {
        orvex::EndProgram(program);
        if (signals)
            signals->KeepUntilExit();
        const orvex::ExitStatus status = orvex::BatchExitStatus(program);
        for (const QString& line : orvex::BatchSummary(program, status))
            skelder::SayOnStandardError(line);
        for (const QString& line : orvex::BatchDetails(program))
            skelder::SayOnStandardError(line);
        return static_cast<int>(status);
    }

    // Interactive start: the main window with the stored settings, the progress window loaded
    // hidden. An ini file without lines asks for it too.
    signals.reset();
    return skelder::RunMainWindow(app, argc, argv, "orvex", [&program]() {
        auto window = std::make_unique<orvex::frmMain>();
        program.Engine.SetView(*window);
        window->Load(program);
        orvex::LoadSettings(program, *window);
        window->LoadProgressWindow();
        return std::unique_ptr<QWidget>(std::move(window));
    });
}
