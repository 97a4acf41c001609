#pragma once

// Where a reference of a topic points, resolved as the help viewer resolves it.

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace skelder {

/** What a reference is, once resolved. */
enum class ReferenceKind {
    File,      // a file of a CHM: its own (project empty) or the one named
    Self,      // the topic itself ("", "#anchor", "?query")
    External,  // a web, mail or script address, or a file outside any CHM: not verified
    LocalFile, // a file: address, a file on the author's disk that readers cannot follow
    ClimbsOut, // climbs above the CHM's root: broken
};

struct ResolvedReference
{
    ReferenceKind kind = ReferenceKind::File;
    QString project; // the CHM named by a link into another CHM; empty: the topic's own
    QString path;    // from the CHM's root, "/" between folders, no leading "/"
    QString anchor;  // after "#"
    bool hasAnchor = false;
};

/**
 * Resolves a reference found in the topic at topicPath (from the CHM's root), relative to the
 * topic's folder or to the document's base: "./", "../" and doubled "/" folded, "\" taken as
 * "/", a leading "/" from the CHM's root, "?query" dropped. Links into another CHM, in their
 * short form ("Guide.chm::/path") or their long ones ("ms-its:", "mk:@MSITStore:", "its:"),
 * name the CHM (a folder before its name dropped) and a path from its root.
 */
ResolvedReference ResolveReference(const QString& value, const QString& topicPath,
                                   const std::optional<QString>& base = std::nullopt);

/**
 * The topics the contexts of a CHM's map open, resolved from the CHM's root as the viewer opens
 * them. Compilers store each as [ALIAS] gives it ("sub\\Form.htm"), or, as chmcmd does, as the
 * absolute path of the file it read ("/home/a/help/sub/Form.htm"): of such a path the longest
 * end that names a file of the CHM counts (lists tells which do), the part before it being the
 * folder the project was compiled in. A path of that folder whose file the CHM lacks is read
 * from that folder, so that what is missing is named as the project names it.
 */
std::vector<ResolvedReference>
ResolveContextTopics(const QStringList& stored, const std::function<bool(const QString&)>& lists);
/** The same for one context alone. */
ResolvedReference ResolveContextTopic(const QString& stored,
                                      const std::function<bool(const QString&)>& lists);

/**
 * A file, CHM or anchor name as names are kept and looked up: lower-cased, as the help viewer
 * ignores letter case.
 */
QString FoldedName(const QString& name);

/** A text percent-decoded ("My%20Page.htm" is "My Page.htm"), as the viewer tries it. */
QString PercentDecoded(const QString& text);

/**
 * Looks a name up as the help viewer does: as written, then percent-decoded when that differs.
 * exact looks one form up and gives something that tests false when it is not found.
 */
template <typename Exact>
auto LookUpAsTheViewerDoes(const QString& name, Exact&& exact) -> decltype(exact(name))
{
    if (auto found = exact(name))
        return found;
    const QString decoded = PercentDecoded(name);
    if (decoded != name)
        return exact(decoded);
    return decltype(exact(name)){};
}

} // namespace skelder
