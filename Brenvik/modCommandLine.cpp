#include "Brenvik/modCommandLine.h"

#include "DLLs/Tessary/Tessary.h"
#include "common/FolderListing.h"
#include "common/ReadIniFile.h"
#include "common/ShowError.h"
#include "common/SkError.h"

#include <QFileInfo>

namespace brenvik {
namespace {

/** A failure of the processing with a message of its own. */
struct Failure
{
    QString message;
};

/** A failure of the processing that only the summary reports. */
struct SilentFailure
{
};

QString singleValue(const Tessary::KpParameter& parameter, const char* name)
{
    if (parameter.Values()->Count() != 1)
        throw Failure{QLatin1String(name) + QStringLiteral(" takes only one value")};
    return parameter.Values()->Item(1)->ValueString();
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
    try {
        auto parsed = Tessary::CreateKpCommandLine();
        parsed->setCommandLineString(commandLine);
        skelder::SetBatchMode(true);
        skelder::StartEventLog();

        std::optional<QStringList> tavFiles;
        for (const auto& parameter : parsed->Parameters()->NewEnum()) {
            const QString name = parameter->ParamName().toUpper();
            if (name == QLatin1String("INIFILE")) {
                const QString path = singleValue(*parameter, "INIFILE");
                if (nested)
                    throw Failure{QStringLiteral("INIFILE parameter not valid in inifile")};
                return ProcessCommandLine(program, skelder::ReadIniFile(path));
            } else if (name == QLatin1String("TAVDIR")) {
                const QString folder = singleValue(*parameter, "TAVDIR");
                if (!QFileInfo(folder).isDir())
                    throw SilentFailure{};
                // Stored as a setting too, so it must not depend on where Brenvik was started.
                program.TavFolder = skelder::AbsoluteFolderPath(folder);
            } else if (name == QLatin1String("REPORTFILE")) {
                program.Engine.ReportFilePath = singleValue(*parameter, "REPORTFILE");
            } else if (name == QLatin1String("DESTTAVFILE")) {
                program.Engine.TavDest = singleValue(*parameter, "DESTTAVFILE");
            } else if (name == QLatin1String("TAVFILES")) {
                QStringList names;
                for (const auto& value : parameter->Values()->NewEnum())
                    names << value->ValueString();
                tavFiles = names;
            } else {
                throw Failure{QLatin1Char('"') + parameter->ParamName() +
                              QStringLiteral("\" is not a valid parameter")};
            }
        }

        if (program.Engine.ReportFilePath.isEmpty())
            throw Failure{QStringLiteral("No report path specified")};
        if (program.Engine.TavDest.isEmpty())
            throw Failure{QStringLiteral("No destination Tav file specified")};
        if (!program.TavFolder)
            throw Failure{QStringLiteral("No Tav directory specified")};

        if (const auto failure = skelder::SelectFolderFiles(*program.TavFolder, tavFiles,
                                                            program.Engine.SelectedFiles))
            throw Failure{*failure};
        program.MergeResult = program.Engine.RunMerge();
        return true;
    } catch (const Failure& failure) {
        skelder::ShowError(failure.message, skelder::vbExclamation,
                           QStringLiteral("ApplicationError"));
    } catch (...) {
        // The parse error, an unreadable ini file, a missing folder, anything unexpected.
    }
    skelder::ShowError(QStringLiteral("Brenvik failed to complete analysis"),
                       skelder::vbExclamation, QStringLiteral("ApplicationError"));
    return true;
}

} // namespace brenvik
