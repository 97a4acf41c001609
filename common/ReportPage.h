#pragma once

// A report's page: the XML report turned into HTML with the stylesheet it names, by the
// program's own transform. Show Report hands it to the viewer; a batch run writes it where
// HTMLFILE says.

#include "common/Failure.h"
#include "common/SkelderCommonExport.h"

#include <QByteArray>
#include <QString>

namespace skelder {

/** What rendering a report gave: its page, or why there is none. */
struct ReportPage
{
    enum class Outcome {
        Made,         // html holds the page
        NoStylesheet, // not an XML file naming a stylesheet that exists (reason says which)
        Failed        // the report or its stylesheet could not be read, or the transform failed
    };
    Outcome outcome = Outcome::Failed;
    QByteArray html;
    QString reason; // what libxml2 and libxslt said, or what is missing
};

/**
 * Turns the XML file at xmlPath into HTML with the stylesheet its xml-stylesheet line names,
 * with the EXSLT functions a browser's transform has; network access is refused.
 */
SKCOMMON_EXPORT ReportPage RenderReport(const QString& xmlPath);

/**
 * Renders the report and writes the page whole at pagePath (a temporary file beside it,
 * renamed over it). Fails with the reason when the page is not in place; an earlier page then
 * stays as it was.
 */
SKCOMMON_EXPORT Expected<void> WriteReportPage(const QString& xmlPath, const QString& pagePath);

/** Whether a file starts as the page of a report of the program named ("Orvex", "Brenvik"). */
SKCOMMON_EXPORT bool IsReportPageOf(const QString& path, const QString& program);

/** What messages call the page a batch run writes (HTMLFILE). */
SKCOMMON_EXPORT QString ReportPageWhat();

/**
 * The page a batch run writes beside its report when HTMLFILE names one: written after the
 * report, only when the report was written whole; named in the summary, and a page that could
 * not be written makes the run's exit status 1.
 */
class SKCOMMON_EXPORT BatchReportPage
{
public:
    /** The path HTMLFILE gave; empty when no page was asked for. */
    QString Path;

    /**
     * Writes the page of the report at reportPath, when one was asked for; a failure is
     * reported with its reason (the event log, and the path on standard error).
     */
    void Write(const QString& reportPath, bool reportWritten);
    /** Whether a page was asked for and is not in place. */
    bool Failed() const { return !Path.isEmpty() && !m_written; }
    /** The summary's line ("rendered report: /abs/path", " (not written)"), or empty. */
    QString SummaryLine() const;

private:
    bool m_written = false;
};

} // namespace skelder
