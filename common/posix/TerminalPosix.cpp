/*
 * Tells whether a stdio stream is a terminal, and finds its width from the terminal itself, then
 * COLUMNS, then 80.
 */
#include "common/Terminal.h"

#include <cstdlib>
#include <sys/ioctl.h>
#include <unistd.h>

namespace skelder {

bool IsTerminal(std::FILE* stream)
{
    return isatty(fileno(stream)) == 1;
}

int TerminalColumns(std::FILE* stream)
{
    winsize size{};
    if (ioctl(fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    if (const char* columns = std::getenv("COLUMNS")) {
        char* end = nullptr;
        const long value = std::strtol(columns, &end, 10);
        // The whole value must be a number from 1 to 9999: "120" counts, "120x" falls through to
        // 80.
        if (end != columns && *end == '\0' && value > 0 && value < 10000)
            return static_cast<int>(value);
    }
    return 80;
}

} // namespace skelder
