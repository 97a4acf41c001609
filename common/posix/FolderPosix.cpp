// Folders held open, on POSIX systems: every call relative to the folder's own descriptor.

#include "common/AtomicFile.h"
#include "common/FileNames.h"
#include "common/Folder.h"
#include "common/Threads.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace skelder {

namespace {

QString lastReason()
{
    return SystemErrorText(errno);
}

/** The last system call's failure: its reason, and errno as the code. */
Unexpected<Failure> lastFailure()
{
    const int code = errno;
    return Fail(SystemErrorText(code), QString(), code);
}

bool listEntries(int folderFd, std::vector<FolderEntry>& entries, QString& error)
{
    entries.clear();
    // A listing of its own, started from the first entry: a duplicate shares the read position.
    FileDescriptor listFd(fcntl(folderFd, F_DUPFD_CLOEXEC, 0));
    DIR* listing = listFd.IsOpen() ? fdopendir(listFd.Get()) : nullptr;
    if (!listing) {
        error = lastReason();
        return false;
    }
    listFd.Release(); // the listing owns it now
    rewinddir(listing);
    while (const dirent* entry = readdir(listing)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        // The type the listing gives; only a link, or an entry without a type, costs a look.
        EntryKind kind = EntryKind::Other;
        struct stat info
        {
        };
        switch (entry->d_type) {
        case DT_REG:
            kind = EntryKind::File;
            break;
        case DT_DIR:
            kind = EntryKind::Folder;
            break;
        case DT_LNK:
            if (fstatat(folderFd, name, &info, 0) == 0 && S_ISREG(info.st_mode))
                kind = EntryKind::File;
            break;
        case DT_UNKNOWN:
            if (fstatat(folderFd, name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
                if (S_ISDIR(info.st_mode))
                    kind = EntryKind::Folder;
                else if (S_ISREG(info.st_mode) ||
                         (S_ISLNK(info.st_mode) && fstatat(folderFd, name, &info, 0) == 0 &&
                          S_ISREG(info.st_mode)))
                    kind = EntryKind::File;
            }
            break;
        default:
            break;
        }
        entries.push_back({name, kind});
    }
    closedir(listing);
    return true;
}

/**
 * Removes what is below an open folder: the files of the whole tree on several threads, each
 * taking the next file (much of a removal's work is done outside its folder's lock, and files of
 * different folders do not wait on each other), then the emptied folders, deepest first. At most
 * kOpenFolders folders are held open; past that, what was gathered is removed first.
 */
class TreeRemoval
{
public:
    explicit TreeRemoval(QString& error) : m_error(error) {}

    void Run(int folderFd)
    {
        walk(folderFd);
        flush();
    }

private:
    struct Entry
    {
        int folderFd; // the folder it is in, held open below (or the caller's)
        std::string name;
    };
    static constexpr std::size_t kOpenFolders = 256;
    static constexpr std::size_t kFilesPerThread = 256;

    void walk(int folderFd)
    {
        std::vector<FolderEntry> entries;
        if (!listEntries(folderFd, entries, m_error))
            return;
        for (FolderEntry& entry : entries) {
            if (entry.kind != EntryKind::Folder) {
                m_files.push_back({folderFd, std::move(entry.name)});
                continue;
            }
            FileDescriptor sub(openat(folderFd, entry.name.c_str(),
                                      O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (sub.IsOpen()) {
                m_open.push_back(std::move(sub));
                walk(m_open.back().Get());
            }
            // Emptied by then: its files are removed before it.
            m_folders.push_back({folderFd, std::move(entry.name)});
            if (m_open.size() >= kOpenFolders)
                flush();
        }
    }

    // Removes the files gathered, then the folders gathered; the folders whose own entry is
    // removed are let go. Those still walked stay open.
    void flush()
    {
        const auto threads = static_cast<unsigned>(std::clamp<std::size_t>(
            m_files.size() / kFilesPerThread, 1, std::min(8U, UsableCores())));
        std::atomic<std::size_t> next{0};
        std::mutex errorMutex;
        const auto removeFiles = [&]() {
            for (std::size_t i;
                 (i = next.fetch_add(1, std::memory_order_relaxed)) < m_files.size();) {
                if (unlinkat(m_files[i].folderFd, m_files[i].name.c_str(), 0) == 0)
                    continue;
                const QString why = lastReason();
                const std::lock_guard<std::mutex> lock(errorMutex);
                if (m_error.isEmpty())
                    m_error = why;
            }
        };
        std::vector<std::thread> helpers;
        StartThreads(helpers, threads - 1, removeFiles);
        removeFiles();
        for (std::thread& helper : helpers)
            helper.join();
        m_files.clear();
        for (const Entry& folder : m_folders)
            if (unlinkat(folder.folderFd, folder.name.c_str(), AT_REMOVEDIR) != 0 &&
                m_error.isEmpty())
                m_error = lastReason();
        m_folders.clear();
        // A folder removed is no longer needed open; the ones being walked are kept, in order.
        std::deque<FileDescriptor> walked;
        for (FileDescriptor& fd : m_open)
            if (stillLinked(fd.Get()))
                walked.push_back(std::move(fd));
        m_open = std::move(walked);
    }

    static bool stillLinked(int fd)
    {
        struct stat info
        {
        };
        return fstat(fd, &info) == 0 && info.st_nlink > 0;
    }

    QString& m_error;
    std::vector<Entry> m_files;
    std::vector<Entry> m_folders; // deepest first
    std::deque<FileDescriptor> m_open;
};

void removeBelow(int folderFd, QString& error)
{
    TreeRemoval(error).Run(folderFd);
}

} // namespace

Folder::Folder(FileDescriptor fd) : m_fd(std::move(fd))
{
    struct stat info
    {
    };
    if (m_fd.IsOpen() && fstat(m_fd.Get(), &info) == 0) {
        m_device = info.st_dev;
        m_inode = info.st_ino;
    }
}

Expected<Folder> Folder::Open(const QString& path)
{
    FileDescriptor fd(open(EncodeFileName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.IsOpen()) {
        const int code = errno;
        return Fail(SystemErrorText(code), path, code);
    }
    return Folder(std::move(fd));
}

Expected<std::vector<FolderEntry>> Folder::Entries() const
{
    std::vector<FolderEntry> entries;
    QString error;
    if (!listEntries(m_fd.Get(), entries, error))
        return Fail(error);
    return entries;
}

Expected<std::vector<FileHandle>> Folder::Files(const QString& shownPath) const
{
    std::vector<FileHandle> files;
    auto listed = Entries();
    if (!listed)
        return Fail(listed.error().message, shownPath, listed.error().code);
    const std::vector<FolderEntry>& entries = *listed;
    const QString prefix =
        shownPath.endsWith(QLatin1Char('/')) ? shownPath : shownPath + QLatin1Char('/');
    std::vector<std::pair<QString, FileHandle>> keyed; // case-folded name first, for the order
    keyed.reserve(entries.size());
    for (const FolderEntry& entry : entries) {
        if (entry.kind != EntryKind::File)
            continue;
        // Kept as the bytes the folder holds, whether they are UTF-8 or not.
        const QString name =
            DecodeFileName(entry.name.data(), static_cast<qsizetype>(entry.name.size()));
        keyed.push_back({name.toCaseFolded(), {name, prefix + name}});
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second.Name < b.second.Name;
    });
    files.reserve(keyed.size());
    for (auto& entry : keyed)
        files.push_back(std::move(entry.second));
    return files;
}

Folder Folder::Subfolder(const std::string& name) const
{
    return Folder(FileDescriptor(
        openat(m_fd.Get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)));
}

bool Folder::CanWrite() const
{
    return faccessat(m_fd.Get(), ".", W_OK | X_OK, AT_EACCESS) == 0;
}

Expected<Folder> Folder::MakeSubfolder(const std::string& name) const
{
    if (mkdirat(m_fd.Get(), name.c_str(), 0777) != 0)
        return lastFailure();
    Folder made = Subfolder(name);
    if (!made.IsOpen())
        return lastFailure();
    return made;
}

bool Folder::Holds(const std::string& name, const Folder& sub) const
{
    struct stat info
    {
    };
    return sub.IsOpen() && fstatat(m_fd.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISDIR(info.st_mode) && info.st_dev == sub.m_device && info.st_ino == sub.m_inode;
}

Expected<void> Folder::RemoveFolderNamed(const std::string& name) const
{
    struct stat info
    {
    };
    if (fstatat(m_fd.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISDIR(info.st_mode))
        return {};
    Expected<void> below;
    if (const Folder sub = Subfolder(name); sub.IsOpen())
        below = sub.RemoveContents();
    else
        below = lastFailure();
    if (unlinkat(m_fd.Get(), name.c_str(), AT_REMOVEDIR) == 0)
        return {};
    // "Directory not empty" says less than what kept its contents there.
    if (!below)
        return below;
    return lastFailure();
}

Expected<void> Folder::RemoveContents() const
{
    QString error;
    removeBelow(m_fd.Get(), error);
    if (error.isEmpty())
        return {};
    return Fail(error);
}

Expected<void> Folder::RemoveSubfolder(const std::string& name) const
{
    if (unlinkat(m_fd.Get(), name.c_str(), AT_REMOVEDIR) == 0)
        return {};
    return lastFailure();
}

Expected<void> Folder::MakePrivateFile(const std::string& name) const
{
    const FileDescriptor made(openat(m_fd.Get(), name.c_str(),
                                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    // Whatever the umask allowed, the file is the user's alone.
    if (!made.IsOpen() || fchmod(made.Get(), 0600) != 0)
        return lastFailure();
    return {};
}

Expected<void> Folder::RemoveFile(const std::string& name) const
{
    if (unlinkat(m_fd.Get(), name.c_str(), 0) == 0 || errno == ENOENT)
        return {};
    return lastFailure();
}

Folder::Lock Folder::TryLock() const
{
    if (flock(m_fd.Get(), LOCK_EX | LOCK_NB) == 0)
        return Lock::Taken;
    return errno == EWOULDBLOCK || errno == EINTR ? Lock::Busy : Lock::Unsupported;
}

} // namespace skelder
