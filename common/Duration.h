#pragma once

#include "common/SkelderCommonExport.h"

#include <QString>

namespace skelder {

/** "hh:mm:ss" for a number of seconds (a negative one counts as none; hours may pass 23). */
SKCOMMON_EXPORT QString FormatDuration(qint64 seconds);

} // namespace skelder
