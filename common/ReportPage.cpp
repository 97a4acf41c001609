/*
 * Turns an XML report into the HTML page that its own stylesheet describes, and writes that page
 * to disk. Rendering goes step by step from parsing the report, through finding and parsing the
 * stylesheet it names, to the transform and its serialised bytes; the first step that fails ends
 * it with an outcome and a reason. The libraries' messages are collected during a render to supply
 * that reason. Their handlers belong to the whole process, so a render holds one lock from start
 * to end. In a batch run, the result of the last write is kept for the summary.
 */
#include "common/ReportPage.h"

#include "common/AtomicFile.h"
#include "common/EarlierOutput.h"
#include "common/FolderListing.h"
#include "common/ShowError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <libexslt/exslt.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>

namespace skelder {
namespace {

// libxml2 and libxslt objects, freed by their owners.
struct XmlDocFree
{
    void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};
struct XsltStylesheetFree
{
    void operator()(xsltStylesheetPtr style) const { xsltFreeStylesheet(style); }
};
struct XsltContextFree
{
    void operator()(xsltTransformContextPtr context) const { xsltFreeTransformContext(context); }
};
struct XsltSecurityFree
{
    void operator()(xsltSecurityPrefsPtr prefs) const { xsltFreeSecurityPrefs(prefs); }
};
using XmlDoc = std::unique_ptr<xmlDoc, XmlDocFree>;
using XsltStylesheet = std::unique_ptr<xsltStylesheet, XsltStylesheetFree>;
using XsltContext = std::unique_ptr<xsltTransformContext, XsltContextFree>;
using XsltSecurity = std::unique_ptr<xsltSecurityPrefs, XsltSecurityFree>;

// What libxml2 and libxslt say while a report is rendered, gathered for the reason of a
// failure; their handlers are the process's, so one render at a time sets them.
struct Messages
{
    // Pieces are appended just as they arrive, since one message may come in several calls;
    // reasonOf splits the text into lines afterwards.
    QString text;
};

// Has the shape both libraries expect of an error handler: context is the Messages given when the
// handler was set. The attribute lets the compiler check the arguments against the format.
__attribute__((format(printf, 2, 3))) void gather(void* context, const char* format, ...)
{
    // A piece longer than 1023 bytes is cut there; vsnprintf still ends it with a null byte.
    char line[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    static_cast<Messages*>(context)->text += QString::fromUtf8(line);
}

std::mutex& renderLock()
{
    static std::mutex lock;
    return lock;
}

// The handlers set for one render, and the defaults again after it.
class GatherMessages
{
public:
    // The libraries keep the address of messages, so it must outlive this object; RenderReport
    // declares it first for that reason.
    explicit GatherMessages(Messages& messages)
    {
        xmlSetGenericErrorFunc(&messages, gather);
        xsltSetGenericErrorFunc(&messages, gather);
    }
    ~GatherMessages()
    {
        // A null handler brings back the library's default, so later messages do not reach a
        // Messages that is gone.
        xmlSetGenericErrorFunc(nullptr, nullptr);
        xsltSetGenericErrorFunc(nullptr, nullptr);
    }
    GatherMessages(const GatherMessages&) = delete;
    GatherMessages& operator=(const GatherMessages&) = delete;
};

/** The messages as one line: at most their first five lines, each trimmed, "; " between. */
QString reasonOf(const Messages& messages, const QString& otherwise)
{
    QStringList lines;
    for (const QString& line : messages.text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString trimmed = line.trimmed();
        // A line already seen is dropped, so a repeated error does not use up the five places: the
        // lines "a", " a" and "b" give "a; b".
        if (!trimmed.isEmpty() && !lines.contains(trimmed))
            lines << trimmed;
    }
    if (lines.isEmpty())
        return otherwise;
    if (lines.size() > 5)
        lines = lines.mid(0, 5) << QStringLiteral("...");
    return lines.join(QStringLiteral("; "));
}

// The href of the document's xml-stylesheet processing instruction, or an empty text.
QString stylesheetHref(xmlDocPtr doc)
{
    // Only the top level of the document is searched, beside the root element. An instruction
    // without a matching href is passed over, and the first match wins.
    for (xmlNodePtr node = doc->children; node; node = node->next) {
        if (node->type != XML_PI_NODE || !node->name ||
            xmlStrcmp(node->name, BAD_CAST "xml-stylesheet") != 0 || !node->content)
            continue;
        const QString content = QString::fromUtf8(reinterpret_cast<const char*>(node->content));
        static const QRegularExpression href(QStringLiteral("href\\s*=\\s*\"([^\"]*)\""));
        const auto match = href.match(content);
        if (match.hasMatch())
            return match.captured(1);
    }
    return QString();
}

QString stylesheetPath(const QString& href, const QString& xmlPath)
{
    QString local = href;
    if (local.startsWith(QStringLiteral("file://")))
        local = local.mid(7);
    if (QFileInfo(local).isRelative())
        local = QFileInfo(xmlPath).absoluteDir().filePath(local);
    return local;
}

// The page's bytes are empty on every failure, so a caller has to look at the outcome first.
ReportPage failed(ReportPage::Outcome outcome, const QString& reason)
{
    return ReportPage{outcome, QByteArray(), reason};
}

} // namespace

ReportPage RenderReport(const QString& xmlPath)
{
    using Outcome = ReportPage::Outcome;
    // Taken before the handlers are set and, being declared first, released after they are reset.
    const std::lock_guard<std::mutex> lock(renderLock());
    Messages messages;
    const GatherMessages gathering(messages);
    // The functions a browser's transform has too (exsl:node-set and the rest).
    static std::once_flag exslt;
    // The registration is process-wide and is needed once, before a stylesheet that uses these
    // functions is run.
    std::call_once(exslt, [] { exsltRegisterAll(); });

    const XmlDoc doc(xmlReadFile(QFile::encodeName(xmlPath).constData(), nullptr,
                                 XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_COMPACT));
    // NoStylesheet also covers a report that cannot be parsed; only the reason tells the cases
    // apart.
    if (!doc)
        return failed(Outcome::NoStylesheet,
                      QStringLiteral("it is not an XML file that can be read: ") +
                          reasonOf(messages, QStringLiteral("Unknown error")));
    const QString href = stylesheetHref(doc.get());
    if (href.isEmpty())
        return failed(Outcome::NoStylesheet, QStringLiteral("it names no stylesheet"));
    const QString xslPath = stylesheetPath(href, xmlPath);
    // Checked ahead of the parser so that a missing stylesheet gets its own reason and outcome.
    if (!QFileInfo(xslPath).isFile())
        return failed(Outcome::NoStylesheet, QStringLiteral("its stylesheet ") + xslPath +
                                                 QStringLiteral(" is not there"));

    const XsltStylesheet style(
        xsltParseStylesheetFile(BAD_CAST QFile::encodeName(xslPath).constData()));
    // An object alone is no success: a stylesheet with counted errors is refused too.
    if (!style || style->errors > 0)
        return failed(Outcome::Failed, QStringLiteral("its stylesheet ") + xslPath +
                                           QStringLiteral(" could not be read: ") +
                                           reasonOf(messages, QStringLiteral("Unknown error")));
    // The context refers to both style and doc; declared after them, it is freed before them.
    const XsltContext context(xsltNewTransformContext(style.get(), doc.get()));
    const XsltSecurity security(xsltNewSecurityPrefs());
    if (!context || !security)
        return failed(Outcome::Failed, QStringLiteral("Out of memory"));
    // A report's page is made from the report alone: no file written, nothing fetched.
    for (const xsltSecurityOption option : {XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY,
                                            XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK})
        xsltSetSecurityPrefs(security.get(), option, xsltSecurityForbid);
    // The context keeps only a pointer to the preferences, so they must live until the transform
    // is over, and be set before it starts.
    xsltSetCtxtSecurityPrefs(security.get(), context.get());
    // Errors tied to this context join the same Messages, so reasonOf sees them with the general
    // ones.
    xsltSetTransformErrorFunc(context.get(), &messages, gather);
    const XmlDoc html(
        xsltApplyStylesheetUser(style.get(), doc.get(), nullptr, nullptr, nullptr, context.get()));
    // A result tree can exist although the transform broke off, for instance at an xsl:message
    // that terminates, so the state is checked as well.
    if (!html || context->state == XSLT_STATE_ERROR || context->state == XSLT_STATE_STOPPED)
        return failed(Outcome::Failed, QStringLiteral("the transform with ") + xslPath +
                                           QStringLiteral(" failed: ") +
                                           reasonOf(messages, QStringLiteral("Unknown error")));
    xmlChar* bytes = nullptr;
    int size = 0;
    if (xsltSaveResultToString(&bytes, &size, html.get(), style.get()) < 0 || !bytes)
        return failed(Outcome::Failed, QStringLiteral("Out of memory"));
    // QByteArray copies the bytes, which lets the library's buffer be freed right after.
    ReportPage page{Outcome::Made, QByteArray(reinterpret_cast<const char*>(bytes), size), {}};
    xmlFree(bytes);
    return page;
}

// When rendering fails, nothing is written, so a page already at pagePath stays as it was.
Expected<void> WriteReportPage(const QString& xmlPath, const QString& pagePath)
{
    const ReportPage page = RenderReport(xmlPath);
    if (page.outcome != ReportPage::Outcome::Made)
        return Fail(QStringLiteral("the report ") + xmlPath +
                        QStringLiteral(" could not be rendered: ") + page.reason,
                    pagePath);
    return WriteFileWhole(pagePath, page.html);
}

bool IsReportPageOf(const QString& path, const QString& program)
{
    // The stylesheets name their program in the page's head, within its first few hundred
    // bytes.
    QByteArray start;
    ReadFirstPieces(path, 4096, [&start](QByteArrayView piece) {
        start += piece;
        return start.size() >= 4096;
    });
    // The closing quote is part of the search, so a page of "abcd" is not taken for one of "abc".
    // A file that yields no bytes gives false.
    return start.contains(QByteArrayLiteral("<meta name=\"generator\" content=\"") +
                          program.toUtf8() + '"');
}

QString ReportPageWhat()
{
    return QStringLiteral("HTML file");
}

void BatchReportPage::Write(const QString& reportPath, bool reportWritten)
{
    // Reset first, so that a failure or an empty Path never leaves the success of an earlier call
    // standing.
    m_written = false;
    if (Path.isEmpty())
        return;
    // A report that was not written is not the run's; an earlier one is not rendered for it.
    const auto written = reportWritten ? WriteReportPage(reportPath, Path)
                                       : Fail(QStringLiteral("the report was not written"), Path);
    m_written = written.has_value();
    if (m_written)
        return;
    const QString& failure = written.error().message;
    ShowError(QStringLiteral("There was an error while writing the HTML file : ") + failure,
              vbExclamation, QStringLiteral("Error"));
    // WriteProblem puts a missing folder or a denied permission before the failure's own text.
    if (BatchMode())
        SayOnStandardError(WriteProblem(Path, failure));
}

// Goes by what the last Write left, so it is to be asked after it. An empty Path gives no line.
QString BatchReportPage::SummaryLine() const
{
    if (Path.isEmpty())
        return QString();
    return QStringLiteral("rendered report: ") + QFileInfo(Path).absoluteFilePath() +
           (m_written ? QString() : QStringLiteral(" (not written)"));
}

} // namespace skelder
