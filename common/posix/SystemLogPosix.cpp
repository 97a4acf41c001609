// The system log through syslog.

#include "common/SystemLog.h"

#include <syslog.h>

namespace skelder {

void OpenSystemLog(const QByteArray& ident)
{
    openlog(ident.constData(), LOG_PID, LOG_USER);
}

void WriteSystemLog(const QByteArray& line)
{
    syslog(LOG_ERR, "%s", line.constData());
}

} // namespace skelder
