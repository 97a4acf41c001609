#include "Orvex/modMain.h"

#include "common/modRegistry.h"

#include <QFileInfo>

namespace orvex {

namespace {

// The names of the stored settings.
const QString kCHMDirPath = QStringLiteral("CHMDirPath");
const QString kReportFilePath = QStringLiteral("ReportFilePath");
const QString kCheckTitles = QStringLiteral("CheckTitles");
const QString kCheckAllTopics = QStringLiteral("CheckAllTopics");
const QString kVORNFilePath = QStringLiteral("VORNFilePath");

} // namespace

void LoadSettings(Program& program, SettingsView& view)
{
    view.SetCHMDir(skelder::LoadRegSetting(kSettingsKey, kCHMDirPath));
    view.SetReportPath(skelder::LoadRegSetting(kSettingsKey, kReportFilePath));
    // A number converts, non-zero being true; anything else leaves the flag as it is.
    bool number = false;
    const int checkTitles = skelder::LoadRegSetting(kSettingsKey, kCheckTitles).toInt(&number);
    if (number)
        program.Engine.CheckTitles = checkTitles != 0;
    const int allTopics = skelder::LoadRegSetting(kSettingsKey, kCheckAllTopics).toInt(&number);
    if (number)
        program.Engine.CheckAllTopics = allTopics != 0;
    program.Engine.VORNFilePath = skelder::LoadRegSetting(kSettingsKey, kVORNFilePath);
    const QString base = skelder::LoadRegSetting(kVornSettingsKey, QStringLiteral("Base Path"));
    const QString language =
        skelder::LoadRegSetting(kVornSettingsKey, QStringLiteral("Language/Country"));
    program.DefaultVornFolder = !base.isEmpty() && !language.isEmpty()
                                    ? base + QLatin1Char('/') + language + QStringLiteral("/Shared")
                                    : QString();
}

void SaveSettings(const Program& program)
{
    skelder::CreateRegKey(kSettingsKey, skelder::RegRoot::CurrentUser);
    const LinkAnalysis& engine = program.Engine;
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
}

void EndProgram(Program& program)
{
    SaveSettings(program);
}

ExitStatus BatchExitStatus(const Program& program)
{
    const LinkAnalysis& engine = program.Engine;
    // A run that was cancelled, failed, checked only part of what it was given or could not
    // write its report (or a SARIF or JUnit file it was asked for) has not delivered its result.
    if (!program.AnalysisRan || engine.LastOutcome() != RunOutcome::Completed ||
        engine.LastRunIncomplete() || !engine.ReportWritten() || program.NothingSelected ||
        !engine.CiFilesWritten())
        return ExitStatus::Failed;
    return engine.LastRunErrors() > 0 ? ExitStatus::LinkErrors : ExitStatus::Clean;
}

QStringList BatchSummary(const Program& program, ExitStatus status)
{
    const LinkAnalysis& engine = program.Engine;
    const RunFigures& figures = engine.LastRunFigures();
    QStringList lines;
    if (!program.AnalysisRan) {
        lines << QStringLiteral("nothing was checked: the parameters were not accepted (see "
                                "orvex --help)");
    } else {
        const QString checked = FiguresText(figures);
        if (program.NothingSelected)
            lines << QStringLiteral("nothing was checked: no file was selected in ") +
                         engine.CHMFolder.value_or(QString());
        else if (engine.LastRunCouldNotStart())
            lines << QStringLiteral("the run could not start (the messages above say why); "
                                    "nothing was checked");
        else if (engine.LastOutcome() == RunOutcome::Cancelled)
            lines << QStringLiteral("cancelled before the end; ") + checked;
        else if (engine.LastOutcome() == RunOutcome::Failed)
            lines << QStringLiteral("the analysis could not be completed (the report's remarks "
                                    "say why); ") +
                         checked;
        else if (engine.LastRunIncomplete())
            lines << QStringLiteral("incomplete: not every CHM file could be checked whole (the "
                                    "report's remarks say why); ") +
                         checked;
        else
            lines << checked;
        lines << QStringLiteral("report: ") + QFileInfo(engine.ReportFile()).absoluteFilePath() +
                     (engine.ReportWritten() ? QString() : QStringLiteral(" (not written)"));
        if (!engine.SarifFilePath.isEmpty())
            lines << QStringLiteral("SARIF file: ") +
                         QFileInfo(engine.SarifFilePath).absoluteFilePath();
        if (!engine.JUnitFilePath.isEmpty())
            lines << QStringLiteral("JUnit file: ") +
                         QFileInfo(engine.JUnitFilePath).absoluteFilePath();
    }
    switch (status) {
    case ExitStatus::Clean:
        lines << QStringLiteral("exit status 0: no findings");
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

} // namespace orvex
