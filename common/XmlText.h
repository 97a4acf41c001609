#pragma once

#include "SkelderCommonExport.h"

#include <QString>

namespace skelder {

/**
 * Escapes "<", ">" and "&" for XML element text. An "&" that already starts an entity or
 * character reference ("&lt;", "&#38;", "&#x26;") is left alone.
 */
SKCOMMON_EXPORT QString EscapeXmlText(const QString& text);
/** As EscapeXmlText, and the double quote too, for attribute values in double quotes. */
SKCOMMON_EXPORT QString EscapeXmlAttribute(const QString& text);

/** The folder of the shared library (or program) that holds the given symbol, without a trailing
 * "/". */
SKCOMMON_EXPORT QString LibraryFolderOf(const void* symbol);

} // namespace skelder
