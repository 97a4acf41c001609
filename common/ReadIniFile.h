#pragma once

#include "common/SkelderCommonExport.h"

#include <QString>

namespace skelder {

/**
 * The ini file's lines, each trimmed of blanks and preceded by one blank, joined into one
 * command-line text. When the file cannot be opened or read, shows "Unable to parse inifile"
 * (title "Error") and throws SkError.
 */
SKCOMMON_EXPORT QString ReadIniFile(const QString& path);

/**
 * The process command line: argv[1..] joined by single blanks, each argument one word of the
 * parser: its paired double quotes dropped and, when it holds a blank, the whole in quotes.
 */
SKCOMMON_EXPORT QString JoinArguments(int argc, const char* const* argv);

} // namespace skelder
