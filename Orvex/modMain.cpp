/*
 * Moves the settings between the registry and the shared Program state, and turns the state a
 * batch run leaves behind into an exit status and lines of text. Loading fills both the Program
 * and the view, while saving reads the Program alone. The three batch functions change nothing:
 * they read AnalysisRan first and take the engine's last-run results as meaningful only when it is
 * set. The status is worked out by one of them and handed by the caller to the summary, which puts
 * it into words.
 */
#include "Orvex/modMain.h"

#include "common/Counted.h"
#include "common/modRegistry.h"

#include <QFileInfo>

namespace orvex {

namespace {

// The names of the stored settings.
const QString kCHMDirPath = QStringLiteral("CHMDirPath");
const QString kReportFilePath = QStringLiteral("ReportFilePath");
// The three Check settings are stored as text, "-1" for true and "0" for false. Loading takes any
// non-zero number as true, so a stored "1" works as well.
const QString kCheckTitles = QStringLiteral("CheckTitles");
const QString kCheckAllTopics = QStringLiteral("CheckAllTopics");
const QString kVORNFilePath = QStringLiteral("VORNFilePath");
const QString kProjectFilePath = QStringLiteral("ProjectFilePath");
const QString kCheckProjects = QStringLiteral("CheckProjects");

} // namespace

// The CHM folder and the report path go to the view only; the engine's own fields for them are not
// set here.
void LoadSettings(Program& program, SettingsView& view)
{
    view.SetCHMDir(skelder::LoadRegSetting(kSettingsKey, kCHMDirPath));
    view.SetReportPath(skelder::LoadRegSetting(kSettingsKey, kReportFilePath));
    program.ProjectFileText = skelder::LoadRegSetting(kSettingsKey, kProjectFilePath);
    bool flag = false;
    // Unlike the two engine flags below, this one does not keep its earlier value when the stored
    // text is no number: toInt then gives 0 and the flag becomes false.
    program.CheckProjects =
        skelder::LoadRegSetting(kSettingsKey, kCheckProjects).toInt(&flag) != 0 && flag;
    // A number converts, non-zero being true; anything else leaves the flag as it is.
    bool number = false;
    const int checkTitles = skelder::LoadRegSetting(kSettingsKey, kCheckTitles).toInt(&number);
    if (number)
        program.Engine.CheckTitles = checkTitles != 0;
    // toInt sets number anew on each call, so a failed conversion above does not affect this one.
    const int allTopics = skelder::LoadRegSetting(kSettingsKey, kCheckAllTopics).toInt(&number);
    if (number)
        program.Engine.CheckAllTopics = allTopics != 0;
    program.Engine.VORNFilePath = skelder::LoadRegSetting(kSettingsKey, kVORNFilePath);
    const QString base = skelder::LoadRegSetting(kVornSettingsKey, QStringLiteral("Base Path"));
    const QString language =
        skelder::LoadRegSetting(kVornSettingsKey, QStringLiteral("Language/Country"));
    // Both parts are needed: base "/v" with language "en" gives "/v/en/Shared", but an empty base
    // would give "/en/Shared", a path from the root. With either part empty the folder is left
    // empty.
    program.DefaultVornFolder = !base.isEmpty() && !language.isEmpty()
                                    ? base + QLatin1Char('/') + language + QStringLiteral("/Shared")
                                    : QString();
    // Last: the window's Start button knows of every input by then.
    view.SetProjectFile(program.ProjectFileText, program.CheckProjects);
}

// The folder and report path come from the engine's fields, not from the view, so what is stored
// is what those fields hold at the time of the call.
void SaveSettings(const Program& program)
{
    skelder::CreateRegKey(kSettingsKey, skelder::RegRoot::CurrentUser);
    const LinkAnalysis& engine = program.Engine;
    // A folder that was never set is stored as an empty string.
    skelder::SaveRegSetting(kSettingsKey, kCHMDirPath, engine.CHMFolder.value_or(QString()),
                            skelder::RegType::String);
    skelder::SaveRegSetting(kSettingsKey, kReportFilePath, engine.ReportFilePath,
                            skelder::RegType::String);
    skelder::SaveRegSetting(kSettingsKey, kCheckTitles,
                            engine.CheckTitles ? QStringLiteral("-1") : QStringLiteral("0"),
                            skelder::RegType::String);
    skelder::SaveRegSetting(kSettingsKey, kCheckAllTopics,
                            engine.CheckAllTopics ? QStringLiteral("-1") : QStringLiteral("0"),
                            skelder::RegType::String);
    skelder::SaveRegSetting(kSettingsKey, kVORNFilePath, engine.VORNFilePath,
                            skelder::RegType::String);
    skelder::SaveRegSetting(kSettingsKey, kProjectFilePath, program.ProjectFileText,
                            skelder::RegType::String);
    skelder::SaveRegSetting(kSettingsKey, kCheckProjects,
                            program.CheckProjects ? QStringLiteral("-1") : QStringLiteral("0"),
                            skelder::RegType::String);
}

void EndProgram(Program& program)
{
    SaveSettings(program);
}

ExitStatus BatchExitStatus(const Program& program)
{
    const LinkAnalysis& engine = program.Engine;
    // A run that did not deliver its whole result (the engine's one rule, which its SARIF file
    // follows too) has failed, whatever it found.
    if (!program.AnalysisRan || engine.LastRunShortfall() || program.ReportPage.Failed())
        return ExitStatus::Failed;
    // Reached only by a run that delivered everything. A run with a shortfall and 5 errors has
    // already returned Failed, so its exit status is 1, not 3.
    return engine.LastRunErrors() > 0 ? ExitStatus::LinkErrors : ExitStatus::Clean;
}

// The status is taken as given and not checked against the program, so pass what BatchExitStatus
// returned for the same state.
QStringList BatchSummary(const Program& program, ExitStatus status)
{
    const LinkAnalysis& engine = program.Engine;
    QStringList lines;
    if (!program.AnalysisRan) {
        lines << QStringLiteral("nothing was checked: the parameters were not accepted (see "
                                "orvex --help)");
    } else {
        lines << OutcomeText(engine.LastRunShortfall(), engine.LastRunFigures());
        const auto written = [](bool whole) {
            return whole ? QString() : QStringLiteral(" (not written)");
        };
        // The path is made absolute against the current working folder: "out.htm" in "/work" shows
        // as "/work/out.htm". The report's line always appears after a run, while the files below
        // get one only if a path was set.
        lines << QStringLiteral("report: ") + QFileInfo(engine.ReportFile()).absoluteFilePath() +
                     written(engine.ReportWritten());
        if (!engine.SarifFilePath.isEmpty())
            lines << QStringLiteral("SARIF file: ") +
                         QFileInfo(engine.SarifFilePath).absoluteFilePath() +
                         written(engine.SarifWritten());
        if (!engine.JUnitFilePath.isEmpty())
            lines << QStringLiteral("JUnit file: ") +
                         QFileInfo(engine.JUnitFilePath).absoluteFilePath() +
                         written(engine.JUnitWritten());
        if (!program.ReportPage.Path.isEmpty())
            lines << program.ReportPage.SummaryLine();
    }
    // Each status adds exactly one line, which is therefore the last of the summary.
    switch (status) {
    case ExitStatus::Clean:
        // Notes fail no run, but the report lists them.
        lines << (program.AnalysisRan && !engine.LastRunFigures().findings.isEmpty()
                      ? QStringLiteral("exit status 0: no findings but notes")
                      : QStringLiteral("exit status 0: no findings"));
        break;
    case ExitStatus::LinkErrors:
        lines << QStringLiteral("exit status 3: the report lists findings");
        break;
    case ExitStatus::Failed:
        lines << QStringLiteral("exit status 1: the run did not deliver a whole result");
        break;
    }
    return lines;
}

// Builds up to three independent sections, each with its heading only when there is something to
// put under it. The result is empty when no analysis ran or the run is quiet.
QStringList BatchDetails(const Program& program)
{
    QStringList lines;
    if (!program.AnalysisRan || program.Quiet)
        return lines;
    const LinkAnalysis& engine = program.Engine;
    const auto indented = [](const QString& line) { return QStringLiteral("  ") + line; };
    using Kind = RunShortfall::Kind;
    if (const auto shortfall = engine.LastRunShortfall();
        shortfall && shortfall->kind == Kind::Incomplete && !shortfall->why.isEmpty()) {
        // A failure of the whole run was said in its message already.
        lines << QStringLiteral("what the report's remarks say of it:");
        for (const QString& line : WhyLines(*shortfall))
            lines << indented(line);
    }
    const RunDigest& digest = engine.LastRunDigest();
    if (!digest.targets.empty()) {
        lines << QStringLiteral("most broken targets:");
        for (const RunDigest::Target& target : digest.targets)
            lines << indented(target.target + QStringLiteral(": ") +
                              skelder::Counted(target.references, "reference", "references") +
                              QStringLiteral(" from ") +
                              skelder::Counted(target.files, "file", "files"));
    }
    if (!digest.findings.isEmpty()) {
        lines << QStringLiteral("first findings:");
        for (const QString& finding : digest.findings)
            lines << indented(finding);
        // The digest may list fewer findings than were made, so the total is summed from the run's
        // counts. Counts of 4 and 9 with 5 findings listed leave 8 more; when all are listed, no
        // line is added.
        int all = 0;
        for (const int count : engine.LastRunFigures().findings)
            all += count;
        if (all > digest.findings.size())
            lines << indented(skelder::Figure(all - digest.findings.size()) +
                              QStringLiteral(" more in the report"));
    }
    return lines;
}

} // namespace orvex
