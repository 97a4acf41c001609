// Feeds arbitrary bytes to the extractor as a CHM file: it must end, write only below its
// destination folder and never crash; reading its #SYSTEM must write nothing and print each
// record on one line. Each process works in a folder of its own, made with
// mkdtemp in the temporary folder and removed when the process ends, so that fuzzing workers
// run side by side (-workers=N -jobs=N) never touch each other's files.
#include "tools/skelder-hh/ChmExtractor.h"
#include "tools/skelder-hh/SystemInfo.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

fs::path g_root; // this process's folder, removed at exit

void removeRoot()
{
    std::error_code ignored;
    fs::remove_all(g_root, ignored);
}

const fs::path& root()
{
    [[maybe_unused]] static const bool made = [] {
        std::error_code ec;
        const fs::path tmp = fs::temp_directory_path(ec);
        std::string name = ((ec ? fs::path("/tmp") : tmp) / "skelder-hh-fuzz-XXXXXX").string();
        if (!mkdtemp(name.data())) {
            std::perror("skelder_hh_fuzz: mkdtemp");
            std::abort();
        }
        g_root = name;
        std::atexit(removeRoot);
        return true;
    }();
    return g_root;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fs::path& folder = root();
    const fs::path chm = folder / "input.chm";
    const fs::path box = folder / "box";
    const fs::path dest = box / "dest";
    {
        FILE* f = std::fopen(chm.c_str(), "wb");
        if (!f)
            std::abort();
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    fs::remove_all(box);
    fs::create_directories(dest);
    skelderhh::ExtractChm(chm.string(), dest.string());
    // Nothing lands beside the destination, nor a level further out.
    for (const auto& entry : fs::directory_iterator(box))
        if (entry.path() != dest)
            std::abort();
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path() != chm && entry.path() != box)
            std::abort();
    for (const auto& entry : fs::recursive_directory_iterator(dest))
        if (entry.is_symlink())
            std::abort();

    fs::remove_all(box);
    const skelderhh::SystemInfo info = skelderhh::ReadSystemInfo(chm.string());
    const std::string lines = skelderhh::SystemInfoLines(info);
    std::size_t ends = 0;
    for (const char c : lines) {
        if (c == '\n')
            ++ends;
        else if (static_cast<unsigned char>(c) < 0x20)
            std::abort();
    }
    const std::size_t records = info.contentsFile.has_value() + info.indexFile.has_value() +
                                info.defaultTopic.has_value() + info.title.has_value();
    if (ends != records || info.Ok() != info.messages.empty())
        std::abort();
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path() != chm)
            std::abort();
    return 0;
}
