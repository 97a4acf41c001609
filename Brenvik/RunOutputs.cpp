/*
 * Tells whether two of a merge run's output paths lead to one file, and whether a file chosen for
 * merging is one of those outputs. The constructor turns each path into an identity once, and the
 * questions asked later compare against these stored identities. An output therefore keeps the
 * identity it had at construction, while a file to merge is looked up on disk each time it is
 * asked about.
 */
#include "Brenvik/RunOutputs.h"

#include "common/FileIdentity.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace brenvik {

RunOutputs::RunOutputs(const QString& reportFilePath, const QString& tavDest,
                       const QString& junitFilePath)
    : m_report(reportFilePath), m_dest(tavDest), m_junit(junitFilePath),
      m_reportIdentity(identifyOutput(reportFilePath)), m_destIdentity(identifyOutput(tavDest)),
      m_junitIdentity(identifyOutput(junitFilePath))
{
}

// Tries three forms in turn: the id of the existing file, else the id of its folder with the file
// name, else the absolute path. With a folder out that holds no x.xml yet, "out/x.xml" and
// "out/../out/x.xml" both become the id of out with the name x.xml, so they compare equal. An
// empty path has no identity.
std::optional<RunOutputs::Identity> RunOutputs::identifyOutput(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    // At most 40 links are followed below, so links that point at each other still come to an end.
    QFileInfo info(path);
    // A link whose target is not there yet stands for that target: a file written through it
    // once the target exists goes there.
    for (int depth = 0; depth < 40 && info.isSymLink() && !info.exists(); ++depth)
        info = QFileInfo(info.symLinkTarget());
    // Cleaned as the writers clean it, so "a/../b" is "b" here as it is there.
    const QString absolute = QDir::cleanPath(info.absoluteFilePath());
    if (const auto file = skelder::IdentityOf(absolute))
        return Identity{*file, QString(), QString()};
    const QFileInfo cleaned(absolute);
    if (const auto folder = skelder::IdentityOf(cleaned.absolutePath()))
        return Identity{*folder, cleaned.fileName(), QString()};
    return Identity{std::nullopt, QString(), absolute};
}

std::optional<QString> RunOutputs::Conflict() const
{
    // Testing the identity first keeps two empty paths, which both have none, from counting as one
    // file.
    if (m_reportIdentity && m_reportIdentity == m_destIdentity)
        return QStringLiteral("The report file and the destination Tav file are the same file: ") +
               m_report + QStringLiteral(" and ") + m_dest;
    if (m_junitIdentity && m_junitIdentity == m_reportIdentity)
        return QStringLiteral("The report file and the JUnit file are the same file: ") + m_report +
               QStringLiteral(" and ") + m_junit;
    if (m_junitIdentity && m_junitIdentity == m_destIdentity)
        return QStringLiteral("The destination Tav file and the JUnit file are the same file: ") +
               m_dest + QStringLiteral(" and ") + m_junit;
    return std::nullopt;
}

std::optional<QString> RunOutputs::outputMessage(const skelder::FileHandle& file) const
{
    // A file to read exists; it is what the system finds at its path.
    const auto found = skelder::IdentityOf(file.Path);
    if (!found)
        return std::nullopt;
    // An output that did not exist at construction carries a name or a path as well, so it differs
    // from this bare id.
    const Identity identity{*found, QString(), QString()};
    if (identity == m_destIdentity)
        return QLatin1Char('"') + file.Path +
               QStringLiteral("\" is this run's destination Tav file, not a file to merge");
    if (identity == m_reportIdentity)
        return QLatin1Char('"') + file.Path +
               QStringLiteral("\" is this run's report file, not a file to merge");
    if (identity == m_junitIdentity)
        return QLatin1Char('"') + file.Path +
               QStringLiteral("\" is this run's JUnit file, not a file to merge");
    return std::nullopt;
}

std::optional<QString>
RunOutputs::SelectedOutput(const std::vector<skelder::FileHandle>& files) const
{
    for (const skelder::FileHandle& file : files)
        if (auto message = outputMessage(file))
            return message;
    return std::nullopt;
}

std::optional<QString> RunOutputs::Refusal(const std::vector<skelder::FileHandle>& files) const
{
    if (auto conflict = Conflict())
        return conflict;
    return SelectedOutput(files);
}

void RunOutputs::LeaveOut(std::vector<skelder::FileHandle>& files) const
{
    // The files that stay keep their order.
    files.erase(std::remove_if(files.begin(), files.end(),
                               [this](const skelder::FileHandle& file) {
                                   return outputMessage(file).has_value();
                               }),
                files.end());
}

} // namespace brenvik
