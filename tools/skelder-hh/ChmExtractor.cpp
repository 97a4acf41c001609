#include "tools/skelder-hh/ChmExtractor.h"

#include "common/Expected.h"
#include "common/FileDescriptor.h"

#include <mspack.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace skelderhh {
namespace {

// Offsets in the CHM's headers.
constexpr off_t kItsfDirectoryOffset = 0x48; // 64-bit offset of the directory (ITSP) header
constexpr off_t kItspFirstPmgl = 0x20;       // 32-bit number of the first listing chunk

// The two GUIDs of the first header; chmcmd writes the first one twice.
constexpr unsigned char kGuid1[16] = {0x10, 0xFD, 0x01, 0x7C, 0xAA, 0x7B, 0xD0, 0x11,
                                      0x9E, 0x0C, 0x00, 0xA0, 0xC9, 0x22, 0xE6, 0xEC};
constexpr off_t kItsfGuid1 = 0x18;
constexpr off_t kItsfGuid2 = 0x28;

/** Bytes that reading the CHM replaces, to mend what chmcmd writes wrongly. */
struct Patch
{
    off_t at;
    std::vector<unsigned char> bytes;
};

struct System;

// A file as libmspack sees it through our system.
struct File
{
    int fd = -1;
    bool chm = false; // the CHM being read (patched on read), or an output file
    const std::vector<Patch>* patches = nullptr;
    System* system = nullptr;
    std::string* memory = nullptr; // an output kept in memory, with no file (fd stays -1)
    // Where the CHM is read next, and its size: kept here, so that a read is one call.
    off_t position = 0;
    off_t size = 0;
};

using Fd = skelder::FileDescriptor;

/**
 * The folders below the destination that files went into, by their path, each as it was first
 * met: a folder moved away meanwhile is not made again under its name, nor another one followed.
 * Workers writing side by side share one record, so that what one made another can tell from a
 * folder put in its place.
 */
class FolderRecord
{
public:
    using Identity = std::pair<dev_t, ino_t>;
    std::optional<Identity> Find(const std::string& path) const
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        const auto known = m_folders.find(path);
        return known == m_folders.end() ? std::nullopt : std::optional<Identity>(known->second);
    }
    /** Keeps the folder as first met, and tells whether it is the one kept. */
    bool Keep(const std::string& path, Identity identity)
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        return m_folders.emplace(path, identity).first->second == identity;
    }

private:
    mutable std::mutex m_lock;
    std::map<std::string, Identity> m_folders;
};

struct System
{
    mspack_system base;
    std::string chmPath;
    int destFd = -1;
    std::vector<Patch> patches;
    std::string lastError;
    // The folder (none: destFd) and name of the output file opened last, so that a partly
    // written file is removed where it was made even when its folders were swapped meanwhile.
    Fd lastFolder;
    std::string lastName;
    // What all entries together may write, and what they wrote so far.
    std::uint64_t totalLimit = 0;
    std::uint64_t totalWritten = 0;
    bool totalReached = false;
    // Where output goes when an entry is read into memory instead of below destFd.
    std::string* memory = nullptr;
    FolderRecord* folders = nullptr;
    bool moved = false; // a folder of the record was moved or replaced
};

System* self(mspack_system* base)
{
    return reinterpret_cast<System*>(base);
}

// Opens "a/b/c" below dirFd: folders are made as needed and entered without following links;
// the file is new (O_EXCL), so nothing already there is replaced or followed. The file's own
// folder (left empty when it is dirFd itself) and name are handed back in folder and name. A
// folder met before must still be the one met then: one renamed or swapped while the files are
// written is an error, never made anew.
int openBelow(int dirFd, const std::string& relative, std::string& error, Fd& folder,
              std::string& name, FolderRecord& folders, bool& moved)
{
    int current = dirFd; // owned once it is a subfolder
    const auto leave = [&](int fd) {
        if (current != dirFd)
            close(current);
        return fd;
    };
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = relative.find('/', start);
        const std::string part =
            relative.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (slash == std::string::npos) {
            const int fd = openat(current, part.c_str(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (fd < 0) {
                error = std::strerror(errno);
                return leave(fd);
            }
            if (current != dirFd)
                folder.Reset(current);
            name = part;
            return fd;
        }
        const std::string path = relative.substr(0, slash);
        const auto known = folders.Find(path);
        const auto movedAway = [&] {
            error = "its folder " + path + " was moved away while the files were written";
            moved = true;
        };
        // A folder met before is only entered: gone, it was moved away, and is not made again.
        // Another worker may have met it meanwhile: what is known is asked once more then.
        bool made = false;
        if (!known) {
            made = mkdirat(current, part.c_str(), 0755) == 0;
            if (!made && errno != EEXIST) {
                error = std::strerror(errno);
                return leave(-1);
            }
        }
        const int next =
            openat(current, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int openError = errno;
        if (next < 0) {
            if (openError == ENOENT && (known || folders.Find(path)))
                movedAway();
            else
                error = std::strerror(openError);
            return leave(-1);
        }
        struct stat info
        {
        };
        const bool identified = fstat(next, &info) == 0;
        const int statError = errno;
        if (identified && !folders.Keep(path, std::make_pair(info.st_dev, info.st_ino))) {
            // Another worker met a folder of this name that is gone now. One made here just now
            // takes its place and is not used; any other came from elsewhere.
            close(next);
            if (made) {
                unlinkat(current, part.c_str(), AT_REMOVEDIR);
                movedAway();
            } else {
                error = "its folder " + path + " was replaced while the files were written";
                moved = true;
            }
            return leave(-1);
        }
        leave(0);
        current = next;
        if (!identified) {
            error = std::strerror(statError);
            return leave(-1);
        }
        start = slash + 1;
    }
}

mspack_file* sysOpen(mspack_system* base, const char* filename, int mode)
{
    System* s = self(base);
    auto file = std::make_unique<File>();
    if (mode == MSPACK_SYS_OPEN_READ && s->chmPath == filename) {
        file->fd = open(filename, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        file->chm = true;
        file->patches = &s->patches;
        struct stat info
        {
        };
        if (file->fd >= 0 && fstat(file->fd, &info) == 0)
            file->size = info.st_size;
    } else if (mode == MSPACK_SYS_OPEN_WRITE && s->memory) {
        s->memory->clear();
        file->memory = s->memory;
        file->system = s;
        return reinterpret_cast<mspack_file*>(file.release());
    } else if (mode == MSPACK_SYS_OPEN_WRITE) {
        // Output names are paths below the destination, already checked.
        file->fd = openBelow(s->destFd, filename, s->lastError, s->lastFolder, s->lastName,
                             *s->folders, s->moved);
        file->system = s;
    } else {
        return nullptr; // nothing else is opened
    }
    if (file->fd < 0) {
        if (s->lastError.empty())
            s->lastError = std::strerror(errno);
        return nullptr;
    }
    return reinterpret_cast<mspack_file*>(file.release());
}

void sysClose(mspack_file* handle)
{
    auto* file = reinterpret_cast<File*>(handle);
    if (!file)
        return;
    if (file->fd >= 0)
        close(file->fd);
    delete file;
}

int sysRead(mspack_file* handle, void* buffer, int bytes)
{
    auto* file = reinterpret_cast<File*>(handle);
    if (!file || bytes < 0)
        return -1;
    if (!file->chm) {
        ssize_t got;
        do {
            got = read(file->fd, buffer, static_cast<std::size_t>(bytes));
        } while (got < 0 && errno == EINTR);
        return got < 0 ? -1 : static_cast<int>(got);
    }
    const off_t at = file->position;
    ssize_t got;
    do {
        got = pread(file->fd, buffer, static_cast<std::size_t>(bytes), at);
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        return -1;
    file->position += got;
    if (file->patches) {
        for (const Patch& patch : *file->patches) {
            const off_t size = static_cast<off_t>(patch.bytes.size());
            for (off_t k = 0; k < size; ++k)
                if (patch.at + k >= at && patch.at + k < at + got)
                    static_cast<unsigned char*>(buffer)[patch.at + k - at] =
                        patch.bytes[static_cast<std::size_t>(k)];
        }
    }
    return static_cast<int>(got);
}

int sysWrite(mspack_file* handle, void* buffer, int bytes)
{
    auto* file = reinterpret_cast<File*>(handle);
    if (!file || bytes < 0)
        return -1;
    if (System* s = file->system) {
        if (s->totalWritten + static_cast<std::uint64_t>(bytes) > s->totalLimit) {
            s->totalReached = true;
            return -1;
        }
        s->totalWritten += static_cast<std::uint64_t>(bytes);
    }
    if (file->memory) {
        file->memory->append(static_cast<const char*>(buffer), static_cast<std::size_t>(bytes));
        return bytes;
    }
    const char* p = static_cast<const char*>(buffer);
    int left = bytes;
    while (left > 0) {
        const ssize_t put = write(file->fd, p, static_cast<std::size_t>(left));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        p += put;
        left -= static_cast<int>(put);
    }
    return bytes;
}

int sysSeek(mspack_file* handle, off_t offset, int mode)
{
    auto* file = reinterpret_cast<File*>(handle);
    if (file->memory)
        return -1; // output is only ever appended
    if (file->chm) {
        const off_t from = mode == MSPACK_SYS_SEEK_START ? 0
                           : mode == MSPACK_SYS_SEEK_CUR ? file->position
                                                         : file->size;
        if (offset < -from)
            return -1;
        file->position = from + offset;
        return 0;
    }
    const int whence = mode == MSPACK_SYS_SEEK_START ? SEEK_SET
                       : mode == MSPACK_SYS_SEEK_CUR ? SEEK_CUR
                                                     : SEEK_END;
    return lseek(file->fd, offset, whence) < 0 ? -1 : 0;
}

off_t sysTell(mspack_file* handle)
{
    auto* file = reinterpret_cast<File*>(handle);
    if (file->memory)
        return static_cast<off_t>(file->memory->size());
    if (file->chm)
        return file->position;
    return lseek(file->fd, 0, SEEK_CUR);
}

void sysMessage(mspack_file*, const char*, ...)
{
    // libmspack's own remarks are not passed on; failures come back as error codes.
}

void* sysAlloc(mspack_system*, std::size_t bytes)
{
    return std::malloc(bytes);
}

void sysFree(void* ptr)
{
    std::free(ptr);
}

void sysCopy(void* src, void* dest, std::size_t bytes)
{
    std::memmove(dest, src, bytes);
}

/** Our system for libmspack, reading the CHM chmPath. */
void initSystem(System& sys, const std::string& chmPath)
{
    sys.base.open = sysOpen;
    sys.base.close = sysClose;
    sys.base.read = sysRead;
    sys.base.write = sysWrite;
    sys.base.seek = sysSeek;
    sys.base.tell = sysTell;
    sys.base.message = sysMessage;
    sys.base.alloc = sysAlloc;
    sys.base.free = sysFree;
    sys.base.copy = sysCopy;
    sys.base.null_ptr = nullptr;
    sys.chmPath = chmPath;
}

/**
 * What reading must mend in a CHM written by chmcmd: the second GUID of the first header, which
 * it writes equal to the first; and the first listing chunk of the directory, which it writes as
 * 1 where it is 0 once the directory spans several chunks. Reading from chunk 0 finds every
 * listing chunk whatever the field says (index chunks are passed over).
 */
std::vector<Patch> chmcmdPatches(int fd)
{
    std::vector<Patch> patches;
    unsigned char header[0x58];
    if (pread(fd, header, sizeof header, 0) != static_cast<ssize_t>(sizeof header) ||
        std::memcmp(header, "ITSF", 4) != 0)
        return patches;
    if (std::memcmp(header + kItsfGuid1, kGuid1, 16) == 0 &&
        std::memcmp(header + kItsfGuid2, kGuid1, 16) == 0)
        patches.push_back({kItsfGuid2, {0x11}});
    std::uint64_t directory = 0;
    for (int i = 7; i >= 0; --i)
        directory = (directory << 8) | header[kItsfDirectoryOffset + i];
    unsigned char itsp[4];
    if (directory > static_cast<std::uint64_t>(INT64_MAX / 2) ||
        pread(fd, itsp, 4, static_cast<off_t>(directory)) != 4 || std::memcmp(itsp, "ITSP", 4) != 0)
        return patches;
    patches.push_back({static_cast<off_t>(directory) + kItspFirstPmgl, {0, 0, 0, 0}});
    return patches;
}

std::uint32_t le32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// Reads a CHM "encoded integer" (7 bits a byte, high bit set on all but the last) below end.
bool readEncint(const unsigned char*& p, const unsigned char* end, std::uint64_t& value)
{
    value = 0;
    for (int i = 0; i < 9; ++i) {
        if (p >= end)
            return false;
        const unsigned char b = *p++;
        value = (value << 7) | (b & 0x7F);
        if (!(b & 0x80))
            return true;
    }
    return false;
}

/** What the directory's listing chunks declare, and what of it can be read. */
struct DirectoryCensus
{
    bool read = false;           // the directory header was found
    std::uint64_t declared = 0;  // entries the listing chunks declare
    std::uint64_t readable = 0;  // entries read whole, in place, with a valid section
    std::uint64_t listed = 0;    // of those, the ones a reader lists (not "/" or folders)
    std::uint64_t misplaced = 0; // chunks whose entries do not end where their free space begins

    bool Damaged() const { return read && (readable < declared || misplaced > 0); }
};

/**
 * Walks every listing chunk of the directory as libmspack does and counts its entries against
 * the count each chunk declares at its end: an entry that runs past its chunk, a wrong section
 * number or entries that do not end where the chunk's free space begins mean a damaged
 * directory, whose lost entries a reader would otherwise drop without a word.
 */
DirectoryCensus censusDirectory(int fd, off_t fileSize)
{
    DirectoryCensus census;
    unsigned char header[0x58];
    if (pread(fd, header, sizeof header, 0) != static_cast<ssize_t>(sizeof header) ||
        std::memcmp(header, "ITSF", 4) != 0)
        return census;
    std::uint64_t directory = 0;
    for (int i = 7; i >= 0; --i)
        directory = (directory << 8) | header[kItsfDirectoryOffset + i];
    unsigned char itsp[0x54];
    if (directory > static_cast<std::uint64_t>(fileSize) ||
        pread(fd, itsp, sizeof itsp, static_cast<off_t>(directory)) !=
            static_cast<ssize_t>(sizeof itsp) ||
        std::memcmp(itsp, "ITSP", 4) != 0)
        return census;
    const std::uint32_t headerLength = le32(itsp + 0x08);
    const std::uint32_t chunkSize = le32(itsp + 0x10);
    const std::uint32_t lastListing = le32(itsp + 0x24);
    const std::uint32_t chunks = le32(itsp + 0x2C);
    if (chunkSize < 0x20 || chunkSize > (1u << 20) || chunks == 0)
        return census;
    census.read = true;
    const std::uint64_t last = std::min<std::uint64_t>(lastListing, chunks - 1);
    std::vector<unsigned char> chunk(chunkSize);
    for (std::uint64_t i = 0; i <= last; ++i) {
        const std::uint64_t at = directory + headerLength + i * chunkSize;
        if (at + chunkSize > static_cast<std::uint64_t>(fileSize) ||
            pread(fd, chunk.data(), chunkSize, static_cast<off_t>(at)) !=
                static_cast<ssize_t>(chunkSize)) {
            // The directory runs past the end of the file: what it declares there is lost.
            census.declared += 1;
            break;
        }
        if (std::memcmp(chunk.data(), "PMGL", 4) != 0)
            continue; // an index chunk
        const unsigned char* end = chunk.data() + chunkSize - 2;
        const std::uint32_t freeSpace = le32(chunk.data() + 4);
        const unsigned char* entriesEnd =
            freeSpace <= chunkSize - 0x14 ? chunk.data() + chunkSize - freeSpace : end;
        const std::uint32_t count = std::uint32_t(end[0]) | std::uint32_t(end[1]) << 8;
        census.declared += count;
        const unsigned char* p = chunk.data() + 0x14;
        std::uint64_t inChunk = 0;
        std::uint64_t listedInChunk = 0;
        std::uint32_t n = 0;
        for (; n < count; ++n) {
            std::uint64_t nameLength = 0, section = 0, offset = 0, length = 0;
            if (!readEncint(p, end, nameLength) || nameLength > std::uint64_t(end - p))
                break;
            const unsigned char* name = p;
            p += nameLength;
            if (!readEncint(p, end, section) || !readEncint(p, end, offset) ||
                !readEncint(p, end, length))
                break;
            if (section > 1)
                continue; // passed over by the reader, so lost
            ++inChunk;
            const bool blank = nameLength < 2 || name[0] == 0 || name[1] == 0;
            const bool folder = !blank && offset == 0 && length == 0 && name[nameLength - 1] == '/';
            if (!blank && !folder)
                ++listedInChunk;
        }
        // Entries that do not end where the free space begins were not read as written.
        if (n == count && p != entriesEnd)
            ++census.misplaced;
        census.readable += inChunk;
        census.listed += std::min(listedInChunk, inChunk);
    }
    return census;
}

const char* mspackError(int code)
{
    switch (code) {
    case MSPACK_ERR_OPEN:
        return "cannot open";
    case MSPACK_ERR_READ:
        return "read error";
    case MSPACK_ERR_WRITE:
        return "write error";
    case MSPACK_ERR_SEEK:
        return "seek error";
    case MSPACK_ERR_NOMEMORY:
        return "out of memory";
    case MSPACK_ERR_SIGNATURE:
        return "not a CHM file";
    case MSPACK_ERR_DATAFORMAT:
        return "damaged CHM file";
    case MSPACK_ERR_CHECKSUM:
        return "checksum error";
    case MSPACK_ERR_DECRUNCH:
        return "damaged compressed data";
    default:
        return "error";
    }
}

/** Whether the file begins as a CHM file does. */
bool hasChmSignature(int fd)
{
    char signature[4] = {};
    return pread(fd, signature, sizeof signature, 0) == static_cast<ssize_t>(sizeof signature) &&
           std::memcmp(signature, "ITSF", sizeof signature) == 0;
}

} // namespace

const char* SkipReasonText(SkipReason reason)
{
    switch (reason) {
    case SkipReason::None:
        return "";
    case SkipReason::FolderEntry:
        return "a folder entry";
    case SkipReason::InternalEntry:
        return "an internal entry";
    case SkipReason::EmptyName:
        return "an empty name";
    case SkipReason::AbsolutePath:
        return "an absolute path";
    case SkipReason::EmptyPart:
        return "an empty path part";
    case SkipReason::ClimbsOut:
        return "a path that climbs out of the destination";
    case SkipReason::DotPart:
        return "a path with \".\"";
    case SkipReason::NulCharacter:
        return "a name with a NUL character";
    }
    return "";
}

std::string SafeRelativePath(const std::string& entryName, SkipReason* why)
{
    const auto refuse = [&](SkipReason reason) {
        if (why)
            *why = reason;
        return std::string();
    };
    if (why)
        *why = SkipReason::None;
    if (entryName.empty() || entryName.back() == '/')
        return refuse(SkipReason::FolderEntry);
    if (entryName.rfind("::", 0) == 0)
        return refuse(SkipReason::InternalEntry);
    std::string name = entryName[0] == '/' ? entryName.substr(1) : entryName;
    if (name.empty())
        return refuse(SkipReason::EmptyName);
    if (name[0] == '#' || name[0] == '$')
        return refuse(SkipReason::InternalEntry);
    if (name[0] == '/' || name[0] == '\\' || (name.size() > 1 && name[1] == ':'))
        return refuse(SkipReason::AbsolutePath);
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = name.find_first_of("/\\", start);
        const std::string part =
            name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part.empty())
            return refuse(SkipReason::EmptyPart);
        if (part == "..")
            return refuse(SkipReason::ClimbsOut);
        if (part == ".")
            return refuse(SkipReason::DotPart);
        if (part.find('\0') != std::string::npos)
            return refuse(SkipReason::NulCharacter);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return name;
}

ExtractLimits DefaultLimits(std::uint64_t chmSize)
{
    ExtractLimits limits;
    // LZX does not compress text by more than a few hundred times.
    limits.entry = std::max<std::uint64_t>(std::uint64_t(64) << 20, chmSize * 512);
    limits.total = std::max<std::uint64_t>(std::uint64_t(256) << 20, chmSize * 64);
    return limits;
}

namespace {

struct DecompressorDeleter
{
    void operator()(mschm_decompressor* chmd) const { mspack_destroy_chm_decompressor(chmd); }
};

/** An open CHM, closed through its decompressor. */
class OpenChm
{
public:
    OpenChm(mschm_decompressor* chmd, mschmd_header* chm) : m_chmd(chmd), m_chm(chm) {}
    OpenChm(const OpenChm&) = delete;
    OpenChm& operator=(const OpenChm&) = delete;
    ~OpenChm()
    {
        if (m_chm)
            m_chmd->close(m_chmd, m_chm);
    }
    mschmd_header* get() const { return m_chm; }

private:
    mschm_decompressor* m_chmd;
    mschmd_header* m_chm;
};

/** A decompressor with the CHM it opened, or why it could not. */
struct OpenReader
{
    std::unique_ptr<mschm_decompressor, DecompressorDeleter> chmd;
    std::unique_ptr<OpenChm> chm;
    std::string error;
    explicit operator bool() const { return chm && chm->get(); }
    mschmd_header& header() const { return *chm->get(); }
};

OpenReader openReader(System& sys, const std::string& chmPath)
{
    OpenReader reader;
    reader.chmd.reset(mspack_create_chm_decompressor(&sys.base));
    if (!reader.chmd) {
        reader.error = "cannot start the CHM reader";
        return reader;
    }
    reader.chm = std::make_unique<OpenChm>(reader.chmd.get(),
                                           reader.chmd->open(reader.chmd.get(), chmPath.c_str()));
    if (!reader.chm->get())
        reader.error = chmPath + ": " + mspackError(reader.chmd->last_error(reader.chmd.get()));
    return reader;
}

} // namespace

ExtractResult ExtractChm(const std::string& chmPath, const std::string& dest)
{
    return ExtractChm(chmPath, dest, std::nullopt, 1);
}

namespace {

/** What the first look at a CHM file gives: its size, chmcmd's faults, its directory's census. */
struct ChmFile
{
    off_t size = 0;
    std::vector<Patch> patches;
    DirectoryCensus census;
};

/**
 * Opens the CHM file as every command does: without blocking, so that a named pipe is refused
 * rather than waited on, and only a regular file that begins as a CHM file.
 */
skelder::BasicExpected<ChmFile, std::string> openChmFile(const std::string& chmPath,
                                                         bool withCensus)
{
    ChmFile chm;
    const Fd chmFd(open(chmPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat chmStat
    {
    };
    if (chmFd.Get() < 0 || fstat(chmFd.Get(), &chmStat) != 0) {
        return skelder::Unexpected("cannot open " + chmPath + ": " + std::strerror(errno));
    }
    if (!S_ISREG(chmStat.st_mode)) {
        return skelder::Unexpected(chmPath + ": not a regular file");
    }
    // A file that is no CHM is called so, however short it is, not a read error.
    if (!hasChmSignature(chmFd.Get())) {
        return skelder::Unexpected(chmPath + ": " + mspackError(MSPACK_ERR_SIGNATURE));
    }
    chm.size = chmStat.st_size;
    chm.patches = chmcmdPatches(chmFd.Get());
    if (withCensus)
        chm.census = censusDirectory(chmFd.Get(), chm.size);
    return chm;
}

} // namespace

namespace {

/**
 * Opens the destination folder. It is not followed when it is a link: whatever the link points
 * to is no folder this run was given. Trailing slashes would make the system follow it anyway.
 * None open: why is in result.
 */
Fd openDestination(const std::string& dest, ExtractResult& result)
{
    std::string destPath = dest;
    while (destPath.size() > 1 && destPath.back() == '/')
        destPath.pop_back();
    Fd destFd(open(destPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (destFd.Get() < 0) {
        const int openError = errno;
        struct stat destStat
        {
        };
        if ((openError == ELOOP || openError == ENOTDIR) &&
            lstat(destPath.c_str(), &destStat) == 0 && S_ISLNK(destStat.st_mode))
            result.messages.push_back("the destination folder " + dest +
                                      " is a symbolic link; nothing written");
        else
            result.messages.push_back("cannot open destination folder " + dest + ": " +
                                      std::strerror(openError));
    }
    return destFd;
}

/**
 * The entries of an open CHM to write, in the order of their data, so that the compressed
 * section is read forwards once. An entry stored twice under one name (chmcmd's HTML scan writes
 * such files) is written once, as the directory lists it first; the later ones are only compared
 * with it.
 */
struct Entries
{
    std::vector<mschmd_file*> files;
    /** Each path stored more than once with all its entries, in directory order. */
    std::vector<std::vector<mschmd_file*>> copies;
    std::unordered_map<const mschmd_file*, std::size_t> copiesOf;
    /** The entries the directory gave, system ones included. */
    std::uint64_t listed = 0;
};

Entries listEntries(const mschmd_header& chm)
{
    Entries entries;
    // The first entry of each path below dest (a view of its name, which lives while the CHM is
    // open).
    std::unordered_map<std::string_view, mschmd_file*> firstOf;
    for (mschmd_file* f = chm.files; f; f = f->next) {
        ++entries.listed;
        const char* name = f->filename ? f->filename : "";
        if (!SafeRelativePath(name).empty()) {
            const auto known = firstOf.emplace(name + (name[0] == '/' ? 1 : 0), f);
            if (!known.second) {
                mschmd_file* first = known.first->second;
                const auto at = entries.copiesOf.emplace(first, entries.copies.size());
                if (at.second)
                    entries.copies.push_back({first});
                entries.copies[at.first->second].push_back(f);
                continue;
            }
        }
        entries.files.push_back(f);
    }
    for (mschmd_file* f = chm.sysfiles; f; f = f->next)
        ++entries.listed;
    std::stable_sort(entries.files.begin(), entries.files.end(),
                     [](const mschmd_file* a, const mschmd_file* b) {
                         return a->section->id != b->section->id ? a->section->id < b->section->id
                                                                 : a->offset < b->offset;
                     });
    return entries;
}

/** What a directory that lost entries says, or nothing when it lost none. */
std::optional<std::string> damage(const std::string& chmPath, const DirectoryCensus& census,
                                  std::uint64_t listed)
{
    if (!census.Damaged() && !(census.read && listed < census.listed))
        return std::nullopt;
    const std::uint64_t lost =
        std::max(census.declared - std::min(census.readable, census.declared),
                 census.listed - std::min<std::uint64_t>(listed, census.listed));
    return chmPath + ": the directory is damaged: " +
           (lost > 0 ? std::to_string(lost) + " of its " + std::to_string(census.declared) +
                           " entries cannot be read"
                     : std::string("its entries are not where its chunks say"));
}

/** A directory that lost entries says so: a partial decompile is never passed off as whole. */
void sayDamage(const std::string& chmPath, const DirectoryCensus& census, std::uint64_t listed,
               ExtractResult& result)
{
    if (auto message = damage(chmPath, census, listed)) {
        result.damaged = true;
        result.messages.push_back(std::move(*message));
    }
}

/**
 * Whether an entry declares a size it cannot have: negative, past the bound of one entry, or,
 * stored uncompressed, past the end of the CHM file.
 */
bool sizeCannotBe(const mschmd_file* f, std::uint64_t entryLimit, std::uint64_t chmSize)
{
    return f->length < 0 || static_cast<std::uint64_t>(f->length) > entryLimit ||
           (f->section->id == 0 &&
            (f->offset < 0 || static_cast<std::uint64_t>(f->offset) > chmSize ||
             static_cast<std::uint64_t>(f->length) >
                 chmSize - static_cast<std::uint64_t>(f->offset)));
}

/** One extraction: the open CHM, where its output goes, and what limits it. */
struct Extraction
{
    System& sys;
    mschm_decompressor& chmd;
    const ExtractLimits& limits;
    std::uint64_t chmSize = 0;

    /** A size no entry of this file can have: past the limit, or past the file's end. */
    bool absurdSize(const mschmd_file* f) const { return sizeCannotBe(f, limits.entry, chmSize); }

    /**
     * Writes the entries files[begin, end) below the destination, marking in firstWritten which
     * names stored more than once were written.
     */
    void writeFiles(const Entries& entries, std::size_t begin, std::size_t end,
                    std::vector<char>& firstWritten, ExtractResult& result);
    /**
     * Compares the later copies of a name that was written: the same bytes are said nothing of;
     * other bytes are named, since what was written is only one of the two.
     */
    void compareCopies(const Entries& entries, const std::vector<char>& firstWritten,
                       ExtractResult& result);
};

void Extraction::writeFiles(const Entries& entries, std::size_t begin, std::size_t end,
                            std::vector<char>& firstWritten, ExtractResult& result)
{
    for (std::size_t i = begin; i < end; ++i) {
        mschmd_file* f = entries.files[i];
        const std::string name = f->filename ? f->filename : "";
        SkipReason why = SkipReason::None;
        const std::string relative = SafeRelativePath(name, &why);
        if (relative.empty()) {
            if (why != SkipReason::InternalEntry && why != SkipReason::FolderEntry) {
                result.messages.push_back("skipped \"" + name + "\": " + SkipReasonText(why));
                ++result.skipped;
            }
            continue;
        }
        if (sys.totalReached) {
            ++result.skipped;
            continue;
        }
        if (absurdSize(f)) {
            result.messages.push_back("skipped \"" + name + "\": its size of " +
                                      std::to_string(f->length) +
                                      " bytes cannot be right for this file");
            ++result.skipped;
            continue;
        }
        sys.lastError.clear();
        sys.lastFolder.Reset();
        sys.lastName.clear();
        const int rc = chmd.extract(&chmd, f, relative.c_str());
        if (rc != MSPACK_ERR_OK) {
            std::string reason = mspackError(rc);
            if (rc == MSPACK_ERR_OPEN && !sys.lastError.empty())
                reason = "cannot create it: " + sys.lastError;
            if (sys.totalReached)
                reason = "the files written would pass " + std::to_string(limits.total) +
                         " bytes, more than this CHM can hold; the rest is not written";
            result.messages.push_back("could not write \"" + name + "\": " + reason);
            ++result.failed;
            // A partly written file is not left as if it were whole (one that was there stays).
            // It is removed in its own folder, which no swapped link can redirect.
            if (rc != MSPACK_ERR_OPEN && !sys.lastName.empty())
                unlinkat(sys.lastFolder.Get() >= 0 ? sys.lastFolder.Get() : sys.destFd,
                         sys.lastName.c_str(), 0);
            continue;
        }
        ++result.written;
        if (const auto copy = entries.copiesOf.find(f); copy != entries.copiesOf.end())
            firstWritten[copy->second] = 1;
    }
    sys.lastFolder.Reset();
}

void Extraction::compareCopies(const Entries& entries, const std::vector<char>& firstWritten,
                               ExtractResult& result)
{
    for (std::size_t n = 0; n < entries.copies.size(); ++n) {
        const std::vector<mschmd_file*>& same = entries.copies[n];
        if (!firstWritten[n])
            continue;
        const std::string relative = SafeRelativePath(same.front()->filename);
        mschmd_file* first = same.front();
        std::optional<std::string> firstBytes;
        bool differ = false;
        std::string unread;
        for (std::size_t i = 1; i < same.size() && !differ && unread.empty(); ++i) {
            mschmd_file* copy = same[i];
            if (copy->section == first->section && copy->offset == first->offset &&
                copy->length == first->length)
                continue; // the very same bytes
            if (copy->length != first->length) {
                differ = true;
                break;
            }
            const auto read = [&](mschmd_file* f, std::string& bytes) {
                if (absurdSize(f))
                    return std::string("its size cannot be right for this file");
                sys.memory = &bytes;
                const int rc = chmd.extract(&chmd, f, relative.c_str());
                sys.memory = nullptr;
                if (sys.totalReached)
                    return "the files read would pass " + std::to_string(limits.total) + " bytes";
                return rc == MSPACK_ERR_OK ? std::string() : std::string(mspackError(rc));
            };
            if (!firstBytes) {
                firstBytes.emplace();
                unread = read(first, *firstBytes);
                if (!unread.empty())
                    break;
            }
            std::string bytes;
            unread = read(copy, bytes);
            differ = unread.empty() && bytes != *firstBytes;
        }
        const std::string name = first->filename;
        const std::string times =
            same.size() == 2 ? std::string("twice") : std::to_string(same.size()) + " times";
        if (differ) {
            ++result.differing;
            result.messages.push_back("\"" + name + "\" is stored " + times +
                                      " with different contents: the first is written");
        } else if (!unread.empty()) {
            ++result.differing;
            result.messages.push_back("\"" + name + "\" is stored " + times +
                                      "; the copies were not compared (" + unread +
                                      "): the first is written");
        }
    }
}

} // namespace

namespace {

constexpr std::uint64_t kLzxFrame = 0x8000;

std::uint64_t le64(const unsigned char* p)
{
    return std::uint64_t(le32(p)) | std::uint64_t(le32(p + 4)) << 32;
}

/**
 * Whether the reset table can be believed wherever a worker starts: it covers the whole
 * compressed section, one entry a frame (chmcmd adds one for the end), in order, each within the
 * compressed data. One stream does not need it past its start, so a table that is not is left
 * to one worker.
 */
bool resetTableSound(const mschmd_header& chm, int fd)
{
    const mschmd_file& table = *chm.sec1.rtable;
    constexpr std::uint64_t kHeader = 40;
    if (table.section->id != 0 || table.offset < 0 || table.length < off_t(kHeader) ||
        table.length > (1 << 20))
        return false;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(table.length));
    if (pread(fd, bytes.data(), bytes.size(), chm.sec0.offset + table.offset) !=
        static_cast<ssize_t>(bytes.size()))
        return false;
    const std::uint64_t entries = le32(&bytes[4]);
    const std::uint64_t entrySize = le32(&bytes[8]);
    const std::uint64_t tableAt = le32(&bytes[12]);
    const std::uint64_t uncompressed = le64(&bytes[16]);
    const std::uint64_t compressed = le64(&bytes[24]);
    if (le64(&bytes[32]) != kLzxFrame || (entrySize != 4 && entrySize != 8) || tableAt < kHeader ||
        tableAt + entries * entrySize > bytes.size() || entries * kLzxFrame < uncompressed ||
        compressed > static_cast<std::uint64_t>(chm.sec1.content->length))
        return false;
    std::uint64_t last = 0;
    for (std::uint64_t i = 0; i < entries; ++i) {
        const unsigned char* at = &bytes[tableAt + i * entrySize];
        const std::uint64_t offset = entrySize == 4 ? le32(at) : le64(at);
        if ((i == 0 && offset != 0) || offset < last || offset > compressed)
            return false;
        last = offset;
    }
    return true;
}

/**
 * The reset interval of the compressed section in bytes, when a decompressor can start at any
 * interval without changing what the open CHM holds: its content, control data, reset table and
 * span information are all in the directory, and the control data is sound. 0 otherwise.
 */
std::uint64_t resetInterval(const mschmd_header& chm, int fd)
{
    const mschmd_sec_mscompressed& sec = chm.sec1;
    if (!sec.content || !sec.control || !sec.rtable || !sec.spaninfo || sec.content->length < 0 ||
        sec.control->section->id != 0 || sec.control->length < 0x1C || sec.control->offset < 0)
        return 0;
    unsigned char data[0x1C];
    if (pread(fd, data, sizeof data, chm.sec0.offset + sec.control->offset) !=
            static_cast<ssize_t>(sizeof data) ||
        std::memcmp(data + 4, "LZXC", 4) != 0)
        return 0;
    const std::uint32_t version = le32(data + 8);
    std::uint64_t interval = le32(data + 12);
    if (version == 2)
        interval *= kLzxFrame;
    else if (version != 1)
        return 0;
    if (interval == 0 || interval % kLzxFrame != 0 || !resetTableSound(chm, fd))
        return 0;
    return interval;
}

/**
 * Where each worker's run of entries begins: runs of whole entries, in the order of their data,
 * holding about the same number of compressed bytes, each beginning in a later reset interval than
 * the one before, so that every worker decompresses its own intervals. One run when the content is
 * not compressed, fits in one interval, or could write more than the limit of all entries together
 * (which of them reaches it is then the one the order of writing makes it).
 */
std::vector<std::size_t> planRuns(const Entries& entries, unsigned jobs, std::uint64_t interval,
                                  const ExtractLimits& limits)
{
    std::vector<std::size_t> starts{0};
    if (jobs < 2 || interval == 0)
        return starts;
    std::uint64_t compressed = 0;
    std::uint64_t declared = 0;
    for (const mschmd_file* f : entries.files) {
        const auto length = static_cast<std::uint64_t>(std::max<off_t>(f->length, 0));
        declared += length;
        if (f->section->id == 1)
            compressed += length;
    }
    if (declared > limits.total)
        return starts;
    const std::uint64_t runs = std::min<std::uint64_t>(jobs, compressed / interval);
    if (runs < 2)
        return starts;
    std::uint64_t before = 0;
    std::int64_t lastInterval = -1;
    for (std::size_t i = 0; i < entries.files.size(); ++i) {
        const mschmd_file* f = entries.files[i];
        if (f->section->id == 1 && f->offset >= 0) {
            const auto at =
                static_cast<std::int64_t>(static_cast<std::uint64_t>(f->offset) / interval);
            if (lastInterval < 0)
                lastInterval = at;
            else if (before >= compressed * starts.size() / runs && at > lastInterval) {
                starts.push_back(i);
                lastInterval = at;
                if (starts.size() == runs)
                    break;
            }
            before += static_cast<std::uint64_t>(std::max<off_t>(f->length, 0));
        }
    }
    return starts;
}

/** A worker that writes one run of entries with a decompressor of its own. */
struct Worker
{
    System sys{};
    std::unique_ptr<mschm_decompressor, DecompressorDeleter> chmd;
    ExtractResult part;
};

} // namespace

ExtractResult ExtractChm(const std::string& chmPath, const std::string& dest,
                         const std::optional<ExtractLimits>& givenLimits, unsigned jobs)
{
    ExtractResult result;
    System sys{};
    initSystem(sys, chmPath);
    FolderRecord folders;
    sys.folders = &folders;

    const auto opened = openChmFile(chmPath, true);
    if (!opened) {
        result.messages.push_back(opened.error());
        return result;
    }
    sys.patches = opened->patches;
    const ExtractLimits limits =
        givenLimits ? *givenLimits : DefaultLimits(static_cast<std::uint64_t>(opened->size));
    sys.totalLimit = limits.total;

    const Fd destFd = openDestination(dest, result);
    if (destFd.Get() < 0)
        return result;
    sys.destFd = destFd.Get();

    const OpenReader reader = openReader(sys, chmPath);
    if (!reader) {
        result.messages.push_back(reader.error);
        return result;
    }
    mschm_decompressor* const chmd = reader.chmd.get();
    mschmd_header& header = reader.header();
    result.opened = true;

    const Entries entries = listEntries(header);
    sayDamage(chmPath, opened->census, entries.listed, result);
    std::vector<std::size_t> starts{0};
    if (jobs > 1) {
        const Fd chmFd(open(chmPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        if (chmFd.Get() >= 0)
            starts = planRuns(entries, jobs, resetInterval(header, chmFd.Get()), limits);
    }
    starts.push_back(entries.files.size());

    // Each worker reads the open CHM's directory only; what it writes and says is its own, and
    // is put together in the order of the runs, as one worker would have written and said it.
    std::vector<Worker> workers(starts.size() - 2);
    for (Worker& worker : workers) {
        initSystem(worker.sys, chmPath);
        worker.sys.patches = sys.patches;
        worker.sys.totalLimit = limits.total;
        worker.sys.destFd = sys.destFd;
        worker.sys.folders = &folders;
        worker.chmd.reset(mspack_create_chm_decompressor(&worker.sys.base));
    }
    std::vector<char> firstWritten(entries.copies.size());
    const auto chmSize = static_cast<std::uint64_t>(opened->size);
    const auto writeRun = [&](System& runSys, mschm_decompressor& runChmd, std::size_t run,
                              ExtractResult& into) {
        Extraction{runSys, runChmd, limits, chmSize}.writeFiles(
            entries, starts[run], starts[run + 1], firstWritten, into);
    };
    // A worker without a decompressor or a thread of its own has its run written here, after
    // the first, by this one.
    std::vector<std::thread> threads;
    std::vector<bool> onThread(workers.size());
    for (std::size_t n = 0; n < workers.size(); ++n) {
        Worker* worker = &workers[n];
        if (!worker->chmd)
            continue;
        try {
            threads.emplace_back([&writeRun, worker, n] {
                writeRun(worker->sys, *worker->chmd, n + 1, worker->part);
            });
            onThread[n] = true;
        } catch (const std::system_error&) {
            break;
        }
    }
    writeRun(sys, *chmd, 0, result);
    for (std::thread& thread : threads)
        thread.join();
    for (std::size_t n = 0; n < workers.size(); ++n)
        if (!onThread[n])
            writeRun(sys, *chmd, n + 1, workers[n].part);
    for (Worker& worker : workers) {
        result.written += worker.part.written;
        result.skipped += worker.part.skipped;
        result.failed += worker.part.failed;
        for (std::string& message : worker.part.messages)
            result.messages.push_back(std::move(message));
        sys.moved = sys.moved || worker.sys.moved;
        sys.totalWritten += worker.sys.totalWritten;
        sys.totalReached = sys.totalReached || worker.sys.totalReached;
        worker.chmd.reset(); // closes its own copy of the CHM file
    }
    result.moved = sys.moved;
    Extraction{sys, *chmd, limits, chmSize}.compareCopies(entries, firstWritten, result);
    return result;
}

EntryRead ReadChmEntry(const std::string& chmPath, const std::string& name, std::uint64_t maxBytes,
                       bool* absent)
{
    if (absent)
        *absent = false;
    const std::string shown = !name.empty() && name[0] == '/' ? name.substr(1) : name;
    System sys{};
    initSystem(sys, chmPath);
    const auto opened = openChmFile(chmPath, false);
    if (!opened)
        return skelder::Unexpected(opened.error());
    const off_t chmSize = opened->size;
    sys.patches = opened->patches;

    const OpenReader reader = openReader(sys, chmPath);
    if (!reader)
        return skelder::Unexpected(reader.error);
    mschm_decompressor* const chmd = reader.chmd.get();
    // Names beginning with "::" are in sysfiles, all others (also "/#SYSTEM") in files.
    mschmd_file* entry = nullptr;
    for (mschmd_file* list : {reader.header().files, reader.header().sysfiles})
        for (mschmd_file* f = list; f && !entry; f = f->next)
            if (f->filename && name == f->filename)
                entry = f;
    if (!entry) {
        if (absent)
            *absent = true;
        return skelder::Unexpected<std::string>(chmPath + ": it holds no " + shown);
    }
    const auto length = static_cast<std::uint64_t>(entry->length);
    const auto fileSize = static_cast<std::uint64_t>(chmSize);
    const std::string declared = shown + " of " + std::to_string(entry->length) + " bytes";
    if (entry->length >= 0 && length > maxBytes)
        return skelder::Unexpected<std::string>(chmPath + ": its " + declared +
                                                " is refused: more than the " +
                                                std::to_string(maxBytes) + " bytes read at most");
    if (sizeCannotBe(entry, std::numeric_limits<std::uint64_t>::max(), fileSize))
        return skelder::Unexpected<std::string>(chmPath + ": its " + declared +
                                                " cannot be right for this file");
    // Whatever the entry really decompresses to, no more than maxBytes is kept.
    std::string bytes;
    sys.memory = &bytes;
    sys.totalLimit = maxBytes;
    const int rc = chmd->extract(chmd, entry, shown.c_str());
    if (rc != MSPACK_ERR_OK || bytes.size() != length) {
        const std::string reason = sys.totalReached      ? "it holds more than it declares"
                                   : rc == MSPACK_ERR_OK ? "it holds less than it declares"
                                                         : mspackError(rc);
        return skelder::Unexpected(chmPath + ": cannot read its " + shown + ": " + reason);
    }
    return bytes;
}

ChmListing ListChm(const std::string& chmPath)
{
    ChmListing listing;
    System sys{};
    initSystem(sys, chmPath);
    const auto opened = openChmFile(chmPath, true);
    if (!opened) {
        listing.messages.push_back(opened.error());
        return listing;
    }
    sys.patches = opened->patches;
    const OpenReader reader = openReader(sys, chmPath);
    if (!reader) {
        listing.messages.push_back(reader.error);
        return listing;
    }
    listing.complete = true;
    const Entries entries = listEntries(reader.header());
    if (auto message = damage(chmPath, opened->census, entries.listed)) {
        listing.messages.push_back(std::move(*message));
        listing.complete = false;
    }
    // Directory order, which is the order of the names; listEntries sorts by data.
    std::unordered_set<std::string> seen;
    for (mschmd_file* f = reader.header().files; f; f = f->next) {
        const std::string name = f->filename ? f->filename : "";
        SkipReason why = SkipReason::None;
        std::string relative = SafeRelativePath(name, &why);
        if (relative.empty()) {
            if (why != SkipReason::InternalEntry && why != SkipReason::FolderEntry) {
                listing.messages.push_back("not listed \"" + name + "\": " + SkipReasonText(why));
                listing.complete = false;
            }
            continue;
        }
        if (!seen.insert(relative).second)
            continue; // a later copy of a name listed already
        if (std::any_of(relative.begin(), relative.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
            for (char& c : relative)
                if (static_cast<unsigned char>(c) < 0x20)
                    c = ' ';
            listing.messages.push_back("not listed \"" + relative +
                                       "\": a name with a control character");
            listing.complete = false;
            continue;
        }
        listing.paths.push_back(std::move(relative));
    }
    return listing;
}

bool ReadChmFiles(const std::string& chmPath, const std::vector<std::string>& paths,
                  const FileRead& each, std::vector<std::string>& messages)
{
    System sys{};
    initSystem(sys, chmPath);
    const auto opened = openChmFile(chmPath, true);
    if (!opened) {
        messages.push_back(opened.error());
        return false;
    }
    sys.patches = opened->patches;
    const ExtractLimits limits = DefaultLimits(static_cast<std::uint64_t>(opened->size));
    const OpenReader reader = openReader(sys, chmPath);
    if (!reader) {
        messages.push_back(reader.error);
        return false;
    }
    mschm_decompressor* const chmd = reader.chmd.get();
    // A directory that lost entries is said so: a path it lost is then said missing.
    if (auto message = damage(chmPath, opened->census, listEntries(reader.header()).listed))
        messages.push_back(std::move(*message));

    // The first entry of each content path, as the directory lists it.
    std::unordered_map<std::string, mschmd_file*> entryOf;
    for (mschmd_file* f = reader.header().files; f; f = f->next) {
        const std::string relative = SafeRelativePath(f->filename ? f->filename : "");
        if (!relative.empty())
            entryOf.emplace(relative, f);
    }
    std::vector<std::pair<mschmd_file*, const std::string*>> wanted;
    std::unordered_set<std::string> asked;
    for (const std::string& path : paths) {
        if (!asked.insert(path).second)
            continue;
        const auto found = entryOf.find(path);
        if (found == entryOf.end())
            each(path, nullptr, "it holds no " + path);
        else
            wanted.emplace_back(found->second, &path);
    }
    std::stable_sort(wanted.begin(), wanted.end(), [](const auto& a, const auto& b) {
        return a.first->section->id != b.first->section->id
                   ? a.first->section->id < b.first->section->id
                   : a.first->offset < b.first->offset;
    });
    std::uint64_t total = 0;
    const auto fileSize = static_cast<std::uint64_t>(opened->size);
    std::string bytes;
    for (const auto& [entry, path] : wanted) {
        const auto length = static_cast<std::uint64_t>(entry->length);
        if (sizeCannotBe(entry, limits.entry, fileSize)) {
            each(*path, nullptr,
                 "its " + *path + " of " + std::to_string(entry->length) +
                     " bytes cannot be right for this file");
            continue;
        }
        if (total + length > limits.total) {
            each(*path, nullptr,
                 "its " + *path + " is not read: the files read would pass " +
                     std::to_string(limits.total) + " bytes, more than this CHM can hold");
            continue;
        }
        total += length;
        sys.memory = &bytes;
        sys.totalLimit = length;
        sys.totalWritten = 0;
        sys.totalReached = false;
        const int rc = chmd->extract(chmd, entry, path->c_str());
        if (rc != MSPACK_ERR_OK || bytes.size() != length)
            each(*path, nullptr,
                 "cannot read its " + *path + ": " +
                     (sys.totalReached      ? "it holds more than it declares"
                      : rc == MSPACK_ERR_OK ? "it holds less than it declares"
                                            : std::string(mspackError(rc))));
        else
            each(*path, &bytes, std::string());
    }
    return true;
}

} // namespace skelderhh
