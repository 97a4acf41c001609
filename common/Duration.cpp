/*
 * Formats a count of seconds as clock text: 3661 gives "01:01:01", and 360000 gives "100:00:00".
 */
#include "common/Duration.h"

namespace skelder {

QString FormatDuration(qint64 seconds)
{
    if (seconds < 0)
        seconds = 0;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace skelder
