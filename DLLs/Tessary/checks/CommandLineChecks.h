#pragma once

// What both programs' command-line processing shares: its two kinds of failure, the check for a
// parameter of one value, and whether a text parses at all.

#include "DLLs/Tessary/Tessary.h"
#include "common/ShowError.h"
#include "common/SkError.h"

#include <QString>

namespace skelder {

/** A failure of the processing with a message of its own. */
struct ParameterFailure
{
    QString message;
};

/** A failure of the processing that only the summary reports. */
struct SilentParameterFailure
{
};

/** The parameter's one value; fails with "NAME takes only one value" for none or several. */
inline QString SingleValue(const Tessary::KpParameter& parameter, const char* name)
{
    if (parameter.Values()->Count() != 1)
        throw ParameterFailure{QLatin1String(name) + QStringLiteral(" takes only one value")};
    return parameter.Values()->Item(1)->ValueString();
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
