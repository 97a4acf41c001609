#pragma once

#include "common/SkelderCommonExport.h"

#include <QString>

namespace skelder {

/** The text for a shell failure code (32 or less); "Unknown error" for codes not listed. */
SKCOMMON_EXPORT QString ShellErrorText(int code);

/**
 * For an XML file whose xml-stylesheet line names a stylesheet that exists: the path of an HTML
 * file in the temporary folder made from it with that stylesheet. Any other file: its own path.
 */
SKCOMMON_EXPORT QString PrepareForViewer(const QString& path);

/**
 * Opens the file in the viewer associated with it (xdg-open). Returns an empty text when it was
 * handed over, otherwise the reason ("File not found", "Path not found", ...).
 */
SKCOMMON_EXPORT QString OpenDocument(const QString& path);

} // namespace skelder
