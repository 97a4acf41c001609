/*
 * Walks a folder once and builds a hash table from lower-cased relative paths to files, so that
 * look-ups need not list the folder again. The constructors fill it through addBelow, which hands
 * file names to add and addKey and notes a digest of each listed folder's entries on the way.
 * Look-ups run from Find through Locate and locateExact, which cleans the path and turns away one
 * that leads out of the folder, to entryOf. CheckUnchanged walks again with listFolders and
 * compares digests by position, so both walks must visit folders alike. FolderIndexCache keeps one
 * index per folder path.
 */
#include "Orvex/engine/FolderIndex.h"

#include "Orvex/engine/TopicText.h"
#include "common/FileNames.h"
#include "common/Folder.h"
#include "common/help/HelpReference.h"

#include <QDir>
#include <QUrl>

#include <algorithm>

namespace orvex {

namespace {

/** Whether a path is as cleaning leaves it: "/" alone between parts, none empty, "." or "..". */
bool isClean(QStringView path)
{
    qsizetype start = 0;
    // Runs one step past the end so that the last part is checked too: "a/" ends in an empty part
    // and is not clean, nor is the empty path.
    for (qsizetype i = 0; i <= path.size(); ++i) {
        if (i < path.size() && path[i] == QLatin1Char('\\'))
            return false;
        if (i < path.size() && path[i] != QLatin1Char('/'))
            continue;
        const QStringView part = path.sliced(start, i - start);
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
        start = i + 1;
    }
    return true;
}

QString normalised(const QString& relativePath)
{
    // Most targets are plain paths already clean: only one with "\\", "//", "." or ".." parts,
    // or a "/" at an end, needs cleaning, which makes a copy.
    if (isClean(relativePath))
        return relativePath;
    QString path = relativePath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Leading ".." parts survive the cleaning: "html/../../x.htm" becomes "../x.htm", which
    // locateExact then has to refuse.
    return QDir::cleanPath(path);
}

// FNV-1a over the UTF-16 code units, A to Z taken as a to z.
std::uint32_t foldedHash(QStringView text)
{
    // Keys come in lower-cased already, so folding leaves their ASCII letters as they are, and
    // "Page.htm" hashes like its key "page.htm". Other letters are not folded here, which is why
    // entryOf lower-cases a non-ASCII path first.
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
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t u = text[i].unicode();
        if (u >= u'A' && u <= u'Z')
            u = static_cast<char16_t>(u + 32);
        // Just the text is folded: the key must be lower-cased already, or an equal name would not
        // match.
        if (u != k[i].unicode())
            return false;
    }
    return true;
}

} // namespace

void FolderIndex::add(const QString& relative)
{
    // The number is taken once per call, so both keys of a name with raw bytes lead to the same
    // file number.
    File file{m_folder + QLatin1Char('/') + relative, m_count++, relative};
    // A name that is not UTF-8 is also found as a topic in Windows-1252 spells it.
    if (skelder::HoldsRawBytes(relative))
        addKey(FoldedName(skelder::Windows1252Name(relative)), file);
    // Moves the file away, so it has to come after the call above, which still copies it.
    addKey(FoldedName(relative), std::move(file));
}

void FolderIndex::addKey(QString key, File file)
{
    const std::uint32_t hash = foldedHash(key);
    // Checked before probing, so at least half the slots stay empty and every probe ends at one.
    // With 64 slots the 32nd entry still fits (32 * 2 = 64); the next call finds 66 > 64 and grows
    // to 128.
    if ((m_entries.size() + 1) * 2 > m_slots.size()) {
        // Grown to twice the size, every entry placed anew.
        std::vector<Slot> slots(std::max<std::size_t>(64, m_slots.size() * 2));
        // The size starts at 64 and doubles, so it stays a power of two and the mask can stand in
        // for a modulo.
        const std::size_t mask = slots.size() - 1;
        for (const Slot& slot : m_slots) {
            if (slot.entry == 0)
                continue;
            // The stored hash gives the new place without reading a key; the keys are known to
            // differ, so the first empty slot will do.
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
    // The size after the push is 1 + the new entry's index, which leaves 0 to mean an empty slot.
    m_slots[i] = {hash, static_cast<std::uint32_t>(m_entries.size())};
}

qsizetype FolderIndex::entryOf(QStringView path) const
{
    // Without slots the mask would wrap around and the first probe would read past the empty
    // table.
    if (m_slots.empty())
        return -1;
    const bool ascii = isAscii(path);
    const QString lowered = ascii ? QString() : FoldedName(path.toString());
    const std::uint32_t hash = foldedHash(ascii ? path : QStringView(lowered));
    const std::size_t mask = m_slots.size() - 1;
    // Entries are never removed, so an empty slot proves that the key is not further along.
    for (std::size_t i = hash & mask; m_slots[i].entry != 0; i = (i + 1) & mask) {
        if (m_slots[i].hash != hash)
            continue;
        const Entry& entry = m_entries[m_slots[i].entry - 1];
        if (ascii ? equalsFolded(path, entry.key) : entry.key == lowered)
            return static_cast<qsizetype>(m_slots[i].entry - 1);
    }
    return -1;
}

FolderIndex::FolderIndex(const QString& folder, bool recursive)
    : m_folder(folder), m_owned(skelder::Folder::Open(folder).value_or(skelder::Folder())),
      m_recursive(recursive)
{
    // With no open folder the index stays empty and has no listing: look-ups find nothing.
    if (m_owned.IsOpen())
        addBelow(m_owned, QString(), recursive);
}

FolderIndex::FolderIndex(const skelder::Folder& open, const QString& folder)
    : m_folder(folder), m_held(&open)
{
    // Walks the subfolders too, in step with m_recursive, which keeps its default of true for
    // CheckUnchanged.
    addBelow(open, QString(), true);
}

namespace {

/** What a folder's entries are, whatever order the system lists them in: names and kinds. */
std::uint64_t entriesDigest(std::vector<skelder::FolderEntry> entries)
{
    // Sorts the copy taken by value, so the caller's list keeps the order in which its folders are
    // walked.
    std::sort(entries.begin(), entries.end(),
              [](const skelder::FolderEntry& a, const skelder::FolderEntry& b) {
                  return a.name < b.name;
              });
    // An empty folder yields this start value, which sets it apart from the 0 noted for a folder
    // that did not open.
    std::uint64_t digest = 14695981039346656037ULL; // FNV-1a
    const auto mix = [&digest](unsigned char c) {
        digest ^= c;
        digest *= 1099511628211ULL;
    };
    for (const skelder::FolderEntry& entry : entries) {
        for (const char c : entry.name)
            mix(static_cast<unsigned char>(c));
        // A zero byte ends the name, so that its last characters and the kind cannot run together
        // with those of the next entry.
        mix(0);
        mix(static_cast<unsigned char>(entry.kind));
    }
    return digest;
}

} // namespace

void FolderIndex::listFolders(const skelder::Folder& folder, const QString& prefix, bool recursive,
                              Listing& listing)
{
    // A folder that cannot be listed counts as empty, as in addBelow, so one that was unreadable
    // both times does not pass for changed.
    const std::vector<skelder::FolderEntry> entries =
        folder.Entries().value_or(std::vector<skelder::FolderEntry>());
    // Noted before going into subfolders, the same order addBelow uses; CheckUnchanged compares
    // the two lists index by index.
    listing.emplace_back(prefix, entriesDigest(entries));
    if (!recursive)
        return;
    for (const skelder::FolderEntry& entry : entries) {
        if (entry.kind != skelder::EntryKind::Folder)
            continue;
        // Opened by the entry's name as listed; the decoded form serves for the path alone.
        const skelder::Folder sub = folder.Subfolder(entry.name);
        const QString path =
            prefix +
            skelder::DecodeFileName(entry.name.data(), static_cast<qsizetype>(entry.name.size())) +
            QLatin1Char('/');
        if (sub.IsOpen())
            listFolders(sub, path, true, listing);
        else
            listing.emplace_back(path, 0); // gone or swapped between the listing and the open
    }
}

skelder::Expected<void> FolderIndex::CheckUnchanged() const
{
    const skelder::Folder& folder = Held();
    // A folder that never opened was indexed as empty, so there is nothing to compare and the
    // check succeeds.
    if (!folder.IsOpen())
        return {};
    Listing now;
    listFolders(folder, QString(), m_recursive, now);
    const auto changed = [this](const QString& prefix) {
        // A prefix is empty for the folder itself or ends in "/", which is cut off: "html/sub/"
        // gives the folder's path followed by "/html/sub".
        const QString path =
            prefix.isEmpty() ? m_folder : m_folder + QLatin1Char('/') + prefix.chopped(1);
        return skelder::Fail(QStringLiteral("the folder ") + path +
                                 QStringLiteral(" changed while in use (an entry moved away, "
                                                "replaced or added); nothing in its place was "
                                                "read or removed"),
                             path);
    };
    // A folder is listed before the folders in it: the first that differs is the one whose
    // entries changed.
    for (std::size_t i = 0; i < std::min(now.size(), m_listing.size()); ++i)
        if (now[i] != m_listing[i])
            return changed(m_listing[i].first);
    // Reached when the lists agree as far as the shorter one goes: the first extra folder of the
    // longer one is named. With 3 folders indexed and 5 now, that is now[3].
    if (now.size() != m_listing.size())
        return changed(now.size() > m_listing.size() ? now[m_listing.size()].first
                                                     : m_listing[now.size()].first);
    return {};
}

const skelder::Folder& FolderIndex::Held() const
{
    return m_held ? *m_held : m_owned;
}

void FolderIndex::addBelow(const skelder::Folder& folder, const QString& prefix, bool recursive)
{
    // A folder that cannot be listed holds no file to find.
    const std::vector<skelder::FolderEntry> entries =
        folder.Entries().value_or(std::vector<skelder::FolderEntry>());
    m_listing.emplace_back(prefix, entriesDigest(entries));
    for (const skelder::FolderEntry& entry : entries) {
        // A link counts when it points to a file; a folder is entered only when it is one itself.
        const QString name =
            skelder::DecodeFileName(entry.name.data(), static_cast<qsizetype>(entry.name.size()));
        // Without recursive a subfolder matches none of these branches and is passed over; its
        // name and kind are still in the digest above.
        if (entry.kind == skelder::EntryKind::File) {
            add(prefix + name);
        } else if (entry.kind == skelder::EntryKind::Folder && recursive) {
            const skelder::Folder sub = folder.Subfolder(entry.name);
            if (sub.IsOpen())
                addBelow(sub, prefix + name + QLatin1Char('/'), true);
            else
                m_listing.emplace_back(prefix + name + QLatin1Char('/'), 0);
        } else if (entry.kind == skelder::EntryKind::Other && m_firstOther.isEmpty()) {
            // Subfolders are entered as they are met, so an entry deep in an earlier folder comes
            // before a later one beside that folder.
            m_firstOther = prefix + name;
        }
    }
}

std::optional<FolderIndex::File> FolderIndex::locateExact(const QString& relativePath) const
{
    // A leading "/" starts at the folder's root, as the help viewer resolves it.
    const QString path =
        normalised(relativePath.startsWith(QLatin1Char('/')) ? relativePath.mid(1) : relativePath);
    // Refuses the folder itself and whatever still points outside after cleaning. One leading "/"
    // was taken off above, so "//a.htm" arrives here as "/a.htm" and is refused.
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
    // Each spelling the helper tries goes through locateExact, so a decoded form such as
    // "../x.htm" meets the same refusal as a plain one.
    return skelder::LookUpAsTheViewerDoes(
        relativePath, [this](const QString& form) { return locateExact(form); });
}

std::optional<QString> FolderIndex::Find(const QString& relativePath) const
{
    if (auto found = Locate(relativePath))
        return std::move(found->path);
    return std::nullopt;
}

// The open folder matters on the first call for a path; later calls return the index already made
// and ignore it. That index keeps a pointer to the folder, which must therefore outlive the cache.
// The reference returned stays good as more folders are added, since the hash holds shared
// pointers.
const FolderIndex& FolderIndexCache::Of(const QString& folder, const skelder::Folder* open)
{
    auto it = m_indexes.find(folder);
    if (it == m_indexes.end())
        it = m_indexes.insert(folder, open ? std::make_shared<FolderIndex>(*open, folder)
                                           : std::make_shared<FolderIndex>(folder));
    return *it.value();
}

const FolderIndex* FolderIndexCache::Made(const QString& folder) const
{
    // Looks without inserting, so asking for a folder does not cause it to be walked.
    const auto it = m_indexes.constFind(folder);
    return it == m_indexes.constEnd() ? nullptr : it.value().get();
}

} // namespace orvex
