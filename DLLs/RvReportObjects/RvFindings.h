#pragma once

// What the SARIF and JUnit writers say of the findings in a link report: the finding types with
// their descriptions and levels, and a finding's one-line summary.

#include "DLLs/RvReportObjects/RvReportObjects.h"

#include <QString>

namespace RvReportObjects {

/** A finding type as the CI files describe it. */
struct RvFindingKind
{
    const char* type;
    const char* description;
    /** "error" for what is broken or missing, "warning" for what is suspect. */
    const char* level;
};

/** The types a run reports, in the order the CI files list them. */
inline constexpr RvFindingKind kRvFindingKinds[] = {
    {"BrokenLink", "A link whose target file, CHM file or anchor is not there.", "error"},
    {"LinkMismatch", "A link whose text differs from the first heading of its target.", "warning"},
    {"MissingFile",
     "A file a topic loads (an image, stylesheet, script or frame) that is not there.", "error"},
    {"BrokenEntry", "A contents, index or default-topic entry whose target is not there.", "error"},
    {"UnreferencedTopic", "A topic that no link, contents entry or index entry reaches.",
     "warning"},
};

/** The value of the finding's argument of that name; an empty text when it has none. */
QString ArgumentOf(const RvError& error, const char* name);

/**
 * The finding in one line: what is wrong, with the link text, entry or element, the target and
 * its anchor, and the CHM file the target is looked for in.
 */
QString FindingSummary(const RvError& error);

/** The finding's arguments, one "Name: value" line each. */
QString FindingArguments(const RvError& error);

} // namespace RvReportObjects
