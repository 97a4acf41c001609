/*
 * Walks a folder and its subfolders depth first and collects the HTML files in a fixed order.
 * ListTopicTree sets the root, then listBelow adds to that one tree as it calls itself for the
 * subfolders. A subfolder that cannot be read is noted, and the walk goes on with the next.
 */
#include "Orvex/engine/TopicTree.h"

#include "Orvex/engine/TopicFiles.h"

#include "common/FileNames.h"
#include "common/Folder.h"

#include <algorithm>

namespace orvex {

namespace {

void listBelow(const skelder::Folder& folder, const QString& prefix, TopicTree& tree)
{
    const auto listed = folder.Entries();
    if (!listed) {
        // An empty prefix marks the root, whose failure goes to listed; a lower folder's failure
        // adds a line to unlisted.
        if (prefix.isEmpty())
            tree.listed = skelder::Fail(listed.error().message, tree.root, listed.error().code);
        else
            tree.unlisted.push_back(prefix + QStringLiteral(": ") + listed.error().message);
        return;
    }
    const std::vector<skelder::FolderEntry>& entries = *listed;
    struct Named
    {
        QString name;
        // Points into entries, which must stay unchanged until the loop over the folders is done.
        const skelder::FolderEntry* entry;
    };
    std::vector<Named> files, folders;
    for (const skelder::FolderEntry& entry : entries) {
        const QString name =
            skelder::DecodeFileName(entry.name.data(), static_cast<qsizetype>(entry.name.size()));
        if (entry.kind == skelder::EntryKind::File)
            files.push_back({name, &entry});
        else if (entry.kind == skelder::EntryKind::Folder)
            folders.push_back({name, &entry});
    }
    const auto byName = [](const Named& a, const Named& b) {
        const int folded = a.name.compare(b.name, Qt::CaseInsensitive);
        // Names that differ only in case, such as "A.htm" and "a.htm", still get a fixed order,
        // whatever order the system lists them in.
        return folded != 0 ? folded < 0 : a.name < b.name;
    };
    std::sort(files.begin(), files.end(), byName);
    std::sort(folders.begin(), folders.end(), byName);
    tree.files += static_cast<qsizetype>(files.size());
    for (const Named& file : files)
        if (IsHtmlFileName(file.name))
            tree.topics.push_back({prefix + file.name});
    for (const Named& sub : folders) {
        // Opened by the name as listed, since the decoded one need not give the same bytes back.
        const skelder::Folder open = folder.Subfolder(sub.entry->name);
        if (!open.IsOpen()) {
            tree.unlisted.push_back(prefix + sub.name + QStringLiteral(": cannot be opened"));
            continue;
        }
        listBelow(open, prefix + sub.name + QLatin1Char('/'), tree);
    }
}

} // namespace

TopicTree ListTopicTree(const skelder::Folder& folder, const QString& path)
{
    TopicTree tree;
    tree.root = path;
    listBelow(folder, QString(), tree);
    return tree;
}

qsizetype TopicsBeyondTopLevel(const TopicTree& tree)
{
    return std::count_if(tree.topics.begin(), tree.topics.end(), [](const TreeTopic& topic) {
        // "a.b.htm" and "a.html" directly inside count too: IsHtmlFileName lists them, IsTopicFile
        // refuses them.
        return topic.relative.contains(QLatin1Char('/')) || !IsTopicFile(topic.relative);
    });
}

} // namespace orvex
