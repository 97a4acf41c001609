#pragma once

// The link report as a JUnit XML file, for CI systems that show test results.

#include "DLLs/RvReportObjects/RvReportFindings.h"

#include <QString>

#include <utility>
#include <vector>

namespace RvReportObjects {

/** What the file says of the run besides the findings: why it did not deliver, if it did not. */
struct RvJUnitRun
{
    /** What kept the run from its whole result ("Cancelled", "Incomplete", ...); empty: none. */
    QString errorType;
    /** What happened, in a line. */
    QString errorMessage;
    /** Why, one line per message or remark. */
    QString errorText;
    /** CHM files whose topics were left out in part, by name, with what says so. */
    std::vector<std::pair<QString, QString>> skipped = {};
};

/**
 * Writes the JUnit file of the report to path, whole or not at all: a test suite per CHM file, a
 * test case per checked topic (named by its path from the CHM's root) and in it a failure per
 * finding, whose type is the finding's type, whose message is its summary and whose text its
 * arguments. A suite's failures count its test cases that failed. A CHM file whose topics were
 * left out in part has a skipped test case "topics not checked" that says so. A run that did not
 * deliver its whole result adds a suite "Orvex" whose test case "run" holds an error of that type,
 * with the message and the text, and is counted in the errors. Returns an empty text when the file
 * is in place, else the system's reason it is not (an earlier file then stays as it was).
 */
RVREPORT_EXPORT QString WriteRvJUnit(const RvReportFindings& report, const RvJUnitRun& run,
                                     const QString& path);

} // namespace RvReportObjects
