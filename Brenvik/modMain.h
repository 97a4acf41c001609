#pragma once

// Brenvik's program-wide state, its settings and its orderly end.

#include "Brenvik/modBrenvik.h"
#include "common/ReportPage.h"

#include <QString>

#include <optional>

namespace brenvik {

/** Where LoadSettings puts the stored settings: the main window's path boxes. */
class SettingsView
{
public:
    virtual ~SettingsView() = default;
    virtual void SetTavDir(const QString& path) = 0;
    virtual void SetReportPath(const QString& path) = 0;
    virtual void SetDestTavFilePath(const QString& path) = 0;
    virtual void SetHelpDir(const QString& path) = 0;
};

/** The state the front end and the merge engine share. */
struct Program
{
    explicit Program(skelder::Progress& progress) : Engine(progress) {}

    /** The process command line (argv joined). */
    QString CommandLineText;
    /** The Tav directory, once one is chosen. */
    std::optional<QString> TavFolder;
    /** SelectedFiles, ReportFilePath, TavDest and CancelRequested live with the engine. */
    MergeEngine Engine;
    /** The result of the batch run's RunMerge, when one ran. */
    std::optional<int> MergeResult;
    /** Whether the run's selection held no file at all. */
    bool NothingSelected = false;
    /** The report's page a batch run writes (HTMLFILE), when one is asked for. */
    skelder::BatchReportPage ReportPage;
};

/** The registry key Brenvik keeps its settings under. */
inline const char* const kSettingsKey = "Software\\Quorvel Skelder\\Brenvik";

void LoadSettings(SettingsView& view);
/**
 * Stores the folder, report path, destination and help folder; an empty value is never written,
 * except that a help folder taken away is stored empty (the next run checks no targets either).
 */
void SaveSettings(const Program& program);
void EndProgram(Program& program);

/** What a batch run tells its caller through the exit status. */
enum class ExitStatus {
    Merged = 0,
    Failed = 1,
    FormatError = 2,
    DuplicateIDs = 3,
    BrokenTargets = 4 // merged, and events' help targets are broken
};

/**
 * The batch run's exit status: failed unless the run ended with its report written, and when
 * the selection held no file.
 */
ExitStatus BatchExitStatus(const Program& program);

/**
 * The lines a batch run ends with on standard error: how it went in words, the files, events
 * and duplicate IDs, where the report and the destination are, what the exit status means.
 */
QStringList BatchSummary(const Program& program, ExitStatus status);

/** How the events' help targets were found, in one line: the summary's and the window's. */
QString TargetsLine(const RunFigures& figures, const QString& helpDir);

} // namespace brenvik
