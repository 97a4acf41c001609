#pragma once

// The topic files of a decompile folder and all its subfolders, in the order they are checked.

#include "common/Failure.h"

#include <QString>

#include <vector>

namespace skelder {
class Folder;
}

namespace orvex {

/** A topic file below a folder: its path from the folder, "/" between folders. */
struct TreeTopic
{
    QString relative;
};

/** What lies below a folder. */
struct TopicTree
{
    QString root; // the folder's path
    /** The full path of a topic, made when needed: tens of thousands are listed. */
    QString PathOf(const TreeTopic& topic) const
    {
        return root + QLatin1Char('/') + topic.relative;
    }

    /** Files whose last extension is htm or html: a folder's own by name ignoring case, then
     * its subfolders' in the same order. */
    std::vector<TreeTopic> topics;
    qsizetype files = 0; // every file, topics or not
    /** Whether the folder itself could be listed; the system's reason when not. */
    skelder::Expected<void> listed;
    /** Folders below it that could not be listed, with the reason. */
    std::vector<QString> unlisted;
};

/** Lists the tree below a folder held open, whose path is path; links to folders not entered. */
TopicTree ListTopicTree(const skelder::Folder& folder, const QString& path);

/**
 * How many topic files of a tree the top-level check leaves out: those in subfolders, and those
 * directly inside that it does not take for topics.
 */
qsizetype TopicsBeyondTopLevel(const TopicTree& tree);

} // namespace orvex
