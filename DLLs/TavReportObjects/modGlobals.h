#pragma once

#include "common/ReportStream.h"

namespace TavReportObjects {

/** This library's file-system object and report stream, one pair per thread. */
skelder::ReportGlobals& modGlobals();

} // namespace TavReportObjects
