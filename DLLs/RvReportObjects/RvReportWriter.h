#pragma once

#include "DLLs/RvReportObjects/RvReportObjects.h"
#include "common/ReportStream.h"

class QDomDocument;

namespace RvReportObjects {

/**
 * Writes the report document line by line to the stream. At the first failure it writes the
 * marker line instead of the rest (when a stream is open) and returns.
 */
RVREPORT_EXPORT void WriteRvReport(const RvReport& report, skelder::LineSink* stream);

/** An argument element as the XML document object serialises it; false for an invalid name. */
RVREPORT_EXPORT bool SerializeArgument(const QString& name, const QString& value, QString& xml);
/** The same through a document object made once for a whole report. */
bool SerializeArgument(QDomDocument& doc, const QString& name, const QString& value, QString& xml);

} // namespace RvReportObjects
