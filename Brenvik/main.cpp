// Brenvik's start-up: batch mode from parameters or an ini file, or the main window.

#include "Brenvik/Parameters.h"
#include "Brenvik/frmMain.h"
#include "Brenvik/modCommandLine.h"
#include "DLLs/Tessary/checks/CommandLineChecks.h"
#include "common/ReadIniFile.h"
#include "common/ShowError.h"
#include "common/SkError.h"
#include "common/Termination.h"
#include "common/gui/QtMessageBox.h"
#include "common/gui/StartUp.h"

#include <QByteArray>
#include <QCoreApplication>

#include <memory>
#include <optional>

namespace {

// The usage text: what comes before the parameters' lines, and what comes after them.
const char* const kUsageHead =
    "Usage: brenvik [PARAMETER=VALUE ...]\n"
    "       brenvik INIFILE=path\n"
    "\n"
    "Checks the Tav (event-map) files of a folder, finds event IDs used more than once and,\n"
    "when there are none, combines the files into one destination Tav file. With HELPDIR, also\n"
    "checks each event's help target in the CHM files there. Writes an XML report.\n"
    "Without parameters the main window opens; with parameters Brenvik runs in batch mode,\n"
    "shows no window and logs its messages (syslog and standard error).\n"
    "\n"
    "Parameters (names in any letter case; values separated by \";\"):\n";
const char* const kUsageTail =
    "\n"
    "A report, destination, JUnit or HTML file that is another of them, or that would replace\n"
    "another file of TAVDIR than this command's own earlier output, is refused. SIGINT or\n"
    "SIGTERM cancels a run: an earlier destination stays as it was and no temporary file is\n"
    "left. The JUnit and HTML files are written with the report, whole or not at all; one that\n"
    "cannot be written makes the exit status 1.\n"
    "\n"
    "Exit status: 0 merged, 2 format error, 3 duplicate IDs, 4 merged with broken help targets,\n"
    "1 anything else.\n";

} // namespace

int main(int argc, char** argv)
{
    const QByteArray usage = QByteArray(kUsageHead) + brenvik::BatchParameters().Usage().toUtf8() +
                             QByteArray(kUsageTail);
    if (const auto status =
            skelder::AnswerHelpOrVersion(argc, argv, usage.constData(), "brenvik", SKELDER_VERSION))
        return *status;

    const QString commandLine = skelder::JoinArguments(argc, argv);
    // A window toolkit only where a window is wanted: the main window, or the one message box
    // of a command line that cannot be parsed.
    auto app = skelder::CreateApplication(
        argc, argv, commandLine.isEmpty() || !skelder::CommandLineParses(commandLine));
    skelder::NameApplication(brenvik::kComponent, QStringLiteral("brenvik"), SKELDER_VERSION);

    skelder::TerminalProgress progress;
    brenvik::Program program(progress);
    program.CommandLineText = commandLine;
    skelder::SetBatchMode(false);

    // A batch run is cancelled by SIGINT or SIGTERM from its start to its end, so that a signal
    // never leaves half its work behind; the window keeps the default until a run starts.
    std::optional<skelder::CancelOnSignals> signals;
    if (!commandLine.isEmpty())
        signals.emplace();
    if (brenvik::ProcessCommandLine(program)) {
        skelder::SetBatchMode(true);
        brenvik::EndProgram(program);
        if (signals)
            signals->KeepUntilExit();
        const brenvik::ExitStatus status = brenvik::BatchExitStatus(program);
        for (const QString& line : brenvik::BatchSummary(program, status))
            skelder::SayOnStandardError(line);
        return static_cast<int>(status);
    }

    // Interactive start: the main window with the stored settings. An ini file without lines
    // asks for it too, after a start that expected batch mode and made no window toolkit.
    signals.reset();
    return skelder::RunMainWindow(app, argc, argv, "brenvik", [&program]() {
        auto window = std::make_unique<brenvik::frmMain>();
        program.Engine.SetProgress(*window);
        window->Load(program);
        brenvik::LoadSettings(*window);
        return std::unique_ptr<QWidget>(std::move(window));
    });
}
