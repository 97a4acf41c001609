#pragma once

// Where a link points, and what of a link can be worked out before its verification.

#include "Orvex/described/clsHREF.h"
#include "Orvex/engine/TopicText.h"

#include <QString>

#include <optional>

namespace orvex {

/** Where a link points: its CHM (empty: the CHM that holds the link), file and anchor. */
struct LinkTarget
{
    bool namesProject = false;
    QString project;
    QString target;
    bool hasAnchor = false;
    QString anchor;
};

/**
 * A link's text, its character references decoded, split at "::/" (a CHM before it) and at "#"
 * (an anchor after it).
 */
LinkTarget SplitLinkTarget(const QString& linkText);

/** A link, with what can be worked out before its verification. */
struct PreparedLink
{
    clsHREF link;
    LinkTarget where;
    /** For a link into its own CHM: the target file in the folder (none: not there). */
    std::optional<std::optional<QString>> localFile;
    /** The link's text as the title check compares it. */
    QString comparedText;
};

} // namespace orvex
