#include "Brenvik/modMain.h"

#include "common/modRegistry.h"

namespace brenvik {
namespace {

// The names of the stored settings.
const QString kTavDirPath = QStringLiteral("TavDirPath");
const QString kReportFilePath = QStringLiteral("ReportFilePath");
const QString kTavDest = QStringLiteral("TavDest");

} // namespace

void LoadSettings(SettingsView& view)
{
    view.SetTavDir(skelder::LoadRegSetting(QLatin1String(kSettingsKey), kTavDirPath));
    view.SetReportPath(skelder::LoadRegSetting(QLatin1String(kSettingsKey), kReportFilePath));
    view.SetDestTavFilePath(skelder::LoadRegSetting(QLatin1String(kSettingsKey), kTavDest));
}

void SaveSettings(const Program& program)
{
    const QString key = QLatin1String(kSettingsKey);
    skelder::CreateRegKey(key, skelder::RegRoot::CurrentUser);
    if (program.TavFolder && !program.TavFolder->isEmpty())
        skelder::SaveRegSetting(key, kTavDirPath, *program.TavFolder, skelder::RegType::String);
    if (!program.Engine.ReportFilePath.isEmpty())
        skelder::SaveRegSetting(key, kReportFilePath, program.Engine.ReportFilePath,
                                skelder::RegType::String);
    if (!program.Engine.TavDest.isEmpty())
        skelder::SaveRegSetting(key, kTavDest, program.Engine.TavDest, skelder::RegType::String);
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
