#pragma once

#include "common/SkelderCommonExport.h"

#include <QString>

namespace skelder {

/** The text for a shell failure code (32 or less); "Unknown error" for codes not listed. */
SKCOMMON_EXPORT QString ShellErrorText(int code);

/** Why a report's page could not be made for the viewer. */
struct ReportNotRendered
{
    QString reason;
};

/**
 * For an XML file whose xml-stylesheet line names a stylesheet that exists: the path of an HTML
 * file in the temporary folder made from it with that stylesheet (RenderReport). Any other file:
 * its own path. Throws ReportNotRendered when the transform fails.
 */
SKCOMMON_EXPORT QString PrepareForViewer(const QString& path);

/**
 * Opens the file in the viewer associated with it (DocumentViewer), a report as its page. Returns
 * an empty text when it was handed over, otherwise the reason ("File not found", "Path not found",
 * ..., "The report could not be shown as a page: " and what the transform said).
 */
SKCOMMON_EXPORT QString OpenDocument(const QString& path);

} // namespace skelder
