#pragma once

#include "DLLs/TavReportObjects/TavReportObjects.h"
#include "common/ReportStream.h"

namespace TavReportObjects {

/**
 * Writes the report document line by line to the stream. Stops at the first failure and shows
 * "There was an error while generating the report : " with the failure in a message box; a
 * failed write names shownPath, the stream's file, when it is given.
 */
TAVREPORT_EXPORT void WriteTavReport(const TavReport& report, skelder::LineSink* stream,
                                     const QString& shownPath = QString());

} // namespace TavReportObjects
