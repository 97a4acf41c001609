#include "ReportStream.h"

#include <QFileInfo>

namespace skelder {

bool ReportStream::Open(const QString& path)
{
    if (path.isEmpty() || QFileInfo(path).isDir())
        return false;
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    if (m_file.write("\xFF\xFE", 2) != 2 || !m_file.flush()) {
        m_file.close();
        return false;
    }
    return true;
}

bool ReportStream::WriteLine(const QString& line)
{
    if (!m_file.isOpen())
        return false;
    const QString withEnd = line + QStringLiteral("\r\n");
    QByteArray bytes(withEnd.size() * 2, Qt::Uninitialized);
    char* out = bytes.data();
    for (const QChar c : withEnd) {
        *out++ = static_cast<char>(c.unicode() & 0xFF);
        *out++ = static_cast<char>(c.unicode() >> 8);
    }
    return m_file.write(bytes) == bytes.size() && m_file.flush();
}

void ReportStream::Close()
{
    if (m_file.isOpen())
        m_file.close();
}

bool OpenReportStream(ReportGlobals& globals, const QString& path)
{
    if (!globals.fileSystem)
        return false;
    auto stream = std::make_shared<ReportStream>();
    if (!stream->Open(path))
        return false;
    globals.reportStream = std::move(stream);
    return true;
}

void CloseReportStream(ReportGlobals& globals)
{
    if (globals.reportStream)
        globals.reportStream->Close();
    globals.reportStream.reset();
}

} // namespace skelder
