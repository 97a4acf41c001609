#pragma once

// The files a merge run writes, recognised whatever their spelling or the links on the way: a
// run never writes its report or JUnit file over another of them, nor reads one as a Tav file.

#include "common/FileHandle.h"
#include "common/FileIdentity.h"

#include <QString>

#include <optional>
#include <vector>

namespace brenvik {

class RunOutputs
{
public:
    RunOutputs(const QString& reportFilePath, const QString& tavDest,
               const QString& junitFilePath = QString());

    /** Why the run must not start because two of its outputs are one file. */
    std::optional<QString> Conflict() const;
    /** Why the run must not read these files: the first of them that is one of its outputs. */
    std::optional<QString> SelectedOutput(const std::vector<skelder::FileHandle>& files) const;
    /** Conflict, else SelectedOutput: why a run of these files must not start, or none. */
    std::optional<QString> Refusal(const std::vector<skelder::FileHandle>& files) const;
    /** Removes the run's outputs from a selection (every file of a folder that holds them). */
    void LeaveOut(std::vector<skelder::FileHandle>& files) const;

private:
    /**
     * What an output path names: the device and inode of the file where it exists, else those
     * of its folder and its name, else its cleaned absolute path.
     */
    struct Identity
    {
        std::optional<skelder::FileId> file; // the file, or the folder it is to be written in
        QString name;                        // with the folder: the file's name in it
        QString path;                        // neither there: the cleaned absolute path
        bool operator==(const Identity&) const = default;
    };
    static std::optional<Identity> identifyOutput(const QString& path);
    /** Whether a file to read is one of the outputs. */
    std::optional<QString> outputMessage(const skelder::FileHandle& file) const;

    QString m_report;
    QString m_dest;
    QString m_junit;
    std::optional<Identity> m_reportIdentity;
    std::optional<Identity> m_destIdentity;
    std::optional<Identity> m_junitIdentity;
};

} // namespace brenvik
