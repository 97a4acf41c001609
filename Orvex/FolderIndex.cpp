/*
 * Finds files below a folder by relative path without regard to letter case, and extracts anchors
 * and headings from topic files. A FolderIndex lists its folder once, on construction, into a hash
 * table; Locate and Find then work from that table without touching the disk. Topic facts take a
 * separate path: ReadWholeFile fetches the bytes, ScannableBytes makes them searchable bytewise,
 * FactsOfBytes collects the facts, and TopicFactsCache keeps a limited number of results.
 * Lower-casing is the shared rule: index keys and anchors are stored that way.
 */
#include "Orvex/FolderIndex.h"

#include "Orvex/modMain.h"
#include "common/FileNames.h"
#include "common/FolderListing.h"
#include "common/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvex {

namespace {

// Gives a link target the form of the index keys: "a\b\..\c.htm" becomes "a/c.htm". Any ".." that
// cannot be resolved stays at the front, where locateExact looks for it.
QString normalised(const QString& relativePath)
{
    // Most targets are plain names: only a path with separators or dots needs cleaning.
    if (!relativePath.contains(QLatin1Char('/')) && !relativePath.contains(QLatin1Char('\\')) &&
        !relativePath.startsWith(QLatin1Char('.')))
        return relativePath;
    QString path = relativePath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(path);
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

// Works on ASCII letters only, whatever the locale, so the bytes of a UTF-8 or Windows-1252
// character pass unchanged.
char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

bool isNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == ':';
}

// FNV-1a over the UTF-16 code units, A to Z taken as a to z.
std::uint32_t foldedHash(QStringView text)
{
    // Folding inside the hash lets an ASCII path be hashed as it stands and still match the hash
    // of its lower-cased key. The folding must stay the same as in equalsFolded.
    std::uint32_t hash = 2166136261U;
    for (const QChar c : text) {
        char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z')
            u = static_cast<char16_t>(u + 32);
        hash = (hash ^ u) * 16777619U;
    }
    return hash;
}

bool isAscii(QStringView text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// Whether an ASCII text lower-cased is the key.
bool equalsFolded(QStringView text, const QString& key)
{
    if (text.size() != key.size())
        return false;
    const QChar* k = key.constData();
    // Only the text is folded, because the keys were lower-cased when they were added.
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t u = text[i].unicode();
        if (u >= u'A' && u <= u'Z')
            u = static_cast<char16_t>(u + 32);
        if (u != k[i].unicode())
            return false;
    }
    return true;
}

} // namespace

// The stored path keeps the spelling on disk and only the key is lower-cased. Both keys of a
// raw-byte name carry the same file number.
void FolderIndex::add(const QString& relative)
{
    File file{m_folder + QLatin1Char('/') + relative, m_count++};
    // A name that is not UTF-8 is also found as a topic in Windows-1252 spells it.
    if (skelder::HoldsRawBytes(relative))
        addKey(skelder::Windows1252Name(relative).toLower(), file);
    addKey(relative.toLower(), std::move(file));
}

void FolderIndex::addKey(QString key, File file)
{
    const std::uint32_t hash = foldedHash(key);
    // At least half of the slots stay empty, so every probe ends at a free one. With 64 slots, the
    // 33rd entry makes 66 > 64 and doubles the table to 128. The size starts at 64 and only
    // doubles, which keeps it a power of two, as the mask requires.
    if ((m_entries.size() + 1) * 2 > m_slots.size()) {
        // Grown to twice the size, every entry placed anew.
        std::vector<Slot> slots(std::max<std::size_t>(64, m_slots.size() * 2));
        const std::size_t mask = slots.size() - 1;
        for (const Slot& slot : m_slots) {
            if (slot.entry == 0)
                continue;
            // No keys are compared here: the entries are known to differ, and their hashes are
            // stored in the slots.
            std::size_t i = slot.hash & mask;
            while (slots[i].entry != 0)
                i = (i + 1) & mask;
            slots[i] = slot;
        }
        m_slots = std::move(slots);
    }
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = hash & mask;
    for (; m_slots[i].entry != 0; i = (i + 1) & mask) {
        Entry& known = m_entries[m_slots[i].entry - 1];
        if (m_slots[i].hash == hash && known.key == key) {
            known.file = std::move(file); // the same name in another letter case: the later one
            return;
        }
    }
    m_entries.push_back({std::move(key), std::move(file)});
    // A slot holds the entry's position plus one, since 0 marks a free slot; the size after
    // push_back is just that number.
    m_slots[i] = {hash, static_cast<std::uint32_t>(m_entries.size())};
}

// Returns the position in m_entries, or -1. An ASCII path is compared in place, which spares a
// lower-cased copy for each lookup; other text needs the full Unicode toLower that the keys went
// through.
qsizetype FolderIndex::entryOf(QStringView path) const
{
    // Without slots the mask below would wrap around and the first probe would read outside the
    // table.
    if (m_slots.empty())
        return -1;
    const bool ascii = isAscii(path);
    const QString lowered = ascii ? QString() : path.toString().toLower();
    const std::uint32_t hash = foldedHash(ascii ? path : QStringView(lowered));
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = hash & mask; m_slots[i].entry != 0; i = (i + 1) & mask) {
        if (m_slots[i].hash != hash)
            continue;
        const Entry& entry = m_entries[m_slots[i].entry - 1];
        if (ascii ? equalsFolded(path, entry.key) : entry.key == lowered)
            return static_cast<qsizetype>(m_slots[i].entry - 1);
    }
    return -1;
}

FolderIndex::FolderIndex(const QString& folder, bool recursive) : m_folder(folder)
{
    // A folder that cannot be opened leaves the index empty, so lookups find nothing and no error
    // is reported.
    const int fd =
        ::open(skelder::EncodeFileName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
        addBelow(fd, QString(), recursive);
}

FolderIndex::FolderIndex(int folderFd, const QString& folder) : m_folder(folder)
{
    // addBelow closes the descriptor it is given, so it gets a duplicate and the caller's own
    // stays open.
    const int fd = ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
    if (fd >= 0)
        addBelow(fd, QString(), true);
}

// Takes over folderFd and closes it at the end. The prefix is empty or ends in "/", so that prefix
// + name is the path relative to the indexed folder.
void FolderIndex::addBelow(int folderFd, const QString& prefix, bool recursive)
{
    std::vector<skelder::FolderEntry> entries;
    QString ignored; // a folder that cannot be listed holds no file to find
    skelder::ListOpenFolder(folderFd, entries, ignored);
    for (const skelder::FolderEntry& entry : entries) {
        // Only a link is followed to see what it points to, and a folder is entered only when
        // it is one itself.
        unsigned char type = entry.type;
        struct stat info
        {
        };
        // With flags 0 fstatat follows the link. One to a regular file is indexed under the link's
        // name; one to a folder, or to nothing, becomes DT_UNKNOWN and is passed over, which also
        // rules out endless loops through links.
        if (type == DT_LNK)
            type = fstatat(folderFd, entry.name.c_str(), &info, 0) == 0 && S_ISREG(info.st_mode)
                       ? DT_REG
                       : DT_UNKNOWN;
        const QString name =
            skelder::DecodeFileName(entry.name.data(), static_cast<qsizetype>(entry.name.size()));
        if (type == DT_REG) {
            add(prefix + name);
        } else if (type == DT_DIR && recursive) {
            // Opened relative to the parent's descriptor; O_NOFOLLOW makes this fail if a link has
            // taken the folder's place since the listing.
            const int sub = openat(folderFd, entry.name.c_str(),
                                   O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub >= 0)
                addBelow(sub, prefix + name + QLatin1Char('/'), true);
        }
    }
    ::close(folderFd);
}

// The bytes are the file's content only when this returns true; otherwise error says why.
bool ReadWholeFile(const QString& path, QByteArray& bytes, QString& error)
{
    // Never waits on a named pipe or a device that took a file's place.
    const int fd =
        ::open(skelder::EncodeFileName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    struct stat info
    {
    };
    // Checked on the open descriptor, so the answer concerns the very file that is read below.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = QStringLiteral("Not a regular file");
        ::close(fd);
        bytes.clear();
        return false;
    }
    // Read straight into the result, sized by the file; a file that grows meanwhile is read on.
    // A reused buffer that an earlier, large file grew is let go.
    if (bytes.capacity() > (1 << 20))
        bytes = QByteArray();
    const qsizetype expected = info.st_size > 0 ? static_cast<qsizetype>(info.st_size) : 0;
    // The extra byte leaves room for the read that reports the end: a file of 100 bytes fills 100
    // of 101, and the next read returns 0 without the buffer having to grow.
    bytes.resize(expected + 1);
    qsizetype size = 0;
    for (;;) {
        // A full buffer must grow first, because a read of zero bytes returns 0 and would pass for
        // the end of the file.
        if (size == bytes.size())
            bytes.resize(bytes.size() * 2);
        const ssize_t got =
            ::read(fd, bytes.data() + size, static_cast<std::size_t>(bytes.size() - size));
        // A signal interrupted the read before any data came, so it is simply repeated.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = QString::fromLocal8Bit(std::strerror(errno));
            ::close(fd);
            bytes.clear();
            return false;
        }
        if (got == 0)
            break;
        size += got;
    }
    ::close(fd);
    bytes.truncate(size);
    return true;
}

std::optional<FolderIndex::File> FolderIndex::locateExact(const QString& relativePath) const
{
    // A leading "/" starts at the folder's root, as the help viewer resolves it.
    const QString path =
        normalised(relativePath.startsWith(QLatin1Char('/')) ? relativePath.mid(1) : relativePath);
    // Refuses the folder itself and whatever leads out of it: "a/../../x.htm" has been cleaned to
    // "../x.htm" by now. A "/" still in front, as from "//x.htm", is refused too.
    if (path.isEmpty() || path == QLatin1String(".") || path.startsWith(QLatin1String("../")) ||
        path == QLatin1String("..") || path.startsWith(QLatin1Char('/')))
        return std::nullopt;
    const qsizetype entry = entryOf(path);
    if (entry < 0)
        return std::nullopt;
    return m_entries[static_cast<std::size_t>(entry)].file;
}

std::optional<FolderIndex::File> FolderIndex::Locate(const QString& relativePath) const
{
    // The literal spelling goes first, so a file really named "a%20b.htm" wins over "a b.htm".
    if (auto found = locateExact(relativePath))
        return found;
    const QString decoded = QUrl::fromPercentEncoding(relativePath.toUtf8());
    if (decoded != relativePath)
        return locateExact(decoded);
    return std::nullopt;
}

std::optional<QString> FolderIndex::Find(const QString& relativePath) const
{
    if (auto found = Locate(relativePath))
        return std::move(found->path);
    return std::nullopt;
}

// An index is built on the first request for a folder and then reused as it is, so files added
// later are not seen. The descriptor matters only for that first request; a negative one means
// opening by path.
const FolderIndex& FolderIndexCache::Of(const QString& folder, int folderFd)
{
    auto it = m_indexes.find(folder);
    if (it == m_indexes.end())
        it =
            m_indexes.insert(folder, folderFd >= 0 ? std::make_shared<FolderIndex>(folderFd, folder)
                                                   : std::make_shared<FolderIndex>(folder));
    return *it.value();
}

QByteArray ScannableBytes(const QByteArray& bytes)
{
    const skelder::TextEncoding encoding = skelder::DetectEncoding(bytes);
    // The scanners compare single bytes, and UTF-16 puts a zero byte beside every ASCII character,
    // so such text is converted to UTF-8 first.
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
    return FindAnchors(bytes, IsUtf8Topic(bytes));
}

QSet<QString> FindAnchors(const QByteArray& bytes, bool utf8)
{
    // Every spelling the help viewer honours: name (on <a>) or id (on any tag), double, single
    // or no quotes, blanks around "=", other attributes around it, letter case ignored.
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
        // Only a tag name of exactly one letter counts, so "<a" passes and "<abbr" does not.
        const bool isAnchorTag = i - nameStart == 1 && lower(b[nameStart]) == 'a';
        // Covers "</a>", "<!--" and a lone "<": the search resumes right behind the "<", so tags
        // inside comments are scanned as well.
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
            // A character that can start no attribute is stepped over, or the loop would never
            // advance; a ">" is left for the loop condition to see.
            if (attrLength == 0) {
                if (i < n && b[i] != '>')
                    ++i;
                continue;
            }
            while (i < n && isSpace(b[i]))
                ++i;
            // An attribute without a value: i already stands at whatever follows, which the next
            // round reads as a new attribute.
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
                // A ">" inside quotes belongs to the value. If the closing quote is missing, the
                // value runs to the end of the text.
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
            // For <A NAME = "Top"> this stores "top"; a name attribute on another tag, such as
            // <input name=x>, is ignored.
            if (is("id", 2) || (isAnchorTag && is("name", 4)))
                anchors.insert(
                    TopicText(QByteArrayView(b + valueStart, valueEnd - valueStart), utf8)
                        .toLower());
        }
    }
    return anchors;
}

// The caller must have checked that the path is not cached yet. Slots are allocated singly, so the
// pointers in m_byPath and m_last stay valid while m_slots grows. Even a capacity of 0 gets one
// slot.
TopicFacts& TopicFactsCache::insert(const QString& path, TopicFacts facts)
{
    Slot* slot = nullptr;
    if (m_slots.size() < m_capacity || m_slots.empty()) {
        m_slots.push_back(std::make_unique<Slot>());
        slot = m_slots.back().get();
    } else {
        // A slot used since the sweep last passed gets one more round.
        for (;;) {
            // Ends after one round at the latest: with three used slots and the hand at 0, all
            // three flags are cleared, then slot 0 is taken and the hand stays at 1.
            Slot* candidate = m_slots[m_hand].get();
            m_hand = (m_hand + 1) % m_slots.size();
            if (!candidate->used) {
                slot = candidate;
                break;
            }
            candidate->used = false;
        }
        // Must come before the slot's path is overwritten, or the old path would still lead to the
        // new facts.
        m_byPath.remove(slot->path);
    }
    slot->path = path;
    slot->facts = std::move(facts);
    slot->used = true;
    m_byPath.insert(path, slot);
    m_last = slot;
    return slot->facts;
}

TopicFacts FactsOfBytes(const QByteArray& bytes, bool utf8)
{
    TopicFacts facts;
    facts.readable = true;
    facts.anchors = FindAnchors(bytes, utf8);
    facts.heading = FirstHeading(bytes, utf8);
    return facts;
}

void TopicFactsCache::Keep(const QString& path, TopicFacts facts)
{
    // Facts already cached are kept and the new ones dropped.
    if (!m_byPath.contains(path))
        insert(path, std::move(facts));
}

// The reference stays good only until a later insert reuses the slot, so it should not be held
// across requests for other topics.
TopicFacts& TopicFactsCache::Of(const QString& path)
{
    if (m_last && m_last->path == path)
        return m_last->facts;
    if (const auto known = m_byPath.constFind(path); known != m_byPath.constEnd()) {
        m_last = known.value();
        m_last->used = true;
        return m_last->facts;
    }
    // The facts of an unreadable file are cached too, so its error is repeated without another
    // read while the slot lasts.
    return insert(path, ReadTopicFacts(path));
}

TopicFacts ReadTopicFacts(const QString& path)
{
    TopicFacts facts;
    // One buffer per thread, reused from file to file: nothing made from it keeps its bytes.
    thread_local QByteArray raw;
    if (!ReadWholeFile(path, raw, facts.error))
        return facts;
    const QByteArray bytes = ScannableBytes(raw);
    // The UTF-8 test runs on the converted bytes, so a topic that was UTF-16 is decoded as UTF-8
    // from here on.
    return FactsOfBytes(bytes, IsUtf8Topic(bytes));
}

} // namespace orvex
