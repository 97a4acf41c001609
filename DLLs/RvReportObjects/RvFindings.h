#pragma once

// What the SARIF and JUnit writers say of the findings in a link report: the finding types with
// their descriptions and levels, and a finding's one-line summary.

#include "DLLs/RvReportObjects/RvReportFindings.h"
#include "DLLs/RvReportObjects/RvReportObjectsExport.h"

#include <QString>

#include <functional>

namespace RvReportObjects {

/** A finding type as the CI files describe it. */
struct RvFindingKind
{
    const char* type;
    const char* description;
    /** What it means and what to do about it. */
    const char* fullDescription;
    /** "error" for what is broken or missing, "warning" for what is suspect. */
    const char* level;
};

/** The types a run reports, in the order the CI files list them. */
inline constexpr RvFindingKind kRvFindingKinds[] = {
    {"BrokenLink", "A link whose target file, CHM file or anchor is not there.",
     "A link (a href or area href) of a topic whose target, resolved as the help viewer resolves "
     "it, is not in its CHM file, names a CHM file that is not in the folder, or names an anchor "
     "its target lacks. A reader who follows it gets an error page or the top of the wrong page: "
     "mend the link or add its target.",
     "error"},
    {"LinkMismatch", "A link whose text differs from the first heading of its target.",
     "A link whose text, its object type's heading decoration left out, is not the first heading "
     "of the topic it opens: the link may open another topic than the reader expects, or the "
     "heading was renamed. Mend the text or the target.",
     "warning"},
    {"MissingFile",
     "A file a topic loads (an image, stylesheet, script or frame) that is not there.",
     "A file a topic loads (img src, link href, script src, frame src, iframe src) that is not in "
     "the CHM file: the topic shows without its image, style or script. Add the file to the help "
     "project or mend the reference.",
     "error"},
    {"BrokenEntry", "A contents, index or default-topic entry whose target is not there.",
     "An entry of the contents or index file, or the default topic or a contents or index file "
     "the CHM's system header names, whose target is not in the CHM file or lacks the anchor it "
     "names: the entry opens nothing. Mend the entry in the help project or add its target.",
     "error"},
    {"UnreferencedTopic", "A topic that no link, contents entry or index entry reaches.",
     "A topic of the CHM file that no link of another topic, no contents or index entry and not "
     "the default topic reaches: a reader finds it only by a full-text search. Link to it, add "
     "it to the contents, or leave it out of the help project.",
     "warning"},
};

/** The name a report entry of the CHM's system header has: its findings are the files it names. */
inline const char* const RvSystemHeaderEntry = "#SYSTEM";

/** How the CI files name that entry. */
inline const char* const RvSystemHeaderShown = "default topic";

/** A finding of the model as the CI files take it. */
RvFinding FindingOf(const RvError& error);

/** The value of the finding's argument of that name; an empty text when it has none. */
QString ArgumentOf(const RvFinding& finding, const char* name);

/** The same of a finding of the model, for the programs that read their findings back. */
RVREPORT_EXPORT QString ArgumentOf(const RvError& error, const char* name);

/** The finding's line in its file; 0 when it names none. */
int LineOf(const RvFinding& finding);

/**
 * The finding in one line: what is wrong, with the link text, entry or element, the target and
 * its anchor, and the CHM file the target is looked for in.
 */
QString FindingSummary(const RvFinding& finding);

/** The finding's arguments, one "Name: value" line each. */
QString FindingArguments(const RvFinding& finding);

/** How many findings of the file the CI files carry: those the report lists, and past them. */
int CarriedFindings(const RvReportFindings& report, const RvHTMFile& file);

/** Calls visit with each finding of the file the CI files carry, in their order. */
void ForEachFinding(const RvReportFindings& report, const RvHTMFile& file,
                    const std::function<void(const RvFinding&)>& visit);

/**
 * What a CI file says of the findings it does not carry (they are only counted), when there are
 * any: "5 more findings not given here (of those the report does not list, the first 50000
 * are)".
 */
QString NotCarriedRemark(int notCarried, const RvUnlistedFindings& unlisted);

/** How the CI files name the file: its path from the CHM's root as the CHM spells it. */
QString ShownName(const RvHTMFile& file);

} // namespace RvReportObjects
