#include "Orvex/AnalysisOutputs.h"

#include "common/ReadFile.h"

#include <cstring>

namespace orvex {
namespace {

QString chmFile(const skelder::FileHandle& file)
{
    return QStringLiteral("CHM file ") + file.Name;
}

} // namespace

skelder::RunOutputs AnalysisOutputs(const QString& reportFilePath, const QString& sarifFilePath,
                                    const QString& junitFilePath)
{
    return skelder::RunOutputs({{QStringLiteral("report file"), reportFilePath},
                                {QStringLiteral("SARIF file"), sarifFilePath},
                                {QStringLiteral("JUnit file"), junitFilePath}});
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
    return outputs.LeaveOut(files,
                            [&outputs](const skelder::FileHandle& file,
                                       const skelder::RunOutput&) -> std::optional<QString> {
                                if (!IsChmFile(file.Path))
                                    return std::nullopt;
                                return outputs.SameAsInput(chmFile(file), file.Path);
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
