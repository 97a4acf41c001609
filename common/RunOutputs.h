#pragma once

// The files a run writes, recognised whatever their spelling or the links on the way: a run
// never writes one of its outputs over another, nor over a file it reads.

#include "common/Failure.h"
#include "common/FileHandle.h"
#include "common/FileIdentity.h"
#include "common/SkelderCommonExport.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace skelder {

/** One file a run writes: what messages call it ("report file") and its path as given. */
struct RunOutput
{
    QString what;
    QString path;
};

class SKCOMMON_EXPORT RunOutputs
{
public:
    /** The run's outputs, in the order messages name them; one with an empty path is none. */
    explicit RunOutputs(std::vector<RunOutput> outputs);

    /**
     * Fails when the run must not start because two of its outputs are one file ("The report
     * file and the SARIF file are the same file: A and B").
     */
    Expected<void> Conflict() const;
    /** The output that the file at a path is, or none. */
    const RunOutput* OutputAt(const QString& path) const;
    /**
     * Fails when the run must not start because one of its outputs is a file it reads, which
     * messages call inputWhat ("The SARIF file and the VORN file are the same file: A and B").
     */
    Expected<void> SameAsInput(const QString& inputWhat, const QString& inputPath) const;

    /**
     * What to do with a file of the folder that is one of the outputs: success to leave it out
     * of the selection (an earlier run's output, written again), else why the run must not
     * start.
     */
    using Judge = std::function<Expected<void>(const FileHandle& file, const RunOutput& output)>;
    /**
     * Removes the run's outputs from every file of a folder as judge says; fails with the first
     * refusal.
     */
    Expected<void> LeaveOut(std::vector<FileHandle>& files, const Judge& judge) const;

    /**
     * Why a run must not write an output over a file of the folder it reads ("\"P\" is a file
     * of the Tav directory, and this run's report file would replace it: ..."); folder is what
     * messages call that folder.
     */
    static QString WouldReplace(const FileHandle& file, const RunOutput& output,
                                const QString& folder);

private:
    /**
     * What a path names: the device and inode of the file where it exists, else those of its
     * folder and its name, else its cleaned absolute path.
     */
    struct Identity
    {
        std::optional<FileId> file; // the file, or the folder it is to be written in
        QString name;               // with the folder: the file's name in it
        QString path;               // neither there: the cleaned absolute path
        bool operator==(const Identity&) const = default;
    };
    static std::optional<Identity> identify(const QString& path);

    struct Named
    {
        RunOutput output;
        std::optional<Identity> identity;
    };
    std::vector<Named> m_outputs;
};

} // namespace skelder
