#include "common/RunOutputs.h"

#include <QDir>
#include <QFileInfo>

namespace skelder {

RunOutputs::RunOutputs(std::vector<RunOutput> outputs)
{
    for (RunOutput& output : outputs) {
        auto identity = identify(output.path);
        m_outputs.push_back({std::move(output), std::move(identity)});
    }
}

std::optional<RunOutputs::Identity> RunOutputs::identify(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    QFileInfo info(path);
    // A link whose target is not there yet stands for that target: a file written through it
    // once the target exists goes there.
    for (int depth = 0; depth < 40 && info.isSymLink() && !info.exists(); ++depth)
        info = QFileInfo(info.symLinkTarget());
    // Cleaned as the writers clean it, so "a/../b" is "b" here as it is there.
    const QString absolute = QDir::cleanPath(info.absoluteFilePath());
    if (const auto file = IdentityOf(absolute))
        return Identity{*file, QString(), QString()};
    const QFileInfo cleaned(absolute);
    if (const auto folder = IdentityOf(cleaned.absolutePath()))
        return Identity{*folder, cleaned.fileName(), QString()};
    return Identity{std::nullopt, QString(), absolute};
}

namespace {

Unexpected<Failure> SameFile(const RunOutput& output, const QString& otherWhat,
                             const QString& otherPath)
{
    return Fail(QStringLiteral("The ") + output.what + QStringLiteral(" and the ") + otherWhat +
                    QStringLiteral(" are the same file: ") + output.path + QStringLiteral(" and ") +
                    otherPath,
                otherPath);
}

} // namespace

Expected<void> RunOutputs::Conflict() const
{
    for (std::size_t i = 0; i < m_outputs.size(); ++i)
        for (std::size_t j = i + 1; j < m_outputs.size(); ++j)
            if (m_outputs[i].identity && m_outputs[i].identity == m_outputs[j].identity)
                return SameFile(m_outputs[i].output, m_outputs[j].output.what,
                                m_outputs[j].output.path);
    return {};
}

const RunOutput* RunOutputs::OutputAt(const QString& path) const
{
    // A file to read exists; it is what the system finds at its path.
    const auto found = IdentityOf(path);
    if (!found)
        return nullptr;
    const Identity identity{*found, QString(), QString()};
    for (const Named& named : m_outputs)
        if (named.identity == identity)
            return &named.output;
    return nullptr;
}

Expected<void> RunOutputs::SameAsInput(const QString& inputWhat, const QString& inputPath) const
{
    // Spelled as an output is: an input that is not there yet is still the file it names.
    const auto input = identify(inputPath);
    if (!input)
        return {};
    for (const Named& named : m_outputs)
        if (named.identity == input)
            return SameFile(named.output, inputWhat, inputPath);
    return {};
}

Expected<void> RunOutputs::LeaveOut(std::vector<FileHandle>& files, const Judge& judge) const
{
    std::vector<FileHandle> kept;
    kept.reserve(files.size());
    for (const FileHandle& file : files) {
        if (const RunOutput* output = OutputAt(file.Path)) {
            if (auto judged = judge(file, *output); !judged)
                return judged;
            continue;
        }
        kept.push_back(file);
    }
    files = std::move(kept);
    return {};
}

QString RunOutputs::WouldReplace(const FileHandle& file, const RunOutput& output,
                                 const QString& folder)
{
    return QLatin1Char('"') + file.Path + QStringLiteral("\" is a file of the ") + folder +
           QStringLiteral(", and this run's ") + output.what +
           QStringLiteral(" would replace it: name a ") + output.what +
           QStringLiteral(" outside the ") + folder +
           QStringLiteral(", or move that file out of it");
}

} // namespace skelder
