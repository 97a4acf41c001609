// skelder-hh: decompiles a CHM file into a folder, as "hh -decompile DEST CHM" does.

#include "tools/skelder-hh/ChmExtractor.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char* const kUsage =
    "Usage: skelder-hh -decompile DEST CHM\n"
    "\n"
    "Writes every content file of the CHM file CHM into the existing folder DEST, keeping the\n"
    "names, their letter case and the CHM's subfolders. The CHM's internal entries (#SYSTEM,\n"
    "$FIftiMain, ::DataSpace, ...) are not written. Entries whose names would leave DEST are\n"
    "skipped with a warning. A DEST that is a symbolic link is refused and nothing is written.\n"
    "Exit status 0 when every content file was written, 1 otherwise, 2 for a wrong command\n"
    "line.\n";

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("skelder-hh %s\n", SKELDER_VERSION);
            return 0;
        }
    }
    if (argc != 4 || std::strcmp(argv[1], "-decompile") != 0) {
        std::fputs("skelder-hh: expected -decompile DEST CHM (see skelder-hh --help)\n", stderr);
        return 2;
    }
    const skelderhh::ExtractResult result = skelderhh::ExtractChm(argv[3], argv[2]);
    for (const std::string& message : result.messages)
        std::fprintf(stderr, "skelder-hh: %s\n", message.c_str());
    return result.Ok() ? 0 : 1;
}
