#include "Orvex/TopicReader.h"

#include "Orvex/modMain.h"

namespace orvex {

TopicReader::TopicReader(std::vector<skelder::FileHandle> topics, const FolderIndex& folder,
                         bool titles)
    : m_topics(std::move(topics)), m_folder(folder), m_titles(titles),
      m_thread(&TopicReader::run, this)
{
}

TopicReader::~TopicReader()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

PreparedTopic TopicReader::Prepare(const skelder::FileHandle& file, const FolderIndex& folder,
                                   bool titles)
{
    QSet<QString> sent;
    return Prepare(file, folder, titles, sent);
}

PreparedTopic TopicReader::Prepare(const skelder::FileHandle& file, const FolderIndex& folder,
                                   bool titles, QSet<QString>& sent)
{
    PreparedTopic topic;
    QByteArray raw;
    if (!ReadWholeFile(file.Path, raw, topic.error))
        return topic;
    topic.readable = true;
    const QByteArray bytes = ScannableBytes(raw);
    const bool utf8 = IsUtf8Topic(bytes);
    if (!sent.contains(file.Path)) {
        topic.facts = FactsOfBytes(bytes, utf8);
        sent.insert(file.Path);
    }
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
            prepared.localFile = folder.Find(prepared.where.target);
            // A topic further on that this link checks: its facts are read here, not by the
            // analysis, which would wait for them.
            const std::optional<QString>& target = *prepared.localFile;
            if (target && (titles || prepared.where.hasAnchor) && !sent.contains(*target)) {
                topic.targetFacts.emplace_back(*target, ReadTopicFacts(*target));
                sent.insert(*target);
            }
        }
        if (titles)
            prepared.comparedText = ComparedLinkText(link.LinkName);
        prepared.link = std::move(link);
        topic.links.push_back(std::move(prepared));
    }
    return topic;
}

void TopicReader::run()
{
    QSet<QString> sent;
    for (const skelder::FileHandle& file : m_topics) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stop || m_ready.size() < kAhead; });
            if (m_stop)
                return;
        }
        PreparedTopic topic = Prepare(file, m_folder, m_titles, sent);
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_ready.push_back(std::move(topic));
        }
        m_changed.notify_all();
    }
}

PreparedTopic TopicReader::Next()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_ready.empty(); });
    PreparedTopic topic = std::move(m_ready.front());
    m_ready.pop_front();
    lock.unlock();
    m_changed.notify_all();
    return topic;
}

} // namespace orvex
