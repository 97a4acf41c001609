#pragma once

// The anchors of a topic (its name and id values), kept for every topic of a run: one block of
// UTF-8 and an offset each, a few bytes an anchor, and a bound on how many a topic may hold.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace skelder {

/** The anchors of one topic a topic may hold; no topic anyone wrote holds this many. */
inline constexpr qsizetype kAnchorLimit = 250000;
/** The bytes the anchors of one topic may take (of long values: few would reach it). */
inline constexpr qsizetype kAnchorBytes = 8 << 20;

/** The lower-cased anchors of a topic, each once, sorted; looked up by binary search. */
class HtmlAnchors
{
public:
    /** Adds one, lower-cased already; past the bound it is counted, not kept. */
    void Add(const QString& lowered);
    /** Sorts them and drops the doubles; called once every anchor is added. */
    void Finish();

    /** Whether this one (lower-cased already) is among them; after Finish. */
    bool Holds(const QString& lowered) const;
    /** The anchors kept, each once. */
    qsizetype Count() const { return static_cast<qsizetype>(m_starts.size()); }
    /** The anchor at i of the sorted ones. */
    QString At(qsizetype i) const;
    /** The anchors added and kept, doubles included, and those past the bound. */
    qsizetype Kept() const { return m_kept; }
    qsizetype LeftOut() const { return m_leftOut; }
    /** The memory they take. */
    std::size_t Footprint() const
    {
        return static_cast<std::size_t>(m_bytes.capacity()) +
               m_starts.capacity() * sizeof(std::uint32_t);
    }

private:
    QByteArrayView view(std::size_t i) const;

    QByteArray m_bytes;                  // the anchors one after another
    std::vector<std::uint32_t> m_starts; // where each begins; it ends where the next begins
    qsizetype m_kept = 0;
    qsizetype m_leftOut = 0;
};

/**
 * Whether an anchor is the top of its page, as browsers take it when no anchor of that name is
 * found: none ("#") or "top" in any letter case. Such a link is never broken by its anchor.
 */
bool NamesPageTop(const QString& anchor);

/**
 * Whether a topic's anchors hold the one a reference names, as the viewer looks it up: letter
 * case ignored, then percent-decoded when that differs.
 */
bool HoldsAnchor(const HtmlAnchors& anchors, const QString& anchor);

} // namespace skelder
