// Feeds arbitrary bytes to the extractor as a CHM file: it must end, write only below its
// destination folder and never crash. It works in a folder of its own below the current
// folder (the test's work folder) and removes it when the run ends.
#include "tools/skelder-hh/ChmExtractor.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path& root()
{
    static const fs::path folder = [] {
        const fs::path made = fs::current_path() / "chm-fuzz";
        fs::remove_all(made);
        fs::create_directory(made);
        std::atexit([] { fs::remove_all(fs::current_path() / "chm-fuzz"); });
        return made;
    }();
    return folder;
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
    return 0;
}
