#pragma once

// The link report's findings as a SARIF 2.1.0 log, for CI systems that show static analysis
// results.

#include "DLLs/RvReportObjects/RvReportFindings.h"
#include "common/Failure.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace RvReportObjects {

/** A notification of the run's own, beside the remarks (which are notes). */
struct RvSarifNote
{
    QString level; // "error", "warning"
    QString text;
};

/** What the log says of the run besides the model's findings and remarks. */
struct RvSarifRun
{
    /** The version of Orvex that made the findings. */
    QString toolVersion;
    /**
     * Whether the run delivered its whole result (its exit status 0 or 3): false when it was
     * cancelled, failed, partial, had nothing to check or could not write what it was asked to.
     */
    bool complete = true;
    /** Where Orvex and its findings are described; empty: nowhere the log could name. */
    QString informationUri;
    /** What happened when it was not complete, in a line ("cancelled before the end"). */
    QString verdict;
    /** The remarks that made it not complete: notifications of level error. */
    QStringList errors;
    /** Notifications after the remarks: what the check left out. */
    std::vector<RvSarifNote> notes = {};
    /**
     * The folder a project's files are located from (uriBaseId SRCROOT), by its absolute path;
     * and each project's folder by the name of the CHM it compiles to. A CHM not among them is
     * located from its own root; a project's file outside that folder by its file URI.
     */
    QString sourceRoot = {};
    QHash<QString, QString> sourceFolders = {};
};

/**
 * Writes the SARIF log of the report's findings to path, whole or not at all: one run, one rule
 * per finding type, one result per finding (those past the report's bound too, up to the bound
 * of the unlisted findings, and a notification counts the rest), located in its file by the path
 * from its CHM's root as the CHM spells it (the uriBaseId is the CHM's name as spelled) and by
 * its line (1 where it has none); the system header's findings by a logical location. The
 * report's remarks are the run's notifications, of level error those that made it not complete.
 * Every text holds U+FFFD where the model's has a lone surrogate. Fails with the system's reason
 * when the file is not in place (an earlier file then stays as it was).
 */
RVREPORT_EXPORT skelder::Expected<void> WriteRvSarif(const RvReportFindings& report,
                                                     const RvSarifRun& run, const QString& path);

} // namespace RvReportObjects
