#pragma once

// Character references in a topic's attribute values, decoded as libxml2's HTML parser decodes
// them for the whole-set check, so that the described check reads links and anchors alike.

#include <QString>

namespace orvex {

/**
 * The text with its character references decoded: numeric ones ("&#64;", "&#x2E;"; a missing ";"
 * ends the digits, as in the parser) and the named ones of HTML 4 in their exact case with their
 * ";" ("&eacute;", "&amp;"), from the parser's own table. What is no such reference is left as it
 * is: "&" alone, no digits after "&#", an unknown name, a name without ";", a number that is no
 * character XML allows.
 */
QString DecodeCharacterReferences(const QString& text);

} // namespace orvex
