// Every topic, contents and index file is read through the decompile folder the run holds: a
// folder swapped while the run reads it is never read through, the CHM's findings are dropped
// and the remark says so; a topic deeper than any path the system takes whole is checked.
#include "Orvex/LinkAnalysis.h"
#include "Orvex/tests/EngineFixture.h"
#include "common/ShowError.h"
#include "common/testsupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace test = skelder::test;

namespace orvex::tests {
namespace {

constexpr int kSubTopics = 100; // html/t*.htm: far more than are read ahead
constexpr int kTopTopics = 150; // p*.htm, each linking into html/ with an anchor

QByteArray page(const QByteArray& heading, const QByteArray& body)
{
    return "<html><body><h1>" + heading + "</h1>" + body + "</body></html>";
}

/** The comments of a report and the number of its findings. */
struct ReportRead
{
    QStringList comments;
    int findings = 0;
};

ReportRead readReport(const QString& path)
{
    ReportRead report;
    QXmlStreamReader xml(test::ReadUtf16File(path));
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("Section"))
            report.comments << xml.readElementText();
        else if (xml.name() == QLatin1String("Error"))
            ++report.findings;
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return report;
}

class HeldFolderRead : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QDir(m_dir.path()).mkpath("chm");
        test::WriteBytes(path("ObjectNames.ini"), "[TABLE]\r\nHeading=\"<table> Table\"\r\n");
        skelder::SetBatchMode(true);
    }
    void TearDown() override { skelder::SetBatchMode(false); }

    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    void makeChm(const QString& name, const std::vector<test::HelpFile>& files,
                 const test::ChmOptions& options = {})
    {
        const QString built = test::MakeChm(path("src"), name, files, options);
        ASSERT_FALSE(built.isEmpty());
        ASSERT_TRUE(QFile::rename(built, path("chm/" + name)));
    }

    /**
     * Stands in for the decompiler: the real one, with a shell step run before it decompiles
     * the CHM named (in the decompile folder, its working folder) or after it decompiled it.
     */
    void standIn(const QString& chmName, const QString& before, const QString& after)
    {
        test::WriteBytes(path("stand-in-hh"),
                         ("#!/bin/bash\n"
                          "mine=0; [ \"$1\" = -decompile ] && [ \"$(basename \"$3\")\" = '" +
                          chmName +
                          "' ] && mine=1\n"
                          "[ $mine = 1 ] && { " +
                          before +
                          " :; }\n"
                          "'" SKELDER_BIN_DIR "/skelder-hh' \"$@\" || exit $?\n"
                          "[ $mine = 1 ] && { " +
                          after + " :; }\nexit 0\n")
                             .toUtf8());
        QFile::setPermissions(path("stand-in-hh"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }

    void run(LinkAnalysis& engine, bool wholeSet)
    {
        engine.CHMFolder = path("chm");
        engine.SelectedFiles = {{"Guide.chm", path("chm/Guide.chm")}};
        engine.ReportFilePath = path("report.xml");
        engine.VORNFilePath = path("ObjectNames.ini");
        engine.DecompilerPath = path("stand-in-hh");
        engine.CheckAllTopics = wholeSet;
        engine.RunAnalysis();
        EXPECT_EQ(test::XmlLintErrors(path("report.xml")), "");
    }

    QTemporaryDir m_dir;
};

// The stand-in swaps a folder when the run decompiles Other.chm, which the first topic links
// to: half-way through the check of Guide.chm, after its folders were listed; or right after it
// decompiled Guide.chm, before they were. What takes the folder's place holds topics of the
// same names with broken links, and no anchors.
struct SwapRow : test::Row
{
    bool wholeSet;
    bool subfolder;             // html below the decompile folder; else the decompile folder
    bool beforeListing = false; // else half-way through the check
    bool linked = true;         // the folder moved away and a link put in its place; else moved
};

class SwappedMidRun : public HeldFolderRead, public ::testing::WithParamInterface<SwapRow>
{
};

TEST_P(SwappedMidRun, IsNotReadThroughAndTheChmsFindingsAreDropped)
{
    const SwapRow& row = GetParam();
    std::vector<test::HelpFile> files{
        {"index.htm", page("Guide", "<a href=\"Other.chm::/o.htm\">o</a>"
                                    "<a href=\"Missing.htm\">m</a>")},
        {"html/toc.hhc", "<html><body><ul><li><object type=\"text/sitemap\">"
                         "<param name=\"Name\" value=\"T\"><param name=\"Local\" "
                         "value=\"html/t0.htm\"></object></ul></body></html>"}};
    for (int i = 0; i < kTopTopics; ++i)
        files.push_back({QString("p%1.htm").arg(i),
                         page("P", "<a href=\"html/t" + QByteArray::number(i % kSubTopics) +
                                       ".htm#top\">T</a>")});
    for (int i = 0; i < kSubTopics; ++i)
        files.push_back(
            {QString("html/t%1.htm").arg(i),
             page("T", "<a name=\"top\"></a><a href=\"t" +
                           QByteArray::number((i + 1) % kSubTopics) + ".htm\">next</a>")});
    makeChm("Guide.chm", files, {"html/toc.hhc", QString(), "index.htm"});
    makeChm("Other.chm", {{"o.htm", page("O", "")}});
    const QByteArray bait = page("Bait", "<a href=\"BaitBroken.htm\">bait</a>");
    test::WriteBytes(path("bait/index.htm"), bait);
    for (int i = 0; i < kTopTopics; ++i)
        test::WriteBytes(path(QString("bait/p%1.htm").arg(i)), bait);
    for (int i = 0; i < kSubTopics; ++i)
        test::WriteBytes(path(QString("bait/html/t%1.htm").arg(i)), bait);
    test::WriteBytes(path("bait/html/toc.hhc"),
                     "<html><body><ul><li><object type=\"text/sitemap\"><param name=\"Name\" "
                     "value=\"B\"><param name=\"Local\" value=\"BaitBroken.htm\"></object></ul>"
                     "</body></html>");
    const QString made = path("chm/TEMPGuide.chm");
    const QString swapped = row.subfolder ? made + "/html" : made;
    const QString target = row.subfolder ? path("bait/html") : path("bait");
    const QString swap = "mv '" + swapped + "' '" + swapped + ".moved' && " +
                         (row.linked ? "ln -s '" + target + "' '" + swapped + "' &&" : QString());
    if (row.beforeListing)
        standIn("Guide.chm", QString(), swap);
    else
        standIn("Other.chm", swap, QString());

    RecordingView view;
    LinkAnalysis engine(view);
    run(engine, row.wholeSet);

    EXPECT_EQ(engine.LastOutcome(), RunOutcome::Completed);
    EXPECT_TRUE(engine.LastRunIncomplete());
    // Neither what took the folder's place nor what the CHM's check had found before.
    EXPECT_EQ(engine.LastRunErrors(), 0);
    const ReportRead report = readReport(path("report.xml"));
    EXPECT_EQ(report.findings, 0);
    const QString text = test::ReadUtf16File(path("report.xml"));
    EXPECT_FALSE(text.contains("BaitBroken")) << text.toStdString();
    EXPECT_FALSE(text.contains("Missing.htm"));
    // The remark alone; the folder the run made, emptied where it went, leaves its name to
    // what took its place.
    ASSERT_EQ(report.comments.size(), row.subfolder ? 1 : 2)
        << report.comments.join('\n').toStdString();
    // Moved within the decompile folder, the folder is found gone when the check ends.
    const QString what = row.linked
                             ? swapped + " was replaced while in use"
                             : made + " changed while in use (an entry moved away, replaced or "
                                      "added)";
    EXPECT_EQ(report.comments[0],
              "An error occurred during analysis of folder Guide: Path not found: the folder " +
                  what + "; nothing in its place was read or removed" +
                  (row.beforeListing ? "" : ", and the findings of Guide.chm were dropped"));
    if (!row.subfolder) {
        EXPECT_TRUE(report.comments[1].startsWith(
            "One or more decompile folders could not be deleted. : the folder " + made +
            " was replaced while in use; nothing in its place was read or removed"));
    }

    // What took the folder's place is as it was put there; a link in the run's own folder went
    // with it, as a link.
    if (row.subfolder) {
        EXPECT_FALSE(QFileInfo::exists(made));
    } else if (row.linked) {
        EXPECT_EQ(QFileInfo(swapped).symLinkTarget(), target);
    }
    EXPECT_EQ(QDir(path("bait/html")).entryList(QDir::Files).size(), kSubTopics + 1);
    EXPECT_EQ(QDir(path("bait")).entryList(QDir::Files).size(), kTopTopics + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Swaps, SwappedMidRun,
    ::testing::Values(SwapRow{{"WholeSetSubfolder"}, true, true},
                      SwapRow{{"WholeSetDecompileFolder"}, true, false},
                      SwapRow{{"DescribedSubfolder"}, false, true},
                      SwapRow{{"DescribedDecompileFolder"}, false, false},
                      SwapRow{{"WholeSetSubfolderBeforeListing"}, true, true, true},
                      SwapRow{{"DescribedSubfolderBeforeListing"}, false, true, true},
                      SwapRow{{"WholeSetSubfolderMovedAway"}, true, true, false, false},
                      SwapRow{{"DescribedSubfolderMovedAway"}, false, true, false, false}),
    test::RowName());

// The decompiler says a folder it wrote was moved away meanwhile: what the decompile folder
// holds is not the CHM's, and none of it is checked.
class DecompilerFindsAFolderMoved : public HeldFolderRead,
                                    public ::testing::WithParamInterface<bool>
{
};

TEST_P(DecompilerFindsAFolderMoved, NothingOfTheChmIsChecked)
{
    makeChm("Guide.chm", {{"index.htm", page("Guide", "<a href=\"html/t.htm\">t</a>")},
                          {"html/t.htm", page("T", "<a href=\"Missing.htm\">m</a>")}});
    const QString message = "skelder-hh: could not write \"/html/u.htm\": cannot create it: its "
                            "folder html was moved away while the files were written";
    standIn("Guide.chm", QString(), "mv html html.moved; echo '" + message + "' >&2; exit 3;");

    RecordingView view;
    LinkAnalysis engine(view);
    run(engine, GetParam());

    EXPECT_TRUE(engine.LastRunIncomplete());
    EXPECT_EQ(engine.LastRunErrors(), 0);
    const ReportRead report = readReport(path("report.xml"));
    EXPECT_EQ(report.findings, 0);
    EXPECT_EQ(
        report.comments,
        QStringList({"Decompile failed for Guide.chm : " + message + "; nothing of it was checked",
                     "An error occurred during analysis of folder Guide: Path not found: a "
                     "folder in " +
                         path("chm/TEMPGuide.chm") +
                         " was moved away or replaced while the decompiler wrote it; "
                         "nothing of it was read"}));
    EXPECT_FALSE(QFileInfo::exists(path("chm/TEMPGuide.chm")));
}

INSTANTIATE_TEST_SUITE_P(Checks, DecompilerFindsAFolderMoved, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "WholeSet" : "Described");
                         });

// A topic in a chain of folders deeper than any path the system takes whole (chmcmd cannot
// compile one that deep: the stand-in builds it in the decompile folder after decompiling).
struct DeepRow : test::Row
{
    bool wholeSet;
};

class DeepTopic : public HeldFolderRead, public ::testing::WithParamInterface<DeepRow>
{
};

TEST_P(DeepTopic, IsReadAndItsLinksChecked)
{
    const QString folder = QString(200, 'd');
    QString deep;
    for (int i = 0; i < 25; ++i)
        deep += folder + "/";
    ASSERT_GT(path("chm/TEMPGuide.chm/" + deep).size(), 4096);
    // The described check reads the deep topic for the anchors of a link to it; the whole-set
    // check reads it as a topic too, and finds its broken link.
    makeChm("Guide.chm",
            {{"index.htm", page("Guide", "<a href=\"" + deep.toUtf8() +
                                             "deep.htm#here\">d</a>"
                                             "<a href=\"" +
                                             deep.toUtf8() + "deep.htm#gone\">g</a>")}});
    standIn("Guide.chm", QString(),
            "for i in $(seq 25); do mkdir " + folder + " && cd -P " + folder +
                " || exit 1; done; printf '%s' '" +
                page("Deep", "<a name=\"here\"></a><a href=\"Nowhere.htm\">n</a>") +
                "' > deep.htm || exit 1;");

    RecordingView view;
    LinkAnalysis engine(view);
    run(engine, GetParam().wholeSet);

    EXPECT_EQ(engine.LastOutcome(), RunOutcome::Completed);
    EXPECT_FALSE(engine.LastRunIncomplete());
    const ReportRead report = readReport(path("report.xml"));
    const QString text = test::ReadUtf16File(path("report.xml"));
    EXPECT_FALSE(text.contains("too long")) << text.toStdString();
    // The anchor that is not there; and in the whole-set check the deep topic's own link.
    EXPECT_EQ(engine.LastRunErrors(), GetParam().wholeSet ? 2 : 1) << text.toStdString();
    EXPECT_EQ(report.findings, GetParam().wholeSet ? 2 : 1);
    EXPECT_TRUE(text.contains("<LinkText>g</LinkText>"));
    EXPECT_EQ(text.contains("Nowhere.htm"), GetParam().wholeSet);
    // The folder went with the run, deep as it was.
    EXPECT_FALSE(QFileInfo::exists(path("chm/TEMPGuide.chm")));
}

INSTANTIATE_TEST_SUITE_P(Checks, DeepTopic,
                         ::testing::Values(DeepRow{{"WholeSet"}, true},
                                           DeepRow{{"Described"}, false}),
                         test::RowName());

} // namespace
} // namespace orvex::tests
