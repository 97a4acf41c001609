/*
 * Decides from environment variables and socket files whether a window could be shown, without
 * opening a connection. A non-empty QT_QPA_PLATFORM settles it alone; otherwise Wayland is tried
 * first, then X11.
 */
#include "common/gui/Display.h"

#include <QFileInfo>

namespace skelder {

bool DisplayAvailable()
{
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!platform.isEmpty())
        return !platform.startsWith(QLatin1String("offscreen")) &&
               !platform.startsWith(QLatin1String("minimal"));
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (!wayland.isEmpty()) {
        // A relative name such as "wayland-0" is looked up under XDG_RUNTIME_DIR; an absolute path
        // is taken as it is.
        const QString socket =
            wayland.startsWith(QLatin1Char('/'))
                ? wayland
                : qEnvironmentVariable("XDG_RUNTIME_DIR") + QLatin1Char('/') + wayland;
        if (QFileInfo::exists(socket))
            return true;
    }
    const QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        return false;
    // ":N" or ":N.S" is a local server with its socket in /tmp/.X11-unix; anything else is remote.
    if (!display.startsWith(QLatin1Char(':')))
        return true;
    // ":1.0" gives "1", so the socket looked for is X1.
    const QString number = display.mid(1).section(QLatin1Char('.'), 0, 0);
    return QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X") + number);
}

} // namespace skelder
