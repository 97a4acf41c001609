#include "XmlText.h"

#include <QFileInfo>

#include <cctype>
#include <dlfcn.h>

namespace skelder {
namespace {

bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char(':');
}

bool isNameChar(QChar c)
{
    return isNameStart(c) || c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.');
}

// True when text[pos] is an "&" that starts "&name;", "&#digits;" or "&#xhex;".
bool startsReference(const QString& text, qsizetype pos)
{
    qsizetype i = pos + 1;
    const qsizetype n = text.size();
    if (i < n && text.at(i) == QLatin1Char('#')) {
        ++i;
        const bool hex = i < n && (text.at(i) == QLatin1Char('x'));
        if (hex)
            ++i;
        const qsizetype digitsFrom = i;
        while (i < n && (hex ? isxdigit(text.at(i).unicode()) != 0 && text.at(i).unicode() < 128
                             : text.at(i).isDigit() && text.at(i).unicode() < 128))
            ++i;
        return i > digitsFrom && i < n && text.at(i) == QLatin1Char(';');
    }
    if (i >= n || !isNameStart(text.at(i)))
        return false;
    while (i < n && isNameChar(text.at(i)))
        ++i;
    return i < n && text.at(i) == QLatin1Char(';');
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
        else
            out += c;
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

QString LibraryFolderOf(const void* symbol)
{
    Dl_info info{};
    if (dladdr(symbol, &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QFile::decodeName(info.dli_fname)).canonicalPath();
}

} // namespace skelder
