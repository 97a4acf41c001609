#include "Orvex/TopicReader.h"

#include "Orvex/modMain.h"

#include <algorithm>
#include <system_error>

namespace orvex {

namespace {

constexpr std::size_t kAheadPerWorker = 16;

} // namespace

TopicReader::TopicReader(std::vector<skelder::FileHandle> topics, const FolderIndex& folder,
                         bool titles, unsigned workers)
    : m_topics(std::move(topics)), m_folder(folder), m_titles(titles), m_claims(folder),
      m_workerCount(workers == 0 ? DefaultWorkers() : workers),
      m_ahead(kAheadPerWorker * m_workerCount), m_places(m_ahead)
{
    m_workers.reserve(m_workerCount);
    for (unsigned i = 0; i < m_workerCount; ++i) {
        try {
            m_workers.emplace_back(&TopicReader::work, this);
        } catch (const std::system_error&) {
            // Fewer workers do the same; without any the analysis cannot go on.
            if (m_workers.empty())
                throw;
            break;
        }
    }
}

TopicReader::~TopicReader()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_room.notify_all();
    for (std::thread& worker : m_workers)
        worker.join();
}

unsigned TopicReader::DefaultWorkers()
{
    // The analysis itself waits for the reads most of the time: a worker per core, even on two.
    return std::clamp(UsableCores(), 1U, 4U);
}

PreparedTopic TopicReader::Prepare(const skelder::FileHandle& file, const FolderIndex& folder,
                                   bool titles)
{
    FactsClaims claims(folder);
    return Prepare(file, folder, titles, claims);
}

PreparedTopic TopicReader::Prepare(const skelder::FileHandle& file, const FolderIndex& folder,
                                   bool titles, FactsClaims& claims)
{
    PreparedTopic topic;
    // One buffer per thread, reused from file to file: nothing made from it keeps its bytes.
    thread_local QByteArray raw;
    if (!ReadWholeFile(file.Path, raw, topic.error))
        return topic;
    topic.readable = true;
    const QByteArray bytes = ScannableBytes(raw);
    const bool utf8 = IsUtf8Topic(bytes);
    const std::optional<FolderIndex::File> self = folder.Locate(file.Name);
    if (!self || claims.Claim(self->number))
        topic.facts = FactsOfBytes(bytes, utf8);
    std::vector<clsHREF> links;
    try {
        links = ScanLinks(bytes, file.Path, utf8);
    } catch (const skelder::SkError& e) {
        topic.scanFailure = e;
        return topic;
    }
    topic.links.reserve(links.size());
    for (clsHREF& link : links) {
        PreparedLink prepared;
        prepared.where = SplitLinkTarget(link.LinkText);
        if (!prepared.where.namesProject &&
            !(prepared.where.hasAnchor && prepared.where.target.isEmpty())) {
            std::optional<FolderIndex::File> target = folder.Locate(prepared.where.target);
            // A topic further on that this link checks: its facts are read here, not by the
            // analysis, which would wait for them.
            if (target && (titles || prepared.where.hasAnchor) && claims.Claim(target->number))
                topic.targetFacts.emplace_back(target->path, ReadTopicFacts(target->path));
            prepared.localFile =
                target ? std::optional<QString>(std::move(target->path)) : std::optional<QString>();
        }
        if (titles)
            prepared.comparedText = ComparedLinkText(link.LinkName);
        prepared.link = std::move(link);
        topic.links.push_back(std::move(prepared));
    }
    return topic;
}

void TopicReader::work()
{
    for (;;) {
        std::size_t index = 0;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!m_stop && m_started < m_topics.size() && m_started >= m_taken + m_ahead) {
                ++m_waitingWorkers;
                m_room.wait(lock, [this] {
                    return m_stop || m_started == m_topics.size() || m_started < m_taken + m_ahead;
                });
                --m_waitingWorkers;
            }
            if (m_stop || m_started == m_topics.size())
                return;
            index = m_started++;
        }
        PreparedTopic topic = Prepare(m_topics[index], m_folder, m_titles, m_claims);
        bool wake = false;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_places[index % m_ahead] = std::move(topic);
            wake = m_analysisWaiting && index == m_taken;
        }
        if (wake)
            m_ready.notify_one();
    }
}

PreparedTopic TopicReader::Next()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    std::optional<PreparedTopic>& place = m_places[m_taken % m_ahead];
    if (!place) {
        m_analysisWaiting = true;
        m_ready.wait(lock, [&place] { return place.has_value(); });
        m_analysisWaiting = false;
    }
    PreparedTopic topic = std::move(*place);
    place.reset();
    ++m_taken;
    // Waiting workers are woken once half the places are free, not for each one: a wake-up
    // costs more than preparing a topic.
    const bool wake = m_waitingWorkers > 0 && m_started - m_taken <= m_ahead / 2;
    lock.unlock();
    if (wake)
        m_room.notify_all();
    return topic;
}

} // namespace orvex
