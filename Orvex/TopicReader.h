#pragma once

// Reads the topics of a folder ahead of the analysis, on a thread of its own: each file's bytes,
// its anchors and heading, and its links, ready in the order the analysis takes them.

#include "Orvex/FolderIndex.h"
#include "Orvex/modMain.h"
#include "common/FileHandle.h"
#include "common/SkError.h"

#include <QSet>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace orvex {

/** One topic as the reader leaves it. */
struct PreparedTopic
{
    bool readable = false;
    QString error; // why the file could not be read
    /** The topic's anchors and heading, unless they went out earlier with another topic. */
    std::optional<TopicFacts> facts;
    /** The facts of topics its links need that the reader has not sent before, read now. */
    std::vector<std::pair<QString, TopicFacts>> targetFacts;
    std::vector<PreparedLink> links;
    /** Why its links could not be scanned; the links are then empty. */
    std::optional<skelder::SkError> scanFailure;
};

/**
 * Prepares the given topic files in their order, at most a few ahead of the one taken last, so
 * that reading and scanning overlap the verification of the links. Stops when destroyed.
 */
class TopicReader
{
public:
    /**
     * Links into their own CHM are looked up in the folder's index (read only, so shared with the
     * analysis); with titles, each link's compared text is worked out too.
     */
    TopicReader(std::vector<skelder::FileHandle> topics, const FolderIndex& folder, bool titles);
    ~TopicReader();
    TopicReader(const TopicReader&) = delete;
    TopicReader& operator=(const TopicReader&) = delete;

    /** The next topic, in order; waits while it is being prepared. */
    PreparedTopic Next();

    /** Prepares one topic file: what the reader does for each, here on the caller's thread. */
    static PreparedTopic Prepare(const skelder::FileHandle& file, const FolderIndex& folder,
                                 bool titles);
    /**
     * The same, sending each topic's facts only once (sent holds the paths): also those of the
     * topics in the folder that its links check, anchors or headings, read now if not yet sent.
     */
    static PreparedTopic Prepare(const skelder::FileHandle& file, const FolderIndex& folder,
                                 bool titles, QSet<QString>& sent);

private:
    void run();

    static constexpr std::size_t kAhead = 16;
    std::vector<skelder::FileHandle> m_topics;
    const FolderIndex& m_folder;
    const bool m_titles;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<PreparedTopic> m_ready;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace orvex
