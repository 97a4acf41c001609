// Orvex's command-line processing: parameters or an ini file, checks, file selection, one run.

#include "Orvex/modMain.h"

#include "DLLs/Tessary/Tessary.h"
#include "DLLs/Tessary/checks/CommandLineChecks.h"
#include "common/FolderListing.h"
#include "common/ReadIniFile.h"
#include "common/ShowError.h"
#include "common/SkError.h"

#include <QDir>
#include <QFileInfo>

#include <optional>
#include <utility>
#include <vector>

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

/** A path as the system resolves it, links and "." and ".." followed, where it can. */
QString resolvedPath(const QString& path)
{
    const QFileInfo info(path);
    if (const QString file = info.canonicalFilePath(); !file.isEmpty())
        return file;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath())
                            : folder + QLatin1Char('/') + info.fileName();
}

/** Why the run must not start because two of its output files are one: the later would replace
 * the earlier. */
std::optional<QString> sameOutput(const std::vector<std::pair<const char*, QString>>& outputs)
{
    for (std::size_t i = 0; i < outputs.size(); ++i)
        for (std::size_t j = i + 1; j < outputs.size(); ++j)
            if (!outputs[i].second.isEmpty() && !outputs[j].second.isEmpty() &&
                resolvedPath(outputs[i].second) == resolvedPath(outputs[j].second))
                return QStringLiteral("The ") + QLatin1String(outputs[i].first) +
                       QStringLiteral(" and the ") + QLatin1String(outputs[j].first) +
                       QStringLiteral(" are the same file: ") + outputs[i].second +
                       QStringLiteral(" and ") + outputs[j].second;
    return std::nullopt;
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
                    throw SilentParameterFailure{skelder::FolderProblem(folder)};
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
            } else if (name == QLatin1String("NAMECHECK")) {
                switchParameter(*parameter, "NAMECHECK", engine.CheckTitles);
            } else if (name == QLatin1String("ALLTOPICS")) {
                switchParameter(*parameter, "ALLTOPICS", engine.CheckAllTopics);
            } else if (name == QLatin1String("CHMFILES")) {
                QStringList names;
                for (const auto& value : parameter->Values()->NewEnum())
                    names << value->ValueString();
                chmFiles = names;
            } else {
                throw ParameterFailure{
                    QLatin1Char('"') + name + QStringLiteral("\" is not a valid parameter"),
                    skelder::UnknownParameterHint(name, {"CHMDIR", "REPORTFILE", "VORNFILE",
                                                         "NAMECHECK", "ALLTOPICS", "CHMFILES",
                                                         "INIFILE", "SARIFFILE", "JUNITFILE"})};
            }
        }

        if (engine.ReportFilePath.isEmpty())
            throw ParameterFailure{QStringLiteral("No report path specified")};
        if (engine.VORNFilePath.isEmpty())
            throw ParameterFailure{QStringLiteral("No VORN file specified")};
        if (!engine.CHMFolder)
            throw ParameterFailure{QStringLiteral("No CHM directory specified")};
        if (const auto clash = sameOutput({{"report file", engine.ReportFilePath},
                                           {"SARIF file", engine.SarifFilePath},
                                           {"JUnit file", engine.JUnitFilePath}}))
            throw ParameterFailure{*clash};

        if (const auto failure =
                skelder::SelectFolderFiles(*engine.CHMFolder, chmFiles, engine.SelectedFiles))
            throw ParameterFailure{*failure,
                                   skelder::MissingListedFileHint(
                                       chmFiles ? chmFiles->join(QLatin1Char(';')) : QString())};
        program.AnalysisRan = true;
        engine.RunAnalysis();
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
