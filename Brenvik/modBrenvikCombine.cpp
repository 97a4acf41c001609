// Combines the selected Tav files into the destination Tav file.

#include "Brenvik/modBrenvik.h"

#include "Brenvik/TavTags.h"
#include "common/AtomicFile.h"
#include "common/Errors.h"
#include "common/ShowError.h"
#include "common/SkError.h"
#include "common/TextCodec.h"

#include <QDir>
#include <QFileInfo>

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
    explicit Destination(const QString& path) : m_path(path) {}

    // The folder is checked first, so that a missing one is reported as a path error and not as a
    // refused write. The byte order mark goes straight to the file, ahead of the lines that
    // WriteLine holds back, so Open has to come before the first WriteLine.
    void Open(skelder::TextEncoding encoding)
    {
        m_encoding = encoding;
        const QFileInfo info(m_path);
        if (!info.absoluteDir().exists())
            throw skelder::errors::PathNotFound(kComponent, info.absolutePath());
        if (!m_file.Open(m_path))
            throw skelder::errors::PermissionDenied(kComponent,
                                                    NamedReason(m_path, m_file.ErrorString()));
        write(skelder::ByteOrderMark(encoding));
    }

    /** Writes a line given as UTF-8, in the destination's encoding, ended by CR LF. */
    void WriteLine(QByteArrayView utf8)
    {
        if (m_encoding == skelder::TextEncoding::Utf8 ||
            m_encoding == skelder::TextEncoding::Utf8Bom) {
            m_pending.append(utf8.data(), utf8.size());
            m_pending.append("\r\n", 2);
        } else {
            // The line end is encoded together with the text: as two plain bytes it would corrupt
            // an encoding with wider characters.
            m_pending +=
                skelder::EncodeText(QString::fromUtf8(utf8) + QStringLiteral("\r\n"), m_encoding);
        }
        // Lines gather until 65536 bytes are waiting, which spares a write per line; Commit sends
        // what is left below that size.
        if (m_pending.size() >= (1 << 16))
            flush();
    }

    void Commit()
    {
        flush();
        if (!m_file.Commit())
            throw skelder::errors::PathFileAccessError(kComponent,
                                                       NamedReason(m_path, m_file.ErrorString()));
    }

private:
    void flush()
    {
        write(m_pending);
        // Unlike clear(), resize(0) keeps the allocated memory for the next lines.
        m_pending.resize(0);
    }

    void write(QByteArrayView bytes)
    {
        if (!m_file.Write(bytes.data(), bytes.size()))
            throw skelder::errors::DeviceIOError(kComponent,
                                                 NamedReason(m_path, m_file.ErrorString()));
    }

    QString m_path;
    skelder::AtomicFile m_file;
    QByteArray m_pending;
    skelder::TextEncoding m_encoding = skelder::TextEncoding::Utf8;
};

} // namespace

// True means the merge may go on. The user is asked only when asking is switched on and the path
// names an existing file; a folder of that name passes without a question.
bool MergeEngine::VerifyDestTavFile()
{
    const QFileInfo destination(TavDest);
    if (!AskBeforeReplacing || !destination.exists() || destination.isDir())
        return true;
    return skelder::MsgBox(QStringLiteral("Destination Tav file ") + TavDest +
                               QStringLiteral(" already exists.\rDo you want to replace it ?"),
                           skelder::vbYesNo + skelder::vbExclamation,
                           QStringLiteral("Brenvik")) == skelder::vbYes;
}

// Gives 1 once the destination is in place, and -1 when the run was cancelled or failed; a failure
// has then been shown already.
int MergeEngine::CombineTavFiles()
{
    // Declared outside the try block so that the handler can name the file being appended.
    QString inProgress;
    try {
        Destination destination(TavDest);
        skelder::TextEncoding encoding = skelder::TextEncoding::Utf8;
        if (!SelectedFiles.empty()) {
            // The first selected file decides the encoding of the whole destination. Lines of the
            // other files are read as UTF-8 and encoded anew, so a selection of mixed encodings
            // still gives a uniform file.
            const auto first = skelder::TextDecoder::EncodingOfFile(SelectedFiles.front().Path);
            if (!first)
                throw skelder::errors::FileNotFound(kComponent, SelectedFiles.front().Path);
            encoding = *first;
        }
        destination.Open(encoding);
        m_progress->SetRange(0, static_cast<int>(SelectedFiles.size()));

        QByteArray lastLine;
        int position = 1;
        for (const skelder::FileHandle& file : SelectedFiles) {
            // Leaving here destroys the destination without a Commit, so the lines written so far
            // are dropped.
            if (cancelled())
                return -1;
            inProgress = file.Name;
            m_progress->SetCaption(QStringLiteral("Appending Tav-file : ") + file.Name);
            m_progress->SetValue(position);
            skelder::LineReader reader;
            if (!reader.Open(file.Path))
                throw skelder::errors::FileNotFound(kComponent,
                                                    NamedReason(file.Path, reader.ErrorString()));
            QByteArrayView line;
            while (reader.ReadLineUtf8(line)) {
                // Copies lines up to the closing EVENTS line, which is held back. Were it written
                // for each file, the merged event block would end after the first one.
                for (TagScan tags = ScanTags(line); !tags.Has(TavTag::EventsEnd);
                     tags = ScanTags(line)) {
                    // The declaration and the opening EVENTS line are taken from the first file
                    // alone. With three files, positions 2 and 3 skip theirs and add only what
                    // lies between.
                    if (position == 1 ||
                        (!tags.Has(TavTag::Declaration) && !tags.Has(TavTag::Events)))
                        destination.WriteLine(line);
                    // Running out of lines here means that the closing EVENTS line is absent. A
                    // read error is told apart from it, as both end the reading in the same way.
                    if (!reader.ReadLineUtf8(line)) {
                        if (reader.HasError())
                            throw skelder::errors::DeviceIOError(
                                kComponent, NamedReason(file.Path, reader.ErrorString()));
                        throw skelder::errors::InputPastEndOfFile(kComponent);
                    }
                }
                // A copy is needed because the view does not own its bytes and the reader is gone
                // before the line is written.
                lastLine = line.toByteArray();
            }
            if (reader.HasError())
                throw skelder::errors::DeviceIOError(kComponent,
                                                     NamedReason(file.Path, reader.ErrorString()));
            ++position;
        }
        // The closing line kept from the last file ends the joined block, once.
        destination.WriteLine(lastLine);
        destination.Commit();
        // Added after Commit, so the report speaks of success only when the destination has been
        // replaced.
        MergeReport->Comments()->Add(
            EscapeAngleBrackets(QStringLiteral("Tav files succesfully combined")));
    } catch (const SkError& e) {
        ShowStageFailure(e, QStringLiteral("Error while appending Tav file : ") + inProgress);
        return -1;
    }
    return 1;
}

} // namespace brenvik
