#include "Orvex/FolderIndex.h"

#include "Orvex/modMain.h"
#include "common/TextCodec.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QUrl>

namespace orvex {

namespace {

QString normalised(const QString& relativePath)
{
    QString path = relativePath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(path);
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

bool isNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '-' || c == '_' || c == ':';
}

} // namespace

FolderIndex::FolderIndex(const QString& folder, bool recursive) : m_folder(folder)
{
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden,
                    recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext()) {
        const QString relative = root.relativeFilePath(it.next());
        m_files.insert(relative.toLower(), relative);
    }
}

std::optional<QString> FolderIndex::findExact(const QString& relativePath) const
{
    const QString path = normalised(relativePath);
    if (path.isEmpty() || path == QLatin1String(".") || path.startsWith(QLatin1String("../")) ||
        path == QLatin1String("..") || QDir::isAbsolutePath(path))
        return std::nullopt;
    const auto it = m_files.constFind(path.toLower());
    if (it == m_files.constEnd())
        return std::nullopt;
    return m_folder + QLatin1Char('/') + it.value();
}

std::optional<QString> FolderIndex::Find(const QString& relativePath) const
{
    if (auto found = findExact(relativePath))
        return found;
    const QString decoded = QUrl::fromPercentEncoding(relativePath.toUtf8());
    if (decoded != relativePath)
        return findExact(decoded);
    return std::nullopt;
}

const FolderIndex& FolderIndexCache::Of(const QString& folder)
{
    auto it = m_indexes.find(folder);
    if (it == m_indexes.end())
        it = m_indexes.insert(folder, std::make_shared<FolderIndex>(folder));
    return *it.value();
}

QByteArray ScannableBytes(const QByteArray& bytes)
{
    const skelder::TextEncoding encoding = skelder::DetectEncoding(bytes);
    if (encoding == skelder::TextEncoding::Utf16LE || encoding == skelder::TextEncoding::Utf16BE)
        return skelder::DecodeText(bytes, encoding).toUtf8();
    return bytes;
}

bool IsUtf8Topic(const QByteArray& bytes)
{
    return skelder::IsValidUtf8(bytes);
}

QString TopicText(QByteArrayView bytes, bool utf8)
{
    if (utf8)
        return QString::fromUtf8(bytes);
    return skelder::DecodeText(bytes.toByteArray(), skelder::TextEncoding::Windows1252);
}

QSet<QString> FindAnchors(const QByteArray& bytes)
{
    // Every spelling the help viewer honours: name (on <a>) or id (on any tag), double, single
    // or no quotes, blanks around "=", other attributes around it, letter case ignored.
    QSet<QString> anchors;
    const bool utf8 = IsUtf8Topic(bytes);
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
                anchors.insert(
                    TopicText(QByteArrayView(b + valueStart, valueEnd - valueStart), utf8)
                        .toLower());
        }
    }
    return anchors;
}

const TopicFacts& TopicFactsCache::insert(const QString& path, TopicFacts facts)
{
    m_entries.emplace_front(path, std::move(facts));
    m_byPath.insert(path, m_entries.begin());
    while (m_entries.size() > m_capacity) {
        m_byPath.remove(m_entries.back().first);
        m_entries.pop_back();
    }
    return m_entries.front().second;
}

void TopicFactsCache::Remember(const QString& path, const QByteArray& bytes)
{
    if (m_byPath.contains(path))
        return;
    TopicFacts facts;
    facts.readable = true;
    facts.anchors = FindAnchors(bytes);
    facts.heading = FirstHeading(bytes);
    insert(path, std::move(facts));
}

const TopicFacts& TopicFactsCache::Of(const QString& path)
{
    const auto it = m_byPath.constFind(path);
    if (it != m_byPath.constEnd()) {
        m_entries.splice(m_entries.begin(), m_entries, it.value());
        return m_entries.front().second;
    }
    TopicFacts facts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        facts.error = file.errorString();
        return insert(path, std::move(facts));
    }
    const QByteArray bytes = ScannableBytes(file.readAll());
    facts.readable = true;
    facts.anchors = FindAnchors(bytes);
    facts.heading = FirstHeading(bytes);
    return insert(path, std::move(facts));
}

} // namespace orvex
