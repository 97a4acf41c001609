#pragma once

// The machine's log of system events, where a program without a window leaves its errors.

#include <QByteArray>

namespace skelder {

/**
 * Starts logging under the program's name: entries carry it and the process id. The log keeps
 * the name's bytes, which must stay alive while it is in use.
 */
void OpenSystemLog(const QByteArray& ident);

/** Writes one entry of priority error: the text, one line. */
void WriteSystemLog(const QByteArray& line);

} // namespace skelder
