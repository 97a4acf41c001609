#pragma once

// The merge report as a JUnit XML file, for CI systems that show test results.

#include "DLLs/TavReportObjects/TavReportObjects.h"
#include "common/Failure.h"

#include <QString>

namespace TavReportObjects {

/**
 * The remark with which the format check starts its comments on a file, followed by the file's
 * name; the comments after it, up to the next such remark, say what is wrong. The check stops at
 * that file: the files after it were not checked.
 */
inline const char* const TavFormatErrorRemark = "Error in Tav file : ";

/**
 * Writes the JUnit file of the report to path, whole or not at all: one test suite, a test case
 * per Tav file checked (the files the format check reached, in their order) and in it a failure
 * per finding of that file: its format error, and each ID it shares with other events. The
 * failures count the test cases that failed. Fails with the system's reason when the file is not
 * in place (an earlier file then stays as it was).
 */
TAVREPORT_EXPORT skelder::Expected<void> WriteTavJUnit(const TavReport& report,
                                                       const QString& path);

} // namespace TavReportObjects
