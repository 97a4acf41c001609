#include "common/modShellExecute.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <libexslt/exslt.h>
#include <libxml/parser.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <memory>
#include <mutex>

namespace skelder {
namespace {

constexpr int kShellFileNotFound = 2;
constexpr int kShellPathNotFound = 3;
constexpr int kShellAccessDenied = 5;
constexpr int kShellBadAssociation = 27;
constexpr int kShellNoAssociation = 31;
constexpr int kShellSuccess = 42;

// libxml2 and libxslt objects, freed by their owners.
struct XmlDocFree
{
    void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};
struct XsltStylesheetFree
{
    void operator()(xsltStylesheetPtr style) const { xsltFreeStylesheet(style); }
};
using XmlDoc = std::unique_ptr<xmlDoc, XmlDocFree>;
using XsltStylesheet = std::unique_ptr<xsltStylesheet, XsltStylesheetFree>;

// The href of the document's xml-stylesheet processing instruction, or an empty text.
QString stylesheetHref(xmlDocPtr doc)
{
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

// xdg-open's exit status turned into the shell's result codes.
int shellCodeForXdgOpen(int exitCode)
{
    switch (exitCode) {
    case 0:
        return kShellSuccess;
    case 2:
        return kShellFileNotFound;
    case 3:
        return kShellNoAssociation;
    case 4:
        return kShellBadAssociation;
    default:
        return 0;
    }
}

} // namespace

QString ShellErrorText(int code)
{
    switch (code) {
    case 2:
        return QStringLiteral("File not found");
    case 3:
        return QStringLiteral("Path not found");
    case 5:
        return QStringLiteral("Access denied");
    case 8:
        return QStringLiteral("Out of memory");
    case 11:
        return QStringLiteral("Invalid EXE file or error in EXE image");
    case 26:
        return QStringLiteral("A sharing violation occurred");
    case 27:
        return QStringLiteral("Incomplete or invalid file association");
    case 28:
        return QStringLiteral("DDE Time out");
    case 29:
        return QStringLiteral("DDE transaction failed");
    case 30:
        return QStringLiteral("DDE busy");
    case 31:
        return QStringLiteral("No association for file extension");
    case 32:
        return QStringLiteral("DLL not found");
    default:
        return QStringLiteral("Unknown error");
    }
}

QString PrepareForViewer(const QString& path)
{
    if (!path.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive))
        return path;
    const XmlDoc doc(xmlReadFile(QFile::encodeName(path).constData(), nullptr,
                                 XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!doc)
        return path;
    const QString href = stylesheetHref(doc.get());
    const QString xslPath = href.isEmpty() ? QString() : stylesheetPath(href, path);
    if (xslPath.isEmpty() || !QFileInfo(xslPath).isFile())
        return path;
    // The functions a browser's transform has too (exsl:node-set and the rest).
    static std::once_flag exslt;
    std::call_once(exslt, [] { exsltRegisterAll(); });
    const XsltStylesheet style(
        xsltParseStylesheetFile(BAD_CAST QFile::encodeName(xslPath).constData()));
    if (!style)
        return path;
    const XmlDoc html(xsltApplyStylesheet(style.get(), doc.get(), nullptr));
    if (!html)
        return path;
    // A fresh name in the temporary folder, kept for the viewer to read.
    QTemporaryFile out(QDir::tempPath() + QStringLiteral("/skelder-XXXXXX-") +
                       QFileInfo(path).completeBaseName() + QStringLiteral(".html"));
    out.setAutoRemove(false);
    if (!out.open())
        return path;
    const QString outPath = out.fileName();
    out.close();
    if (xsltSaveResultToFilename(QFile::encodeName(outPath).constData(), html.get(), style.get(),
                                 0) < 0) {
        QFile::remove(outPath);
        return path;
    }
    return outPath;
}

QString OpenDocument(const QString& path)
{
    const QFileInfo info(path);
    if (!info.absoluteDir().exists())
        return ShellErrorText(kShellPathNotFound);
    if (!info.exists())
        return ShellErrorText(kShellFileNotFound);
    if (!info.isReadable())
        return ShellErrorText(kShellAccessDenied);
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return ShellErrorText(kShellNoAssociation);

    // Owned here until it is known to have ended; one that stays with its viewer is handed to
    // the application, which deletes it when it ends or at exit.
    auto process = std::make_unique<QProcess>();
    process->setProgram(opener);
    process->setArguments({PrepareForViewer(info.absoluteFilePath())});
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start();
    if (!process->waitForStarted(5000))
        return ShellErrorText(kShellNoAssociation);
    int code = kShellSuccess;
    if (process->waitForFinished(5000)) {
        code = process->exitStatus() == QProcess::NormalExit
                   ? shellCodeForXdgOpen(process->exitCode())
                   : 0;
    } else {
        QProcess* running = process.release();
        running->setParent(QCoreApplication::instance());
        QObject::connect(running, &QProcess::finished, running, &QObject::deleteLater);
    }
    return code > 32 ? QString() : ShellErrorText(code);
}

} // namespace skelder
