#include "modGlobals.h"

namespace TavReportObjects {

Globals& modGlobals()
{
    thread_local Globals globals;
    return globals;
}

} // namespace TavReportObjects
