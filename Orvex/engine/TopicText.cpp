/*
 * Turns a topic's raw bytes into text and brings link texts and headings to one form for
 * comparing. ScannableText decides the encoding, and TopicText decodes pieces of its bytes by the
 * utf8 flag that came with them. The two Compared functions prepare the two sides that
 * TitleMatches expects.
 */
#include "Orvex/engine/TopicText.h"

#include "common/TextCodec.h"

namespace orvex {

ScannableTopic ScannableText(const QByteArray& raw)
{
    using skelder::TextEncoding;
    const TextEncoding encoding = skelder::TextDecoder::EncodingOf(raw);
    switch (encoding) {
    case TextEncoding::Utf8:
    case TextEncoding::Utf8Bom:
        return {raw, true};
    case TextEncoding::Windows1252:
        return {raw, false};
    default:
        return {skelder::DecodeText(raw, encoding).toUtf8(), true};
    }
}

QByteArray ScannableBytes(const QByteArray& bytes)
{
    return ScannableText(bytes).bytes;
}

bool IsUtf8Topic(const QByteArray& bytes)
{
    // Has to agree with the utf8 flag of ScannableText, where Windows-1252 is the one encoding
    // that gives false.
    return skelder::TextDecoder::EncodingOf(bytes) != skelder::TextEncoding::Windows1252;
}

QString TopicText(QByteArrayView bytes, bool utf8)
{
    if (utf8)
        return QString::fromUtf8(bytes);
    return skelder::DecodeText(bytes.toByteArray(), skelder::TextEncoding::Windows1252);
}

QString NormalizeSpaces(const QString& text)
{
    QString result;
    result.reserve(text.size());
    // Starting with true drops the blanks at the start: "  a  b" becomes "a b". Line breaks leave
    // no blank behind, so "a\nb" becomes "ab".
    bool afterSpace = true;
    for (const QChar c : text) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            continue;
        if (c != QLatin1Char(' ')) {
            result += c;
            afterSpace = false;
        } else if (!afterSpace) {
            result += c;
            afterSpace = true;
        }
    }
    return result;
}

QString ComparedLinkText(const QString& linkName)
{
    return NormalizeSpaces(skelder::TrimBlanks(linkName));
}

QString ComparedHeading(const QString& heading)
{
    return NormalizeSpaces(skelder::TrimBlanks(heading));
}

bool TitleMatches(const QString& comparedText, const QString& comparedHeading)
{
    return comparedText.compare(comparedHeading, Qt::CaseInsensitive) == 0;
}

} // namespace orvex
