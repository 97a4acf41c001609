/*
 * Looks anchors up in the shared facts cache, so a file whose facts are still held is not read
 * again.
 */
#include "Orvex/described/Bookmark.h"

#include "Orvex/described/DescribedFacts.h"
#include "Orvex/engine/Component.h"
#include "Orvex/engine/TopicText.h"
#include "common/Errors.h"

namespace orvex {

bool Bookmark::BookmarkFound() const
{
    const TopicFacts& facts = m_facts.Of(HTMFilePath);
    // Unreadable files have no anchors in their facts, which would otherwise pass for a missing
    // anchor.
    if (!facts.readable)
        throw skelder::errors::FileNotFound(kComponent,
                                            HTMFilePath + QStringLiteral(": ") + facts.error);
    return facts.anchors.contains(FoldedName(bkmVal));
}

} // namespace orvex
