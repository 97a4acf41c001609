// Feeds arbitrary bytes to the link scanner (and the split of each link found), the anchor finder
// and the heading scan, and as a VORN object-name file to its reader: each must end with a result,
// never crash or hang.
#include "Orvex/LinkAnalysis.h"
#include "Orvex/described/DescribedLink.h"
#include "Orvex/described/DescribedScanner.h"
#include "Orvex/engine/FolderIndex.h"
#include "Orvex/tests/EngineFixture.h"
#include "common/ShowError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

class SilentBox : public skelder::MessageBoxPresenter
{
public:
    int Show(const QString&, int, const QString&) override { return skelder::vbOK; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // In the test's work folder, removed when the run ends.
    static QTemporaryDir dir(QDir::current().filePath("scan-fuzz-XXXXXX"));
    static bool init = [] {
        skelder::SetMessageBoxPresenter(std::make_shared<SilentBox>());
        return true;
    }();
    (void)init;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    orvex::tests::RecordingView view;
    orvex::LinkAnalysis engine(view);
    const auto links = engine.ParseLinks(orvex::ScannableBytes(bytes), "fuzz.htm");
    if (links) {
        for (const orvex::clsHREF& link : *links) {
            if (link.SourceFile != QLatin1String("fuzz.htm"))
                std::abort();
            (void)orvex::SplitLinkTarget(link.LinkText);
        }
    }
    (void)orvex::FindAnchors(bytes);
    (void)orvex::FirstHeading(bytes);

    engine.VORNFilePath = dir.filePath("ObjectNames.ini");
    {
        QFile file(engine.VORNFilePath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(bytes);
    }
    engine.LoadVornFile();
    for (int type = 0; type <= 9; ++type)
        (void)engine.StripHeadingTemplate(QString::fromUtf8(bytes.left(64)), type);
    return 0;
}
