#pragma once

#include "common/Failure.h"
#include "common/FileDescriptor.h"
#include "common/FileHandle.h"
#include "common/FileIdentity.h"
#include "common/SkelderCommonExport.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace skelder {

/** What an entry of a folder is; a link is never taken for a folder. */
enum class EntryKind {
    File,   // a regular file, or a link to one
    Folder, // a folder itself
    Other,  // anything else: a link to a folder, a dangling link, a pipe, a device
};

/** An entry of a folder: its name as the file system holds it, and its kind. */
struct FolderEntry
{
    std::string name;
    EntryKind kind;
};

/**
 * A folder held open: what is done through it stays in the folder that was opened, whatever
 * happens to the names on the way to it meanwhile. Names of entries are the file system's bytes.
 */
class SKCOMMON_EXPORT Folder
{
public:
    Folder() = default;
    /** Opens the folder at path (a link on the way is followed); the system's reason if not. */
    static Expected<Folder> Open(const QString& path);

    bool IsOpen() const { return m_fd.IsOpen(); }
    /** The folder's device and number, as it was when it was opened. */
    FileId Identity() const { return {m_device, m_inode}; }
    /** Whether this process may make and remove entries in it (its permissions, a read-only mount).
     */
    bool CanWrite() const;

    /** The entries, "." and ".." left out; the system's reason when they cannot be listed. */
    Expected<std::vector<FolderEntry>> Entries() const;
    /**
     * The files among the entries (regular files and links to them), ordered by name ignoring
     * case, each with its path made from shownPath; the system's reason when not listed.
     */
    Expected<std::vector<FileHandle>> Files(const QString& shownPath) const;
    /** The folder entry of that name, never through a link; none (closed) if there is none. */
    Folder Subfolder(const std::string& name) const;

    /** Makes a new folder of that name here and holds it; the reason if it cannot. */
    Expected<Folder> MakeSubfolder(const std::string& name) const;
    /** Whether name is (still) the folder sub, and not something put in its place. */
    bool Holds(const std::string& name, const Folder& sub) const;
    /**
     * Removes the folder of that name with everything in it, if a folder is there; a file or
     * link of that name stays. Fails when a folder is there that cannot be removed whole, with
     * the first failure below it, else its own.
     */
    Expected<void> RemoveFolderNamed(const std::string& name) const;
    /**
     * Removes everything below this folder, each entry through its own folder: a link is
     * removed as the link, never followed. Fails with the first failure's reason.
     */
    Expected<void> RemoveContents() const;
    /** Removes the empty folder of that name; the reason when it cannot. */
    Expected<void> RemoveSubfolder(const std::string& name) const;
    /**
     * Makes a new empty file of that name that only this user can read and write; fails with
     * the reason when the name is taken (also by a link, never followed) or it cannot be made.
     */
    Expected<void> MakePrivateFile(const std::string& name) const;
    /** Removes the file or link of that name, if there is one; the reason when it cannot. */
    Expected<void> RemoveFile(const std::string& name) const;

    /** The result of an attempt at the folder's lock. */
    enum class Lock { Taken, Busy, Unsupported };
    /**
     * Takes the folder's lock for as long as this holds it, without waiting; the system lets it
     * go when the process ends, however it ends.
     */
    Lock TryLock() const;

    /** The descriptor, for the platform's own calls (a child's working folder). */
    const FileDescriptor& Descriptor() const { return m_fd; }

private:
    explicit Folder(FileDescriptor fd);

    FileDescriptor m_fd;
    unsigned long long m_device = 0;
    unsigned long long m_inode = 0;
};

} // namespace skelder
