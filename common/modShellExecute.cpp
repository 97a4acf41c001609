#include "common/modShellExecute.h"

#include "common/ReportPage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <memory>

namespace skelder {
namespace {

constexpr int kShellFileNotFound = 2;
constexpr int kShellPathNotFound = 3;
constexpr int kShellAccessDenied = 5;
constexpr int kShellBadAssociation = 27;
constexpr int kShellNoAssociation = 31;
constexpr int kShellSuccess = 42;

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
    const ReportPage page = RenderReport(path);
    if (page.outcome == ReportPage::Outcome::NoStylesheet)
        return path;
    if (page.outcome == ReportPage::Outcome::Failed)
        throw ReportNotRendered{page.reason};
    // A fresh name in the temporary folder, kept for the viewer to read.
    QTemporaryFile out(QDir::tempPath() + QStringLiteral("/skelder-XXXXXX-") +
                       QFileInfo(path).completeBaseName() + QStringLiteral(".html"));
    out.setAutoRemove(false);
    if (!out.open())
        throw ReportNotRendered{QStringLiteral("its page could not be written in ") +
                                QDir::tempPath() + QStringLiteral(": ") + out.errorString()};
    if (out.write(page.html) != page.html.size() || !out.flush()) {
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
    if (!info.absoluteDir().exists())
        return ShellErrorText(kShellPathNotFound);
    if (!info.exists())
        return ShellErrorText(kShellFileNotFound);
    if (!info.isReadable())
        return ShellErrorText(kShellAccessDenied);
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return ShellErrorText(kShellNoAssociation);

    QString document;
    try {
        document = PrepareForViewer(info.absoluteFilePath());
    } catch (const ReportNotRendered& failure) {
        // The report's raw XML would show as a blank page: what went wrong is said instead.
        return QStringLiteral("The report could not be shown as a page: ") + failure.reason;
    }

    // Owned here until it is known to have ended; one that stays with its viewer is handed to
    // the application, which deletes it when it ends or at exit.
    auto process = std::make_unique<QProcess>();
    process->setProgram(opener);
    process->setArguments({document});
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
