/*
 * Decodes two binary tables of a CHM, its context numbers and its window types, and formats the
 * results as text lines. The Read functions go through readMap, which fetches the table and, when
 * it is needed, #STRINGS, and hands both to the matching Parse function. The parsers work only on
 * bytes in memory: damage adds a message and leaves or sets complete to false, while entries
 * decoded so far are kept. No state is held between calls, so the Parse and Lines functions can
 * also be used on their own.
 */
#include "tools/skelder-hh/ChmMaps.h"

#include "tools/skelder-hh/ChmExtractor.h"

#include <optional>

namespace skelderhh {
namespace {

constexpr std::size_t kCountBytes = 4;
constexpr std::size_t kPairBytes = 8;
constexpr std::size_t kWindowsHeaderBytes = 8;
// Where a window type keeps what is read of it; the type ends after the Home topic's offset.
constexpr std::size_t kWindowUnicode = 0x04;
constexpr std::size_t kWindowName = 0x08;
constexpr std::size_t kWindowDefault = 0x68;
constexpr std::size_t kWindowHome = 0x6C;
// 0x6C + 4 = 112 bytes: a type at least this long holds every field named above, so reading them
// needs no further bounds check.
constexpr std::size_t kWindowLeast = kWindowHome + 4;

// Puts the value together byte by byte, so the host's byte order and the alignment of the data do
// not matter: 10 01 00 00 gives 272. Bounds are not checked; the caller must ensure that at + 4
// does not pass the end.
std::uint32_t le32(std::string_view bytes, std::size_t at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// Appends one code point as one to four bytes: 0xE9 takes the second branch and becomes C3 A9.
// Surrogates are not checked for here, so the caller has to replace them first.
void appendUtf8(std::string& out, std::uint32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

/**
 * The text at offset of #STRINGS, up to its NUL (two for UTF-16); none when the offset is past
 * the end or the text runs into it.
 */
std::optional<std::string> stringAt(std::string_view strings, std::uint32_t offset, bool utf16)
{
    // This also covers an empty #STRINGS, where even offset 0 is past the end.
    if (offset >= strings.size())
        return std::nullopt;
    if (!utf16) {
        const std::size_t end = strings.find('\0', offset);
        if (end == std::string_view::npos)
            return std::nullopt;
        return std::string(strings.substr(offset, end - offset));
    }
    std::string out;
    // Needs two bytes for each step, so an odd last byte is never taken for half a unit. A text
    // without its terminator leaves the loop and ends in the failure below.
    for (std::size_t at = offset; at + 1 < strings.size(); at += 2) {
        std::uint32_t c = std::uint8_t(strings[at]) | std::uint32_t(std::uint8_t(strings[at + 1]))
                                                          << 8;
        if (c == 0)
            return out;
        // A high surrogate is joined with the low one after it: D83D DE00 gives 0x10000 + (0x3D <<
        // 10) + 0x200 = 0x1F600. The extra step of two bytes keeps the low half from being decoded
        // again.
        if (c >= 0xD800 && c < 0xDC00 && at + 3 < strings.size()) {
            const std::uint32_t low =
                std::uint8_t(strings[at + 2]) | std::uint32_t(std::uint8_t(strings[at + 3])) << 8;
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                at += 2;
            }
        }
        // A surrogate still here has no partner and has no valid UTF-8 form, so U+FFFD stands in
        // for it. The unit after it is then decoded by itself.
        appendUtf8(out, c >= 0xD800 && c < 0xE000 ? 0xFFFD : c);
    }
    return std::nullopt;
}

std::string pointsOutside(const std::string& what, std::uint32_t offset, std::size_t stringsSize)
{
    return what + " points to byte " + std::to_string(offset) +
           " of #STRINGS, whose text does not end within its " + std::to_string(stringsSize) +
           " bytes";
}

/**
 * Reads the map entry (absent: an empty map, read whole) and #STRINGS when the map holds
 * anything, then parses them. Messages name the CHM.
 */
template <typename Map, typename Parse>
Map readMap(const std::string& chmPath, const std::string& entry, Parse parse)
{
    bool absent = false;
    const EntryRead map = ReadChmEntry(chmPath, entry, kMaxMapBytes, &absent);
    if (!map) {
        Map read;
        // Only a missing entry counts as an empty map read whole. Any other failure leaves
        // complete false and passes on the reader's message, which names the CHM already.
        read.complete = absent;
        if (!absent)
            read.messages.push_back(map.error());
        return read;
    }
    std::string strings;
    // A table of just a zero count has no texts to look up, so a CHM with an empty #IVB does not
    // need #STRINGS at all.
    if (map->size() > kCountBytes || (map->size() == kCountBytes && le32(*map, 0) != 0)) {
        const EntryRead read = ReadChmEntry(chmPath, "/#STRINGS", kMaxMapBytes);
        if (!read) {
            // Unlike a missing map, a missing #STRINGS is a failure, because the entries cannot be
            // resolved without it.
            Map failed;
            failed.messages.push_back(read.error() + " (" + entry.substr(1) +
                                      " names its texts there)");
            return failed;
        }
        strings = *read;
    }
    Map read = parse(*map, strings);
    // The parsers do not know which file the bytes came from, so its path is put in front here.
    for (std::string& message : read.messages)
        message = chmPath + ": " + message;
    return read;
}

} // namespace

ContextMap ParseContextMap(std::string_view ivb, std::string_view strings)
{
    ContextMap map;
    if (ivb.size() < kCountBytes) {
        map.messages.push_back("#IVB is damaged: its " + std::to_string(ivb.size()) +
                               " bytes are too few for its size");
        return map;
    }
    const std::uint32_t declared = le32(ivb, 0);
    const std::size_t present = ivb.size() - kCountBytes;
    // Taken as whole from here on; the checks below clear it but do not stop the parse.
    map.complete = true;
    if (declared > present) {
        map.messages.push_back("#IVB is damaged: it declares " + std::to_string(declared) +
                               " bytes of contexts, but " + std::to_string(present) + " follow");
        map.complete = false;
    } else if (declared % kPairBytes != 0) {
        map.messages.push_back("#IVB is damaged: its " + std::to_string(declared) +
                               " bytes of contexts are no whole number of entries");
        map.complete = false;
    }
    // Counts only whole pairs that are present: 24 bytes declared with 20 present give 20 / 8 = 2
    // pairs, and the last 4 bytes are left alone. This bound keeps both reads in the loop inside
    // ivb.
    const std::size_t pairs = std::min<std::size_t>(declared, present) / kPairBytes;
    for (std::size_t i = 0; i < pairs; ++i) {
        const std::size_t at = kCountBytes + i * kPairBytes;
        MappedContext context;
        context.number = le32(ivb, at);
        const std::uint32_t offset = le32(ivb, at + 4);
        auto topic = stringAt(strings, offset, false);
        if (!topic) {
            map.messages.push_back(
                "#IVB is damaged: " +
                pointsOutside("context " + std::to_string(context.number), offset, strings.size()));
            map.complete = false;
            continue;
        }
        context.topic = std::move(*topic);
        map.entries.push_back(std::move(context));
    }
    return map;
}

WindowTypes ParseWindowTypes(std::string_view windows, std::string_view strings)
{
    WindowTypes types;
    if (windows.size() < kWindowsHeaderBytes) {
        types.messages.push_back("#WINDOWS is damaged: its " + std::to_string(windows.size()) +
                                 " bytes are too few for its header");
        return types;
    }
    const std::uint32_t count = le32(windows, 0);
    const std::uint32_t size = le32(windows, 4);
    // With no types the size field is not looked at, so a header of zeros is a complete, empty
    // result.
    if (count == 0) {
        types.complete = true;
        return types;
    }
    // Has to come before the division below: it rules out a size of 0 and ensures that each type
    // holds all the fields read from it.
    if (size < kWindowLeast) {
        types.messages.push_back("#WINDOWS is damaged: its window types of " +
                                 std::to_string(size) + " bytes each are too short, " +
                                 std::to_string(kWindowLeast) + " at least");
        return types;
    }
    // Whole types only: 300 bytes with types of 112 give (300 - 8) / 112 = 2, and the cut-off
    // third is not read.
    const std::size_t present = (windows.size() - kWindowsHeaderBytes) / size;
    types.complete = true;
    if (count > present) {
        types.messages.push_back("#WINDOWS is damaged: it declares " + std::to_string(count) +
                                 " window types of " + std::to_string(size) + " bytes, but " +
                                 std::to_string(present) + " follow");
        types.complete = false;
    }
    const std::size_t read = std::min<std::size_t>(count, present);
    for (std::size_t i = 0; i < read; ++i) {
        // Steps by the size the file declares, not by kWindowLeast, so longer types are read too
        // and their further fields are passed over.
        const std::size_t at = kWindowsHeaderBytes + i * size;
        const bool utf16 = le32(windows, at + kWindowUnicode) != 0;
        WindowType type;
        bool whole = true;
        // An offset of 0 names no text (a topic left out is stored so, or as an empty text).
        const auto text = [&](std::size_t field, std::string& into, const char* what) {
            // The name is exempt from the rule for 0: its offset is looked up whatever it is, and
            // has to lead to a text that ends.
            const std::uint32_t offset = le32(windows, at + field);
            if (offset == 0 && field != kWindowName)
                return;
            auto value = stringAt(strings, offset, utf16);
            if (!value) {
                types.messages.push_back("#WINDOWS is damaged: window type " +
                                         std::to_string(i + 1) + "'s " +
                                         pointsOutside(what, offset, strings.size()));
                whole = false;
                return;
            }
            into = std::move(*value);
        };
        text(kWindowName, type.name, "name");
        text(kWindowDefault, type.defaultTopic, "default topic");
        text(kWindowHome, type.home, "Home topic");
        // A type whose topic could not be read is still listed by its name, without that topic.
        // One left without a name is dropped, and either way the result is no longer complete.
        if (!whole) {
            types.complete = false;
            if (type.name.empty())
                continue;
        }
        types.entries.push_back(std::move(type));
    }
    return types;
}

ContextMap ReadContextMap(const std::string& chmPath)
{
    return readMap<ContextMap>(chmPath, "/#IVB", ParseContextMap);
}

WindowTypes ReadWindowTypes(const std::string& chmPath)
{
    return readMap<WindowTypes>(chmPath, "/#WINDOWS", ParseWindowTypes);
}

std::string OneLine(std::string_view value)
{
    std::string line(value);
    // Compared as unsigned, since bytes from 0x80 up are negative where char is signed and would
    // be blanked as well; UTF-8 text passes unchanged.
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    return line;
}

std::string ContextMapLines(const ContextMap& map)
{
    std::string out;
    for (const MappedContext& context : map.entries)
        out += std::to_string(context.number) + "=" + OneLine(context.topic) + "\n";
    return out;
}

std::string WindowTypeLines(const WindowTypes& types)
{
    std::string out;
    for (const WindowType& type : types.entries) {
        // Written even for an empty name, because this line marks where a type starts and the
        // topic lines after it belong to it.
        out += "Window=" + OneLine(type.name) + "\n";
        if (!type.defaultTopic.empty())
            out += "WindowDefaultTopic=" + OneLine(type.defaultTopic) + "\n";
        if (!type.home.empty())
            out += "WindowHome=" + OneLine(type.home) + "\n";
    }
    return out;
}

} // namespace skelderhh
