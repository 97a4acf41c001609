#pragma once

// Orvex's program-wide state, its settings and its orderly end.

#include "Orvex/LinkAnalysis.h"
#include "common/ReportPage.h"

#include <QString>

#include <optional>

namespace orvex {

/** Where the settings load puts the stored paths: the main window's two path boxes. */
class SettingsView
{
public:
    virtual ~SettingsView() = default;
    virtual void SetCHMDir(const QString& path) = 0;
    virtual void SetReportPath(const QString& path) = 0;
    /** The help projects' box, and whether they, not the CHM folder, are to be checked. */
    virtual void SetProjectFile(const QString& /*paths*/, bool /*chosen*/) {}
};

/** The state the front end and the analysis engine share. */
struct Program
{
    explicit Program(AnalysisView& view) : Engine(view) {}

    /** The process command line (argv joined). */
    QString CommandLineText;
    /** SelectedFiles, CHMFolder, the paths, CheckTitles and LinkReport live with the engine. */
    LinkAnalysis Engine;
    /** Where browsing for the VORN file starts: the VORN tool's shared folder. */
    QString DefaultVornFolder;
    /** Whether a batch run took place. */
    bool AnalysisRan = false;
    /** The report's page a batch run writes (HTMLFILE), when one is asked for. */
    skelder::BatchReportPage ReportPage;
    /** QUIET=TRUE or --quiet: a batch run ends with its summary alone. */
    bool Quiet = false;
    /** The window's help projects (.hhp files or folders, ";" between them), and whether the
     * window checks them rather than the CHM folder; kept as settings. */
    QString ProjectFileText;
    bool CheckProjects = false;
};

/** The registry key Orvex keeps its settings under, and the VORN tool's own. */
inline const QString kSettingsKey = QStringLiteral("Software\\Quorvel Skelder\\Orvex");
inline const QString kVornSettingsKey =
    QStringLiteral("Software\\VB and VBA Program Settings\\VORN\\Settings");

/** Fills the path boxes, CheckTitles, VORNFilePath and DefaultVornFolder from the settings. */
void LoadSettings(Program& program, SettingsView& view);
/** Stores the folder, report path, title-check flag (-1/0) and VORN path. */
void SaveSettings(const Program& program);
/** Saves the settings; the windows close and the process ends in the caller. */
void EndProgram(Program& program);

/** What a batch run tells its caller through the exit status. */
enum class ExitStatus { Clean = 0, Failed = 1, LinkErrors = 3 };

/**
 * 0 analysis completed without errors, 3 completed with errors in the report, 1 otherwise: the
 * run did not deliver its whole result (LinkAnalysis::LastRunShortfall), or did not take place.
 */
ExitStatus BatchExitStatus(const Program& program);

/**
 * The lines a batch run ends with on standard error: how it went in words, what it checked and
 * found, where the report is, what the exit status means.
 */
QStringList BatchSummary(const Program& program, ExitStatus status);

/**
 * The lines after the summary, unless the run is to be quiet: the remarks that made the run
 * fall short, the most-broken targets and the first findings, each with why it was made.
 */
QStringList BatchDetails(const Program& program);

/**
 * Command-line processing: true when the program is to end (batch mode handled, successfully or
 * not), false when the main window is to be opened. text is the ini file's on a nested pass.
 */
bool ProcessCommandLine(Program& program, const std::optional<QString>& text = std::nullopt);

} // namespace orvex
