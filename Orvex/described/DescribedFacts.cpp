/*
 * Turns topic files into anchors and a first heading, and holds the results in a cache of limited
 * size. Of tries the slot used last, then the path map, then reads the file; Keep adds facts read
 * elsewhere. A reference handed out holds its file's facts only until a later insert reuses the
 * slot.
 */
#include "Orvex/described/DescribedFacts.h"

#include "Orvex/described/DescribedScanner.h"
#include "common/ReadFile.h"

namespace orvex {

TopicFacts& TopicFactsCache::insert(const QString& path, TopicFacts facts)
{
    Slot* slot = nullptr;
    // Even a capacity of 0 gets one slot, so the sweep has one to take.
    if (m_slots.size() < m_capacity || m_slots.empty()) {
        m_slots.push_back(std::make_unique<Slot>());
        slot = m_slots.back().get();
    } else {
        // A slot used since the sweep last passed gets one more round.
        for (;;) {
            // With every slot marked used, one full round clears the marks and the next step takes
            // the slot it began at.
            Slot* candidate = m_slots[m_hand].get();
            m_hand = (m_hand + 1) % m_slots.size();
            if (!candidate->used) {
                slot = candidate;
                break;
            }
            candidate->used = false;
        }
        // Must precede the new path, or the old one would still lead to this slot.
        m_byPath.remove(slot->path);
    }
    slot->path = path;
    slot->facts = std::move(facts);
    slot->used = true;
    m_byPath.insert(path, slot);
    m_last = slot;
    return slot->facts;
}

TopicFacts FactsOfBytes(const QByteArray& bytes, bool utf8)
{
    TopicFacts facts;
    facts.readable = true;
    facts.anchors = FindAnchors(bytes, utf8);
    facts.heading = FirstHeading(bytes, utf8);
    return facts;
}

void TopicFactsCache::Keep(const QString& path, TopicFacts facts)
{
    if (!m_byPath.contains(path))
        insert(path, std::move(facts));
}

TopicFacts& TopicFactsCache::Of(const QString& path)
{
    if (m_last && m_last->path == path)
        return m_last->facts;
    if (const auto known = m_byPath.constFind(path); known != m_byPath.constEnd()) {
        m_last = known.value();
        m_last->used = true;
        return m_last->facts;
    }
    // A failed read is cached too, so its error is repeated until the slot is reused.
    return insert(path, m_reader ? m_reader(path) : ReadTopicFacts(path));
}

namespace {

// One buffer per thread, reused from file to file: nothing made from it keeps its bytes.
thread_local QByteArray t_raw;

TopicFacts factsOfRead(skelder::FileBytes read)
{
    TopicFacts facts;
    // Takes back the buffer lent to the read, for the next file.
    t_raw = read ? std::move(*read) : QByteArray();
    if (!read) {
        facts.error = read.error().message;
        facts.inTheWay = read.error().inTheWay;
        return facts;
    }
    const ScannableTopic topic = ScannableText(t_raw);
    return FactsOfBytes(topic.bytes, topic.utf8);
}

} // namespace

TopicFacts ReadTopicFacts(const QString& path)
{
    return factsOfRead(skelder::ReadWholeFile(path, std::move(t_raw)));
}

TopicFacts ReadTopicFacts(const skelder::Folder& folder, const QString& relative)
{
    return factsOfRead(skelder::ReadWholeFile(folder, relative, std::move(t_raw)));
}

} // namespace orvex
