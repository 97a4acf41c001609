#pragma once

// What the fuzzers of the whole-set check's readers share: an input cut into a document and the
// sizes of the pieces it is handed over in, and the comparison of two readings of it.

#include "Orvex/engine/HelpRules.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace orvex::tests {

/**
 * The input's first kSizes bytes are the sizes of the pieces, taken in turn; the rest is the
 * document, as it is: any encoding, valid or not, decided by the reader as for a file read
 * whole (a file found Windows-1252 late is read again from its start). Blanks fill the first
 * 64 KB, before the document, so that what decides the encoding is read in the pieces.
 *
 * A piece is never shorter than kShortest, the bytes libxml2's parser looks ahead on once it has
 * asked for more: below that, the parser of libxml2 2.9 decides by what its buffer holds, and an
 * end tag cut between two pieces is read as text. The reader's own pieces are 64 KB.
 */
class PiecedInput
{
public:
    static constexpr std::size_t kSizes = 8;
    static constexpr qsizetype kFirstPiece = 64 << 10;
    static constexpr int kShortest = 256;

    PiecedInput(const uint8_t* data, std::size_t size)
    {
        const std::size_t sizes = std::min(size, kSizes);
        for (std::size_t i = 0; i < kSizes; ++i)
            m_sizes[i] = kShortest + (i < sizes ? data[i] : static_cast<int>(i) * 31) * 16;
        const QByteArray body(reinterpret_cast<const char*>(data + sizes),
                              static_cast<qsizetype>(size - sizes));
        m_document = QByteArray(kFirstPiece, ' ') + body;
    }

    const QByteArray& Document() const { return m_document; }

    /** The document in pieces of the input's sizes, in turn. */
    HtmlSource Source()
    {
        return [this](char* into, qint64 most) {
            const qint64 n = std::min<qint64>(
                {most, m_sizes[m_turn++ % kSizes], static_cast<qint64>(m_document.size() - m_at)});
            std::memcpy(into, m_document.constData() + m_at, static_cast<std::size_t>(n));
            m_at += n;
            return n;
        };
    }
    /** Back to the document's first byte, the sizes from the first again. */
    HtmlRewind Rewind()
    {
        return [this] {
            m_at = 0;
            m_turn = 0;
            return true;
        };
    }

private:
    int m_sizes[kSizes] = {};
    QByteArray m_document;
    qsizetype m_at = 0;
    std::size_t m_turn = 0;
};

/**
 * What differs between two readings of one file, the first field that does ("" when none), for
 * the fuzzer's message before it stops.
 */
inline std::string Difference(const HtmlDocument& a, const HtmlDocument& b)
{
    const auto text = [](const QString& s) { return s.toStdString(); };
    const auto number = [](qint64 n) { return std::to_string(n); };
    const auto differ = [](const char* what, const std::string& x, const std::string& y) {
        return std::string(what) + ": \"" + x + "\" against \"" + y + "\"";
    };
    if (a.readable != b.readable)
        return differ("readable", number(a.readable), number(b.readable));
    if (a.error != b.error)
        return differ("error", text(a.error), text(b.error));
    if (a.base != b.base)
        return differ("base", text(a.base.value_or("(none)")), text(b.base.value_or("(none)")));
    if (a.heading != b.heading)
        return differ("heading", text(a.heading), text(b.heading));
    if (a.stoppedAt != b.stoppedAt || a.stopReason != b.stopReason)
        return differ("stopped at", number(a.stoppedAt), number(b.stoppedAt));
    if (a.referencesLeftOut != b.referencesLeftOut)
        return differ("references left out", number(a.referencesLeftOut),
                      number(b.referencesLeftOut));
    if (a.attributesLeftOut != b.attributesLeftOut)
        return differ("attributes left out", number(a.attributesLeftOut),
                      number(b.attributesLeftOut));
    if (a.interrupted != b.interrupted)
        return differ("interrupted", number(a.interrupted), number(b.interrupted));
    if (a.holdsNul != b.holdsNul)
        return differ("holds NUL", number(a.holdsNul), number(b.holdsNul));
    if (a.holdsObjects != b.holdsObjects)
        return differ("holds objects", number(a.holdsObjects), number(b.holdsObjects));
    for (std::size_t i = 0; i < std::max(a.references.size(), b.references.size()); ++i) {
        const auto shown = [&](const std::vector<HtmlReference>& all) {
            if (i >= all.size())
                return std::string("(none)");
            const HtmlReference& r = all[i];
            return text(r.element) + " " + text(r.value) + " [" + text(r.text) + "] line " +
                   number(r.line);
        };
        if (shown(a.references) != shown(b.references))
            return differ(("reference " + number(static_cast<qint64>(i))).c_str(),
                          shown(a.references), shown(b.references));
    }
    for (std::size_t i = 0; i < std::max(a.entries.size(), b.entries.size()); ++i) {
        const auto shown = [&](const std::vector<SiteMapEntry>& all) {
            if (i >= all.size())
                return std::string("(none)");
            return text(all[i].name) + " " + text(all[i].local) + " line " + number(all[i].line);
        };
        if (shown(a.entries) != shown(b.entries))
            return differ(("entry " + number(static_cast<qint64>(i))).c_str(), shown(a.entries),
                          shown(b.entries));
    }
    const auto anchors = [&](const HtmlAnchors& all) {
        std::string out = number(all.Kept()) + "/" + number(all.LeftOut()) + ":";
        for (qsizetype i = 0; i < all.Count(); ++i)
            out += " " + text(all.At(i));
        return out;
    };
    if (anchors(a.anchors) != anchors(b.anchors))
        return differ("anchors", anchors(a.anchors), anchors(b.anchors));
    return std::string();
}

/** Stops the fuzzer, saying what differs, when two readings of one file differ. */
inline void ExpectSame(const HtmlDocument& a, const HtmlDocument& b)
{
    const std::string difference = Difference(a, b);
    if (difference.empty())
        return;
    std::fprintf(stderr, "the readings differ in %s\n", difference.c_str());
    std::abort();
}

} // namespace orvex::tests
