#pragma once

#include "common/Failure.h"
#include "common/SkelderCommonExport.h"

#include <QByteArray>
#include <QString>

namespace skelder {

/**
 * A file written whole or not at all: the bytes go to a new temporary file beside the path,
 * which Commit renames over the path. Until then an earlier file stays as it was; a failed or
 * abandoned write removes the temporary file. Failures carry the system's own reason.
 */
class SKCOMMON_EXPORT AtomicFile
{
public:
    AtomicFile() = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    /** Discards what was not committed. */
    ~AtomicFile();

    /** Creates the temporary file; false with ErrorString when it cannot be made. */
    bool Open(const QString& path);
    /** Writes all bytes; false (and failed) when the write fails. */
    bool Write(const char* data, qsizetype size);
    /** Marks the file as not whole; Commit then discards it. */
    void MarkFailed(const QString& reason);
    /** Puts the file in place; false (the temporary file removed) when it was not whole. */
    bool Commit();
    /** Removes the temporary file; the earlier file stays. */
    void Discard();

    bool IsOpen() const { return m_fd >= 0; }
    bool Failed() const { return m_failed; }
    /**
     * Removes the temporary files that runs which died left beside path: only names of this
     * class's exact pattern for that file, and only those no live run holds locked.
     */
    static void RemoveStale(const QString& path);

    /** The system's reason for the last failure. */
    QString ErrorString() const { return m_error; }
    /**
     * Why the file at path is not in place: the system's reason, "Unknown error" when there is
     * none. A failed write or commit has removed the temporary file; an unopened one made none.
     */
    Unexpected<Failure> NotWritten(const QString& path) const
    {
        return Fail(m_error.isEmpty() ? QStringLiteral("Unknown error") : m_error, path);
    }

private:
    int m_fd = -1;
    QString m_path;
    QString m_tempPath;
    QString m_error;
    bool m_failed = false;
};

/** The system's text for an errno value. */
SKCOMMON_EXPORT QString SystemErrorText(int error);

/**
 * Writes bytes as the whole file at path through an AtomicFile. Fails with the system's reason
 * when the file is not in place; an earlier file then stays as it was.
 */
SKCOMMON_EXPORT Expected<void> WriteFileWhole(const QString& path, const QByteArray& bytes);

} // namespace skelder
