/*
 * Walks the records of a CHM's #SYSTEM and keeps the four values the header names, then prints
 * those present as KEY=value lines. ReadSystemInfo fetches the bytes and passes them to
 * ParseSystemFile, which needs no file, and then adds the CHM's path to its messages. Damage ends
 * the walk early with complete still false, so callers can use the values found before it.
 */
#include "tools/skelder-hh/SystemInfo.h"

#include "tools/skelder-hh/ChmExtractor.h"
#include "tools/skelder-hh/ChmMaps.h"

#include <cstddef>

namespace skelderhh {
namespace {

constexpr std::size_t kVersionBytes = 4;
constexpr std::size_t kRecordHeaderBytes = 4;

std::uint16_t le16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// An absent value gives no line, but one stored empty still gives "KEY=", so the two can be told
// apart in the output.
void appendLine(std::string& out, const char* key, const std::optional<std::string>& value)
{
    if (!value)
        return;
    out += key;
    out += '=';
    out += OneLine(*value);
    out += '\n';
}

} // namespace

SystemInfo ParseSystemFile(std::string_view bytes)
{
    SystemInfo info;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    if (size < kVersionBytes) {
        info.messages.push_back("#SYSTEM is damaged: its " + std::to_string(size) +
                                " bytes are too few for its version");
        return info;
    }
    info.version = std::uint32_t(data[0]) | std::uint32_t(data[1]) << 8 |
                   std::uint32_t(data[2]) << 16 | std::uint32_t(data[3]) << 24;
    std::size_t at = kVersionBytes;
    while (at < size) {
        if (size - at < kRecordHeaderBytes) {
            info.messages.push_back("#SYSTEM is damaged: it ends " + std::to_string(size - at) +
                                    " bytes into the record at byte " + std::to_string(at));
            return info;
        }
        const std::uint16_t code = le16(data + at);
        const std::uint16_t length = le16(data + at + 2);
        // Cannot wrap below zero, since the check above made sure that the record's header fits.
        const std::size_t left = size - at - kRecordHeaderBytes;
        if (length > left) {
            info.messages.push_back("#SYSTEM is damaged: the record at byte " + std::to_string(at) +
                                    " (code " + std::to_string(code) + ") declares " +
                                    std::to_string(length) + " bytes, but " + std::to_string(left) +
                                    " follow");
            return info;
        }
        const std::string_view record = bytes.substr(at + kRecordHeaderBytes, length);
        // Without a NUL, find returns npos and substr takes the whole record, so a value that
        // fills its record is kept entire.
        const std::string value(record.substr(0, record.find('\0')));
        switch (code) {
        case 0:
            info.contentsFile = value;
            break;
        case 1:
            info.indexFile = value;
            break;
        case 2:
            info.defaultTopic = value;
            break;
        case 3:
            info.title = value;
            break;
        default:
            break; // records the viewer needs for nothing checked here
        }
        // Moves on by the declared length, not the value's: a record at byte 4 with length 6
        // holding "Title" and a NUL puts the next one at 4 + 4 + 6 = 14.
        at += kRecordHeaderBytes + length;
    }
    info.complete = true;
    return info;
}

SystemInfo ReadSystemInfo(const std::string& chmPath)
{
    bool absent = false;
    const EntryRead entry = ReadChmEntry(chmPath, "/#SYSTEM", kMaxSystemBytes, &absent);
    if (!entry) {
        SystemInfo info;
        // A missing #SYSTEM still proves that the CHM could be read, so the caller may go on to
        // its other entries; complete stays false all the same.
        info.opened = absent;
        info.messages.push_back(entry.error());
        return info;
    }
    SystemInfo info = ParseSystemFile(*entry);
    info.opened = true;
    for (std::string& message : info.messages)
        message = chmPath + ": " + message;
    return info;
}

std::string SystemInfoLines(const SystemInfo& info)
{
    std::string out;
    appendLine(out, "Contents", info.contentsFile);
    appendLine(out, "Index", info.indexFile);
    appendLine(out, "DefaultTopic", info.defaultTopic);
    appendLine(out, "Title", info.title);
    return out;
}

} // namespace skelderhh
