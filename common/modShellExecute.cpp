/*
 * Hands a document to its associated viewer and reports the outcome as text, empty for success.
 * OpenDocument checks the path, looks for a viewer, lets PrepareForViewer turn an XML report into
 * an HTML page, and passes the result on; ShellErrorText words the numeric codes. Such a page
 * stays in the temporary folder afterwards.
 */
#include "common/modShellExecute.h"

#include "common/DocumentViewer.h"
#include "common/ReportPage.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace skelder {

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
    const ReportPage page = RenderReport(path);
    // A report without a stylesheet is no failure: the XML file itself is then shown.
    if (page.outcome == ReportPage::Outcome::NoStylesheet)
        return path;
    if (page.outcome == ReportPage::Outcome::Failed)
        throw ReportNotRendered{page.reason};
    // A fresh name in the temporary folder, kept for the viewer to read.
    QTemporaryFile out(QDir::tempPath() + QStringLiteral("/skelder-XXXXXX-") +
                       QFileInfo(path).completeBaseName() + QStringLiteral(".html"));
    // Otherwise the page would be deleted on return, before the viewer reads it; the failed write
    // below therefore removes it by hand.
    out.setAutoRemove(false);
    if (!out.open())
        throw ReportNotRendered{QStringLiteral("its page could not be written in ") +
                                QDir::tempPath() + QStringLiteral(": ") + out.errorString()};
    // The flush brings out errors, such as a full disk, that a buffered write does not show.
    if (out.write(page.html) != page.html.size() || !out.flush()) {
        // Taken before remove(), which may change the error text.
        const QString reason = out.errorString();
        out.remove();
        throw ReportNotRendered{QStringLiteral("its page could not be written in ") +
                                QDir::tempPath() + QStringLiteral(": ") + reason};
    }
    return out.fileName();
}

QString OpenDocument(const QString& path)
{
    const QFileInfo info(path);
    // The folder goes first: in a missing folder the file is missing too, and would be reported as
    // "File not found".
    if (!info.absoluteDir().exists())
        return ShellErrorText(shell_code::kPathNotFound);
    if (!info.exists())
        return ShellErrorText(shell_code::kFileNotFound);
    if (!info.isReadable())
        return ShellErrorText(shell_code::kAccessDenied);
    // Looked for before the page is made, so no page is left behind when there is no viewer.
    const std::optional<DocumentViewer> viewer = DocumentViewer::Find();
    if (!viewer)
        return ShellErrorText(shell_code::kNoAssociation);

    QString document;
    try {
        document = PrepareForViewer(info.absoluteFilePath());
    } catch (const ReportNotRendered& failure) {
        // The report's raw XML would show as a blank page: what went wrong is said instead.
        return QStringLiteral("The report could not be shown as a page: ") + failure.reason;
    }
    const int code = viewer->Open(document);
    // Codes above 32 mean success, as with ShellExecute: 33 gives an empty text, 32 "DLL not
    // found".
    return code > 32 ? QString() : ShellErrorText(code);
}

} // namespace skelder
