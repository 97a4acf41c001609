// Feeds arbitrary bytes to the whole-set check's contents and index reader three ways: from
// memory, in pieces whose sizes the input's first bytes give, and from a file with each entry
// handed on as it is read. All three must find the same entries, and a contents file gives no
// references, anchors or heading.

#include "Orvex/engine/HelpRules.h"
#include "Orvex/tests/FuzzPieces.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // In the test's work folder, removed when the run ends.
    static QTemporaryDir dir(QDir::current().filePath("sitemap-fuzz-XXXXXX"));
    orvex::tests::PiecedInput input(data, size);
    const orvex::HtmlDocument whole = orvex::ParseSiteMap(input.Document());
    if (!whole.references.empty() || whole.anchors.Count() != 0 || !whole.heading.isEmpty() ||
        (!whole.holdsObjects && !whole.entries.empty()))
        std::abort();
    orvex::tests::ExpectSame(whole, orvex::ParseSiteMapPieces(input.Source(), input.Rewind()));

    const QString path = dir.filePath("fuzz.hhc");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(input.Document()) != input.Document().size())
            std::abort();
    }
    std::vector<orvex::SiteMapEntry> entries;
    orvex::HtmlDocument read = orvex::ReadSiteMap(
        path, [&](const orvex::SiteMapEntry& entry) { entries.push_back(entry); });
    if (!read.entries.empty())
        std::abort();
    read.entries = std::move(entries);
    orvex::tests::ExpectSame(whole, read);
    return 0;
}
