// Combines the selected Tav files into the destination Tav file.

#include "modBrenvik.h"

#include "ShowError.h"
#include "SkError.h"
#include "TextCodec.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace brenvik {

using skelder::SkError;

namespace {

/**
 * The destination, written to a temporary file beside it and put in its place only by Commit:
 * a failed or cancelled run leaves an earlier destination as it was.
 */
class Destination
{
public:
    explicit Destination(const QString& path) : m_file(path) {}

    void Open(skelder::TextEncoding encoding)
    {
        m_encoding = encoding;
        const QFileInfo info(m_file.fileName());
        if (!info.absoluteDir().exists())
            throw SkError(76, QStringLiteral("Brenvik"), QStringLiteral("Path not found: ") + info.absolutePath());
        if (info.isDir() || !m_file.open(QIODevice::WriteOnly))
            throw SkError(70, QStringLiteral("Brenvik"), QStringLiteral("Permission denied: ") + m_file.errorString());
        write(skelder::ByteOrderMark(encoding));
    }

    void WriteLine(const QString& line) { write(skelder::EncodeText(line + QStringLiteral("\r\n"), m_encoding)); }

    void Commit()
    {
        if (!m_file.commit())
            throw SkError(75, QStringLiteral("Brenvik"), QStringLiteral("Path/File access error: ") + m_file.errorString());
    }

private:
    void write(const QByteArray& bytes)
    {
        if (m_file.write(bytes) != bytes.size())
            throw SkError(57, QStringLiteral("Brenvik"), QStringLiteral("Device I/O error: ") + m_file.errorString());
    }

    QSaveFile m_file;
    skelder::TextEncoding m_encoding = skelder::TextEncoding::Utf8;
};

bool contains(const QString& upper, const char* tag)
{
    return upper.contains(QLatin1String(tag));
}

} // namespace

int MergeEngine::CombineTavFiles()
{
    QString inProgress;
    try {
        Destination destination(TavDest);
        skelder::TextEncoding encoding = skelder::TextEncoding::Utf8;
        if (!SelectedFiles.empty()) {
            const auto first = skelder::DetectFileEncoding(SelectedFiles.front().Path);
            if (!first)
                throw SkError(53, QStringLiteral("Brenvik"), QStringLiteral("File not found"));
            encoding = *first;
        }
        destination.Open(encoding);
        m_progress.SetRange(0, static_cast<int>(SelectedFiles.size()));

        QString lastLine;
        int position = 1;
        for (const skelder::FileHandle& file : SelectedFiles) {
            if (cancelled())
                return -1;
            inProgress = file.Name;
            m_progress.SetCaption(QStringLiteral("Appending Tav-file : ") + file.Name);
            m_progress.SetValue(position);
            skelder::LineReader reader;
            if (!reader.Open(file.Path))
                throw SkError(53, QStringLiteral("Brenvik"), QStringLiteral("File not found: ") + reader.ErrorString());
            while (auto line = reader.ReadLine()) {
                QString upper = skelder::UpperAscii(*line);
                while (!contains(upper, "</EVENTS>")) {
                    if (position == 1 || (!contains(upper, "<?") && !contains(upper, "<EVENTS>")))
                        destination.WriteLine(*line);
                    line = reader.ReadLine();
                    if (!line)
                        throw SkError(62, QStringLiteral("Brenvik"), QStringLiteral("Input past end of file"));
                    upper = skelder::UpperAscii(*line);
                }
                lastLine = *line;
            }
            if (reader.HasError())
                throw SkError(57, QStringLiteral("Brenvik"), reader.ErrorString());
            ++position;
        }
        destination.WriteLine(lastLine);
        destination.Commit();
        MergeReport->Comments()->Add(EscapeAngleBrackets(QStringLiteral("Tav files succesfully combined")));
    } catch (const SkError& e) {
        skelder::ShowError(StandardFailureMessage(e.Number(), e.Source(), e.Description()), skelder::vbExclamation,
                           QStringLiteral("Error while appending Tav file : ") + inProgress);
        return -1;
    }
    return 1;
}

} // namespace brenvik
