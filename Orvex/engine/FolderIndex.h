#pragma once

// Case-insensitive look-ups of the files below a folder, made once per folder.

#include "common/Failure.h"
#include "common/Folder.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace orvex {

/**
 * Every file below a folder (subfolders too) by its relative path with "/" separators, found
 * without regard to letter case, as on a file system that ignores it. The folder is held open
 * for as long as the index lives, so that its files are read through it.
 */
class FolderIndex
{
public:
    /** Indexes the files directly in the folder, and with recursive those of its subfolders. */
    explicit FolderIndex(const QString& folder, bool recursive = true);
    /** Indexes everything below a folder held open, whose path is folder; it must outlive this. */
    FolderIndex(const skelder::Folder& open, const QString& folder);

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
        QString relative; // from the folder, "/" between folders
    };
    /** The same look-up as Find, with the file's number. */
    std::optional<File> Locate(const QString& relativePath) const;
    /** The numbers given; two names that differ only in case share a key, not a number. */
    qsizetype FileCount() const { return m_count; }

    /** Calls visit with each file of the index, in no particular order. */
    template <typename Visit> void EachFile(Visit&& visit) const
    {
        for (const Entry& entry : m_entries)
            visit(entry.file);
    }

    /** The folder held open that the files are below, to read them through. */
    const skelder::Folder& Held() const;
    /** A file's path from the folder, "/" between folders. */
    const QString& RelativePathOf(const File& file) const { return file.relative; }
    /**
     * The path from the folder of the first entry found that is neither a file nor a folder (a
     * link to a folder, a pipe), which no decompiler writes; empty when there is none.
     */
    const QString& FirstOther() const { return m_firstOther; }
    /** Whether a file was indexed at exactly this path from the folder (letter case aside). */
    bool Lists(const QString& relativePath) const { return entryOf(relativePath) >= 0; }
    /**
     * Fails when a folder's entries are no longer those it was indexed with, by name and kind:
     * one of them renamed, swapped for a link, put in or taken away since. The failure names
     * the first such folder ("the folder P changed while in use ..."), its path the failure's.
     */
    skelder::Expected<void> CheckUnchanged() const;

private:
    /** Adds the files below a folder, their names after prefix. */
    void addBelow(const skelder::Folder& folder, const QString& prefix, bool recursive);
    /** Each folder's path and what its entries were, in the order they were indexed. */
    using Listing = std::vector<std::pair<QString, std::uint64_t>>;
    /** Lists the folders below a folder as addBelow does, each with what its entries are. */
    static void listFolders(const skelder::Folder& folder, const QString& prefix, bool recursive,
                            Listing& listing);
    void add(const QString& relative);
    void addKey(QString key, File file);
    std::optional<File> locateExact(const QString& relativePath) const;
    /** The entry whose key is the path lower-cased, or -1. */
    qsizetype entryOf(QStringView path) const;

    QString m_folder;
    const skelder::Folder* m_held = nullptr; // the folder given
    skelder::Folder m_owned;                 // or the one opened by its path
    QString m_firstOther;
    bool m_recursive = true;
    Listing m_listing;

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
    /** The index of a folder, made the first time through the folder held open when given. */
    const FolderIndex& Of(const QString& folder, const skelder::Folder* open = nullptr);
    /** The index of a folder made already, or none. */
    const FolderIndex* Made(const QString& folder) const;

private:
    QHash<QString, std::shared_ptr<FolderIndex>> m_indexes;
};

} // namespace orvex
