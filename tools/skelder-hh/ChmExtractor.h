#pragma once

// Writes the content files of a CHM file into a folder, safely.

#include <string>
#include <vector>

namespace skelderhh {

struct ExtractResult
{
    bool opened = false;               // the CHM could be read at all
    int written = 0;                   // files written
    int skipped = 0;                   // entries refused (unsafe names, absurd sizes, duplicates)
    int failed = 0;                    // entries that could not be decompressed or written
    std::vector<std::string> messages; // one line per warning or error
    bool Ok() const { return opened && failed == 0 && skipped == 0; }
};

/**
 * Writes every content file of the CHM into the existing folder dest, keeping names, letter
 * case and subfolders. Internal entries ("#...", "$...", "::...") are not written; no entry is
 * written outside dest, no symbolic link is created or followed, no existing file is replaced.
 * A CHM that cannot be read leaves dest as it was.
 */
ExtractResult ExtractChm(const std::string& chmPath, const std::string& dest);

/**
 * The path below the destination for an entry name, or an empty text when the entry is not
 * content or must not be written (absolute after its leading "/", climbing out with "..",
 * empty parts, internal names).
 */
std::string SafeRelativePath(const std::string& entryName, std::string* why = nullptr);

} // namespace skelderhh
