#include "common/XmlText.h"

namespace skelder {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

int hexValue(QChar c)
{
    if (isAsciiDigit(c))
        return c.unicode() - '0';
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        return c.unicode() - 'a' + 10;
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        return c.unicode() - 'A' + 10;
    return -1;
}

// True when text[pos] is an "&" that starts a predefined entity or a character reference to
// a character XML 1.0 allows.
bool startsReference(const QString& text, qsizetype pos)
{
    const qsizetype n = text.size();
    qsizetype i = pos + 1;
    if (i < n && text.at(i) == QLatin1Char('#')) {
        ++i;
        const bool hex = i < n && text.at(i) == QLatin1Char('x');
        if (hex)
            ++i;
        const qsizetype digitsFrom = i;
        char32_t value = 0;
        for (; i < n; ++i) {
            const int digit = hex ? hexValue(text.at(i))
                                  : (isAsciiDigit(text.at(i)) ? text.at(i).unicode() - '0' : -1);
            if (digit < 0)
                break;
            value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
            if (value > 0x10FFFF)
                return false; // also keeps the sum from overflowing
        }
        return i > digitsFrom && i < n && text.at(i) == QLatin1Char(';') && isXmlChar(value);
    }
    for (const char* name : {"amp;", "lt;", "gt;", "quot;", "apos;"}) {
        const QLatin1StringView entity(name);
        if (QStringView(text).sliced(i).startsWith(entity))
            return true;
    }
    return false;
}

// Whether text[i] is the high half of a surrogate pair whose low half follows.
bool startsPair(const QString& text, qsizetype i)
{
    return text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
}

// Appends the character at text[i] (and its low surrogate) when XML can hold it, else U+FFFD;
// returns the index of its last code unit.
qsizetype appendChecked(QString& out, const QString& text, qsizetype i)
{
    const QChar c = text.at(i);
    if (startsPair(text, i)) {
        out += c;
        out += text.at(i + 1);
        return i + 1;
    }
    out += isXmlChar(c.unicode()) && !c.isSurrogate() ? c : QChar(kReplacement);
    return i;
}

QString escape(const QString& text, bool attribute)
{
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('<'))
            out += QStringLiteral("&lt;");
        else if (c == QLatin1Char('>'))
            out += QStringLiteral("&gt;");
        else if (c == QLatin1Char('&') && !startsReference(text, i))
            out += QStringLiteral("&amp;");
        else if (attribute && c == QLatin1Char('"'))
            out += QStringLiteral("&quot;");
        // A parser reads a raw tab, LF or CR in an attribute value as a blank; as references
        // they read back as written.
        else if (attribute && c == QLatin1Char('\t'))
            out += QStringLiteral("&#9;");
        else if (attribute && c == QLatin1Char('\n'))
            out += QStringLiteral("&#10;");
        else if (attribute && c == QLatin1Char('\r'))
            out += QStringLiteral("&#13;");
        else
            i = appendChecked(out, text, i);
    }
    return out;
}

} // namespace

QString EscapeXmlText(const QString& text)
{
    return escape(text, false);
}

QString EscapeXmlAttribute(const QString& text)
{
    return escape(text, true);
}

QString XmlCharactersOnly(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i)
        i = appendChecked(out, text, i);
    return out;
}

QString LoneSurrogatesReplaced(const QString& text)
{
    if (text.isValidUtf16())
        return text;
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (startsPair(out, i))
            ++i;
        else if (out.at(i).isSurrogate())
            out[i] = QChar(kReplacement);
    }
    return out;
}

} // namespace skelder
