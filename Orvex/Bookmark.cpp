/*
 * Looks a bookmark up among its topic's anchors, lower-cased as FindAnchors stores them, and
 * throws when the topic cannot be read.
 */
#include "Orvex/Bookmark.h"

#include "Orvex/Component.h"
#include "Orvex/TopicFacts.h"
#include "common/Errors.h"

namespace orvex {

bool Bookmark::BookmarkFound() const
{
    const TopicFacts& facts = m_facts.Of(HTMFilePath);
    if (!facts.readable)
        throw skelder::errors::FileNotFound(kComponent,
                                            HTMFilePath + QStringLiteral(": ") + facts.error);
    return facts.anchors.contains(bkmVal.toLower());
}

} // namespace orvex
