#include "Brenvik/modCommandLine.h"

#include "Brenvik/MergeOutputs.h"
#include "DLLs/Tessary/Tessary.h"
#include "DLLs/Tessary/checks/CommandLineChecks.h"
#include "common/FolderListing.h"
#include "common/ReadIniFile.h"
#include "common/ShowError.h"
#include "common/SkError.h"

#include <QFileInfo>

namespace brenvik {
namespace {

using skelder::ParameterFailure;
using skelder::SilentParameterFailure;
using skelder::SingleValue;

} // namespace

bool ProcessCommandLine(Program& program, const std::optional<QString>& text)
{
    const bool nested = text.has_value();
    const QString commandLine = nested ? *text : program.CommandLineText;
    if (commandLine.isEmpty()) {
        skelder::SetBatchMode(false);
        return false;
    }
    try {
        auto parsed = Tessary::CreateKpCommandLine();
        parsed->setCommandLineString(commandLine);
        skelder::SetBatchMode(true);
        skelder::StartEventLog();

        std::optional<QStringList> tavFiles;
        for (const auto& parameter : parsed->Parameters()->NewEnum()) {
            const QString name = parameter->ParamName().toUpper();
            if (name == QLatin1String("INIFILE")) {
                const QString path = SingleValue(*parameter, "INIFILE");
                if (nested)
                    throw ParameterFailure{
                        QStringLiteral("INIFILE parameter not valid in inifile")};
                return ProcessCommandLine(program, skelder::ReadIniFile(path));
            } else if (name == QLatin1String("TAVDIR")) {
                const QString folder = SingleValue(*parameter, "TAVDIR");
                if (!QFileInfo(folder).isDir())
                    if (const auto usable = skelder::CheckFolder(folder); !usable)
                        throw SilentParameterFailure{usable.error().message};
                // Stored as a setting too, so it must not depend on where Brenvik was started.
                program.TavFolder = skelder::AbsoluteFolderPath(folder);
            } else if (name == QLatin1String("REPORTFILE")) {
                program.Engine.ReportFilePath = SingleValue(*parameter, "REPORTFILE");
            } else if (name == QLatin1String("DESTTAVFILE")) {
                program.Engine.TavDest = SingleValue(*parameter, "DESTTAVFILE");
            } else if (name == QLatin1String("JUNITFILE")) {
                program.Engine.JUnitFilePath = SingleValue(*parameter, "JUNITFILE");
            } else if (name == QLatin1String("HTMLFILE")) {
                program.ReportPage.Path = SingleValue(*parameter, "HTMLFILE");
            } else if (name == QLatin1String("TAVFILES")) {
                QStringList names;
                for (const auto& value : parameter->Values()->NewEnum())
                    names << value->ValueString();
                tavFiles = names;
            } else {
                throw ParameterFailure{
                    QLatin1Char('"') + parameter->ParamName() +
                        QStringLiteral("\" is not a valid parameter"),
                    skelder::UnknownParameterHint(
                        parameter->ParamName(), {"TAVDIR", "REPORTFILE", "DESTTAVFILE", "TAVFILES",
                                                 "INIFILE", "JUNITFILE", "HTMLFILE"})};
            }
        }

        if (program.Engine.ReportFilePath.isEmpty())
            throw ParameterFailure{QStringLiteral("No report path specified")};
        if (program.Engine.TavDest.isEmpty())
            throw ParameterFailure{QStringLiteral("No destination Tav file specified")};
        if (!program.TavFolder)
            throw ParameterFailure{QStringLiteral("No Tav directory specified")};

        // Refused before anything is read: a report written over the destination (or a JUnit
        // file over either) would be the run's only result.
        const skelder::RunOutputs outputs =
            MergeOutputs(program.Engine.ReportFilePath, program.Engine.TavDest,
                         program.Engine.JUnitFilePath, program.ReportPage.Path);
        if (const auto conflict = outputs.Conflict(); !conflict)
            throw ParameterFailure{conflict.error().message};

        if (const auto selected = skelder::SelectFolderFiles(*program.TavFolder, tavFiles,
                                                             program.Engine.SelectedFiles);
            !selected)
            throw ParameterFailure{selected.error().message,
                                   skelder::MissingListedFileHint(
                                       tavFiles ? tavFiles->join(QLatin1Char(';')) : QString())};
        // Every file of the folder means every file but the run's own outputs, which an earlier
        // run of the same command left there; an output that would replace another file of the
        // folder, or one named to be merged, is a mistake to say.
        if (!tavFiles) {
            if (const auto refusal = LeaveOutEarlierOutputs(outputs, program.Engine.ReportFilePath,
                                                            program.Engine.SelectedFiles);
                !refusal)
                throw ParameterFailure{refusal.error().message};
        } else if (const auto named = MergeRefusal(outputs, program.Engine.SelectedFiles); !named) {
            throw ParameterFailure{named.error().message};
        }
        // An empty selection is still run, with its report, but is no pass.
        program.NothingSelected = program.Engine.SelectedFiles.empty();
        program.MergeResult = program.Engine.RunMerge();
        program.ReportPage.Write(program.Engine.ReportFilePath, program.Engine.ReportWritten());
        return true;
    } catch (const ParameterFailure& failure) {
        skelder::ShowApplicationError(failure.message);
        skelder::SayDetail(failure.detail);
    } catch (const SilentParameterFailure& failure) {
        skelder::ShowApplicationError(QStringLiteral("Brenvik failed to complete analysis"));
        skelder::SayDetail(failure.detail);
        return true;
    } catch (...) {
        // The parse error, an unreadable ini file, a missing folder, anything unexpected.
    }
    skelder::ShowApplicationError(QStringLiteral("Brenvik failed to complete analysis"));
    return true;
}

} // namespace brenvik
