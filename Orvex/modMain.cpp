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
    // A run that did not deliver its whole result (the engine's one rule, which its SARIF file
    // follows too) has failed, whatever it found.
    if (!program.AnalysisRan || engine.LastRunShortfall() || program.ReportPage.Failed())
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
        using Kind = RunShortfall::Kind;
        const QString checked = FiguresText(figures);
        const std::optional<RunShortfall> shortfall = engine.LastRunShortfall();
        const auto kind = shortfall ? std::optional<Kind>(shortfall->kind) : std::nullopt;
        if (kind == Kind::NothingSelected)
            lines << shortfall->what;
        else if (kind == Kind::CouldNotStart)
            lines << shortfall->what +
                         QStringLiteral(" (the messages above say why); nothing was checked");
        else if (kind == Kind::Cancelled)
            lines << shortfall->what + QStringLiteral("; ") + checked;
        else if (kind == Kind::Failed || kind == Kind::Incomplete)
            lines << shortfall->what + QStringLiteral(" (the report's remarks say why); ") +
                         checked;
        else
            lines << checked;
        const auto written = [](bool whole) {
            return whole ? QString() : QStringLiteral(" (not written)");
        };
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
