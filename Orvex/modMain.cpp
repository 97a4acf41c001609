#include "Orvex/modMain.h"

#include "common/modRegistry.h"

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
    // write its report has not delivered its result.
    if (!program.AnalysisRan || engine.LastOutcome() != RunOutcome::Completed ||
        engine.LastRunIncomplete() || !engine.ReportWritten())
        return ExitStatus::Failed;
    return engine.LastRunErrors() > 0 ? ExitStatus::LinkErrors : ExitStatus::Clean;
}

} // namespace orvex
