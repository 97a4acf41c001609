#pragma once

// Writes the content files of a CHM file into a folder, safely, or reads one entry into memory.

#include "common/Expected.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace skelderhh {

struct ExtractResult
{
    bool opened = false;  // the CHM could be read at all
    bool damaged = false; // its directory lost entries that it declares
    int written = 0;      // files written
    int skipped = 0;      // entries refused (unsafe names, absurd sizes, limits)
    int failed = 0;       // entries that could not be decompressed or written
    bool moved = false;   // a folder of the destination was moved or replaced while it was written
    int differing = 0;    // names stored more than once with different contents (first written)
    std::vector<std::string> messages; // one line per warning or error
    bool Ok() const { return opened && !damaged && failed == 0 && skipped == 0; }
};

/** How much the entries of one CHM may write: each entry, and all of them together. */
struct ExtractLimits
{
    std::uint64_t entry = 0;
    std::uint64_t total = 0;
};

/**
 * The limits for a CHM of this size: an entry at most max(64 MiB, 512 times the CHM), all
 * entries together at most max(256 MiB, 64 times the CHM), far above what LZX gives for text.
 */
ExtractLimits DefaultLimits(std::uint64_t chmSize);

/**
 * Writes every content file of the CHM into the existing folder dest, keeping names, letter
 * case and subfolders. Internal entries ("#...", "$...", "::...") are not written; no entry is
 * written outside dest, no symbolic link is created or followed, no existing file is replaced.
 * A name the directory holds more than once is written once, from its first entry; a later entry
 * with other contents is named in a warning (which leaves the result Ok).
 * A CHM that cannot be read leaves dest as it was; a directory that declares more entries than
 * can be read is reported as damaged. A dest that is itself a symbolic link is refused and
 * nothing is written ("." and other paths whose last part is no link are used as they are).
 */
ExtractResult ExtractChm(const std::string& chmPath, const std::string& dest);
/**
 * As above, with other limits than the default ones (none given: the default ones) and up to jobs
 * workers, each decompressing its own run of the compressed section's reset intervals. What is
 * written and said is the same for any number of workers; content that is not compressed, fits
 * in one interval or could pass the limit of all entries together is written by one.
 */
ExtractResult ExtractChm(const std::string& chmPath, const std::string& dest,
                         const std::optional<ExtractLimits>& limits, unsigned jobs = 1);

/** One entry of a CHM read into memory: its bytes whole, or why not, naming the CHM. */
using EntryRead = skelder::BasicExpected<std::string, std::string>;

/**
 * Reads the entry called name, as the CHM's directory lists it ("/#SYSTEM"), into memory;
 * nothing is written to any file. An entry that declares more than maxBytes is refused unread.
 * absent, when given, tells whether it failed only because the CHM holds no such entry.
 */
EntryRead ReadChmEntry(const std::string& chmPath, const std::string& name, std::uint64_t maxBytes,
                       bool* absent = nullptr);

/** The content files of a CHM, as -decompile would write them. */
struct ChmListing
{
    /** Their paths, "/" between folders and none before, each once, in directory order. */
    std::vector<std::string> paths;
    bool complete = false; // the directory was read whole and every content file listed
    std::vector<std::string> messages;
    bool Ok() const { return complete; }
};

/**
 * Lists the content files of the CHM from its directory alone, nothing decompressed or written.
 * A name -decompile would skip, or one holding a control character (it would not stay one line),
 * is left out with a message; so is what a damaged directory loses.
 */
ChmListing ListChm(const std::string& chmPath);

/** What ReadChmFiles hands on for each path asked for: its bytes, or why not. */
using FileRead =
    std::function<void(const std::string& path, const std::string* bytes, const std::string& why)>;

/**
 * Reads the content files of these paths (as ListChm gives them) into memory, nothing written
 * to any file, and hands each on: in the order of their data, so that the compressed content is
 * read forwards once, each path once. A path the CHM does not hold, or an entry past the bounds
 * of DefaultLimits (each, and all together), is handed on with the reason. False when the CHM
 * could not be read at all (why in messages).
 */
bool ReadChmFiles(const std::string& chmPath, const std::vector<std::string>& paths,
                  const FileRead& each, std::vector<std::string>& messages);

/** Why an entry is not written below the destination. */
enum class SkipReason {
    None,
    FolderEntry,
    InternalEntry,
    EmptyName,
    AbsolutePath,
    EmptyPart,
    ClimbsOut,
    DotPart,
    NulCharacter,
};

/** The words a message uses for a reason. */
const char* SkipReasonText(SkipReason reason);

/**
 * The path below the destination for an entry name, or an empty text when the entry is not
 * content or must not be written (absolute after its leading "/", climbing out with "..",
 * empty parts, internal names).
 */
std::string SafeRelativePath(const std::string& entryName, SkipReason* why = nullptr);

} // namespace skelderhh
