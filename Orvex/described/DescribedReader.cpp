#include "Orvex/described/DescribedReader.h"

#include "Orvex/described/DescribedScanner.h"
#include "Orvex/engine/TitleRule.h"
#include "Orvex/engine/TopicFiles.h"
#include "common/ReadFile.h"
#include "common/Threads.h"

#include <algorithm>

namespace orvex {

namespace {

constexpr std::size_t kAheadPerWorker = 16;

// The workers asked for, or as many as the cores allow when none are.
unsigned workerCount(unsigned asked)
{
    return asked == 0 ? ReaderWorkers() : asked;
}

} // namespace

TopicReader::TopicReader(std::vector<skelder::FileHandle> topics, const FolderIndex& folder,
                         bool titles, unsigned workers)
    : m_topics(std::move(topics)), m_folder(folder), m_titles(titles), m_claims(folder),
      m_ahead(m_topics.size(), workerCount(workers), kAheadPerWorker * workerCount(workers),
              [this](std::size_t index) {
                  return Prepare(m_topics[index], m_folder, m_titles, m_claims);
              })
{
}

TopicReader::~TopicReader() = default;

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
    // Read through the folder the index holds, never through a link put in a name's place.
    skelder::FileBytes read = skelder::ReadWholeFile(folder.Held(), file.Name, std::move(raw));
    raw = read ? std::move(*read) : QByteArray();
    if (!read) {
        topic.error = read.error().message;
        topic.inTheWay = read.error().inTheWay;
        return topic;
    }
    topic.readable = true;
    const ScannableTopic scannable = ScannableText(raw);
    const QByteArray& bytes = scannable.bytes;
    const bool utf8 = scannable.utf8;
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
                topic.targetFacts.emplace_back(
                    target->path, ReadTopicFacts(folder.Held(), folder.RelativePathOf(*target)));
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

PreparedTopic TopicReader::Next()
{
    return m_ahead.Next();
}

} // namespace orvex
