#pragma once

// What the fuzzers of the whole-set check's readers share: an input cut into a document and the
// sizes of the pieces it is handed over in, and the comparison of two readings of it.

#include "Orvex/wholeset/WholeSetHtml.h"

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
 * document. The reader takes its first 64 KB whole, to tell the encoding: blanks fill them,
 * before the document, so that all of it is read in the pieces.
 *
 * What is compared is what the reader adds to libxml2's parser, not the parser's own decisions:
 * the document is marked as UTF-8 and made valid UTF-8 (what is not becomes U+FFFD), so that its
 * bytes reach the parser as they are, and a piece is never shorter than kShortest, the bytes the
 * parser looks ahead on once it has asked for more. Below that, or on bytes that are no UTF-8,
 * the parser of libxml2 2.9 decides by what its buffer holds: an end tag cut between two pieces
 * is read as text. (The reader itself hands the parser the short end of each of its 64 KB
 * pieces; and a UTF-16 surrogate pair cut between two pieces does not survive its decoding.)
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
        m_document = QByteArrayLiteral("\xEF\xBB\xBF") + QByteArray(kFirstPiece, ' ') +
                     QString::fromUtf8(body).toUtf8();
    }

    const QByteArray& Document() const { return m_document; }

    /** The document in pieces of the input's sizes, in turn. */
    HtmlSource Source() const
    {
        return [this, at = qsizetype(0), turn = std::size_t(0)](char* into, qint64 most) mutable {
            const qint64 n = std::min<qint64>(
                {most, m_sizes[turn++ % kSizes], static_cast<qint64>(m_document.size() - at)});
            std::memcpy(into, m_document.constData() + at, static_cast<std::size_t>(n));
            at += n;
            return n;
        };
    }

private:
    int m_sizes[kSizes] = {};
    QByteArray m_document;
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
