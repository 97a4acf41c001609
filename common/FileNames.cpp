/*
 * Converts file names between the file system's bytes and QString. Decoding keeps valid UTF-8 as
 * text and maps each stray byte to one code unit from U+DC80 to U+DCFF, which EncodeFileName turns
 * back into a byte. The other functions look for the same range: HoldsRawBytes reports it,
 * DisplayName masks it and Windows1252Name reads the byte behind it as a Windows-1252 character.
 */
#include "common/FileNames.h"

#include "common/TextCodec.h"

#include <cstring>

namespace skelder {

namespace {

constexpr char16_t kEscapeBase = 0xDC00; // + the byte, for bytes 0x80 to 0xFF

bool isEscape(char16_t c)
{
    return c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF;
}

// The length of the valid UTF-8 sequence at s (at most n bytes), or 0 when there is none:
// overlong forms, surrogates and code points past U+10FFFF are not valid.
int sequenceLength(const unsigned char* s, qsizetype n)
{
    const unsigned char c = s[0];
    int length = 0;
    char32_t min = 0;
    char32_t code = 0;
    if (c < 0x80)
        return 1;
    // C0 and C1 could only start overlong forms, and F5 and above would pass U+10FFFF, so none of
    // them is accepted as a lead byte.
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
        min = 0x80;
        code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        min = 0x800;
        code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        min = 0x10000;
        code = c & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end counts as invalid, and this check keeps the loop below from
    // reading past it.
    if (n < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((s[i] & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (s[i] & 0x3F);
    }
    // E0 80 80 has the right shape but gives code 0, below the minimum 0x800, and is refused as
    // overlong.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

QString DecodeFileName(const char* name, qsizetype size)
{
    const auto* s = reinterpret_cast<const unsigned char*>(name);
    QString out;
    out.reserve(size);
    qsizetype i = 0;
    while (i < size) {
        // Runs of valid UTF-8 are decoded together; a byte outside them is escaped.
        qsizetype j = i;
        while (j < size) {
            const int length = sequenceLength(s + j, size - j);
            if (length == 0)
                break;
            j += length;
        }
        if (j > i)
            out += QString::fromUtf8(name + i, j - i);
        // One byte is consumed per escape, so the outer loop always advances and tries UTF-8 again
        // right after it: a lone E9 becomes U+DCE9.
        if (j < size)
            out += QChar(static_cast<char16_t>(kEscapeBase + s[j++]));
        i = j;
    }
    return out;
}

QString DecodeFileName(const char* name)
{
    return DecodeFileName(name, static_cast<qsizetype>(std::strlen(name)));
}

QByteArray EncodeFileName(const QString& name)
{
    if (!HoldsRawBytes(name))
        return name.toUtf8();
    QByteArray out;
    qsizetype from = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (!isEscape(c))
            continue;
        // The text since the last escape is written first to keep the order; from then moves past
        // the escape.
        out += QStringView(name).mid(from, i - from).toUtf8();
        out += static_cast<char>(c - kEscapeBase);
        from = i + 1;
    }
    out += QStringView(name).mid(from).toUtf8();
    return out;
}

bool HoldsRawBytes(const QString& name)
{
    for (const QChar c : name)
        if (isEscape(c.unicode()))
            return true;
    return false;
}

QString DisplayName(const QString& name)
{
    if (!HoldsRawBytes(name))
        return name;
    QString out = name;
    for (QChar& c : out)
        if (isEscape(c.unicode()))
            c = QChar(0xFFFD);
    return out;
}

QString Windows1252Name(const QString& name)
{
    if (!HoldsRawBytes(name))
        return name;
    QString out;
    for (const QChar c : name) {
        if (isEscape(c.unicode()))
            out += DecodeText(QByteArray(1, static_cast<char>(c.unicode() - kEscapeBase)),
                              TextEncoding::Windows1252);
        else
            out += c;
    }
    return out;
}

} // namespace skelder
