#pragma once

// The finding types of a link report, one row each: the name and arguments a check records, the
// words the summaries count it by, its SARIF rule, and how the one-line summaries and the
// terminal digest word it. What is said of a finding is read here by its type; a new type is a
// new row.

#include "DLLs/RvReportObjects/RvReportObjectsExport.h"

#include <QLatin1String>
#include <QString>

#include <array>
#include <cstddef>

namespace RvReportObjects {

/** The finding types, in the order of the catalogue's rows. */
enum class RvFindingType {
    BrokenLink,
    LinkMismatch,
    MissingFile,
    BrokenEntry,
    UnreferencedTopic,
};

/**
 * A finding type. The summary and digest words are filled in: {Name} stands for the value of
 * the argument of that name, {"Name"} for it in double quotes, {target} for the target file with
 * its anchor and the CHM file it is looked for in. The summary (the SARIF result's message and
 * the JUnit failure's message, beside the name as the failure's type) puts each value on one
 * line; the digest puts a quoted value's blanks together and others as they are.
 */
struct RvFindingRow
{
    RvFindingType type = {};
    /** As the report, the SARIF rule id and the JUnit failure type name it. */
    const char* name = nullptr;
    /** The report's attribute names of its arguments, in the order a check records them. */
    std::array<const char*, 4> arguments = {};
    /** Counted in a summary: "1 broken link", "3 broken links". */
    const char* one = nullptr;
    const char* many = nullptr;
    /** The finding in one line, in the CI files. */
    const char* summary = nullptr;
    /** The SARIF rule's short and full descriptions and its level. */
    const char* description = nullptr;
    /** What it means and what to do about it. */
    const char* fullDescription = nullptr;
    /** "error" for what is broken or missing, "warning" for what may be wrong. */
    const char* level = nullptr;
    /** What is wrong, in the terminal digest's line of the finding. */
    const char* digest = nullptr;
    /** Whether the digest's line names the target after the words: "-> html/a.htm". */
    bool digestTarget = false;
    /** Whether its target is tallied among the targets most often broken. */
    bool brokenTarget = false;
};

/** The types a run reports, in the order the summaries and the CI files list them. */
inline constexpr RvFindingRow kRvFindingCatalogue[] = {
    {RvFindingType::BrokenLink,
     "BrokenLink",
     {"LinkText", "TargetFile", "TargetProject", "Anchor"},
     "broken link",
     "broken links",
     "Broken link {\"LinkText\"}: {target} is not there",
     "A link whose target file, CHM file or anchor is not there.",
     "A link (a href or area href) of a topic whose target, resolved as the help viewer resolves "
     "it, is not in its CHM file, names a CHM file that is not in the folder, or names an anchor "
     "its target lacks. A reader who follows it gets an error page or the top of the wrong page: "
     "mend the link or add its target.",
     "error",
     "broken link {\"LinkText\"}",
     true,
     true},
    {RvFindingType::LinkMismatch,
     "LinkMismatch",
     {"TargetFile", "LinkText", "TargetHeading", "TargetProject"},
     "title mismatch",
     "title mismatches",
     "Link text {\"LinkText\"} differs from the heading {\"TargetHeading\"} of {target}",
     "A link whose text differs from the first heading of its target.",
     "A link whose text, its object type's heading decoration left out, is not the first heading "
     "of the topic it opens: the link may open another topic than the reader expects, or the "
     "heading was renamed. Mend the text or the target.",
     "warning",
     "title mismatch {\"LinkText\"}",
     true,
     false},
    {RvFindingType::MissingFile,
     "MissingFile",
     {"Element", "TargetFile", "TargetProject"},
     "missing file",
     "missing files",
     "Missing file of {Element}: {target} is not there",
     "A file a topic loads (an image, stylesheet, script or frame) that is not there.",
     "A file a topic loads (img src, link href, script src, frame src, iframe src) that is not in "
     "the CHM file: the topic shows without its image, style or script. Add the file to the help "
     "project or mend the reference.",
     "error",
     "missing file of {Element}",
     true,
     true},
    {RvFindingType::BrokenEntry,
     "BrokenEntry",
     {"EntryName", "TargetFile", "TargetProject", "Anchor"},
     "broken contents or index entry",
     "broken contents or index entries",
     "Broken entry {\"EntryName\"}: {target} is not there",
     "A contents, index or default-topic entry whose target is not there.",
     "An entry of the contents or index file, or the default topic or a contents or index file "
     "the CHM's system header names, whose target is not in the CHM file or lacks the anchor it "
     "names: the entry opens nothing. Mend the entry in the help project or add its target.",
     "error",
     "broken entry {\"EntryName\"}",
     true,
     true},
    {RvFindingType::UnreferencedTopic,
     "UnreferencedTopic",
     {"TargetFile"},
     "unreferenced topic",
     "unreferenced topics",
     "Unreferenced topic: nothing reaches {TargetFile}",
     "A topic that no link, contents entry or index entry reaches.",
     "A topic of the CHM file that no link of another topic, no contents or index entry and not "
     "the default topic reaches: a reader finds it only by a full-text search. Link to it, add "
     "it to the contents, or leave it out of the help project.",
     "warning",
     "unreferenced topic",
     false,
     false},
};

inline constexpr std::size_t kRvFindingTypes = std::size(kRvFindingCatalogue);

/** The argument a finding with a line in its file has besides its type's. */
inline const char* const RvLineArgument = "Line";

/** The row of the type. */
inline const RvFindingRow& RowOf(RvFindingType type)
{
    return kRvFindingCatalogue[static_cast<std::size_t>(type)];
}

/** The row of the type of that name; none for a type the catalogue does not know. */
RVREPORT_EXPORT const RvFindingRow* RowNamed(const QString& name);

/** The type's name, made once. */
RVREPORT_EXPORT const QString& NameOf(RvFindingType type);

/** The name of the type's argument at that place, made once; empty past its last. */
RVREPORT_EXPORT const QString& ArgumentNameOf(RvFindingType type, std::size_t at);

/** The name of the Line argument, made once. */
RVREPORT_EXPORT const QString& LineArgumentName();

/**
 * The row's words with each {...} filled in by value(name, quoted), name being the text between
 * the braces (the quotes left out) and quoted whether it was in them.
 */
template <typename Value> QString FilledIn(const char* words, Value&& value)
{
    QString text;
    const char* from = words;
    for (const char* at = words; *at; ++at) {
        if (*at != '{')
            continue;
        text += QLatin1String(from, at - from);
        const char* end = at + 1;
        while (*end && *end != '}')
            ++end;
        const bool quoted = end - at > 2 && at[1] == '"' && end[-1] == '"';
        const QLatin1String name =
            quoted ? QLatin1String(at + 2, end - at - 3) : QLatin1String(at + 1, end - at - 1);
        text += value(name, quoted);
        at = *end ? end : end - 1;
        from = at + 1;
    }
    text += QLatin1String(from);
    return text;
}

} // namespace RvReportObjects
