#pragma once

// What the described check and the whole-set check decide alike of a topic: how its bytes become
// text, how its heading is compared with a link's text, and how a name is folded to be looked up.

#include "common/help/HelpReference.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace orvex {

/**
 * A topic's bytes as the byte scanners read them, in the encoding skelder::TextDecoder decides
 * for the whole file (the whole-set reader decodes its pieces with the same decisions): UTF-16
 * made UTF-8; utf8 false when text taken from them is Windows-1252.
 */
struct ScannableTopic
{
    QByteArray bytes;
    bool utf8 = true;
};
ScannableTopic ScannableText(const QByteArray& raw);
/** The bytes of ScannableText alone. */
QByteArray ScannableBytes(const QByteArray& bytes);
/** Whether text taken from a topic's scannable bytes is UTF-8 (else Windows-1252). */
bool IsUtf8Topic(const QByteArray& bytes);
/** Text taken from a topic's scannable bytes, in the topic's encoding. */
QString TopicText(QByteArrayView bytes, bool utf8);

/** A text without line breaks, runs of blanks as one, none at the start. */
QString NormalizeSpaces(const QString& text);
/** A link's text as the title check compares it: trimmed, runs of blanks as one. */
QString ComparedLinkText(const QString& linkName);
/** A heading, its object type's template already taken off, as the title check compares it. */
QString ComparedHeading(const QString& heading);
/** Whether a link's compared text names the target's compared heading: letter case ignored. */
bool TitleMatches(const QString& comparedText, const QString& comparedHeading);

using skelder::FoldedName;

} // namespace orvex
