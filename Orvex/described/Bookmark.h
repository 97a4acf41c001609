#pragma once

#include <QString>

namespace orvex {

class TopicFactsCache;

/** Looks an anchor up in an HTM file. */
class Bookmark
{
public:
    explicit Bookmark(TopicFactsCache& facts) : m_facts(facts) {}

    /** The anchor name to look for. */
    QString bkmVal;
    /** The full path of the HTM file to search. */
    QString HTMFilePath;

    /**
     * Whether the file holds the anchor, in any spelling the help viewer honours, letter case
     * ignored. Throws when the file cannot be read.
     */
    bool BookmarkFound() const;

private:
    TopicFactsCache& m_facts;
};

} // namespace orvex
