#include "Brenvik/TavTags.h"

#include <cstring>

namespace brenvik {
namespace {

char upper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

// Records the tag at position i when the line holds it there and it was not seen before.
void match(TagScan& scan, const char* data, qsizetype n, qsizetype i, TavTag tag)
{
    if (scan.Has(tag))
        return;
    const QByteArrayView text = TagText(tag);
    if (text.size() > n - i)
        return;
    for (qsizetype k = 2; k < text.size(); ++k) // the first two characters are already known
        if (upper(data[i + k]) != text[k])
            return;
    scan.first[Index(tag)] = i;
}

// The opening tag of each element by the letter after "<": ID, MASTER, SLAVE, TOPIC, PRIORITY,
// WINDOW, CONTEXT; -1 for other letters.
int elementByLetter(char c)
{
    switch (c) {
    case 'I':
        return 0;
    case 'M':
        return 1;
    case 'S':
        return 2;
    case 'T':
        return 3;
    case 'P':
        return 4;
    case 'W':
        return 5;
    case 'C':
        return 6;
    default:
        return -1;
    }
}

} // namespace

TagScan ScanTags(QByteArrayView line)
{
    TagScan scan;
    scan.first.fill(-1);
    const char* data = line.data();
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (i + 1 < n) {
        const auto* lt = static_cast<const char*>(
            std::memchr(data + i, '<', static_cast<std::size_t>(n - i - 1)));
        if (!lt)
            break;
        i = lt - data;
        const char second = upper(data[i + 1]);
        if (second == '!') {
            match(scan, data, n, i, TavTag::Comment);
        } else if (second == '?') {
            match(scan, data, n, i, TavTag::Declaration);
        } else if (second == 'E') {
            match(scan, data, n, i, TavTag::Events);
            match(scan, data, n, i, TavTag::EventSource);
        } else if (second == '/' && i + 2 < n) {
            const char third = upper(data[i + 2]);
            if (third == 'E') {
                match(scan, data, n, i, TavTag::EventsEnd);
                match(scan, data, n, i, TavTag::EventEnd);
            } else if (const int element = elementByLetter(third); element >= 0) {
                match(scan, data, n, i, ClosingTag(element));
            }
        } else if (const int element = elementByLetter(second); element >= 0) {
            match(scan, data, n, i, OpeningTag(element));
        }
        ++i;
    }
    return scan;
}

} // namespace brenvik
