#pragma once

// The link report as a JUnit XML file, for CI systems that show test results.

#include "DLLs/RvReportObjects/RvReportFindings.h"
#include "common/Failure.h"

#include <QHash>
#include <QString>

#include <utility>
#include <vector>

namespace RvReportObjects {

/** A CHM file that could not be checked (whole), and the remark that says why. */
struct RvUncheckedChm
{
    /** As the CHM file is spelled. */
    QString chm;
    QString remark;
};

/** What the file says of the run besides the findings: why it did not deliver, if it did not. */
struct RvJUnitRun
{
    /** What kept the run from its whole result ("Cancelled", "Incomplete", ...); empty: none. */
    QString errorType;
    /** What happened, in a line. */
    QString errorMessage;
    /** Why, one line per message or remark. */
    QString errorText;
    /** How long the run took, in seconds. */
    double seconds = 0;
    /** How long each CHM file's check took, by its name as spelled, where that is known. */
    QHash<QString, double> chmSeconds;
    /** The CHM files that could not be checked (whole). */
    std::vector<RvUncheckedChm> unchecked;
    /** CHM files whose topics were left out in part, by name, with what says so. */
    std::vector<std::pair<QString, QString>> skipped = {};
};

/**
 * Writes the JUnit file of the report to path, whole or not at all: a test suite per CHM file
 * (named as it is spelled), in it a test case per finding (those past the report's bound too, up
 * to the bound of the unlisted findings, and the suite's output counts the rest), whose class is
 * the CHM and the file's path as the CHM spells it, whose name is the finding's line and summary
 * and whose failure has the finding's type, its summary and its arguments, and a passing test
 * case per file checked without findings; the system header is the file "default topic". A CHM
 * file that could not be checked (whole) has a test case whose error carries the remark; one
 * whose topics were left out in part has a skipped test case "topics not checked" that says so.
 * Each suite counts its test cases, those that failed, erred and were skipped, and takes the time
 * its CHM's check took (the run's, where that is not known). A run that did not deliver its whole
 * result adds a suite "Orvex" whose test case "run" holds an error of that type, with the message
 * and the text. Fails with the system's reason when the file is not in place (an earlier file
 * then stays as it was).
 */
RVREPORT_EXPORT skelder::Expected<void> WriteRvJUnit(const RvReportFindings& report,
                                                     const RvJUnitRun& run, const QString& path);

} // namespace RvReportObjects
