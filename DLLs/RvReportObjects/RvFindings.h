#pragma once

// What the SARIF and JUnit writers say of the findings in a link report: a finding's one-line
// summary and its arguments (the finding types are the catalogue's rows).

#include "DLLs/RvReportObjects/RvFindingCatalogue.h"
#include "DLLs/RvReportObjects/RvReportFindings.h"
#include "DLLs/RvReportObjects/RvReportObjectsExport.h"

#include <QString>

#include <functional>

namespace RvReportObjects {

/** The name a report entry of the CHM's system header has: its findings are the files it names. */
inline const char* const RvSystemHeaderEntry = "#SYSTEM";

/** How the CI files name that entry. */
inline const char* const RvSystemHeaderShown = "default topic";

/** The name of the report entry of the CHM's context map: its findings are the topics it opens. */
inline const char* const RvContextMapEntry = "#IVB";
inline const char* const RvContextMapShown = "context map";

/** How the CI files name a report entry that is no file of the CHM's tree; empty for a file. */
QString InternalEntryShown(const QString& spelledName);

/** A finding of the model as the CI files take it. */
RvFinding FindingOf(const RvError& error);

/** The value of the finding's argument of that name; an empty text when it has none. */
QString ArgumentOf(const RvFinding& finding, const char* name);

/** The same of a finding of the model, for the programs that read their findings back. */
RVREPORT_EXPORT QString ArgumentOf(const RvError& error, const char* name);
RVREPORT_EXPORT QString ArgumentOf(const RvError& error, QLatin1String name);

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
