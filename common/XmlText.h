#pragma once

#include "common/SkelderCommonExport.h"

#include <QString>

namespace skelder {

/**
 * Escapes "<", ">" and "&" for XML element text, so that any text makes well-formed XML. An
 * "&" is left alone only where it starts one of XML's five predefined entities ("&amp;",
 * "&lt;", "&gt;", "&quot;", "&apos;") or a character reference ("&#38;", "&#x26;") to a
 * character XML 1.0 can hold. Characters XML 1.0 cannot hold become U+FFFD.
 */
SKCOMMON_EXPORT QString EscapeXmlText(const QString& text);
/**
 * As EscapeXmlText, for attribute values in double quotes: the double quote too, and tab, LF
 * and CR as character references ("&#9;", "&#10;", "&#13;"), which a parser would otherwise
 * read as blanks.
 */
SKCOMMON_EXPORT QString EscapeXmlAttribute(const QString& text);
/**
 * The text with every character XML 1.0 cannot hold (controls other than tab, LF and CR, lone
 * surrogates, U+FFFE, U+FFFF) replaced by U+FFFD; for texts a serializer escapes itself.
 */
SKCOMMON_EXPORT QString XmlCharactersOnly(const QString& text);

/**
 * The text with every lone surrogate (a name that is not UTF-8, decoded, holds them) replaced by
 * U+FFFD, as the XML functions above do: for texts of other formats, such as JSON, whose
 * writers would otherwise keep them as escapes no reader can decode.
 */
SKCOMMON_EXPORT QString LoneSurrogatesReplaced(const QString& text);

} // namespace skelder
