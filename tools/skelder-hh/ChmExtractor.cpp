#include "ChmExtractor.h"

#include <mspack.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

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

// A file as libmspack sees it through our system.
struct File
{
    int fd = -1;
    bool chm = false; // the CHM being read (patched on read), or an output file
    const std::vector<Patch>* patches = nullptr;
};

struct System
{
    mspack_system base;
    std::string chmPath;
    int destFd = -1;
    std::vector<Patch> patches;
    std::string lastError;
};

System* self(mspack_system* base)
{
    return reinterpret_cast<System*>(base);
}

// Opens "a/b/c" below dirFd: folders are made as needed and entered without following links;
// the file is new (O_EXCL), so nothing already there is replaced or followed.
int openBelow(int dirFd, const std::string& relative, std::string& error)
{
    int current = dup(dirFd);
    if (current < 0) {
        error = std::strerror(errno);
        return -1;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = relative.find('/', start);
        const std::string part =
            relative.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (slash == std::string::npos) {
            const int fd = openat(current, part.c_str(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (fd < 0)
                error = std::strerror(errno);
            close(current);
            return fd;
        }
        if (mkdirat(current, part.c_str(), 0755) != 0 && errno != EEXIST) {
            error = std::strerror(errno);
            close(current);
            return -1;
        }
        const int next =
            openat(current, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        close(current);
        if (next < 0) {
            error = std::strerror(errno);
            return -1;
        }
        current = next;
        start = slash + 1;
    }
}

mspack_file* sysOpen(mspack_system* base, const char* filename, int mode)
{
    System* s = self(base);
    auto file = std::make_unique<File>();
    if (mode == MSPACK_SYS_OPEN_READ && s->chmPath == filename) {
        file->fd = open(filename, O_RDONLY | O_CLOEXEC);
        file->chm = true;
        file->patches = &s->patches;
    } else if (mode == MSPACK_SYS_OPEN_WRITE) {
        // Output names are paths below the destination, already checked.
        file->fd = openBelow(s->destFd, filename, s->lastError);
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
    const off_t at = lseek(file->fd, 0, SEEK_CUR);
    ssize_t got;
    do {
        got = read(file->fd, buffer, static_cast<std::size_t>(bytes));
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        return -1;
    if (file->chm && file->patches && at >= 0) {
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
    const int whence = mode == MSPACK_SYS_SEEK_START ? SEEK_SET
                       : mode == MSPACK_SYS_SEEK_CUR ? SEEK_CUR
                                                     : SEEK_END;
    return lseek(file->fd, offset, whence) < 0 ? -1 : 0;
}

off_t sysTell(mspack_file* handle)
{
    auto* file = reinterpret_cast<File*>(handle);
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

} // namespace

std::string SafeRelativePath(const std::string& entryName, std::string* why)
{
    const auto refuse = [&](const char* reason) {
        if (why)
            *why = reason;
        return std::string();
    };
    if (entryName.empty() || entryName.back() == '/')
        return refuse("a folder entry");
    if (entryName.rfind("::", 0) == 0)
        return refuse("an internal entry");
    std::string name = entryName[0] == '/' ? entryName.substr(1) : entryName;
    if (name.empty())
        return refuse("an empty name");
    if (name[0] == '#' || name[0] == '$')
        return refuse("an internal entry");
    if (name[0] == '/' || name[0] == '\\' || (name.size() > 1 && name[1] == ':'))
        return refuse("an absolute path");
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = name.find_first_of("/\\", start);
        const std::string part =
            name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part.empty())
            return refuse("an empty path part");
        if (part == "..")
            return refuse("a path that climbs out of the destination");
        if (part == ".")
            return refuse("a path with \".\"");
        if (part.find('\0') != std::string::npos)
            return refuse("a name with a NUL character");
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return name;
}

ExtractResult ExtractChm(const std::string& chmPath, const std::string& dest)
{
    ExtractResult result;
    System sys{};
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

    const int chmFd = open(chmPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (chmFd < 0) {
        result.messages.push_back("cannot open " + chmPath + ": " + std::strerror(errno));
        return result;
    }
    struct stat chmStat
    {
    };
    fstat(chmFd, &chmStat);
    sys.patches = chmcmdPatches(chmFd);
    close(chmFd);

    sys.destFd = open(dest.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (sys.destFd < 0) {
        result.messages.push_back("cannot open destination folder " + dest + ": " +
                                  std::strerror(errno));
        return result;
    }

    mschm_decompressor* chmd = mspack_create_chm_decompressor(&sys.base);
    if (!chmd) {
        close(sys.destFd);
        result.messages.push_back("cannot start the CHM reader");
        return result;
    }
    mschmd_header* chm = chmd->open(chmd, chmPath.c_str());
    if (!chm) {
        result.messages.push_back(chmPath + ": " + mspackError(chmd->last_error(chmd)));
        mspack_destroy_chm_decompressor(chmd);
        close(sys.destFd);
        return result;
    }
    result.opened = true;

    // In the order of their data, so the compressed section is read forwards once.
    std::vector<mschmd_file*> files;
    for (mschmd_file* f = chm->files; f; f = f->next)
        files.push_back(f);
    std::stable_sort(files.begin(), files.end(), [](const mschmd_file* a, const mschmd_file* b) {
        return a->section->id != b->section->id ? a->section->id < b->section->id
                                                : a->offset < b->offset;
    });

    // A file larger than this cannot come from a CHM of this size (LZX does not compress text
    // by more than a few hundred times).
    const off_t chmSize = chmStat.st_size;
    const off_t limit = std::max<off_t>(off_t(64) << 20, chmSize * 512);
    for (mschmd_file* f : files) {
        const std::string name = f->filename ? f->filename : "";
        std::string why;
        const std::string relative = SafeRelativePath(name, &why);
        if (relative.empty()) {
            if (why != "an internal entry" && why != "a folder entry") {
                result.messages.push_back("skipped \"" + name + "\": " + why);
                ++result.skipped;
            }
            continue;
        }
        const bool absurd =
            f->length < 0 || f->length > limit ||
            (f->section->id == 0 && (f->offset < 0 || f->offset + f->length > chmSize));
        if (absurd) {
            result.messages.push_back("skipped \"" + name + "\": its size of " +
                                      std::to_string(f->length) +
                                      " bytes cannot be right for this file");
            ++result.skipped;
            continue;
        }
        sys.lastError.clear();
        const int rc = chmd->extract(chmd, f, relative.c_str());
        if (rc != MSPACK_ERR_OK) {
            std::string reason = mspackError(rc);
            if (rc == MSPACK_ERR_OPEN && !sys.lastError.empty())
                reason = "cannot create it: " + sys.lastError;
            result.messages.push_back("could not write \"" + name + "\": " + reason);
            ++result.failed;
            // A partly written file is not left as if it were whole (one that was there stays).
            if (rc != MSPACK_ERR_OPEN)
                unlinkat(sys.destFd, relative.c_str(), 0);
            continue;
        }
        ++result.written;
    }
    chmd->close(chmd, chm);
    mspack_destroy_chm_decompressor(chmd);
    close(sys.destFd);
    return result;
}

} // namespace skelderhh
