// Feeds arbitrary bytes to the format check and, when it passes, to the loader and the combining
// stage: each must end with one of its result codes, never crash or hang, and every report it
// writes must be well-formed XML.
#include "Brenvik/modBrenvik.h"
#include "common/ShowError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <libxml/parser.h>

#include <cstdlib>

namespace {

class QuietProgress : public skelder::Progress
{
public:
    void SetRange(int, int) override {}
    void SetValue(int) override {}
    void SetCaption(const QString&) override {}
    void ProcessEvents() override {}
};

class SilentBox : public skelder::MessageBoxPresenter
{
public:
    int Show(const QString&, int, const QString&) override { return skelder::vbOK; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // In the test's work folder, removed when the run ends.
    static QTemporaryDir dir(QDir::current().filePath("tav-fuzz-XXXXXX"));
    static bool init = [] {
        qputenv("TMPDIR", QFile::encodeName(dir.path()));
        qunsetenv("XDG_RUNTIME_DIR"); // so that the scratch database is in there too
        skelder::SetMessageBoxPresenter(std::make_shared<SilentBox>());
        return true;
    }();
    (void)init;
    const QString path = dir.filePath("input.tav");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    QuietProgress progress;
    brenvik::MergeEngine engine(progress);
    engine.SelectedFiles.push_back({"input.tav", path});
    engine.TavDest = dir.filePath("out.tav");
    engine.ReportFilePath = dir.filePath("report.xml");
    QFile::remove(engine.ReportFilePath);
    const int result = engine.RunMerge();
    if (result != 1 && result != 0 && result != 2 && result != -1)
        std::abort();
    if (engine.ReportWritten()) {
        xmlDocPtr doc = xmlReadFile(QFile::encodeName(engine.ReportFilePath).constData(), nullptr,
                                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        if (!doc)
            std::abort(); // a report that does not parse
        xmlFreeDoc(doc);
    }
    return 0;
}
