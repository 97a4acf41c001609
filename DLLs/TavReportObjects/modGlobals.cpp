/*
 * Creates the pair on a thread's first call; later calls on that thread return the same object.
 */
#include "DLLs/TavReportObjects/modGlobals.h"

namespace TavReportObjects {

skelder::ReportGlobals& modGlobals()
{
    thread_local skelder::ReportGlobals globals;
    return globals;
}

} // namespace TavReportObjects
