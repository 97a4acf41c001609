#pragma once

// What a CHM's #SYSTEM file tells the viewer to open: its contents and index files, its default
// topic and its title.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skelderhh {

/** The largest #SYSTEM that is read; those chmcmd writes have a few KiB. */
constexpr std::uint64_t kMaxSystemBytes = std::uint64_t(1) << 20;

/**
 * The records of a #SYSTEM the viewer opens the help set by, each absent when #SYSTEM holds
 * none. A value is the record's bytes as stored up to its first NUL, in no particular encoding;
 * of two records with the same code the later one counts, as it does for a reader that keeps
 * each record as it comes.
 */
struct SystemInfo
{
    std::uint32_t version = 0;
    std::optional<std::string> contentsFile; // record 0
    std::optional<std::string> indexFile;    // record 1
    std::optional<std::string> defaultTopic; // record 2
    std::optional<std::string> title;        // record 3
    bool complete = false;                   // #SYSTEM was read and parsed to its end
    bool opened = false;                     // the CHM could be opened (#SYSTEM may be absent)
    std::vector<std::string> messages;       // why not
    bool Ok() const { return complete; }
};

/**
 * Parses the bytes of a #SYSTEM: a 32-bit version, then records of a 16-bit code, a 16-bit
 * length and that many bytes, all little-endian. A record that runs past the end stops the
 * parse; what came before it is kept.
 */
SystemInfo ParseSystemFile(std::string_view bytes);

/**
 * Reads the #SYSTEM of the CHM into memory (at most kMaxSystemBytes, nothing written to any
 * file) and parses it. Messages name the CHM.
 */
SystemInfo ReadSystemInfo(const std::string& chmPath);

/**
 * The records present as lines "Contents=", "Index=", "DefaultTopic=" and "Title=", in this
 * order, each ended by "\n"; a byte below 0x20 in a value is written as a space, so one record
 * stays one line.
 */
std::string SystemInfoLines(const SystemInfo& info);

} // namespace skelderhh
