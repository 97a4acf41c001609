// The whole-set check run in this process on a help set of a few hundred topics, read ahead by
// its worker threads: under ThreadSanitizer, the threaded reading of the real check. No program
// is started: the run has no decompiler, and the files it would write are laid out in the
// decompile folder as the run makes it; the CHM that links lead into has the decompile folder an
// earlier run left, which the run reads as it is.

#include "Orvex/LinkAnalysis.h"
#include "Orvex/engine/TopicFiles.h"
#include "Orvex/tests/EngineFixture.h"
#include "common/ShowError.h"
#include "common/testsupport/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <set>

namespace test = skelder::test;

namespace orvex::tests {
namespace {

constexpr int kTopics = 240;

QString topicPath(int i)
{
    return QString("part%1/t%2.htm").arg(i % 4).arg(i);
}

/**
 * The topic's page: its heading and anchor, a link to the next topic's anchor; and, planted, a
 * missing file, an anchor of its own that is not there, links into Other.chm.
 */
QByteArray topic(int i)
{
    const int next = (i + 1) % kTopics;
    QString body =
        QString("<h1>Topic %1</h1><a name=\"s%1\"></a>\n<a href=\"../%2#s%3\">next</a>\n")
            .arg(i)
            .arg(topicPath(next))
            .arg(next);
    if (i % 10 == 3)
        body += QString("<a href=\"gone%1.htm\">gone</a>\n").arg(i);
    if (i % 7 == 5)
        body += QString("<a href=\"t%1.htm#nowhere\">nowhere</a>\n").arg(i);
    if (i % 50 == 0)
        body += "<a href=\"Other.chm::/o.htm#there\">there</a>\n"
                "<a href=\"Other.chm::/o.htm#nope\">nope</a>\n";
    return "<html><body>" + body.toUtf8() + "</body></html>\n";
}

/** The findings planted, as "FILE Type TargetFile#Anchor". */
std::multiset<QString> planted()
{
    std::multiset<QString> findings;
    for (int i = 0; i < kTopics; ++i) {
        const QString file = "GUIDE.CHM/" + topicPath(i).toUpper();
        const QString folder = QString("part%1/").arg(i % 4);
        if (i % 10 == 3)
            findings.insert(file + " BrokenLink " + folder + QString("gone%1.htm#").arg(i));
        if (i % 7 == 5)
            findings.insert(file + " BrokenLink " + topicPath(i) + "#nowhere");
        if (i % 50 == 0)
            findings.insert(file + " BrokenLink o.htm#nope");
    }
    return findings;
}

/** The findings of a report, as planted() gives them, and its comments. */
struct ReportRead
{
    std::multiset<QString> findings;
    QStringList comments;
};

ReportRead readReport(const QString& path)
{
    ReportRead report;
    QXmlStreamReader xml(test::ReadUtf16File(path));
    QString project, file, type, target, anchor;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringView name = xml.name();
            if (name == QLatin1String("Section"))
                report.comments << xml.readElementText();
            else if (name == QLatin1String("Project"))
                project = xml.attributes().value("Name").toString();
            else if (name == QLatin1String("File"))
                file = xml.attributes().value("Name").toString();
            else if (name == QLatin1String("Error"))
                type = xml.attributes().value("Type").toString();
            else if (name == QLatin1String("TargetFile"))
                target = xml.readElementText();
            else if (name == QLatin1String("Anchor"))
                anchor = xml.readElementText();
        } else if (xml.isEndElement() && xml.name() == QLatin1String("Error")) {
            report.findings.insert(project + "/" + file + " " + type + " " + target + "#" + anchor);
            target.clear();
            anchor.clear();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return report;
}

/** Lays out Guide.chm's files in its decompile folder as the run makes it. */
class LayingOutView : public RecordingView
{
public:
    void StartFolderWatch(const QString& folder, const QString& name) override
    {
        RecordingView::StartFolderWatch(folder, name);
        if (name != QLatin1String("Guide.chm"))
            return;
        QByteArray toc = "<html><body><ul>\n";
        for (int i = 0; i < kTopics; ++i) {
            QDir(folder).mkpath(QFileInfo(topicPath(i)).path());
            test::WriteBytes(folder + "/" + topicPath(i), topic(i));
        }
        toc += "<li><object type=\"text/sitemap\"><param name=\"Name\" value=\"First\">"
               "<param name=\"Local\" value=\"" +
               topicPath(0).toUtf8() + "\"></object>\n</ul></body></html>\n";
        test::WriteBytes(folder + "/Toc.hhc", toc);
    }
};

TEST(WholeSetThreads, ReadAheadOnWorkersFindsWhatIsPlanted)
{
    ASSERT_GE(ReaderWorkers(), 2U) << "the topics are read ahead by one worker";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString chm = dir.filePath("chm");
    QDir(dir.path()).mkpath("chm/TEMPOther.chm");
    // The CHM files themselves are never opened: no decompiler reads them.
    test::WriteBytes(chm + "/Guide.chm", "ITSF");
    test::WriteBytes(chm + "/Other.chm", "ITSF");
    test::WriteBytes(chm + "/TEMPOther.chm/o.htm",
                     "<html><body><h1>O</h1><p id=\"there\">o</p></body></html>\n");
    test::WriteBytes(dir.filePath("ObjectNames.ini"), "[TABLE]\r\nHeading=\"<table> Table\"\r\n");

    skelder::SetBatchMode(true);
    LayingOutView view;
    LinkAnalysis engine(view);
    engine.CHMFolder = chm;
    engine.SelectedFiles = {{"Guide.chm", chm + "/Guide.chm"}};
    engine.ReportFilePath = dir.filePath("report.xml");
    engine.VORNFilePath = dir.filePath("ObjectNames.ini");
    engine.DecompilerPath = QString();
    engine.CheckAllTopics = true;
    engine.RunAnalysis();
    skelder::SetBatchMode(false);

    const ReportRead report = readReport(dir.filePath("report.xml"));
    EXPECT_EQ(report.findings, planted()) << report.comments.join('\n').toStdString();
    EXPECT_EQ(engine.LastRunErrors(), static_cast<int>(planted().size()));
    // Without a decompiler the run says so, and looks for the contents file by its extension.
    EXPECT_EQ(
        report.comments,
        QStringList({"Decompile failed for Guide.chm : the decompiler could not be started: "
                     "there is no skelder-hh beside the program or on the path",
                     "Guide.chm: its system header could not be read (the decompiler could "
                     "not be started); its contents and index files were looked for by "
                     "their extension",
                     QString("Guide.chm: %1 topic files checked in every folder").arg(kTopics)}));
    // The decompile folder the run made went with it; the earlier run's stays.
    EXPECT_FALSE(QFileInfo::exists(chm + "/TEMPGuide.chm"));
    EXPECT_TRUE(QFileInfo::exists(chm + "/TEMPOther.chm/o.htm"));
}

} // namespace
} // namespace orvex::tests
