// skelder-hh: decompiles a CHM file into a folder, as "hh -decompile DEST CHM" does, or prints
// what it holds without decompiling: its files, its context map, what its #SYSTEM file names for
// the viewer to open and its window types.

#include "common/Threads.h"
#include "tools/skelder-hh/ChmExtractor.h"
#include "tools/skelder-hh/ChmMaps.h"
#include "tools/skelder-hh/SystemInfo.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The bounds are spelled out in this text: 256 workers is kMostJobs, 1 MiB is kMaxSystemBytes and
// 16 MiB is kMaxMapBytes. A change to one of these constants needs a change here too.
const char* const kUsage =
    "Usage: skelder-hh -decompile DEST CHM [-jobs N]\n"
    "       skelder-hh -system CHM\n"
    "       skelder-hh -list CHM\n"
    "       skelder-hh -contexts CHM\n"
    "       skelder-hh -read CHM\n"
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
    "only for what it holds: Contents=FILE, Index=FILE, DefaultTopic=PATH and Title=TEXT; then\n"
    "each window type of its #WINDOWS file, Window=NAME, followed by WindowDefaultTopic=PATH and\n"
    "WindowHome=PATH when the type names them. The values are the bytes as stored, a control\n"
    "character written as a space. A #SYSTEM larger than 1 MiB is refused; what comes before a\n"
    "damaged record is still printed.\n"
    "\n"
    "-list prints the path of every content file of CHM, one a line, as -decompile would write\n"
    "them (\"/\" between folders, each name once), read from its directory alone.\n"
    "\n"
    "-contexts prints the context map of CHM (its #IVB file, the [MAP] and [ALIAS] of its\n"
    "project), one NUMBER=TOPIC line each: the context number and the topic it opens, as the\n"
    "compiler stored it. A CHM without a context map prints nothing.\n"
    "\n"
    "-read reads paths from standard input, one a line as -list prints them, and prints for each\n"
    "content file the line \"SIZE PATH\" and then its SIZE bytes, in the order of their data;\n"
    "for a path the CHM does not hold, or a file past the size bounds, \"-1 PATH\" and the\n"
    "reason on standard error.\n"
    "\n"
    "For -system, -list, -contexts and -read nothing is written to any file, and #IVB, #WINDOWS "
    "and\n"
    "#STRINGS larger than 16 MiB are refused. For every command, CHM must be a regular file: a\n"
    "named pipe, a device or a folder is refused at once.\n"
    "\n"
    "Exit status 0 when every content file was written, or what was asked for was read and\n"
    "parsed whole, 1 otherwise (what could be read is still printed), 2 for a wrong command\n"
    "line, 3 when a folder of DEST was moved away or replaced while the files were written (what\n"
    "is in DEST is not the CHM's).\n";

// Returns the exit status for a wrong command line, so that main can report and leave in one
// statement.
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
    // strtol reports a number out of range only through errno and never resets it, so it has to be
    // cleared before the call.
    errno = 0;
    const long jobs = std::strtol(text, &end, 10);
    // Each test stops a different input: errno a number too large for long, end == text a text
    // without digits, *end a rest as in "8x". The range is checked while the value is still a
    // long, so the cast below loses nothing, and 0 is free to mean failure.
    if (errno != 0 || end == text || *end != '\0' || jobs < 1 || jobs > kMostJobs)
        return 0;
    return static_cast<unsigned>(jobs);
}

/** Prints lines, then the messages; the exit status. */
int print(const std::string& lines, const std::vector<std::string>& messages, bool ok)
{
    // Written by length and not as a C string, because the stored values may hold any bytes.
    std::fwrite(lines.data(), 1, lines.size(), stdout);
    // Flushing here makes a full disk or a closed pipe show up while the exit status can still
    // tell of it. ferror also catches earlier failed writes, such as those printFiles makes before
    // it calls this. The output comes out ahead of the messages when both go to one place.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "skelder-hh: cannot write standard output: %s\n",
                     std::strerror(errno));
        return 1;
    }
    for (const std::string& message : messages)
        std::fprintf(stderr, "skelder-hh: %s\n", message.c_str());
    // Messages do not change the status by themselves; the caller decides through ok.
    return ok ? 0 : 1;
}

int printSystem(const char* chm)
{
    const skelderhh::SystemInfo info = skelderhh::ReadSystemInfo(chm);
    // A file that could not be opened as a CHM is said so once.
    skelderhh::WindowTypes windows;
    // Stands for "nothing wrong with the window types" when they are not read at all; info.Ok() is
    // false in that case and settles the status.
    windows.complete = true;
    if (info.opened)
        windows = skelderhh::ReadWindowTypes(chm);
    std::vector<std::string> messages = info.messages;
    messages.insert(messages.end(), windows.messages.begin(), windows.messages.end());
    // Both parts are printed even when one of them failed, but the status is 0 only when both were
    // read whole. A CHM without #SYSTEM thus prints its window types and still ends with 1.
    return print(skelderhh::SystemInfoLines(info) + skelderhh::WindowTypeLines(windows), messages,
                 info.Ok() && windows.Ok());
}

int printList(const char* chm)
{
    // An incomplete listing still prints the paths it has; what was left out is told in the
    // messages and by the status.
    const skelderhh::ChmListing listing = skelderhh::ListChm(chm);
    std::string lines;
    for (const std::string& path : listing.paths)
        lines += path + "\n";
    return print(lines, listing.messages, listing.Ok());
}

// Reads all of standard input before the CHM is opened, as ReadChmFiles takes the whole list and
// picks the order itself. A program driving this one must therefore end its input before it waits
// for output, and must match the answers by path, not by position.
int printFiles(const char* chm)
{
    std::vector<std::string> paths;
    char* line = nullptr;
    std::size_t capacity = 0;
    ssize_t length = 0;
    // getline allocates the buffer and enlarges it as needed, reusing it for each line, so it is
    // freed once after the loop. A last line without a newline is returned as well.
    while ((length = getline(&line, &capacity, stdin)) >= 0) {
        std::string path(line, static_cast<std::size_t>(length));
        // Takes off both kinds of line ending, so "a.htm\r\n" and "a.htm" ask for the same file. A
        // line left empty is ignored.
        while (!path.empty() && (path.back() == '\n' || path.back() == '\r'))
            path.pop_back();
        if (!path.empty())
            paths.push_back(std::move(path));
    }
    std::free(line);
    bool whole = true;
    std::vector<std::string> messages;
    const bool read = skelderhh::ReadChmFiles(
        chm, paths,
        [&](const std::string& path, const std::string* bytes, const std::string& why) {
            // No bytes means that this path failed. The others still go on, so the failure is
            // noted in whole and the reason kept until the output is finished.
            if (!bytes) {
                whole = false;
                messages.push_back(std::string(chm) + ": " + why);
                std::printf("-1 %s\n", path.c_str());
                return;
            }
            // The size tells the reader where the data ends, as no newline is added after it: a
            // file a.htm holding "hello" gives "5 a.htm", a newline and "hello", with the next
            // header right behind.
            std::printf("%zu %s\n", bytes->size(), path.c_str());
            std::fwrite(bytes->data(), 1, bytes->size(), stdout);
        },
        messages);
    // The data has been printed already, so there are no lines to pass; the call checks standard
    // output, prints the messages and forms the status. Any message, even with every path
    // delivered, makes it 1.
    return print(std::string(), messages, read && whole && messages.empty());
}

int printContexts(const char* chm)
{
    // A CHM without a context map comes back complete and empty, so it prints nothing and ends
    // with 0.
    const skelderhh::ContextMap map = skelderhh::ReadContextMap(chm);
    return print(skelderhh::ContextMapLines(map), map.messages, map.Ok());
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
    // The commands that only read take exactly one argument, the CHM, so argc has to be 3 with the
    // program's name and the command counted.
    if (argc >= 2 && std::strcmp(argv[1], "-system") == 0)
        return argc == 3 ? printSystem(argv[2]) : wrongCommandLine("-system CHM");
    if (argc >= 2 && std::strcmp(argv[1], "-list") == 0)
        return argc == 3 ? printList(argv[2]) : wrongCommandLine("-list CHM");
    if (argc >= 2 && std::strcmp(argv[1], "-contexts") == 0)
        return argc == 3 ? printContexts(argv[2]) : wrongCommandLine("-contexts CHM");
    if (argc >= 2 && std::strcmp(argv[1], "-read") == 0)
        return argc == 3 ? printFiles(argv[2]) : wrongCommandLine("-read CHM");
    if (argc < 2 || std::strcmp(argv[1], "-decompile") != 0)
        return wrongCommandLine(
            "-decompile DEST CHM, -system CHM, -list CHM, -contexts CHM or -read CHM");
    // "-decompile DEST CHM", with "-jobs N" after it.
    unsigned jobs = std::min<unsigned>(skelder::UsableCores(), kMostJobs);
    // The option is accepted only in this place: DEST is argv[2], CHM argv[3], "-jobs" argv[4] and
    // N argv[5], which makes argc 6. Without it argc must be 4, and the count of usable cores set
    // above stays in force.
    if (argc == 6 && std::strcmp(argv[4], "-jobs") == 0) {
        jobs = parseJobs(argv[5]);
        if (jobs == 0)
            return wrongCommandLine("-jobs N with N from 1 to 256");
    } else if (argc != 4) {
        return wrongCommandLine("-decompile DEST CHM [-jobs N]");
    }
    // The command line names DEST first but ExtractChm takes the CHM first, so the two change
    // places here; both are strings, and the compiler would not notice a mix-up. The nullopt
    // selects the default limits, which depend on the size of the CHM.
    const skelderhh::ExtractResult result =
        skelderhh::ExtractChm(argv[3], argv[2], std::nullopt, jobs);
    for (const std::string& message : result.messages)
        std::fprintf(stderr, "skelder-hh: %s\n", message.c_str());
    // A moved folder is asked about first, so 3 wins over 1 when entries failed as well. Skipped
    // entries and a damaged directory give 1 through Ok(), while copies with differing contents
    // only warn.
    return result.moved ? 3 : result.Ok() ? 0 : 1;
}
