// Orvex's command-line processing: parameters or an ini file, checks, file selection, one run.

#include "Orvex/modMain.h"

#include "DLLs/Tessary/Tessary.h"
#include "DLLs/Tessary/checks/CommandLineChecks.h"
#include "Orvex/AnalysisOutputs.h"
#include "common/FolderListing.h"
#include "common/ReadIniFile.h"
#include "common/ShowError.h"
#include "common/SkError.h"

#include <QFileInfo>

#include <optional>

namespace orvex {
namespace {

using skelder::ParameterFailure;
using skelder::SilentParameterFailure;
using skelder::SingleValue;

/**
 * A TRUE or FALSE parameter: more than one value is reported and leaves the flag as it was;
 * another value ends the processing.
 */
template <typename Parameter>
void switchParameter(Parameter& parameter, const char* name, bool& flag)
{
    const QString shown = QString::fromLatin1(name);
    if (parameter.Values()->Count() != 1) {
        skelder::ShowApplicationError(shown + QStringLiteral(" takes only one value"));
        return;
    }
    const QString value = parameter.Values()->Item(1)->ValueString();
    if (value.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
        flag = true;
    else if (value.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
        flag = false;
    else
        throw ParameterFailure{QLatin1Char('"') + value + QStringLiteral("\" is not valid for ") +
                               shown + QStringLiteral(". Enter \"TRUE\" or \"FALSE\"")};
}

} // namespace

bool ProcessCommandLine(Program& program, const std::optional<QString>& text)
{
    const bool nested = text.has_value();
    const QString commandLine = nested ? *text : program.CommandLineText;
    if (commandLine.isEmpty()) {
        skelder::SetBatchMode(false);
        return false;
    }
    LinkAnalysis& engine = program.Engine;
    try {
        auto parsed = Tessary::CreateKpCommandLine();
        parsed->setCommandLineString(commandLine);
        skelder::SetBatchMode(true);
        skelder::StartEventLog();

        std::optional<QStringList> chmFiles;
        // Names are compared exactly as the parser gives them.
        for (const auto& parameter : parsed->Parameters()->NewEnum()) {
            const QString name = parameter->ParamName();
            if (name == QLatin1String("INIFILE")) {
                const QString path = SingleValue(*parameter, "INIFILE");
                if (nested)
                    throw ParameterFailure{
                        QStringLiteral("INIFILE parameter not valid in inifile")};
                return ProcessCommandLine(program, skelder::ReadIniFile(path));
            } else if (name == QLatin1String("CHMDIR")) {
                const QString folder = SingleValue(*parameter, "CHMDIR");
                if (!QFileInfo(folder).isDir())
                    if (const auto usable = skelder::CheckFolder(folder); !usable)
                        throw SilentParameterFailure{usable.error().message};
                // Stored as a setting too, so it must not depend on where Orvex was started.
                engine.CHMFolder = skelder::AbsoluteFolderPath(folder);
            } else if (name == QLatin1String("REPORTFILE")) {
                engine.ReportFilePath = SingleValue(*parameter, "REPORTFILE");
            } else if (name == QLatin1String("VORNFILE")) {
                engine.VORNFilePath = SingleValue(*parameter, "VORNFILE");
            } else if (name == QLatin1String("SARIFFILE")) {
                engine.SarifFilePath = SingleValue(*parameter, "SARIFFILE");
            } else if (name == QLatin1String("JUNITFILE")) {
                engine.JUnitFilePath = SingleValue(*parameter, "JUNITFILE");
            } else if (name == QLatin1String("HTMLFILE")) {
                program.ReportPage.Path = SingleValue(*parameter, "HTMLFILE");
            } else if (name == QLatin1String("NAMECHECK")) {
                switchParameter(*parameter, "NAMECHECK", engine.CheckTitles);
            } else if (name == QLatin1String("ALLTOPICS")) {
                switchParameter(*parameter, "ALLTOPICS", engine.CheckAllTopics);
            } else if (name == QLatin1String("QUIET")) {
                switchParameter(*parameter, "QUIET", program.Quiet);
            } else if (name == QLatin1String("CHMFILES")) {
                QStringList names;
                for (const auto& value : parameter->Values()->NewEnum())
                    names << value->ValueString();
                chmFiles = names;
            } else {
                throw ParameterFailure{
                    QLatin1Char('"') + name + QStringLiteral("\" is not a valid parameter"),
                    skelder::UnknownParameterHint(name,
                                                  {"CHMDIR", "REPORTFILE", "VORNFILE", "NAMECHECK",
                                                   "ALLTOPICS", "CHMFILES", "INIFILE", "SARIFFILE",
                                                   "JUNITFILE", "HTMLFILE", "QUIET"})};
            }
        }

        if (engine.ReportFilePath.isEmpty())
            throw ParameterFailure{QStringLiteral("No report path specified")};
        if (engine.VORNFilePath.isEmpty())
            throw ParameterFailure{QStringLiteral("No VORN file specified")};
        if (!engine.CHMFolder)
            throw ParameterFailure{QStringLiteral("No CHM directory specified")};
        // Refused before anything is read: an output written over another, over the VORN file
        // or over a CHM file would leave the run without its result or its input.
        const skelder::RunOutputs outputs =
            AnalysisOutputs(engine.ReportFilePath, engine.SarifFilePath, engine.JUnitFilePath,
                            program.ReportPage.Path);
        if (const auto refusal = AnalysisRefusal(outputs, engine.VORNFilePath, {}); !refusal)
            throw ParameterFailure{refusal.error().message};

        if (const auto selected =
                skelder::SelectFolderFiles(*engine.CHMFolder, chmFiles, engine.SelectedFiles);
            !selected)
            throw ParameterFailure{selected.error().message,
                                   skelder::MissingListedFileHint(
                                       chmFiles ? chmFiles->join(QLatin1Char(';')) : QString())};
        // Every file of the folder means every file but the run's own outputs, which an earlier
        // run of the same command left there; a CHM file an output names, or one named to be
        // checked, is a mistake to say.
        const auto refusal =
            chmFiles ? AnalysisRefusal(outputs, engine.VORNFilePath, engine.SelectedFiles)
                     : LeaveOutOutputs(outputs, engine.SelectedFiles);
        if (!refusal)
            throw ParameterFailure{refusal.error().message};
        program.AnalysisRan = true;
        engine.RunAnalysis();
        program.ReportPage.Write(engine.ReportFile(), engine.ReportWritten());
        return true;
    } catch (const ParameterFailure& failure) {
        skelder::ShowApplicationError(failure.message);
        skelder::SayDetail(failure.detail);
    } catch (const SilentParameterFailure& failure) {
        skelder::ShowApplicationError(QStringLiteral("Orvex failed to complete analysis"));
        skelder::SayDetail(failure.detail);
        return true;
    } catch (const skelder::SkError&) {
        // The parse error or an unreadable ini file (which said so itself).
    }
    skelder::ShowApplicationError(QStringLiteral("Orvex failed to complete analysis"));
    return true;
}

} // namespace orvex
