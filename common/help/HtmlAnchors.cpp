/*
 * Packs the anchors of one topic into a single block and looks them up there without building a
 * string for each. Add appends them as they come, Finish rebuilds block and offsets in byte order,
 * and the binary search of Holds relies on that order. HoldsAnchor brings a reference's anchor
 * into the stored form first.
 */
#include "common/help/HtmlAnchors.h"

#include "common/help/HelpReference.h"

#include <algorithm>
#include <numeric>

namespace skelder {

QByteArrayView HtmlAnchors::view(std::size_t i) const
{
    // The last anchor has no next start and ends with the block: for "top" and "two" the starts
    // are 0 and 3, the ends 3 and 6.
    const std::uint32_t end =
        i + 1 < m_starts.size() ? m_starts[i + 1] : static_cast<std::uint32_t>(m_bytes.size());
    return QByteArrayView(m_bytes.constData() + m_starts[i], end - m_starts[i]);
}

void HtmlAnchors::Add(const QString& lowered)
{
    const QByteArray bytes = lowered.toUtf8();
    // Doubles still count towards both bounds here, as they go only in Finish.
    if (Count() >= kAnchorLimit || m_bytes.size() + bytes.size() > kAnchorBytes) {
        ++m_leftOut;
        return;
    }
    m_starts.push_back(static_cast<std::uint32_t>(m_bytes.size()));
    m_bytes += bytes;
    ++m_kept;
}

void HtmlAnchors::Finish()
{
    // Indices are sorted, not bytes, since view reads the old block until the new one is complete.
    std::vector<std::uint32_t> order(m_starts.size());
    std::iota(order.begin(), order.end(), 0U);
    std::sort(order.begin(), order.end(),
              [this](std::uint32_t x, std::uint32_t y) { return view(x) < view(y); });
    order.erase(
        std::unique(order.begin(), order.end(),
                    [this](std::uint32_t x, std::uint32_t y) { return view(x) == view(y); }),
        order.end());
    QByteArray bytes;
    std::vector<std::uint32_t> starts;
    starts.reserve(order.size());
    for (const std::uint32_t i : order) {
        starts.push_back(static_cast<std::uint32_t>(bytes.size()));
        bytes += view(i);
    }
    bytes.squeeze();
    m_bytes = std::move(bytes);
    m_starts = std::move(starts);
}

bool HtmlAnchors::Holds(const QString& lowered) const
{
    const QByteArray bytes = lowered.toUtf8();
    const QByteArrayView wanted(bytes);
    std::size_t low = 0, high = m_starts.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        const QByteArrayView at = view(middle);
        if (at == wanted)
            return true;
        if (at < wanted)
            low = middle + 1;
        else
            high = middle;
    }
    return false;
}

QString HtmlAnchors::At(qsizetype i) const
{
    return QString::fromUtf8(view(static_cast<std::size_t>(i)));
}

bool NamesPageTop(const QString& anchor)
{
    return anchor.isEmpty() || anchor.compare(QLatin1String("top"), Qt::CaseInsensitive) == 0;
}

bool HoldsAnchor(const HtmlAnchors& anchors, const QString& anchor)
{
    // Folding comes after decoding, so that a decoded capital is lowered too: "%41" gives "A",
    // then "a".
    return LookUpAsTheViewerDoes(
        anchor, [&](const QString& form) { return anchors.Holds(FoldedName(form)); });
}

} // namespace skelder
