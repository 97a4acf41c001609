#pragma once

// The byte scanners of a topic: its links, its anchors and its first heading, found in its bytes
// as the help viewer's own scanner finds them.

#include "Orvex/described/clsHREF.h"
#include "Orvex/engine/TopicText.h"
#include "common/SkError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace orvex {

/**
 * The links of one file's bytes, in order; throws ScanPastEnd where the file ends inside a tag
 * or a link. Stops early once *cancel is set (none: runs to the end).
 */
std::vector<clsHREF> ScanLinks(const QByteArray& bytes, const QString& path, bool utf8,
                               const bool* cancel = nullptr);

/** The scanner's failure: a position past the end of the file was needed. */
skelder::SkError ScanPastEnd();

/** A file's bytes and one added zero, as the scanners read them; past that is ScanPastEnd. */
class TopicBytes
{
public:
    explicit TopicBytes(const QByteArray& bytes) : m_data(bytes.constData()), m_last(bytes.size())
    {
    }
    char operator[](qsizetype i) const
    {
        if (i < 0 || i > m_last)
            throw ScanPastEnd();
        return i == m_last ? '\0' : m_data[i];
    }
    /** The highest index: the added zero. */
    qsizetype Last() const { return m_last; }
    const char* Data() const { return m_data; }

private:
    const char* m_data;
    qsizetype m_last;
};

/** The first heading of a topic's bytes; none when its closing tag is missing. */
std::optional<QString> FirstHeading(const QByteArray& bytes);
std::optional<QString> FirstHeading(const QByteArray& bytes, bool utf8);

/**
 * The anchors of a topic, lower-cased, their character references decoded: name attributes of
 * <a> tags and id attributes of any tag.
 */
QSet<QString> FindAnchors(const QByteArray& bytes);
QSet<QString> FindAnchors(const QByteArray& bytes, bool utf8);

} // namespace orvex
