// Orvex's command-line processing: parameters or an ini file, checks, file selection, one run.

#include "Orvex/Parameters.h"

#include "DLLs/Tessary/Tessary.h"
#include "DLLs/Tessary/checks/CommandLineChecks.h"
#include "Orvex/AnalysisOutputs.h"
#include "Orvex/wholeset/HelpProjects.h"
#include "common/FolderListing.h"
#include "common/ReadIniFile.h"
#include "common/ShowError.h"
#include "common/SkError.h"

#include <QFileInfo>

#include <optional>

namespace orvex {

using skelder::ParameterFailure;
using skelder::SilentParameterFailure;

const skelder::ParameterTable<BatchRequest>& BatchParameters()
{
    using Kind = skelder::ParameterKind;
    using R = BatchRequest;
    // Names are compared exactly as the parser gives them.
    static const skelder::ParameterTable<BatchRequest> table(
        skelder::ParameterNames::Exact,
        {
            {"CHMDIR", Kind::Folder, "folder", nullptr,
             "the folder of the CHM files (required without PROJECTFILE)",
             +[](R& r) { return &r.program.Engine.CHMFolder; }},
            {"PROJECTFILE", Kind::FileList, "file.hhp", nullptr,
             "check help projects where they stand, instead of CHMDIR's CHM files:\n"
             ".hhp files, or folders whose .hhp files are checked (a;b for several);\n"
             "the whole-set check of the file each compiles to, with its options,\n"
             "windows and context map, each finding on its line of the author's file",
             +[](R& r) { return &r.program.Engine.ProjectFiles; }},
            {"SRCROOT", Kind::Folder, "folder", nullptr,
             "the folder the SARIF file's locations of project files are relative to\n"
             "(default: the current folder)",
             +[](R& r) { return &r.program.Engine.SourceRoot; }},
            {"REPORTFILE", Kind::Path, "path", "No report path specified",
             "the XML report to write (required)",
             +[](R& r) { return &r.program.Engine.ReportFilePath; }},
            {"VORNFILE", Kind::Path, "path", "No VORN file specified",
             "the VORN object-name file with the heading templates (required)",
             +[](R& r) { return &r.program.Engine.VORNFilePath; }},
            {"NAMECHECK", Kind::Switch, "TRUE|FALSE", nullptr,
             "compare link texts with the headings of their targets",
             +[](R& r) { return &r.program.Engine.CheckTitles; }},
            {"ALLTOPICS", Kind::Switch, "TRUE|FALSE", nullptr,
             "check the whole help set: every topic in every folder, what it\n"
             "loads, the contents and index entries, topics nothing reaches",
             +[](R& r) { return &r.program.Engine.CheckAllTopics; }},
            {"CHMFILES", Kind::FileList, "a.chm;b.chm", nullptr,
             "only these files of CHMDIR, in this order (default: every file\n"
             "but the run's own report, SARIF, JUnit and HTML file)",
             +[](R& r) { return &r.chmFiles; }},
            {"SARIFFILE", Kind::Path, "path", nullptr,
             "also write the findings as a SARIF 2.1.0 log, for CI systems",
             +[](R& r) { return &r.program.Engine.SarifFilePath; }},
            {"JUNITFILE", Kind::Path, "path", nullptr,
             "also write a JUnit XML file: a test suite per CHM file, a test\n"
             "case per topic checked, a failure per finding",
             +[](R& r) { return &r.program.Engine.JUnitFilePath; }},
            {"HTMLFILE", Kind::Path, "path", nullptr, skelder::kHtmlFileHelp,
             +[](R& r) { return &r.program.ReportPage.Path; }},
            {"QUIET", Kind::Switch, "TRUE|FALSE", nullptr,
             "end with the summary alone (also --quiet)", +[](R& r) { return &r.program.Quiet; }},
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
 * The required parameters, and outputs that are refused before anything is read: one written
 * over another, over the VORN file or over a CHM file would leave the run without its result or
 * its input.
 */
skelder::RunOutputs check(BatchRequest& request)
{
    BatchParameters().CheckRequired(request);
    const Program& program = request.program;
    const LinkAnalysis& engine = program.Engine;
    if (!engine.CHMFolder && !engine.ProjectFiles)
        throw ParameterFailure{QStringLiteral("No CHM directory specified")};
    if (engine.CHMFolder && engine.ProjectFiles)
        throw ParameterFailure{QStringLiteral("Give CHMDIR or PROJECTFILE, not both")};
    const skelder::RunOutputs outputs = AnalysisOutputs(
        engine.ReportFilePath, engine.SarifFilePath, engine.JUnitFilePath, program.ReportPage.Path);
    if (const auto refusal = AnalysisRefusal(outputs, engine.VORNFilePath, {}); !refusal)
        throw ParameterFailure{refusal.error().message};
    return outputs;
}

/**
 * The CHM files to check: those listed, or every file of the folder but the run's own outputs,
 * which an earlier run of the same command left there; a CHM file an output names, or one named
 * to be checked, is a mistake to say.
 */
void selectFiles(BatchRequest& request, const skelder::RunOutputs& outputs)
{
    LinkAnalysis& engine = request.program.Engine;
    if (engine.ProjectFiles) {
        // The projects are the author's files: no output may be written over one.
        const auto found = FindHelpProjects(*engine.ProjectFiles);
        if (!found)
            throw ParameterFailure{found.error().message};
        std::vector<skelder::FileHandle> projects;
        for (const QString& path : *found)
            projects.push_back({QFileInfo(path).fileName(), path});
        if (const auto refusal = AnalysisRefusal(outputs, engine.VORNFilePath, projects); !refusal)
            throw ParameterFailure{refusal.error().message};
        return;
    }
    const std::optional<QStringList>& listed = request.chmFiles;
    if (const auto selected =
            skelder::SelectFolderFiles(*engine.CHMFolder, listed, engine.SelectedFiles);
        !selected)
        throw ParameterFailure{
            selected.error().message,
            skelder::MissingListedFileHint(listed ? listed->join(QLatin1Char(';')) : QString())};
    const auto refusal = listed
                             ? AnalysisRefusal(outputs, engine.VORNFilePath, engine.SelectedFiles)
                             : LeaveOutOutputs(outputs, engine.SelectedFiles);
    if (!refusal)
        throw ParameterFailure{refusal.error().message};
}

/** The analysis, then the report's page when one is asked for. */
void run(Program& program)
{
    program.AnalysisRan = true;
    program.Engine.RunAnalysis();
    program.ReportPage.Write(program.Engine.ReportFile(), program.Engine.ReportWritten());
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
