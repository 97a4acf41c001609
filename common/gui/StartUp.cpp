/*
 * Takes a program from its command line to its event loop. Help and version requests are answered
 * before any Qt object is needed; after that a widget application is made if a window is wanted
 * and a display is there, else a core one. RunMainWindow swaps a core application for a widget one
 * when needed and carries the names over, so NameApplication belongs before it.
 */
#include "common/gui/StartUp.h"

#include "common/ShowError.h"
#include "common/gui/Display.h"
#include "common/gui/QtMessageBox.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

namespace skelder {

std::optional<int> AnswerHelpOrVersion(int argc, char** argv, const char* usage,
                                       const char* program, const char* version)
{
    // Starts at 1 to skip the program's own name. The first match wins, so "--version --help"
    // prints the version.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s %s\n", program, version);
            return 0;
        }
    }
    return std::nullopt;
}

// Qt keeps the reference to argc, so the caller's variable must live as long as the application.
std::unique_ptr<QCoreApplication> CreateApplication(int& argc, char** argv, bool wantsWindow)
{
    if (wantsWindow && DisplayAvailable()) {
        auto app = std::make_unique<QApplication>(argc, argv);
        UseQtMessageBoxIfPossible();
        return app;
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}

void NameApplication(const QString& applicationName, const QString& programName,
                     const char* version)
{
    QCoreApplication::setApplicationName(applicationName);
    QCoreApplication::setOrganizationName(QStringLiteral("Quorvel Skelder"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(version));
    // The installed desktop entry is skelder-<program>.desktop; Wayland shells (the app id) and
    // X11 desktops (_KDE_NET_WM_DESKTOP_FILE) match the windows to it by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("skelder-") + programName);
    SetProgramName(programName);
}

int NoMainWindow(const char* program)
{
    std::fprintf(stderr,
                 "%s: no display to open the main window on. Run it in batch mode with "
                 "parameters (see %s --help).\n",
                 program, program);
    return 1;
}

int RunMainWindow(std::unique_ptr<QCoreApplication>& app, int& argc, char** argv,
                  const char* program, const std::function<std::unique_ptr<QWidget>()>& makeWindow)
{
    if (!qobject_cast<QApplication*>(app.get())) {
        if (!DisplayAvailable())
            return NoMainWindow(program);
        // Read while the old application still exists, to be set again on the new one below.
        const QString name = QCoreApplication::applicationName();
        const QString organisation = QCoreApplication::organizationName();
        const QString version = QCoreApplication::applicationVersion();
        // Only one application object may exist at a time. Without this reset, the assignment
        // below would construct the new one before destroying the old.
        app.reset();
        app = std::make_unique<QApplication>(argc, argv);
        UseQtMessageBoxIfPossible();
        QCoreApplication::setApplicationName(name);
        QCoreApplication::setOrganizationName(organisation);
        QCoreApplication::setApplicationVersion(version);
    }
    // The window is a local, destroyed on return, while the caller still holds the application
    // that widgets need.
    const std::unique_ptr<QWidget> window = makeWindow();
    window->show();
    return app->exec();
}

} // namespace skelder
