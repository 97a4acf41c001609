#pragma once

// The tags of the Tav format and a one-pass scan that finds where each first occurs in a line.

#include <QByteArrayView>

#include <array>

namespace brenvik {

enum TavTag {
    tagEvents,      // <EVENTS>
    tagEventsEnd,   // </EVENTS>
    tagEventSource, // <EVENT SOURCE=
    tagEventEnd,    // </EVENT>
    tagComment,     // <!
    tagDeclaration, // <?
    tagIdOpen,      // the seven element tags, opening then closing, in classification order
    tagMasterOpen,
    tagSlaveOpen,
    tagTopicOpen,
    tagPriorityOpen,
    tagWindowOpen,
    tagContextOpen,
    tagIdClose,
    tagMasterClose,
    tagSlaveClose,
    tagTopicClose,
    tagPriorityClose,
    tagWindowClose,
    tagContextClose,
    kTavTagCount
};

inline constexpr int kElementCount = 7;

/** The tags as they are looked for: in capitals, matched against the line as if upper-cased. */
inline constexpr std::array<QByteArrayView, kTavTagCount> kTavTagText = {
    "<EVENTS>",  "</EVENTS>", "<EVENT SOURCE=", "</EVENT>",    "<!",        "<?",        "<ID>",
    "<MASTER>",  "<SLAVE>",   "<TOPIC>",        "<PRIORITY>",  "<WINDOW>",  "<CONTEXT>", "</ID>",
    "</MASTER>", "</SLAVE>",  "</TOPIC>",       "</PRIORITY>", "</WINDOW>", "</CONTEXT>"};

/** Where each tag first occurs in one line (-1 where it does not). */
struct TagScan
{
    std::array<qsizetype, kTavTagCount> first;

    bool Has(TavTag tag) const { return first[tag] >= 0; }
    /** The first element (0 ID .. 6 CONTEXT) whose opening tag the line contains, or -1. */
    int Element() const
    {
        for (int i = 0; i < kElementCount; ++i)
            if (first[tagIdOpen + i] >= 0)
                return i;
        return -1;
    }
    /** At least one character between the element's first opening and first closing tag. */
    bool HasContent(int element) const
    {
        const qsizetype p = first[tagIdOpen + element] + 1;
        const qsizetype q = first[tagIdClose + element] + 1;
        return q - p > kTavTagText[tagIdOpen + element].size();
    }
};

/** Scans the line once; every tag starts with "<", so only those places are compared. */
TagScan ScanTags(QByteArrayView line);

} // namespace brenvik
