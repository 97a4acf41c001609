#pragma once

#include "Brenvik/modMain.h"

#include <optional>

namespace brenvik {

/**
 * Processes the process command line (no text) or an ini file's text (a nested pass): true when
 * the program is to end (a batch request was handled, successfully or not), false when the main
 * window is to be opened.
 */
bool ProcessCommandLine(Program& program, const std::optional<QString>& text = std::nullopt);

} // namespace brenvik
