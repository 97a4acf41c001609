#pragma once

// Reads the topics of a folder ahead of the analysis, on worker threads: each file's bytes,
// its anchors and heading, and its links, ready in the order the analysis takes them.

#include "Orvex/described/DescribedFacts.h"
#include "Orvex/described/DescribedLink.h"
#include "Orvex/engine/FolderIndex.h"
#include "common/FileHandle.h"
#include "common/OrderedLookAhead.h"
#include "common/SkError.h"

#include <atomic>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace orvex {

/** One topic as the reader leaves it. */
struct PreparedTopic
{
    bool readable = false;
    QString error;    // why the file could not be read
    QString inTheWay; // a link or no folder where the file, or a folder on its way, was
    /** The topic's anchors and heading, unless they went out earlier with another topic. */
    std::optional<TopicFacts> facts;
    /** The facts of topics its links need that the reader has not sent before, read now. */
    std::vector<std::pair<QString, TopicFacts>> targetFacts;
    std::vector<PreparedLink> links;
    /** Why its links could not be scanned; the links are then empty. */
    std::optional<skelder::SkError> scanFailure;
};

/**
 * Which topics' facts have gone out: each file of a folder's index is claimed by the first topic
 * that sends its facts, so that no other reads them again. Safe to share between threads.
 */
class FactsClaims
{
public:
    explicit FactsClaims(const FolderIndex& folder)
        : m_claimed(
              std::make_unique<std::atomic<bool>[]>(static_cast<std::size_t>(folder.FileCount())))
    {
    }
    /** True for the first caller only. */
    bool Claim(qsizetype number)
    {
        return !m_claimed[static_cast<std::size_t>(number)].exchange(true,
                                                                     std::memory_order_relaxed);
    }

private:
    std::unique_ptr<std::atomic<bool>[]> m_claimed;
};

/**
 * Prepares the given topic files (directly in the index's folder, read through the folder it
 * holds) on worker threads, at most a few ahead of the one taken last,
 * and hands them out in their order, so that reading and scanning overlap the verification of
 * the links. Stops when destroyed.
 */
class TopicReader
{
public:
    /**
     * Links into their own CHM are looked up in the folder's index (read only, so shared with the
     * analysis); with titles, each link's compared text is worked out too. Workers: as many as
     * ReaderWorkers() when none are given.
     */
    TopicReader(std::vector<skelder::FileHandle> topics, const FolderIndex& folder, bool titles,
                unsigned workers = 0);
    ~TopicReader();
    TopicReader(const TopicReader&) = delete;
    TopicReader& operator=(const TopicReader&) = delete;

    /** The next topic, in order; waits while it is being prepared. */
    PreparedTopic Next();

    /** Prepares one topic file: what a worker does for each, here on the caller's thread. */
    static PreparedTopic Prepare(const skelder::FileHandle& file, const FolderIndex& folder,
                                 bool titles);
    /**
     * The same, sending facts only where this topic claims them: its own, and those of the topics
     * in the folder that its links check, anchors or headings, read now. A topic whose facts
     * another claimed first gets none; the analysis reads them itself if they have not arrived.
     */
    static PreparedTopic Prepare(const skelder::FileHandle& file, const FolderIndex& folder,
                                 bool titles, FactsClaims& claims);

private:
    std::vector<skelder::FileHandle> m_topics;
    const FolderIndex& m_folder;
    const bool m_titles;
    FactsClaims m_claims;
    skelder::OrderedLookAhead<PreparedTopic> m_ahead; // last: its workers use the others
};

} // namespace orvex
