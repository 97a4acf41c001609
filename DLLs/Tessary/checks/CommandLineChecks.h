#pragma once

// What both programs' command-line processing shares: its two kinds of failure, the check for a
// parameter of one value, and whether a text parses at all.

#include "DLLs/Tessary/Tessary.h"
#include "common/ShowError.h"
#include "common/SkError.h"

#include <QString>

namespace skelder {

/**
 * A failure of the processing with a message of its own, and what a person needs to mend it: a
 * line on standard error only (the path and the system's reason, or a hint).
 */
struct ParameterFailure
{
    QString message;
    QString detail = QString();
};

/** A failure of the processing that only the summary reports, with its detail line. */
struct SilentParameterFailure
{
    QString detail = QString();
};

/** Says a failure's detail in batch mode, on standard error only: the event log keeps the
 * described message alone. */
inline void SayDetail(const QString& detail)
{
    if (!detail.isEmpty() && BatchMode())
        SayOnStandardError(detail);
}

/** Where the usage text is. */
inline QString SeeHelp()
{
    return QStringLiteral("see ") + ProgramName() + QStringLiteral(" --help");
}

/** The parameter's one value; fails with "NAME takes only one value" for none or several. */
inline QString SingleValue(const Tessary::KpParameter& parameter, const char* name)
{
    const int count = parameter.Values()->Count();
    if (count != 1)
        throw ParameterFailure{
            QLatin1String(name) + QStringLiteral(" takes only one value"),
            count == 0 ? QStringLiteral("write ") + QLatin1String(name) +
                             QStringLiteral("=value, with \"=\" and no space before it (") +
                             SeeHelp() + QLatin1Char(')')
                       : QStringLiteral("\";\" separates values; ") + QLatin1String(name) +
                             QStringLiteral(" takes one (") + SeeHelp() + QLatin1Char(')')};
    return parameter.Values()->Item(1)->ValueString();
}

/** What to say of a file of a list that does not exist: a "," meant as ";" is a common slip. */
inline QString MissingListedFileHint(const QString& name)
{
    if (name.contains(QLatin1Char(',')))
        return QStringLiteral("file names are separated by \";\", not \",\" (") + SeeHelp() +
               QLatin1Char(')');
    return QString();
}

/** A message of the command-line processing: style 48, title "ApplicationError". */
inline void ShowApplicationError(const QString& message)
{
    ShowError(message, vbExclamation, QStringLiteral("ApplicationError"));
}

/** Whether the parser takes the text (a window is wanted for the one box when it does not). */
inline bool CommandLineParses(const QString& text)
{
    try {
        Tessary::CreateKpCommandLine()->setCommandLineString(text);
        return true;
    } catch (const SkError&) {
        return false;
    }
}

} // namespace skelder
