/*
 * Decodes the character references in a string in one pass from left to right. The decoder jumps
 * from one "&" to the next, copies the text between them and hands each "&" to the numeric or the
 * named reader. A reader returns the character and sets where the scan resumes, or returns
 * nothing, and the "&" then stays as text. No state is kept between calls.
 */
#include "Orvex/engine/CharacterReferences.h"

#include <libxml/HTMLparser.h>

#include <optional>

namespace orvex {

namespace {

bool isAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

int hexValue(char16_t c)
{
    if (isDigit(c))
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// A character XML 1.0 allows: what the parser takes a numeric reference to.
bool isXmlChar(char32_t c)
{
    // Zero and the surrogates D800 to DFFF fall outside these ranges, so "&#0;" and "&#xD800;"
    // stay as written.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// "&#" at at: the character and where the reference ends, or none.
std::optional<QString> numericAt(QStringView text, qsizetype at, qsizetype& end)
{
    // In "a&#x41;b" at is 1: the digits start at 4, give 4 * 16 + 1 = 65, "A", and end becomes 7,
    // past the ";".
    qsizetype i = at + 2;
    const bool hex = i < text.size() && (text[i] == u'x' || text[i] == u'X');
    if (hex)
        ++i;
    const qsizetype digits = i;
    char32_t value = 0;
    for (; i < text.size(); ++i) {
        const int digit = hex ? hexValue(text[i].unicode())
                              : (isDigit(text[i].unicode()) ? text[i].unicode() - u'0' : -1);
        if (digit < 0)
            break;
        // The bound also prevents overflow: the largest value still multiplied, 0x10FFFF, gives at
        // most 0x10FFFFFF, which fits 32 bits.
        if (value < 0x110000) // past every character: stays there, as in the parser
            value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
    }
    // No digit was read, as in "&#;" or "&#x;".
    if (i == digits || !isXmlChar(value))
        return std::nullopt;
    if (i < text.size() && text[i] == u';')
        ++i;
    end = i;
    return QString::fromUcs4(&value, 1);
}

// "&name;" at at: the character of a name the parser knows, and where it ends, or none.
std::optional<QString> namedAt(QStringView text, qsizetype at, qsizetype& end)
{
    qsizetype i = at + 1;
    if (i >= text.size() ||
        !(isAsciiLetter(text[i].unicode()) || text[i] == u'_' || text[i] == u':'))
        return std::nullopt;
    QByteArray name;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (!(isAsciiLetter(c) || isDigit(c) || c == u'.' || c == u'-' || c == u'_' || c == u':'))
            break;
        // Lossless, since the test above lets only ASCII through.
        name += static_cast<char>(c);
    }
    if (i >= text.size() || text[i] != u';')
        return std::nullopt;
    const htmlEntityDesc* entity =
        htmlEntityLookup(reinterpret_cast<const xmlChar*>(name.constData()));
    if (!entity)
        return std::nullopt;
    end = i + 1;
    const auto value = static_cast<char32_t>(entity->value);
    return QString::fromUcs4(&value, 1);
}

} // namespace

QString DecodeCharacterReferences(const QString& text)
{
    qsizetype amp = text.indexOf(QLatin1Char('&'));
    if (amp < 0)
        return text;
    QString decoded;
    decoded.reserve(text.size());
    qsizetype from = 0;
    while (amp >= 0) {
        decoded += QStringView(text).mid(from, amp - from);
        qsizetype end = amp + 1;
        const bool numeric = amp + 1 < text.size() && text[amp + 1] == u'#';
        if (const auto character = numeric ? numericAt(text, amp, end) : namedAt(text, amp, end)) {
            decoded += *character;
        } else {
            decoded += QLatin1Char('&');
            // Only the "&" is consumed, so a reference right behind it is still found: "&&amp;"
            // gives "&&".
            end = amp + 1;
        }
        // Decoded output is never scanned again: "&amp;lt;" gives "&lt;", not "<".
        from = end;
        amp = text.indexOf(QLatin1Char('&'), from);
    }
    decoded += QStringView(text).mid(from);
    return decoded;
}

} // namespace orvex
