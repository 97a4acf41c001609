#include "Orvex/AnalysisOutputs.h"

#include "common/EarlierOutput.h"
#include "common/ReadFile.h"

#include <cstring>

namespace orvex {
namespace {

const QString kReportFile = QStringLiteral("report file");
const QString kSarifFile = QStringLiteral("SARIF file");
const QString kJUnitFile = QStringLiteral("JUnit file");

QString chmFile(const skelder::FileHandle& file)
{
    return QStringLiteral("CHM file ") + file.Name;
}

/** Whether a file is what an earlier run wrote as this output: a report, SARIF log or JUnit
 * file of Orvex's. */
bool earlierOutput(const skelder::FileHandle& file, const QString& what)
{
    if (what == kSarifFile)
        return skelder::IsSarifLog(file.Path);
    const bool report = what == kReportFile;
    const auto root = skelder::ReadXmlRoot(file.Path, report, QStringLiteral("name"));
    if (!root)
        return false;
    return report ? root->name == QLatin1String("Orvex")
                  : root->name == QLatin1String("testsuites") &&
                        root->attribute == QLatin1String("Orvex");
}

} // namespace

skelder::RunOutputs AnalysisOutputs(const QString& reportFilePath, const QString& sarifFilePath,
                                    const QString& junitFilePath)
{
    return skelder::RunOutputs(
        {{kReportFile, reportFilePath}, {kSarifFile, sarifFilePath}, {kJUnitFile, junitFilePath}});
}

std::optional<QString> AnalysisRefusal(const skelder::RunOutputs& outputs,
                                       const QString& vornFilePath,
                                       const std::vector<skelder::FileHandle>& files)
{
    if (auto conflict = outputs.Conflict())
        return conflict;
    if (auto vorn = outputs.SameAsInput(QStringLiteral("VORN file"), vornFilePath))
        return vorn;
    for (const skelder::FileHandle& file : files)
        if (auto chm = outputs.SameAsInput(chmFile(file), file.Path))
            return chm;
    return std::nullopt;
}

std::optional<QString> LeaveOutOutputs(const skelder::RunOutputs& outputs,
                                       std::vector<skelder::FileHandle>& files)
{
    return outputs.LeaveOut(
        files,
        [&outputs](const skelder::FileHandle& file,
                   const skelder::RunOutput& output) -> std::optional<QString> {
            if (IsChmFile(file.Path))
                return outputs.SameAsInput(chmFile(file), file.Path);
            if (earlierOutput(file, output.what))
                return std::nullopt;
            // A file of the user's that happens to lie in the CHM folder.
            return QLatin1Char('"') + file.Path +
                   QStringLiteral("\" is a file of the CHM directory, and this run's ") +
                   output.what + QStringLiteral(" would replace it: name a ") + output.what +
                   QStringLiteral(" outside the CHM directory, or move that file out of it");
        });
}

bool IsChmFile(const QString& path)
{
    skelder::FileError error;
    const skelder::FileDescriptor file = skelder::OpenRegularFile(path, error);
    if (!file.IsOpen())
        return false;
    char signature[4];
    qint64 have = 0;
    while (have < qint64(sizeof signature)) {
        const qint64 got =
            skelder::ReadSome(file, signature + have, sizeof signature - have, error);
        if (got <= 0)
            return false;
        have += got;
    }
    return std::memcmp(signature, "ITSF", sizeof signature) == 0;
}

} // namespace orvex
