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
#include <string_view>

namespace RvReportObjects {

/** The finding types, in the order of the catalogue's rows. */
enum class RvFindingType {
    BrokenLink,
    LinkMismatch,
    MissingFile,
    BrokenEntry,
    UnreferencedTopic,
    MissingProjectFile,
    UnlistedFile,
    AliasTopicMissing,
    UnaliasedNumber,
    UnmappedAlias,
    NumberMappedTwice,
    UndefinedWindow,
    CaseMismatch,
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
    /**
     * "error" for what is broken or missing, "warning" for what may be wrong, "note" for what
     * only some compilers get wrong: a note never fails a run alone.
     */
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
    {RvFindingType::MissingProjectFile,
     "MissingProjectFile",
     {"Entry"},
     "[FILES] entry with no file",
     "[FILES] entries with no file",
     "The [FILES] entry {\"Entry\"} names no file",
     "A [FILES] entry of the help project that names no file.",
     "A file or wildcard of the help project's [FILES] section that no file of the project's "
     "folder matches: the compiler stops or leaves it out. Mend the entry or add the file.",
     "error",
     "[FILES] entry {\"Entry\"} names no file",
     false,
     false},
    {RvFindingType::UnlistedFile,
     "UnlistedFile",
     {"Element", "TargetFile"},
     "file not listed in [FILES]",
     "files not listed in [FILES]",
     "{TargetFile} is not listed in [FILES]: not every compiler adds it",
     "A file the help needs that the project's [FILES] section does not list.",
     "A file a topic, contents or index entry loads, or that the project names, which [FILES] "
     "does not list. hhc.exe and chmcmd (with its HTML scan, its default) add a file a topic "
     "links to with the file's own spelling; chmcmd --no-html-scan adds none, and nothing adds "
     "a file that only the project's options name. List the file in [FILES].",
     "note",
     "not listed in [FILES]",
     true,
     false},
    {RvFindingType::AliasTopicMissing,
     "AliasTopicMissing",
     {"Alias", "TargetFile"},
     "alias with a missing topic",
     "aliases with a missing topic",
     "The alias {Alias} opens {TargetFile}, which is not there",
     "An [ALIAS] line whose topic is not there.",
     "An alias of the help project's [ALIAS] section whose topic is not in the project: the "
     "program's help call for its context number opens nothing. Mend the alias or add the topic.",
     "error",
     "alias {Alias} opens a missing topic",
     true,
     true},
    {RvFindingType::UnaliasedNumber,
     "UnaliasedNumber",
     {"Name", "Number"},
     "context number without an alias",
     "context numbers without an alias",
     "The context number {Number} ({Name}) has no alias",
     "A [MAP] context number that no [ALIAS] line gives a topic.",
     "A context number of the help project's [MAP] section, or of a header file it includes, "
     "whose name no alias of [ALIAS] names: the program's help call for it opens nothing. Add "
     "the alias.",
     "error",
     "context number {Number} ({Name}) has no alias",
     false,
     false},
    {RvFindingType::UnmappedAlias,
     "UnmappedAlias",
     {"Alias", "TargetFile"},
     "alias without a context number",
     "aliases without a context number",
     "The alias {Alias} has no context number in [MAP]",
     "An [ALIAS] line whose name [MAP] gives no number.",
     "An alias of the help project's [ALIAS] section whose name no [MAP] line or header file "
     "gives a number: no program can call its topic. Add the number, or leave the alias out.",
     "warning",
     "alias {Alias} has no context number",
     false,
     false},
    {RvFindingType::NumberMappedTwice,
     "NumberMappedTwice",
     {"Number", "Name", "OtherName"},
     "context number mapped twice",
     "context numbers mapped twice",
     "The context number {Number} is given to {Name} and to {OtherName}",
     "A context number [MAP] gives to two names.",
     "A context number the help project's [MAP] section, or a header file it includes, gives to "
     "two names: the program's help call opens the topic of only one of them. Give each name a "
     "number of its own.",
     "error",
     "context number {Number} mapped twice",
     false,
     false},
    {RvFindingType::UndefinedWindow,
     "UndefinedWindow",
     {"Window"},
     "undefined window",
     "undefined windows",
     "The window {\"Window\"} is not defined in [WINDOWS]",
     "A default window the project names but does not define.",
     "The help project's Default Window names a window type that its [WINDOWS] section does not "
     "define: the help opens in the viewer's own window, without the project's settings. Define "
     "the window type or mend the name.",
     "error",
     "window {\"Window\"} is not defined",
     false,
     false},
    {RvFindingType::CaseMismatch,
     "CaseMismatch",
     {"Written", "TargetFile"},
     "reference spelled in another letter case",
     "references spelled in another letter case",
     "{Written} is spelled {TargetFile}",
     "A reference that finds its file only because letter case is ignored.",
     "A reference whose path differs from its file's only in letter case: the help viewer "
     "ignores case, but the same tree served by a case-sensitive web server, checked on Linux or "
     "compiled by chmcmd there breaks. Spell the reference as the file is spelled.",
     "warning",
     "{Written} is spelled {TargetFile}",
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

/** Whether a row's findings are notes, which fail no run and no test. */
inline bool IsNote(const RvFindingRow& row)
{
    return std::string_view(row.level) == "note";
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
