// The desktop's viewer through xdg-open.

#include "common/DocumentViewer.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

#include <memory>

namespace skelder {
namespace {

// xdg-open's exit status turned into the shell's result codes.
int shellCodeForXdgOpen(int exitCode)
{
    switch (exitCode) {
    case 0:
        return shell_code::kSuccess;
    case 2:
        return shell_code::kFileNotFound;
    case 3:
        return shell_code::kNoAssociation;
    case 4:
        return shell_code::kBadAssociation;
    default:
        return 0;
    }
}

} // namespace

std::optional<DocumentViewer> DocumentViewer::Find()
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return std::nullopt;
    return DocumentViewer(opener);
}

int DocumentViewer::Open(const QString& document) const
{
    // Owned here until it is known to have ended; one that stays with its viewer is handed to
    // the application, which deletes it when it ends or at exit.
    auto process = std::make_unique<QProcess>();
    process->setProgram(m_program);
    process->setArguments({document});
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start();
    if (!process->waitForStarted(5000))
        return shell_code::kNoAssociation;
    int code = shell_code::kSuccess;
    if (process->waitForFinished(5000)) {
        code = process->exitStatus() == QProcess::NormalExit
                   ? shellCodeForXdgOpen(process->exitCode())
                   : 0;
    } else {
        QProcess* running = process.release();
        running->setParent(QCoreApplication::instance());
        QObject::connect(running, &QProcess::finished, running, &QObject::deleteLater);
    }
    return code;
}

} // namespace skelder
