/*
 * Decides whether a link analysis may write its outputs, given the files it reads. AnalysisOutputs
 * pairs each path with a label, and that label later selects the test by which earlierOutput
 * recognises an old output. AnalysisRefusal compares the outputs with each other and with the
 * inputs, while LeaveOutOutputs filters a folder's file list, dropping Orvex's own old outputs and
 * failing on other files that an output would replace.
 */
#include "Orvex/AnalysisOutputs.h"

#include "common/EarlierOutput.h"
#include "common/ReportPage.h"

namespace orvex {
namespace {

// These texts serve both as wording for messages and as keys in earlierOutput, so the outputs must
// be built from the same constants.
const QString kReportFile = QStringLiteral("report file");
const QString kSarifFile = QStringLiteral("SARIF file");
const QString kJUnitFile = QStringLiteral("JUnit file");

QString chmFile(const skelder::FileHandle& file)
{
    return QStringLiteral("CHM file ") + file.Name;
}

/** Whether a file is what an earlier run wrote as this output: a report, SARIF log, JUnit
 * file or report page of Orvex's. */
bool earlierOutput(const skelder::FileHandle& file, const QString& what)
{
    if (what == kSarifFile)
        return skelder::IsSarifLog(file.Path);
    if (what == kJUnitFile)
        return skelder::IsJUnitFileOf(file.Path, QStringLiteral("Orvex"));
    if (what == skelder::ReportPageWhat())
        return skelder::IsReportPageOf(file.Path, QStringLiteral("Orvex"));
    // Reached for the report file, the one label not tested above; a file without a readable XML
    // root does not count as a report.
    const auto root = skelder::ReadXmlRoot(file.Path, true);
    return root && root->name == QLatin1String("Orvex");
}

} // namespace

skelder::RunOutputs AnalysisOutputs(const QString& reportFilePath, const QString& sarifFilePath,
                                    const QString& junitFilePath, const QString& pageFilePath)
{
    return skelder::RunOutputs({{kReportFile, reportFilePath},
                                {kSarifFile, sarifFilePath},
                                {kJUnitFile, junitFilePath},
                                {skelder::ReportPageWhat(), pageFilePath}});
}

skelder::Expected<void> AnalysisRefusal(const skelder::RunOutputs& outputs,
                                        const QString& vornFilePath,
                                        const std::vector<skelder::FileHandle>& files)
{
    // The first conflict found is the one returned: between outputs, then with the VORN file, then
    // with the CHM files in list order.
    if (auto conflict = outputs.Conflict(); !conflict)
        return conflict;
    if (auto vorn = outputs.SameAsInput(QStringLiteral("VORN file"), vornFilePath); !vorn)
        return vorn;
    for (const skelder::FileHandle& file : files)
        if (auto chm = outputs.SameAsInput(chmFile(file), file.Path); !chm)
            return chm;
    return {};
}

skelder::Expected<void> LeaveOutOutputs(const skelder::RunOutputs& outputs,
                                        std::vector<skelder::FileHandle>& files)
{
    return outputs.LeaveOut(
        files,
        [&outputs](const skelder::FileHandle& file,
                   const skelder::RunOutput& output) -> skelder::Expected<void> {
            // Tested before earlierOutput, so that a CHM file is never dropped from the list as an
            // old output.
            if (IsChmFile(file.Path))
                return outputs.SameAsInput(chmFile(file), file.Path);
            if (earlierOutput(file, output.what))
                return {};
            // A file of the user's that happens to lie in the CHM folder.
            return skelder::Fail(
                skelder::RunOutputs::WouldReplace(file, output, QStringLiteral("CHM directory")),
                file.Path);
        });
}

bool IsChmFile(const QString& path)
{
    QByteArray start;
    // A piece may be shorter than the signature, so pieces are joined until four bytes are there;
    // a file with fewer gives false.
    skelder::ReadFirstPieces(path, 4, [&start](QByteArrayView piece) {
        start += piece;
        return start.size() >= 4;
    });
    return start.startsWith("ITSF");
}

} // namespace orvex
