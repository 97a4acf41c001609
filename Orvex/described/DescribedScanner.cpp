// The byte scanners of a topic: its links, its anchors and its first heading.

#include "Orvex/described/DescribedScanner.h"

#include "Orvex/engine/CharacterReferences.h"
#include "Orvex/engine/Component.h"
#include "common/Errors.h"

#include <cstring>

namespace orvex {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// The colon and the hyphen belong to a name, so "xml:id" and "data-id" are read whole and not
// taken for "id".
bool isNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == ':';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isH(char c)
{
    return c == 'h' || c == 'H';
}

// Whether c is the letter given in lower case, in either case.
bool is(char c, char lowerCase)
{
    return c == lowerCase || c == lowerCase - 32;
}

// A target inside a CHM: no colon, or a colon after a name whose extension is "chm".
bool isChmLink(const QString& target)
{
    const qsizetype colon = target.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return true;
    const QString before = target.left(colon);
    const qsizetype dot = before.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QString extension = before.mid(dot + 1).section(QLatin1Char('.'), 0, 0);
    return extension.compare(QLatin1String("chm"), Qt::CaseInsensitive) == 0;
}

} // namespace

skelder::SkError ScanPastEnd()
{
    return skelder::errors::SubscriptOutOfRange(
        kComponent, QStringLiteral("the file ends inside a tag or a link"));
}

// Goes from one "<a " to the next, reads the tag for its href, then the text up to "</a". The
// cancel flag is looked at only between tags; the links found by then are returned, while a thrown
// ScanPastEnd loses them.
std::vector<clsHREF> ScanLinks(const QByteArray& bytes, const QString& path, bool utf8,
                               const bool* cancel)
{
    std::vector<clsHREF> links;
    const TopicBytes b(bytes);
    // No tag is looked for in the last six bytes; a file under seven bytes makes this negative,
    // and the loop is skipped.
    const qsizetype last = b.Last() - 7;
    bool insideQuotes = false; // for the whole file, never reset between tags
    qsizetype i = 0;
    while (i <= last && !(cancel && *cancel)) {
        if (b[i] != '<') {
            // Only a "<" can start a tag: move to the next one.
            const void* next =
                std::memchr(b.Data() + i + 1, '<', static_cast<std::size_t>(last - i));
            i = next ? static_cast<const char*>(next) - b.Data() : last + 1;
            continue;
        }
        if (!is(b[i + 1], 'a') || b[i + 2] != ' ') {
            ++i;
            continue;
        }
        qsizetype j = i + 2;
        bool link = false;
        QString target;
        // Left only at a ">" outside quotes. Each href found overwrites target and link, so the
        // last one in the tag counts.
        for (;;) {
            if (b[j] == '>' && !insideQuotes)
                break;
            ++j;
            if (b[j] == '"')
                insideQuotes = !insideQuotes;
            if (!is(b[j], 'h') || insideQuotes)
                continue;
            if (!is(b[j + 1], 'r') || !is(b[j + 2], 'e') || !is(b[j + 3], 'f'))
                continue;
            qsizetype k = j + 4;
            while (b[k] != '=')
                ++k;
            do
                ++k;
            while (b[k] != '"');
            const qsizetype from = k + 1;
            do
                ++k;
            while (b[k] != '"');
            target = TopicText(QByteArrayView(b.Data() + from, k - from), utf8);
            // The href's own quotes were passed by k and do not toggle insideQuotes; the next ++j
            // steps off the closing one before quotes are tested again.
            j = k;
            // Decoded for this test only, so that "http&#58;//x" shows its colon; target keeps its
            // character references, which SplitLinkTarget decodes later.
            link = isChmLink(DecodeCharacterReferences(target));
        }
        ++j;
        const qsizetype textStart = j;
        // Also run for a tag that is no link: an "<a name=...>" with no "</a" after it throws too.
        while (!(b[j] == '<' && b[j + 1] == '/' && is(b[j + 2], 'a')))
            ++j;
        if (link) {
            // The link's text without its line breaks.
            QByteArray text(b.Data() + textStart, j - textStart);
            text.removeIf([](char c) { return c == '\r' || c == '\n'; });
            links.push_back({target, TopicText(text, utf8), path});
        }
        // Scanning resumes inside the closing tag, so an "<a " within the link's text makes no
        // link of its own.
        i = j + 1;
    }
    return links;
}

QSet<QString> FindAnchors(const QByteArray& bytes)
{
    return FindAnchors(bytes, IsUtf8Topic(bytes));
}

// Checks its positions against n rather than through TopicBytes, so a file that ends inside a tag
// does not throw ScanPastEnd and keeps the anchors found so far.
QSet<QString> FindAnchors(const QByteArray& bytes, bool utf8)
{
    // Every spelling the help viewer honours: name (on <a>) or id (on any tag), double, single
    // or no quotes, blanks around "=", other attributes around it, letter case ignored, character
    // references decoded.
    QSet<QString> anchors;
    const char* b = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const void* lt = std::memchr(b + i, '<', static_cast<std::size_t>(n - i));
        if (!lt)
            break;
        i = static_cast<const char*>(lt) - b + 1;
        qsizetype nameStart = i;
        while (i < n && isNameChar(b[i]))
            ++i;
        const bool isAnchorTag = i - nameStart == 1 && lower(b[nameStart]) == 'a';
        // No name follows the "<", as in "</a>" or "<!--": go on to the next "<".
        if (i == nameStart)
            continue;
        // Attributes up to the closing ">".
        while (i < n && b[i] != '>') {
            while (i < n && (isSpace(b[i]) || b[i] == '/'))
                ++i;
            const qsizetype attrStart = i;
            while (i < n && isNameChar(b[i]))
                ++i;
            const qsizetype attrLength = i - attrStart;
            if (attrLength == 0) {
                // A character that starts no name is stepped over, or the loop would stand still;
                // a ">" is left to end it.
                if (i < n && b[i] != '>')
                    ++i;
                continue;
            }
            while (i < n && isSpace(b[i]))
                ++i;
            if (i >= n || b[i] != '=')
                continue;
            ++i;
            while (i < n && isSpace(b[i]))
                ++i;
            qsizetype valueStart = i;
            qsizetype valueEnd = i;
            if (i < n && (b[i] == '"' || b[i] == '\'')) {
                // Only the same quote ends the value, so the ">" in title="a>b" does not end the
                // tag; without a closing quote the value runs to the end of the file.
                const char quote = b[i];
                valueStart = ++i;
                while (i < n && b[i] != quote)
                    ++i;
                valueEnd = i;
                if (i < n)
                    ++i;
            } else {
                while (i < n && !isSpace(b[i]) && b[i] != '>')
                    ++i;
                valueEnd = i;
            }
            const auto is = [&](const char* name, qsizetype length) {
                if (attrLength != length)
                    return false;
                for (qsizetype k = 0; k < length; ++k)
                    if (lower(b[attrStart + k]) != name[k])
                        return false;
                return true;
            };
            if (is("id", 2) || (isAnchorTag && is("name", 4)))
                anchors.insert(FoldedName(DecodeCharacterReferences(
                    TopicText(QByteArrayView(b + valueStart, valueEnd - valueStart), utf8))));
        }
    }
    return anchors;
}

std::optional<QString> FirstHeading(const QByteArray& bytes)
{
    return FirstHeading(bytes, IsUtf8Topic(bytes));
}

// Has three results: an empty string for no heading, none for one that is not closed, otherwise
// its text. CheckLinkTitle compares the first but throws on the second, so they must stay apart.
std::optional<QString> FirstHeading(const QByteArray& bytes, bool utf8)
{
    const TopicBytes at(bytes);
    const char* b = bytes.constData();
    const qsizetype n = at.Last();
    try {
        qsizetype start = -1;
        for (qsizetype i = 0; i + 4 <= n; ++i) {
            if (b[i] != '<' || !isH(at[i + 1]) || !isDigit(at[i + 2]) ||
                (at[i + 3] != ' ' && at[i + 3] != '>'))
                continue;
            start = i + 4;
            // In "<h1 id=x>T" the ">" is at 8, so start becomes 9; "<h2>T" keeps start at 4.
            if (at[i + 3] == ' ') {
                qsizetype k = i + 3;
                while (at[k] != '>')
                    ++k;
                start = k + 1;
            }
            break;
        }
        if (start < 0)
            return QString();
        qsizetype j = start;
        // Any digit closes the heading: "<h1>A</h2>" gives "A". Without a closing tag, at throws
        // once j passes the added zero.
        while (!(at[j] == '<' && at[j + 1] == '/' && isH(at[j + 2]) && isDigit(at[j + 3]) &&
                 (at[j + 4] == ' ' || at[j + 4] == '>')))
            ++j;
        return TopicText(QByteArrayView(b + start, j - start), utf8);
    } catch (const skelder::SkError&) {
        return std::nullopt;
    }
}

} // namespace orvex
