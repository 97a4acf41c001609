#pragma once

// Where the code that runs was loaded from: a library finds the files installed beside it.

#include "common/SkelderCommonExport.h"

#include <QString>

namespace skelder {

/** The folder of the shared library (or program) that holds the given symbol, without a trailing
 * "/". */
SKCOMMON_EXPORT QString LibraryFolderOf(const void* symbol);

} // namespace skelder
