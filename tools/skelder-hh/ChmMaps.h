#pragma once

// What a CHM maps for the applications that open it: its context numbers (#IVB, whose topics
// are in #STRINGS) and its window types (#WINDOWS, whose texts are in #STRINGS too).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace skelderhh {

/** The largest #IVB, #WINDOWS or #STRINGS that is read; help sets have a few KiB of each. */
constexpr std::uint64_t kMaxMapBytes = std::uint64_t(16) << 20;

/** A context number and the topic it opens, as stored: the compiler's spelling of the file. */
struct MappedContext
{
    std::uint32_t number = 0;
    std::string topic;
};

/** A window type: its name, and the topics its default and Home buttons open (empty: none). */
struct WindowType
{
    std::string name;
    std::string defaultTopic;
    std::string home;
};

/** What one map of a CHM holds, and whether it was read whole. */
template <typename Entry> struct MapRead
{
    std::vector<Entry> entries;
    bool complete = false;
    std::vector<std::string> messages; // why not, naming the CHM once read from one
    bool Ok() const { return complete; }
};
using ContextMap = MapRead<MappedContext>;
using WindowTypes = MapRead<WindowType>;

/**
 * Parses #IVB: a 32-bit count of the bytes that follow, then pairs of a 32-bit context number
 * and the 32-bit offset in #STRINGS of its topic, all little-endian. A pair that points outside
 * #STRINGS is left out with a message; a count that passes the end keeps the pairs present.
 */
ContextMap ParseContextMap(std::string_view ivb, std::string_view strings);

/**
 * Parses #WINDOWS: a 32-bit count of window types and the 32-bit size of each, then the types:
 * the offsets in #STRINGS of the name at byte 8, of the default topic at 0x68 and of the Home
 * topic at 0x6C. A type whose texts are Unicode has them in UTF-16 and gets them in UTF-8.
 */
WindowTypes ParseWindowTypes(std::string_view windows, std::string_view strings);

/**
 * Reads the CHM's context map into memory, nothing written to any file: none when it holds no
 * #IVB. Messages name the CHM.
 */
ContextMap ReadContextMap(const std::string& chmPath);
/** The same for its window types: none when it holds no #WINDOWS. */
WindowTypes ReadWindowTypes(const std::string& chmPath);

/** The context map as lines "NUMBER=TOPIC", in the order stored. */
std::string ContextMapLines(const ContextMap& map);
/**
 * The window types as lines "Window=NAME", each followed by "WindowDefaultTopic=PATH" and
 * "WindowHome=PATH" when it names them.
 */
std::string WindowTypeLines(const WindowTypes& types);

/** A value as one line: a byte below 0x20 written as a space. */
std::string OneLine(std::string_view value);

} // namespace skelderhh
