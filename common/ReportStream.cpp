#include "common/ReportStream.h"

#include <QByteArray>

namespace skelder {

bool ReportStream::Open(const QString& path)
{
    return m_file.Open(path) && m_file.Write("\xFF\xFE", 2);
}

bool ReportStream::WriteLine(const QString& line)
{
    const QString withEnd = line + QStringLiteral("\r\n");
    QByteArray bytes(withEnd.size() * 2, Qt::Uninitialized);
    char* out = bytes.data();
    for (const QChar c : withEnd) {
        *out++ = static_cast<char>(c.unicode() & 0xFF);
        *out++ = static_cast<char>(c.unicode() >> 8);
    }
    return m_file.Write(bytes.constData(), bytes.size());
}

void ReportStream::MarkFailed(const QString& reason)
{
    m_file.MarkFailed(reason);
}

QString ReportStream::Close()
{
    if (!m_file.IsOpen())
        return QString();
    if (m_file.Commit())
        return QString();
    return m_file.ErrorString().isEmpty() ? QStringLiteral("Unknown error") : m_file.ErrorString();
}

bool OpenReportStream(ReportGlobals& globals, const QString& path)
{
    if (!globals.fileSystem)
        return false;
    auto stream = std::make_shared<ReportStream>();
    if (!stream->Open(path))
        return false;
    // A report still open is closed as it stands, as when its stream is let go.
    if (globals.reportStream)
        globals.reportStream->Close();
    globals.reportStream = std::move(stream);
    globals.lastFailure.clear();
    return true;
}

void CloseReportStream(ReportGlobals& globals)
{
    if (globals.reportStream)
        globals.lastFailure = globals.reportStream->Close();
    globals.reportStream.reset();
}

} // namespace skelder
