/*
 * Checks which text OpenDocument returns for each way of failing, what it hands to the desktop's
 * opener, and how an XML report with a stylesheet becomes an HTML page first. The fixture puts a
 * shell script named xdg-open in a folder of its own, and the script's exit code and recorded
 * argument show both sides of the call. PATH is shared by the whole process, so installOpener or
 * noOpener must run before OpenDocument, and TearDown puts the old value back. The parameterized
 * fixtures build on the same base, one for results by exit code and one for stylesheets that fail.
 */
#include "common/ReportPage.h"
#include "common/modShellExecute.h"
#include "common/testsupport/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace skelder;
namespace test = skelder::test;

namespace {

// Puts a stand-in xdg-open first on PATH that records its argument and exits with a code.
class OpenDocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved before the assertions, because TearDown runs even when one of them fails and would
        // otherwise put back an empty PATH.
        m_oldPath = qgetenv("PATH");
        ASSERT_TRUE(m_bin.isValid());
        ASSERT_TRUE(m_files.isValid());
    }
    void TearDown() override { qputenv("PATH", m_oldPath); }

    // In the script %1 becomes the file for the argument and %2 the exit code; the %s of printf is
    // no place marker for arg() and stays. printf adds no line end, so the recorded text can be
    // compared with a path as it is.
    void installOpener(int exitCode)
    {
        const QString script = m_bin.filePath("xdg-open");
        test::WriteBytes(script, QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\nexit %2\n")
                                     .arg(argFile())
                                     .arg(exitCode)
                                     .toUtf8());
        // Without the execute permission the script could not be started.
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The script's folder comes first, so an xdg-open installed on the machine is not found
        // before it.
        qputenv("PATH", QFile::encodeName(m_bin.path()) + ":/usr/bin:/bin");
    }
    // PATH names only a folder that is never created, so an installed xdg-open is not found
    // either.
    void noOpener() { qputenv("PATH", QFile::encodeName(m_files.filePath("no-bin"))); }
    // The script overwrites this file on each run, so it holds the last argument only, and it does
    // not exist until the script has run.
    QString argFile() const { return m_bin.filePath("arg.txt"); }
    QString handedOver() const { return QString::fromUtf8(test::ReadBytes(argFile())); }
    /** Writes report.xml, naming that stylesheet, and returns its path. */
    QString reportNaming(const QString& xsl) const
    {
        const QString report = m_files.filePath("report.xml");
        test::WriteBytes(report, QStringLiteral("<?xml version=\"1.0\"?>\n<?xml-stylesheet "
                                                "type=\"text/xsl\" href=\"%1\"?>\n<R/>\n")
                                     .arg(xsl)
                                     .toUtf8());
        return report;
    }

    QByteArray m_oldPath;
    QTemporaryDir m_bin;
    QTemporaryDir m_files;
};

} // namespace

namespace {

// MissingFile lies in a folder that exists, MissingFolder in one that does not; the two have
// different texts.
enum class Target { Existing, MissingFile, MissingFolder };

// An empty text stands for success, and then the argument handed over is checked too.
struct OpenRow : test::Row
{
    Target target;
    int exitCode; // of the opener; -1: no opener at all
    const char* text;
};

// The base is already a gtest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class OpenDocumentResults : public OpenDocumentTest, public ::testing::WithParamInterface<OpenRow>
{
};

} // namespace

TEST_P(OpenDocumentResults, GiveTheirTexts)
{
    const QString existing = m_files.filePath("notes.txt");
    test::WriteBytes(existing, "x");
    const QString path = GetParam().target == Target::Existing ? existing
                         : GetParam().target == Target::MissingFile
                             ? m_files.filePath("report.xml")
                             : m_files.filePath("nowhere/report.xml");
    if (GetParam().exitCode < 0)
        noOpener();
    else
        installOpener(GetParam().exitCode);
    EXPECT_EQ(OpenDocument(path), QString::fromUtf8(GetParam().text));
    if (QString::fromUtf8(GetParam().text).isEmpty()) {
        EXPECT_EQ(handedOver(), existing);
    }
}

// The rows with a missing target have an opener that would exit with 0, so their texts cannot come
// from its exit code. No opener at all and exit code 3 give the same text.
INSTANTIATE_TEST_SUITE_P(
    Results, OpenDocumentResults,
    ::testing::Values(
        OpenRow{{"MissingFile"}, Target::MissingFile, 0, "File not found"},
        OpenRow{{"MissingFolder"}, Target::MissingFolder, 0, "Path not found"},
        OpenRow{{"NoOpener"}, Target::Existing, -1, "No association for file extension"},
        OpenRow{{"NoViewer"}, Target::Existing, 3, "No association for file extension"},
        OpenRow{{"ActionFailed"}, Target::Existing, 4, "Incomplete or invalid file association"},
        OpenRow{{"OpenerSaysMissing"}, Target::Existing, 2, "File not found"},
        OpenRow{{"BadSyntax"}, Target::Existing, 1, "Unknown error"},
        OpenRow{{"HandedOver"}, Target::Existing, 0, ""}),
    test::RowName());

TEST(ShellErrorText, KnownAndUnknownCodes)
{
    EXPECT_EQ(ShellErrorText(26), "A sharing violation occurred");
    EXPECT_EQ(ShellErrorText(32), "DLL not found");
    // Codes outside the table, zero and negative ones included, fall back to one text. An opener's
    // exit code 4 has a text of its own in the rows above, but 4 as a shell error has none.
    for (int code : {0, 1, -5, 4, 33})
        EXPECT_EQ(ShellErrorText(code), "Unknown error") << code;
}

TEST_F(OpenDocumentTest, ReportWithStylesheetIsShownAsHtml)
{
    const QString xsl = m_files.filePath("Style.xsl");
    test::WriteBytes(
        xsl, "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
             "<xsl:output method=\"html\"/><xsl:template match=\"/\"><html><body><p>"
             "<xsl:value-of select=\"/R/N\"/></p></body></html></xsl:template></xsl:stylesheet>");
    // The parser reads the entity as a plain ampersand and the HTML output escapes it again, so
    // the page must hold a &amp; b once more.
    const QString withStyle = m_files.filePath("with.xml");
    test::WriteBytes(withStyle,
                     QStringLiteral("<?xml version=\"1.0\"?>\n<?xml-stylesheet type=\"text/xsl\" "
                                    "href=\"%1\"?>\n<R><N>a &amp; b</N></R>\n")
                         .arg(xsl)
                         .toUtf8());
    const QString missingStyle = m_files.filePath("without.xml");
    test::WriteBytes(missingStyle, "<?xml version=\"1.0\"?>\n<?xml-stylesheet type=\"text/xsl\" "
                                   "href=\"/nonexistent/S.xsl\"?>\n<R/>\n");

    installOpener(0);
    ASSERT_EQ(OpenDocument(withStyle), "");
    // Read before the next OpenDocument, whose run of the script overwrites the argument.
    const QString html = handedOver();
    // The page is written to the temporary folder, not beside the report, and its name ends with
    // the report's base name: with.xml gives -with.html.
    EXPECT_TRUE(html.endsWith("-with.html")) << html.toStdString();
    EXPECT_TRUE(html.startsWith(QDir::tempPath()));
    EXPECT_NE(test::ReadBytes(html).indexOf("<p>a &amp; b</p>"), -1);
    // The page is still there after OpenDocument returns and lies outside the fixture's folders,
    // so the test has to remove it.
    QFile::remove(html);

    // A stylesheet that does not exist is no error: the report itself goes to the opener. One that
    // exists but fails gives a message instead.
    ASSERT_EQ(OpenDocument(missingStyle), "");
    EXPECT_EQ(handedOver(), missingStyle);
}

TEST_F(OpenDocumentTest, AStylesheetThatUsesExsltIsShownAsHtml)
{
    // The reports' stylesheets build tables of contents with exsl:node-set, as browsers allow.
    const QString xsl = m_files.filePath("Exslt.xsl");
    // In XSLT 1.0 the variable holds a tree fragment, into which a path cannot step. Only node-set
    // turns it into nodes, and counting its two n elements gives the 2 looked for in the page.
    test::WriteBytes(xsl,
                     "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/"
                     "Transform\" xmlns:exsl=\"http://exslt.org/common\" "
                     "extension-element-prefixes=\"exsl\"><xsl:output method=\"html\"/>"
                     "<xsl:variable name=\"made\"><n>one</n><n>two</n></xsl:variable>"
                     "<xsl:template match=\"/\"><html><body><p><xsl:value-of "
                     "select=\"count(exsl:node-set($made)/n)\"/></p></body></html></xsl:template>"
                     "</xsl:stylesheet>");
    const QString report = reportNaming(xsl);

    installOpener(0);
    ASSERT_EQ(OpenDocument(report), "");
    const QString html = handedOver();
    EXPECT_TRUE(html.endsWith("-report.html")) << html.toStdString();
    EXPECT_NE(test::ReadBytes(html).indexOf("<p>2</p>"), -1) << test::ReadBytes(html).toStdString();
    QFile::remove(html);
}

namespace {

/** A report whose stylesheet cannot make its page, and what the message must name. */
struct FailingStyleRow : test::Row
{
    const char* stylesheet;
    const char* reason; // within the message
};

class ReportsThatCannotBeShown : public OpenDocumentTest,
                                 public ::testing::WithParamInterface<FailingStyleRow>
{
};

} // namespace

TEST_P(ReportsThatCannotBeShown, AreAMessageWithTheReasonAndNothingIsHandedOver)
{
    const QString xsl = m_files.filePath("Style.xsl");
    test::WriteBytes(xsl, GetParam().stylesheet);
    const QString report = reportNaming(xsl);
    // This opener would succeed, so a missing argument file proves that it was never started.
    installOpener(0);
    const QString message = OpenDocument(report);
    EXPECT_TRUE(message.startsWith("The report could not be shown as a page: "))
        << message.toStdString();
    // The message has to name the stylesheet, as that is the file to mend.
    EXPECT_TRUE(message.contains(xsl)) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8(GetParam().reason))) << message.toStdString();
    // The raw XML, which a browser shows blank, never goes to the viewer.
    EXPECT_FALSE(QFile::exists(argFile()));
    // The same reason where the page is written to a file, which is then not there.
    const QString page = m_files.filePath("report.html");
    const auto written = WriteReportPage(report, page);
    ASSERT_FALSE(written);
    EXPECT_TRUE(written.error().message.contains(QString::fromUtf8(GetParam().reason)));
    EXPECT_FALSE(QFile::exists(page));
}

// The rows fail at different points. The first stylesheet ends inside a tag and cannot be parsed.
// The second parses, but calls a function from a namespace that nothing provides. The third stops
// itself with a terminating message, whose own text must reach the reader.
INSTANTIATE_TEST_SUITE_P(
    Failures, ReportsThatCannotBeShown,
    ::testing::Values(
        FailingStyleRow{{"NotWellFormed"},
                        "<xsl:stylesheet version=\"1.0\" "
                        "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"><xsl:template",
                        "could not be read"},
        FailingStyleRow{{"UnknownFunction"},
                        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/"
                        "Transform\" xmlns:x=\"urn:nowhere\"><xsl:template match=\"/\"><p>"
                        "<xsl:value-of select=\"x:missing(1)\"/></p></xsl:template>"
                        "</xsl:stylesheet>",
                        "failed"},
        FailingStyleRow{{"TerminatingMessage"},
                        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/"
                        "Transform\"><xsl:template match=\"/\"><xsl:message terminate=\"yes\">"
                        "no page for this</xsl:message></xsl:template></xsl:stylesheet>",
                        "no page for this"}),
    test::RowName());
