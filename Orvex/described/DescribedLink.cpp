/*
 * Splits a link's text into project, target and anchor by cutting the decoded string, first at
 * "::/" and then at "#" in what follows it.
 */
#include "Orvex/described/DescribedLink.h"

#include "Orvex/engine/CharacterReferences.h"

namespace orvex {

LinkTarget SplitLinkTarget(const QString& linkText)
{
    // Its character references decoded first: "b&#46;htm" is "b.htm", and the "#" of "&#64;"
    // starts no anchor.
    const QString text = DecodeCharacterReferences(linkText);
    LinkTarget where;
    where.target = text;
    if (const qsizetype sep = text.indexOf(QLatin1String("::/")); sep >= 0) {
        where.namesProject = true;
        where.project = text.left(sep);
        where.target = text.mid(sep + 3);
        if (const qsizetype second = where.target.indexOf(QLatin1String("::/")); second >= 0)
            where.target.truncate(second);
    }
    if (const qsizetype hash = where.target.indexOf(QLatin1Char('#')); hash >= 0) {
        where.hasAnchor = true;
        // A second "#" ends the anchor: "a.htm#x#y" gives the anchor "x" and the target "a.htm".
        // The anchor is copied before the target is cut.
        const qsizetype next = where.target.indexOf(QLatin1Char('#'), hash + 1);
        where.anchor = where.target.mid(hash + 1, next < 0 ? -1 : next - hash - 1);
        where.target.truncate(hash);
    }
    return where;
}

} // namespace orvex
