/*
 * Recognises a file by its opening bytes without reading the rest. ReadFirstPieces does the
 * reading and passes each piece to a callback that can stop it. ReadXmlRoot feeds those pieces to
 * a streaming XML parser and IsJUnitFileOf judges the root it finds, while IsSarifLog collects the
 * bytes and matches a pattern. A file that cannot be opened yields no pieces, so these checks
 * answer none or false.
 */
#include "common/EarlierOutput.h"

#include "common/ReadFile.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <algorithm>

namespace skelder {
namespace {

constexpr qint64 kPiece = 64 * 1024;
// A root element follows its XML declaration and stylesheet line; a SARIF log starts with its
// "$schema".
constexpr qint64 kMostStartBytes = 64 * 1024;

} // namespace

void ReadFirstPieces(const QString& path, qint64 most,
                     const std::function<bool(QByteArrayView piece)>& enough)
{
    const OpenedFile opened = OpenRegularFile(path);
    if (!opened)
        return;
    const FileDescriptor& file = *opened;
    FileError error;
    QByteArray buffer(static_cast<qsizetype>(kPiece), Qt::Uninitialized);
    for (qint64 read = 0; read < most;) {
        // A read may return fewer bytes than asked, so the loop counts what came; the last request
        // shrinks to keep the total within most.
        const qint64 got = ReadSome(file, buffer.data(), std::min(kPiece, most - read), error);
        if (got <= 0 || enough(QByteArrayView(buffer.constData(), got)))
            return;
        read += got;
    }
}

std::optional<XmlRoot> ReadXmlRoot(const QString& path, bool utf16, const QString& attribute)
{
    std::optional<XmlRoot> root;
    QStringDecoder decoder(QStringDecoder::Utf16LE);
    QXmlStreamReader xml;
    bool started = false;
    ReadFirstPieces(path, kMostStartBytes, [&](QByteArrayView piece) {
        if (!started && utf16) {
            started = true;
            // Without the bytes FF FE at the start the answer is none; they are cut off so that
            // the parser gets only text.
            if (piece.size() < 2 || piece[0] != '\xFF' || piece[1] != '\xFE')
                return true;
            piece = piece.sliced(2);
        }
        // The decoder outlives the pieces, so a code unit split between two of them is joined
        // again.
        if (utf16)
            xml.addData(QString(decoder(piece)));
        else
            xml.addData(piece.toByteArray());
        for (;;) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::Invalid)
                // Out of bytes: read on; anything else is no such document.
                return xml.error() != QXmlStreamReader::PrematureEndOfDocumentError;
            if (token == QXmlStreamReader::StartElement) {
                root = XmlRoot{xml.name().toString(),
                               attribute.isEmpty() ? QString()
                                                   : xml.attributes().value(attribute).toString()};
                return true;
            }
        }
    });
    return root;
}

bool IsJUnitFileOf(const QString& path, const QString& program)
{
    const auto root = ReadXmlRoot(path, false, QStringLiteral("name"));
    return root && root->name == QLatin1String("testsuites") && root->attribute == program;
}

bool IsSarifLog(const QString& path)
{
    QByteArray start;
    ReadFirstPieces(path, kMostStartBytes, [&](QByteArrayView piece) {
        start += piece;
        return false;
    });
    // Anchored at the start, so "$schema" must be the object's first member, in any letter case.
    static const QRegularExpression schema(
        QStringLiteral("^\\s*\\{\\s*\"\\$schema\"\\s*:\\s*\"[^\"]*sarif[^\"]*\""),
        QRegularExpression::CaseInsensitiveOption);
    return schema.match(QString::fromUtf8(start)).hasMatch();
}

} // namespace skelder
