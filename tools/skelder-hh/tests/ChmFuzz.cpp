// Feeds arbitrary bytes to the extractor as a CHM file: it must end, write only below its
// destination folder and never crash.
#include "ChmExtractor.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const fs::path root = [] {
        char pattern[] = "/tmp/skelder-hh-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made)
            std::abort();
        return fs::path(made);
    }();
    const fs::path chm = root / "input.chm";
    const fs::path dest = root / "dest";
    {
        FILE* f = std::fopen(chm.c_str(), "wb");
        if (!f)
            std::abort();
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    fs::remove_all(dest);
    fs::create_directory(dest);
    skelderhh::ExtractChm(chm.string(), dest.string());
    // Nothing but the input and the destination may exist beside it.
    for (const auto& entry : fs::directory_iterator(root))
        if (entry.path() != chm && entry.path() != dest)
            std::abort();
    for (const auto& entry : fs::recursive_directory_iterator(dest))
        if (entry.is_symlink())
            std::abort();
    return 0;
}
