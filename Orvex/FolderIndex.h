#pragma once

// Case-insensitive look-ups of the files below a folder, made once per folder, and what the
// anchor and heading checks need of a topic, read once and kept in a bounded cache.

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace orvex {

/**
 * Every file below a folder (subfolders too) by its relative path with "/" separators, found
 * without regard to letter case, as on a file system that ignores it.
 */
class FolderIndex
{
public:
    /** Indexes the files directly in the folder, and with recursive those of its subfolders. */
    explicit FolderIndex(const QString& folder, bool recursive = true);
    /** Indexes everything below an open folder (the descriptor stays the caller's), at folder. */
    FolderIndex(int folderFd, const QString& folder);

    /**
     * The full path of the file at a relative path ("/" or "\" between folders), letter case
     * ignored; tried once more percent-decoded ("My%20Page.htm") as the help viewer does. None
     * when neither form names a file below the folder.
     */
    std::optional<QString> Find(const QString& relativePath) const;

    /** A file of the index: its full path and its number, 0 to FileCount() - 1. */
    struct File
    {
        QString path;
        qsizetype number = 0;
    };
    /** The same look-up as Find, with the file's number. */
    std::optional<File> Locate(const QString& relativePath) const;
    /** The numbers given; two names that differ only in case share a key, not a number. */
    qsizetype FileCount() const { return m_count; }

private:
    /** Adds the files below an open folder (the descriptor is closed), names after prefix. */
    void addBelow(int folderFd, const QString& prefix, bool recursive);
    void add(const QString& relative);
    void addKey(QString key, File file);
    std::optional<File> locateExact(const QString& relativePath) const;
    /** The entry whose key is the path lower-cased, or -1. */
    qsizetype entryOf(QStringView path) const;

    QString m_folder;

    // An open-addressing table of the lower-cased relative paths, each slot with its key's hash:
    // most probes then end without touching a key, and ASCII paths are looked up without making
    // a lower-cased copy.
    struct Entry
    {
        QString key; // the relative path lower-cased
        File file;
    };
    struct Slot
    {
        std::uint32_t hash = 0;
        std::uint32_t entry = 0; // 1 + the entry's index; 0: empty
    };
    std::vector<Entry> m_entries;
    std::vector<Slot> m_slots; // a power of two, at most half used
    qsizetype m_count = 0;
};

/** The folders' indexes of one run. */
class FolderIndexCache
{
public:
    /** The index of a folder, made the first time from the open folder when one is given. */
    const FolderIndex& Of(const QString& folder, int folderFd = -1);

private:
    QHash<QString, std::shared_ptr<FolderIndex>> m_indexes;
};

/** What the checks need of one topic file. */
struct TopicFacts
{
    bool readable = false;
    QString error;                  // why the file could not be read
    QSet<QString> anchors;          // lower-cased names and ids
    std::optional<QString> heading; // the first heading; none when its closing tag is missing
    /** The heading as the title check compares it, worked out on first use. */
    std::optional<QString> comparedHeading;
};

/** The anchors of a topic: name attributes of <a> tags and id attributes of any tag. */
QSet<QString> FindAnchors(const QByteArray& bytes);
QSet<QString> FindAnchors(const QByteArray& bytes, bool utf8);

/**
 * The facts of the topics of one run, read once each and kept up to a number of topics; beyond
 * it, one not used since the last sweep makes room (a clock sweep: a look-up moves nothing).
 */
class TopicFactsCache
{
public:
    explicit TopicFactsCache(std::size_t capacity = 20000) : m_capacity(capacity) {}
    /** The facts of the file at path, read now unless they are kept. */
    TopicFacts& Of(const QString& path);
    /** Keeps facts found elsewhere, unless the file's are kept already. */
    void Keep(const QString& path, TopicFacts facts);

private:
    struct Slot
    {
        QString path;
        TopicFacts facts;
        bool used = true;
    };
    TopicFacts& insert(const QString& path, TopicFacts facts);

    std::size_t m_capacity;
    std::vector<std::unique_ptr<Slot>> m_slots;
    std::size_t m_hand = 0; // the next slot the sweep looks at
    QHash<QString, Slot*> m_byPath;
    Slot* m_last = nullptr; // the slot of the last look-up: a link's anchor and title checks
};

/** What the checks need of a topic, found in its scannable bytes. */
TopicFacts FactsOfBytes(const QByteArray& bytes, bool utf8);
/** The same read from the file; not readable, with the reason, when it cannot be read. */
TopicFacts ReadTopicFacts(const QString& path);

/** Reads a whole file with one open and as few reads as its size allows; false with the reason. */
bool ReadWholeFile(const QString& path, QByteArray& bytes, QString& error);

/** A topic's bytes made readable by the byte scanners: UTF-16 becomes UTF-8. */
QByteArray ScannableBytes(const QByteArray& bytes);
/** Text taken from a topic's bytes, in the topic's encoding (UTF-8, else Windows-1252). */
QString TopicText(QByteArrayView bytes, bool utf8);
/** Whether a topic's scannable bytes are UTF-8. */
bool IsUtf8Topic(const QByteArray& bytes);

} // namespace orvex
