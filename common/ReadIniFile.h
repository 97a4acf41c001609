#pragma once

#include "common/ReadFile.h"
#include "common/SkelderCommonExport.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace skelder {

/** The lines of an ini file, or why they could not be had. */
using IniLines = BasicExpected<QStringList, FileError>;

/**
 * The lines of an ini file (an INIFILE or a VORN file), decoded as every text file is
 * (byte-order mark, else UTF-8, else Windows-1252); lines end with LF or CR LF. Only a regular
 * file, or a link to one, is read: it is opened without waiting, so a named pipe or a device is
 * refused at once instead of hanging the run.
 */
SKCOMMON_EXPORT IniLines ReadIniLines(const QString& path);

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
