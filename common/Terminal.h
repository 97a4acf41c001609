#pragma once

#include "common/SkelderCommonExport.h"

#include <cstdio>

namespace skelder {

/** Whether a stream is written to a terminal. */
SKCOMMON_EXPORT bool IsTerminal(std::FILE* stream);

/**
 * The width of the terminal a stream writes to, in columns: the terminal's own, else the
 * COLUMNS variable, else 80.
 */
SKCOMMON_EXPORT int TerminalColumns(std::FILE* stream);

} // namespace skelder
