#include "Brenvik/modCommandLine.h"

#include "Brenvik/MergeOutputs.h"
#include "Brenvik/Parameters.h"
#include "DLLs/Tessary/Tessary.h"
#include "DLLs/Tessary/checks/CommandLineChecks.h"
#include "common/FolderListing.h"
#include "common/ReadIniFile.h"
#include "common/ShowError.h"
#include "common/SkError.h"

namespace brenvik {

using skelder::ParameterFailure;
using skelder::SilentParameterFailure;

const skelder::ParameterTable<BatchRequest>& BatchParameters()
{
    using Kind = skelder::ParameterKind;
    using R = BatchRequest;
    static const skelder::ParameterTable<BatchRequest> table(
        skelder::ParameterNames::AnyCase,
        {
            {"TAVDIR", Kind::Folder, "folder", "No Tav directory specified",
             "the folder of the Tav files (required)", +[](R& r) { return &r.program.TavFolder; }},
            {"REPORTFILE", Kind::Path, "path", "No report path specified",
             "the XML report to write (required)",
             +[](R& r) { return &r.program.Engine.ReportFilePath; }},
            {"DESTTAVFILE", Kind::Path, "path", "No destination Tav file specified",
             "the combined Tav file to write (required)",
             +[](R& r) { return &r.program.Engine.TavDest; }},
            {"TAVFILES", Kind::FileList, "a.tav;b.tav", nullptr,
             "only these files of TAVDIR, in this order (default: every file\n"
             "but the run's own report, destination, JUnit and HTML file)",
             +[](R& r) { return &r.tavFiles; }},
            {"JUNITFILE", Kind::Path, "path", nullptr,
             "also write a JUnit XML file, for CI systems: a test case per Tav\n"
             "file checked, a failure per format error or duplicate ID in it",
             +[](R& r) { return &r.program.Engine.JUnitFilePath; }},
            {"HELPDIR", Kind::Folder, "folder", nullptr,
             "the folder of the compiled help files (CHM) the events name: every\n"
             "event's help files, topic, anchor, context and window are checked\n"
             "there, also when duplicates stop the merge (exit status 4 when the\n"
             "merge ran and targets are broken)",
             +[](R& r) { return &r.program.Engine.HelpDir; }},
            {"HTMLFILE", Kind::Path, "path", nullptr, skelder::kHtmlFileHelp,
             +[](R& r) { return &r.program.ReportPage.Path; }},
            {"INIFILE", Kind::IniFile, "path", nullptr, skelder::kIniFileHelp},
        });
    return table;
}

namespace {

/**
 * Reads the parameters into the request, in their order; an INIFILE hands the rest of the
 * processing to a pass over its file. True when that pass took place, with its result.
 */
std::optional<bool> parse(BatchRequest& request, const QString& commandLine, bool nested)
{
    if (const auto iniFile = BatchParameters().Read(commandLine, request, nested))
        return ProcessCommandLine(request.program, skelder::ReadIniFile(*iniFile));
    return std::nullopt;
}

/**
 * The required parameters, and outputs refused before anything is read: a report written over
 * the destination (or a JUnit file over either) would be the run's only result.
 */
skelder::RunOutputs check(BatchRequest& request)
{
    BatchParameters().CheckRequired(request);
    const Program& program = request.program;
    const skelder::RunOutputs outputs =
        MergeOutputs(program.Engine.ReportFilePath, program.Engine.TavDest,
                     program.Engine.JUnitFilePath, program.ReportPage.Path);
    if (const auto conflict = outputs.Conflict(); !conflict)
        throw ParameterFailure{conflict.error().message};
    return outputs;
}

/**
 * The Tav files to merge: those listed, or every file of the folder but the run's own outputs,
 * which an earlier run of the same command left there; an output that would replace another
 * file of the folder, or one named to be merged, is a mistake to say.
 */
void selectFiles(BatchRequest& request, const skelder::RunOutputs& outputs)
{
    MergeEngine& engine = request.program.Engine;
    const std::optional<QStringList>& listed = request.tavFiles;
    if (const auto selected =
            skelder::SelectFolderFiles(*request.program.TavFolder, listed, engine.SelectedFiles);
        !selected)
        throw ParameterFailure{
            selected.error().message,
            skelder::MissingListedFileHint(listed ? listed->join(QLatin1Char(';')) : QString())};
    if (!listed) {
        if (const auto refusal =
                LeaveOutEarlierOutputs(outputs, engine.ReportFilePath, engine.SelectedFiles);
            !refusal)
            throw ParameterFailure{refusal.error().message};
    } else if (const auto named = MergeRefusal(outputs, engine.SelectedFiles); !named) {
        throw ParameterFailure{named.error().message};
    }
}

/** The merge, then the report's page when one is asked for. */
void run(Program& program)
{
    // An empty selection is still run, with its report, but is no pass.
    program.NothingSelected = program.Engine.SelectedFiles.empty();
    program.MergeResult = program.Engine.RunMerge();
    program.ReportPage.Write(program.Engine.ReportFilePath, program.Engine.ReportWritten());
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
        BatchRequest request{program};
        if (const auto iniFilePass = parse(request, commandLine, nested))
            return *iniFilePass;
        const skelder::RunOutputs outputs = check(request);
        selectFiles(request, outputs);
        run(program);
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
