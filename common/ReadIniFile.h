#pragma once

#include "common/SkelderCommonExport.h"

#include <QString>
#include <QStringList>

namespace skelder {

/** Why the lines of an ini file could not be had. */
enum class IniReadFailure { None, Open, Read };

/**
 * The lines of an ini file (an INIFILE or a VORN file) in lines, decoded as every text file is
 * (byte-order mark, else UTF-8, else Windows-1252); lines end with LF or CR LF. Only a regular
 * file, or a link to one, is read: it is opened without waiting, so a named pipe or a device is
 * refused at once instead of hanging the run. On failure, why holds the system's reason.
 */
SKCOMMON_EXPORT IniReadFailure ReadIniLines(const QString& path, QStringList& lines, QString& why);

/**
 * The ini file's lines, each trimmed of blanks and preceded by one blank, joined into one
 * command-line text. When the file cannot be opened or read, or is no regular file, shows
 * "Unable to parse inifile" (title "Error") and throws SkError.
 */
SKCOMMON_EXPORT QString ReadIniFile(const QString& path);

/**
 * The process command line: argv[1..] joined by single blanks, each argument one word of the
 * parser: its paired double quotes dropped and, when it holds a blank, the whole in quotes.
 */
SKCOMMON_EXPORT QString JoinArguments(int argc, const char* const* argv);

} // namespace skelder
