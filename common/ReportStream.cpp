/*
 * Buffers report lines as UTF-16LE and passes them to an atomic file once at least 8192 bytes
 * wait. Open must succeed before WriteLine takes anything, and Close writes the remainder and
 * commits. The library functions keep one current stream in ReportGlobals and leave the reason of
 * a failed open or close in lastFailure.
 */
#include "common/ReportStream.h"

#include <QByteArray>

namespace skelder {

bool ReportStream::Open(const QString& path)
{
    m_path = path;
    return m_file.Open(path) && m_file.Write("\xFF\xFE", 2);
}

namespace {

constexpr qsizetype kWriteSize = 8192;

void appendUtf16(QByteArray& out, QStringView text)
{
    const qsizetype at = out.size();
    // Two bytes per UTF-16 unit, low byte first: U+20AC becomes AC 20.
    out.resize(at + text.size() * 2);
    char* p = out.data() + at;
    for (const QChar c : text) {
        *p++ = static_cast<char>(c.unicode() & 0xFF);
        *p++ = static_cast<char>(c.unicode() >> 8);
    }
}

} // namespace

bool ReportStream::WriteLine(const QString& line)
{
    if (!m_file.IsOpen() || m_file.Failed())
        return false;
    appendUtf16(m_pending, line);
    appendUtf16(m_pending, u"\r\n");
    // True may mean only that the line is buffered; a failing write then shows at a later line or
    // in Close.
    return m_pending.size() < kWriteSize || flush();
}

bool ReportStream::flush()
{
    const bool written = m_file.Write(m_pending.constData(), m_pending.size());
    // Emptied after a failed write too, so those lines are not tried again.
    m_pending.resize(0);
    return written;
}

void ReportStream::MarkFailed(const QString& reason)
{
    m_file.MarkFailed(reason);
}

Expected<void> ReportStream::Close()
{
    if (!m_file.IsOpen())
        return {};
    if (!m_pending.isEmpty())
        flush();
    if (m_file.Commit())
        return {};
    return m_file.NotWritten(m_path);
}

bool OpenReportStream(ReportGlobals& globals, const QString& path)
{
    if (!globals.fileSystem)
        return false;
    auto stream = std::make_shared<ReportStream>();
    if (!stream->Open(path)) {
        globals.lastFailure = stream->ErrorString(); // why, for the caller to say
        return false;
    }
    // A report still open is closed as it stands, as when its stream is let go.
    if (globals.reportStream)
        (void)globals.reportStream->Close();
    globals.reportStream = std::move(stream);
    globals.lastFailure.clear();
    return true;
}

void CloseReportStream(ReportGlobals& globals)
{
    if (globals.reportStream) {
        const auto closed = globals.reportStream->Close();
        globals.lastFailure = closed ? QString() : closed.error().message;
    }
    globals.reportStream.reset();
}

} // namespace skelder
