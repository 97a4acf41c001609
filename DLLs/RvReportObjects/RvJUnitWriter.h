#pragma once

// The link report as a JUnit XML file, for CI systems that show test results.

#include "DLLs/RvReportObjects/RvReportObjects.h"

#include <QString>

namespace RvReportObjects {

/**
 * Writes the JUnit file of the report to path, whole or not at all: a test suite per CHM file, a
 * test case per checked topic (named by its path from the CHM's root) and in it a failure per
 * finding, whose type is the finding's type, whose message is its summary and whose text its
 * arguments. A suite's failures count its test cases that failed. Returns an empty text when the
 * file is in place, else the system's reason it is not (an earlier file then stays as it was).
 */
RVREPORT_EXPORT QString WriteRvJUnit(const RvReport& report, const QString& path);

} // namespace RvReportObjects
