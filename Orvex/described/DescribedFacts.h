#pragma once

// What the anchor and title checks need of a topic, read once and kept in a bounded cache.

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace skelder {
class Folder;
}

namespace orvex {

/** What the checks need of one topic file. */
struct TopicFacts
{
    bool readable = false;
    QString error;                  // why the file could not be read
    QString inTheWay;               // below a folder held open: a link or no folder on the way
    QSet<QString> anchors;          // lower-cased names and ids
    std::optional<QString> heading; // the first heading; none when its closing tag is missing
    /** The heading as the title check compares it, worked out on first use. */
    std::optional<QString> comparedHeading;
};

/**
 * The facts of the topics of one run, read once each and kept up to a number of topics; beyond
 * it, one not used since the last sweep makes room (a clock sweep: a look-up moves nothing).
 */
class TopicFactsCache
{
public:
    /** How the facts of a file not kept are had; none: read by its path. */
    using Reader = std::function<TopicFacts(const QString& path)>;
    static constexpr std::size_t kCapacity = 20000;
    explicit TopicFactsCache(std::size_t capacity = kCapacity, Reader reader = {})
        : m_capacity(capacity), m_reader(std::move(reader))
    {
    }
    /** The facts of the file at path, read now unless they are kept. */
    TopicFacts& Of(const QString& path);
    /** Keeps facts found elsewhere, unless the file's are kept already. */
    void Keep(const QString& path, TopicFacts facts);

private:
    struct Slot
    {
        QString path;
        TopicFacts facts;
        bool used = true;
    };
    TopicFacts& insert(const QString& path, TopicFacts facts);

    std::size_t m_capacity;
    Reader m_reader;
    std::vector<std::unique_ptr<Slot>> m_slots;
    std::size_t m_hand = 0; // the next slot the sweep looks at
    QHash<QString, Slot*> m_byPath;
    Slot* m_last = nullptr; // the slot of the last look-up: a link's anchor and title checks
};

/** What the checks need of a topic, found in its scannable bytes. */
TopicFacts FactsOfBytes(const QByteArray& bytes, bool utf8);
/** The same read from the file; not readable, with the reason, when it cannot be read. */
TopicFacts ReadTopicFacts(const QString& path);
/** The same for a file below a folder held open, never read through a link. */
TopicFacts ReadTopicFacts(const skelder::Folder& folder, const QString& relative);

} // namespace orvex
