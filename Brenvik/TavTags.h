#pragma once

// The tags of the Tav format and a one-pass scan that finds where each first occurs in a line.

#include <QByteArrayView>

#include <array>
#include <cstddef>

namespace brenvik {

enum class TavTag : std::size_t {
    Events,      // <EVENTS>
    EventsEnd,   // </EVENTS>
    EventSource, // <EVENT SOURCE=
    EventEnd,    // </EVENT>
    Comment,     // <!
    Declaration, // <?
    IdOpen,      // the seven element tags, opening then closing, in classification order
    MasterOpen,
    SlaveOpen,
    TopicOpen,
    PriorityOpen,
    WindowOpen,
    ContextOpen,
    IdClose,
    MasterClose,
    SlaveClose,
    TopicClose,
    PriorityClose,
    WindowClose,
    ContextClose,
    Count
};

constexpr std::size_t Index(TavTag tag)
{
    return static_cast<std::size_t>(tag);
}

inline constexpr std::size_t kTavTagCount = Index(TavTag::Count);

/** The seven elements of an event, in classification order. */
enum class Element : int { Id, Master, Slave, Topic, Priority, Window, Context };

inline constexpr int kElementCount = 7;

/** The opening and the closing tag of the element with this index (0 ID .. 6 CONTEXT). */
constexpr TavTag OpeningTag(int element)
{
    return static_cast<TavTag>(Index(TavTag::IdOpen) + static_cast<std::size_t>(element));
}
constexpr TavTag ClosingTag(int element)
{
    return static_cast<TavTag>(Index(TavTag::IdClose) + static_cast<std::size_t>(element));
}

/** The tags as they are looked for: in capitals, matched against the line as if upper-cased. */
inline constexpr std::array<QByteArrayView, kTavTagCount> kTavTagText = {
    "<EVENTS>",  "</EVENTS>", "<EVENT SOURCE=", "</EVENT>",    "<!",        "<?",        "<ID>",
    "<MASTER>",  "<SLAVE>",   "<TOPIC>",        "<PRIORITY>",  "<WINDOW>",  "<CONTEXT>", "</ID>",
    "</MASTER>", "</SLAVE>",  "</TOPIC>",       "</PRIORITY>", "</WINDOW>", "</CONTEXT>"};

constexpr QByteArrayView TagText(TavTag tag)
{
    return kTavTagText[Index(tag)];
}

/** Where each tag first occurs in one line (-1 where it does not). */
struct TagScan
{
    std::array<qsizetype, kTavTagCount> first;

    qsizetype At(TavTag tag) const { return first[Index(tag)]; }
    bool Has(TavTag tag) const { return At(tag) >= 0; }
    /** The first element (0 ID .. 6 CONTEXT) whose opening tag the line contains, or -1. */
    int FirstElement() const
    {
        for (int i = 0; i < kElementCount; ++i)
            if (Has(OpeningTag(i)))
                return i;
        return -1;
    }
    /** At least one character between the element's first opening and first closing tag. */
    bool HasContent(int element) const
    {
        const qsizetype p = At(OpeningTag(element)) + 1;
        const qsizetype q = At(ClosingTag(element)) + 1;
        return q - p > TagText(OpeningTag(element)).size();
    }
};

/** Scans the line once; every tag starts with "<", so only those places are compared. */
TagScan ScanTags(QByteArrayView line);

} // namespace brenvik
