#pragma once

#include "SkelderCommonExport.h"

#include <QFile>
#include <QString>

namespace skelder {

/** A report file written line by line as UTF-16LE with byte-order mark, each line ending CR LF. */
class SKCOMMON_EXPORT ReportStream
{
public:
    /** Creates the file, or empties an existing one, and writes the byte-order mark. */
    bool Open(const QString& path);
    /** Writes one line and hands it to the file at once; false when the write fails. */
    bool WriteLine(const QString& line);
    void Close();
    bool IsOpen() const { return m_file.isOpen(); }
    QString ErrorString() const { return m_file.errorString(); }

private:
    QFile m_file;
};

} // namespace skelder

#include <memory>

namespace skelder {

/** A report library's file-system object: its report files are opened through it. */
struct FileSystemObject
{
};

/** A report library's per-thread state, shared by every report object of that thread. */
struct ReportGlobals
{
    std::shared_ptr<FileSystemObject> fileSystem;
    std::shared_ptr<ReportStream> reportStream;
};

/** Opens a report file as the library's report stream; false (stream unchanged) on failure. */
SKCOMMON_EXPORT bool OpenReportStream(ReportGlobals& globals, const QString& path);
/** Closes the library's report stream and forgets it. Never fails. */
SKCOMMON_EXPORT void CloseReportStream(ReportGlobals& globals);

} // namespace skelder
