#include "Brenvik/modMain.h"

#include "common/modRegistry.h"

namespace brenvik {

void LoadSettings(SettingsView& view)
{
    view.SetTavDir(
        skelder::LoadRegSetting(QLatin1String(kSettingsKey), QStringLiteral("TavDirPath")));
    view.SetReportPath(
        skelder::LoadRegSetting(QLatin1String(kSettingsKey), QStringLiteral("ReportFilePath")));
    view.SetDestTavFilePath(
        skelder::LoadRegSetting(QLatin1String(kSettingsKey), QStringLiteral("TavDest")));
}

void SaveSettings(const Program& program)
{
    const QString key = QLatin1String(kSettingsKey);
    skelder::CreateRegKey(key, skelder::HKEY_CURRENT_USER);
    if (program.TavFolder && !program.TavFolder->isEmpty())
        skelder::SaveRegSetting(key, QStringLiteral("TavDirPath"), *program.TavFolder,
                                skelder::REG_SZ);
    if (!program.Engine.ReportFilePath.isEmpty())
        skelder::SaveRegSetting(key, QStringLiteral("ReportFilePath"),
                                program.Engine.ReportFilePath, skelder::REG_SZ);
    if (!program.Engine.TavDest.isEmpty())
        skelder::SaveRegSetting(key, QStringLiteral("TavDest"), program.Engine.TavDest,
                                skelder::REG_SZ);
}

void EndProgram(Program& program)
{
    SaveSettings(program);
}

ExitStatus BatchExitStatus(const Program& program)
{
    if (!program.MergeResult)
        return ExitStatus::Failed;
    // A run whose report could not be written has not delivered its result.
    if (*program.MergeResult != -1 && !program.Engine.ReportWritten())
        return ExitStatus::Failed;
    switch (*program.MergeResult) {
    case 1:
        return ExitStatus::Merged;
    case 2:
        return ExitStatus::FormatError;
    case 0:
        return ExitStatus::DuplicateIDs;
    default:
        return ExitStatus::Failed;
    }
}

} // namespace brenvik
