// Link target verification: the CHM a link points into, its decompile folder, the target file and
// the anchor.

#include "Orvex/modMainInternal.h"

#include "common/Errors.h"
#include "common/FileNames.h"
#include "common/FolderListing.h"

#include <QDir>
#include <QFileInfo>

#include <dirent.h>

namespace orvex {

void LinkAnalysis::recordBrokenLink(RvReportObjects::RvHTMFile& entry, const clsHREF& link,
                                    const QString& targetPath, const QString& targetProject)
{
    const auto error = entry.Errors()->Add(QStringLiteral("BrokenLink"));
    error->Arguments()->Add(QStringLiteral("LinkText"), link.LinkName);
    error->Arguments()->Add(QStringLiteral("TargetFile"), targetPath);
    error->Arguments()->Add(QStringLiteral("TargetProject"), targetProject);
    ++m_errors;
}

const FolderIndex& LinkAnalysis::indexOf(const QString& folder)
{
    // A folder this run made is indexed through the folder it holds open.
    const MadeFolder* made = madeFolder(folder);
    return m_indexes->Of(folder, made ? made->fd.Get() : -1);
}

TopicFacts& LinkAnalysis::factsOf(const QString& path)
{
    return m_facts->Of(path);
}

std::optional<QString> LinkAnalysis::targetFolderFor(const QString& chmName)
{
    // A decompile folder of this run, or one an earlier run left, is used as it is: a CHM file
    // is decompiled at most once per run.
    const QString key = chmName.toLower();
    if (const auto known = m_projectFolders.constFind(key); known != m_projectFolders.constEnd())
        return known.value();
    if (m_leftoverFolders.isEmpty()) {
        // Folders only: a link of such a name is not followed.
        std::vector<skelder::FolderEntry> entries;
        QString ignored;
        if (m_chmFolderFd.IsOpen())
            skelder::ListOpenFolder(m_chmFolderFd.Get(), entries, ignored);
        for (const skelder::FolderEntry& entry : entries) {
            const QString name = skelder::DecodeFileName(entry.name.data(),
                                                         static_cast<qsizetype>(entry.name.size()));
            if (entry.type == DT_DIR && name.startsWith(QLatin1String("TEMP")))
                m_leftoverFolders.insert(name.mid(4).toLower(),
                                         *CHMFolder + QLatin1Char('/') + name);
        }
        m_leftoverFolders.insert(QString(), QString()); // listed
    }
    std::optional<QString> folder;
    if (const auto left = m_leftoverFolders.constFind(key); left != m_leftoverFolders.constEnd())
        folder = left.value();
    else
        folder = DecompileCHM({chmName, chmPath(chmName)});
    if (folder)
        m_projectFolders.insert(key, *folder);
    return folder;
}

LinkTarget SplitLinkTarget(const QString& linkText)
{
    LinkTarget where;
    where.target = linkText;
    if (const qsizetype sep = linkText.indexOf(QLatin1String("::/")); sep >= 0) {
        where.namesProject = true;
        where.project = linkText.left(sep);
        where.target = linkText.mid(sep + 3);
        if (const qsizetype second = where.target.indexOf(QLatin1String("::/")); second >= 0)
            where.target.truncate(second);
    }
    if (const qsizetype hash = where.target.indexOf(QLatin1Char('#')); hash >= 0) {
        where.hasAnchor = true;
        const qsizetype next = where.target.indexOf(QLatin1Char('#'), hash + 1);
        where.anchor = where.target.mid(hash + 1, next < 0 ? -1 : next - hash - 1);
        where.target.truncate(hash);
    }
    return where;
}

void LinkAnalysis::verifyLink(const PreparedLink& prepared, FolderState& state)
{
    const clsHREF& link = prepared.link;
    const LinkTarget& where = prepared.where;
    // The CHM it points into: the one that holds the link unless the link names another.
    const QString project = where.namesProject ? where.project : state.chm->FileName();
    const QString& target = where.target;

    // The CHM file, found whatever the letter case of the name in the link.
    if (project != state.lastProject || state.lastProject.isNull()) {
        state.lastProject = project;
        state.lastChmFile = m_chmFiles->Find(project);
        state.lastTargetFolder.reset();
        if (state.lastChmFile)
            state.lastTargetFolder = targetFolderFor(QFileInfo(*state.lastChmFile).fileName());
        if (state.lastTargetFolder)
            state.usedFolders.insert(*state.lastTargetFolder);
    }
    if (!state.lastChmFile) {
        recordBrokenLink(*state.htm, link, target, project);
        return;
    }
    state.targetFolder = state.lastTargetFolder;
    if (!state.targetFolder)
        throw skelder::errors::ObjectVariableNotSet(kComponent);

    // The file the link names: before "#" when there is one; the anchor alone names the file
    // that holds the link.
    std::optional<QString> targetFile;
    QString targetPath = target;
    if (where.hasAnchor && target.isEmpty()) {
        targetFile = state.filePath;
        targetPath = state.fileName;
    } else if (*state.targetFolder == state.folder) {
        if (prepared.localFile) {
            targetFile = *prepared.localFile;
        } else {
            auto known = state.localTargets.constFind(target);
            if (known == state.localTargets.constEnd()) {
                if (!state.localIndex)
                    state.localIndex = &indexOf(state.folder);
                known = state.localTargets.insert(target, state.localIndex->Find(target));
            }
            targetFile = known.value();
        }
    } else {
        targetFile = indexOf(*state.targetFolder).Find(target);
    }
    bool passed = targetFile.has_value();
    if (passed && where.hasAnchor) {
        if (!state.bookmark)
            state.bookmark = std::make_unique<Bookmark>(*m_facts);
        state.bookmark->HTMFilePath = *targetFile;
        state.bookmark->bkmVal = where.anchor;
        passed = state.bookmark->BookmarkFound();
    }
    if (!passed) {
        recordBrokenLink(*state.htm, link, targetPath, project);
        return;
    }
    if (CheckTitles)
        CheckLinkTitle(link, prepared.comparedText, *targetFile, *state.htm);
}

} // namespace orvex
