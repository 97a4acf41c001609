// skelder-hh: decompiles a CHM file into a folder, as "hh -decompile DEST CHM" does, or prints
// what its #SYSTEM file names for the viewer to open.

#include "common/Threads.h"
#include "tools/skelder-hh/ChmExtractor.h"
#include "tools/skelder-hh/SystemInfo.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const kUsage =
    "Usage: skelder-hh -decompile DEST CHM [-jobs N]\n"
    "       skelder-hh -system CHM\n"
    "\n"
    "-decompile writes every content file of the CHM file CHM into the existing folder DEST,\n"
    "keeping the names, their letter case and the CHM's subfolders. The CHM's internal entries\n"
    "(#SYSTEM, $FIftiMain, ::DataSpace, ...) are not written. Entries whose names would leave\n"
    "DEST are skipped with a warning. A DEST that is a symbolic link is refused and nothing is\n"
    "written. A name the CHM's directory holds twice (chmcmd's HTML scan stores some so) is\n"
    "written once, from its first entry, with a warning when the copies' contents differ.\n"
    "\n"
    "  -jobs N   decompresses the CHM's compressed content with up to N workers (1 to 256)\n"
    "            side by side, each from a reset interval of its own; by default one per core\n"
    "            this program may use. The files and messages are the same for any N; -jobs 1\n"
    "            decompresses in one stream.\n"
    "\n"
    "-system prints what the #SYSTEM file of CHM names for the viewer to open, one line each and\n"
    "only for what it holds: Contents=FILE, Index=FILE, DefaultTopic=PATH and Title=TEXT. The\n"
    "values are the bytes as stored, a control character written as a space. A #SYSTEM larger\n"
    "than 1 MiB is refused; what comes before a damaged record is still printed.\n"
    "\n"
    "For both, CHM must be a regular file: a named pipe, a device or a folder is refused at once.\n"
    "\n"
    "Exit status 0 when every content file was written or the #SYSTEM was read and parsed\n"
    "whole, 1 otherwise, 2 for a wrong command line, 3 when a folder of DEST was moved away or\n"
    "replaced while the files were written (what is in DEST is not the CHM's).\n";

int wrongCommandLine(const char* expected)
{
    std::fprintf(stderr, "skelder-hh: expected %s (see skelder-hh --help)\n", expected);
    return 2;
}

// More workers than this never pay: each holds a decompressor and the runs get too short.
constexpr long kMostJobs = 256;

/** The number N of "-jobs N", or 0 when it is none from 1 to kMostJobs. */
unsigned parseJobs(const char* text)
{
    char* end = nullptr;
    errno = 0;
    const long jobs = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || jobs < 1 || jobs > kMostJobs)
        return 0;
    return static_cast<unsigned>(jobs);
}

int printSystem(const char* chm)
{
    const skelderhh::SystemInfo info = skelderhh::ReadSystemInfo(chm);
    const std::string lines = skelderhh::SystemInfoLines(info);
    std::fwrite(lines.data(), 1, lines.size(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "skelder-hh: cannot write standard output: %s\n",
                     std::strerror(errno));
        return 1;
    }
    for (const std::string& message : info.messages)
        std::fprintf(stderr, "skelder-hh: %s\n", message.c_str());
    return info.Ok() ? 0 : 1;
}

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
    if (argc >= 2 && std::strcmp(argv[1], "-system") == 0)
        return argc == 3 ? printSystem(argv[2]) : wrongCommandLine("-system CHM");
    if (argc < 2 || std::strcmp(argv[1], "-decompile") != 0)
        return wrongCommandLine("-decompile DEST CHM or -system CHM");
    // "-decompile DEST CHM", with "-jobs N" after it.
    unsigned jobs = std::min<unsigned>(skelder::UsableCores(), kMostJobs);
    if (argc == 6 && std::strcmp(argv[4], "-jobs") == 0) {
        jobs = parseJobs(argv[5]);
        if (jobs == 0)
            return wrongCommandLine("-jobs N with N from 1 to 256");
    } else if (argc != 4) {
        return wrongCommandLine("-decompile DEST CHM [-jobs N]");
    }
    const skelderhh::ExtractResult result =
        skelderhh::ExtractChm(argv[3], argv[2], std::nullopt, jobs);
    for (const std::string& message : result.messages)
        std::fprintf(stderr, "skelder-hh: %s\n", message.c_str());
    return result.moved ? 3 : result.Ok() ? 0 : 1;
}
