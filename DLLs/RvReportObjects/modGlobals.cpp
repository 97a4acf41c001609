/*
 * Gives each thread its own report globals, made on first use.
 */
#include "DLLs/RvReportObjects/modGlobals.h"

namespace RvReportObjects {

skelder::ReportGlobals& modGlobals()
{
    thread_local skelder::ReportGlobals globals;
    return globals;
}

} // namespace RvReportObjects
