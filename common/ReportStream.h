#pragma once

#include "common/AtomicFile.h"
#include "common/SkelderCommonExport.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace skelder {

/** Where a report writer puts its lines; a report file, or in tests a sink that fails on cue. */
class SKCOMMON_EXPORT LineSink
{
public:
    virtual ~LineSink() = default;
    /** Writes one line; false when the write fails. */
    virtual bool WriteLine(const QString& line) = 0;
    /** Marks what was written as not whole, for a writer that stops half way. */
    virtual void MarkFailed(const QString& reason) = 0;
    virtual bool IsOpen() const = 0;
    /** The system's reason for the last failure. */
    virtual QString ErrorString() const = 0;
};

/**
 * A report file written line by line as UTF-16LE with byte-order mark, each line ending CR LF.
 * The lines go to a temporary file beside the report, which Close puts in the report's place
 * only when every line was written: a report that cannot be written whole (a full disk, say)
 * leaves the earlier report as it was and no truncated file. Lines reach the file in writes of
 * a few KiB, so a report of many thousand lines costs few system calls; nothing is visible
 * before Close either way.
 */
class SKCOMMON_EXPORT ReportStream : public LineSink
{
public:
    /** Creates the temporary file beside path and writes the byte-order mark. */
    bool Open(const QString& path);
    /** Writes one line and hands it to the file at once; false (and failed) when the write fails.
     */
    bool WriteLine(const QString& line) override;
    /** Marks the report as not whole, for a writer that stops half way; Close then discards it. */
    void MarkFailed(const QString& reason) override;
    /**
     * Puts the written report in place, or discards it after a failure; fails with the reason
     * when the report is not in place.
     */
    Expected<void> Close();
    bool IsOpen() const override { return m_file.IsOpen(); }
    /** The system's reason for the last failure. */
    QString ErrorString() const override { return m_file.ErrorString(); }

private:
    bool flush();

    AtomicFile m_file;
    QString m_path; // the report's, for its failure
    QByteArray m_pending;
};

/** A report library's file-system object: its report files are opened through it. */
struct FileSystemObject
{
};

/** A report library's per-thread state, shared by every report object of that thread. */
struct ReportGlobals
{
    std::shared_ptr<FileSystemObject> fileSystem;
    std::shared_ptr<ReportStream> reportStream;
    /** Why the report last closed on this thread is not in place; empty when it is. */
    QString lastFailure;
};

/**
 * Opens a report file as the library's report stream; false (stream unchanged) on failure, whose
 * reason is then the library's last failure.
 */
SKCOMMON_EXPORT bool OpenReportStream(ReportGlobals& globals, const QString& path);
/** Closes the library's report stream, keeps why it failed, and forgets it. Never fails. */
SKCOMMON_EXPORT void CloseReportStream(ReportGlobals& globals);

} // namespace skelder
