// The decompiler's workers in this process, so that ThreadSanitizer sees them write side by side:
// a CHM of thousands of topics in folders, written by one worker and by several.
#include "tools/skelder-hh/ChmExtractor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Builds a large CHM with chmcmd in a temporary folder, then extracts it with one worker and again
// with three and eight. The single-worker run is the reference: the others must match its count
// and messages. Generated topics, project file, CHM and the destination folders share one
// temporary folder, which is removed at the end.
std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

/** Every file below a folder, as relative path -> bytes. */
std::map<std::string, std::string> tree(const fs::path& folder)
{
    // The map sorts by relative path, so the order in which the folder is walked does not affect a
    // comparison.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = readAll(entry.path());
    return files;
}

/** A help project of topics in nested folders, compiled by chmcmd (started without QProcess). */
fs::path compileThousands(const fs::path& dir)
{
    const fs::path project = dir / "project";
    std::string files;
    unsigned seed = 11;
    for (int i = 0; i < 2500; ++i) {
        // The remainders spread the topics over 15 folders; i = 7 gives part2/sub1/T_7.htm.
        const std::string topic = "part" + std::to_string(i % 5) + "/sub" + std::to_string(i % 3) +
                                  "/T_" + std::to_string(i) + ".htm";
        fs::create_directories((project / topic).parent_path());
        std::ofstream out(project / topic, std::ios::binary);
        out << "<html><body><h1>Topic " << i << "</h1><p>";
        for (int w = 0; w < 200; ++w) {
            // Unsigned arithmetic wraps, and the fixed seed repeats the same text in every run;
            // the first word is 66392.
            seed = seed * 1103515245 + 12345;
            out << (seed >> 12) % 100000 << ' ';
        }
        out << "</p></body></html>\n";
        files += topic + "\n";
    }
    // The unnamed stream closes when this statement ends, so the project is on disk before chmcmd
    // starts.
    std::ofstream(project / "project.hhp", std::ios::binary)
        << "[OPTIONS]\nCompiled file=Thousands.chm\nDefault topic=part0/sub0/T_0.htm\n"
           "Title=Thousands\n\n[FILES]\n"
        << files;
    const std::string command =
        "cd '" + project.string() + "' && '" SKELDER_CHMCMD "' project.hhp >/dev/null 2>&1";
    // ASSERT_EQ cannot be used in a function that returns a value; the caller's exists check stops
    // the test instead.
    EXPECT_EQ(std::system(command.c_str()), 0);
    return project / "Thousands.chm";
}

} // namespace

TEST(SkelderHHThreads, WorkersWriteWhatOneWorkerWrites)
{
    // mkdtemp replaces the X's in place, so this must be a writable array.
    char pattern[] = "/tmp/skelder-hh-threads-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    const fs::path chm = compileThousands(dir);
    ASSERT_TRUE(fs::exists(chm));
    ASSERT_GT(fs::file_size(chm), 500000u);

    const auto extract = [&](unsigned jobs) {
        const fs::path dest = dir / ("jobs-" + std::to_string(jobs));
        fs::create_directories(dest);
        return std::make_pair(
            skelderhh::ExtractChm(chm.string(), dest.string(), std::nullopt, jobs), tree(dest));
    };
    const auto one = extract(1);
    EXPECT_TRUE(one.first.Ok());
    EXPECT_EQ(one.first.written, 2501); // and chmcmd's own _#_README_#_
    for (const unsigned jobs : {3U, 8U}) {
        SCOPED_TRACE(jobs);
        const auto many = extract(jobs);
        EXPECT_TRUE(many.first.Ok());
        EXPECT_EQ(many.first.written, one.first.written);
        EXPECT_EQ(many.first.messages, one.first.messages);
        // EXPECT_TRUE keeps a mismatch from printing thousands of file bodies.
        EXPECT_TRUE(many.second == one.second) << many.second.size() << " files";
    }
    fs::remove_all(dir);
}
