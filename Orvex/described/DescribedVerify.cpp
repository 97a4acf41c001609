// Link target verification: the CHM a link points into, its decompile folder, the target file and
// the anchor.

#include "Orvex/LinkAnalysisInternal.h"

#include "Orvex/engine/DecompileFolderName.h"
#include "Orvex/wholeset/WholeSetReference.h"
#include "common/Errors.h"
#include "common/FileNames.h"

#include <QFileInfo>

namespace orvex {

void LinkAnalysis::recordBrokenLink(RvReportObjects::RvHTMFile& entry, const clsHREF& link,
                                    const QString& targetPath, const QString& targetProject,
                                    FindingNote why)
{
    const auto error = entry.Errors()->Add(QStringLiteral("BrokenLink"));
    error->Arguments()->Add(QStringLiteral("LinkText"), link.LinkName);
    error->Arguments()->Add(QStringLiteral("TargetFile"), targetPath);
    error->Arguments()->Add(QStringLiteral("TargetProject"), targetProject);
    ++m_errors;
    note(error, std::move(why));
}

void LinkAnalysis::note(const std::shared_ptr<RvReportObjects::RvError>& finding, FindingNote why)
{
    m_notes.insert(finding.get(), std::move(why));
    m_noted.push_back(finding);
}

const FolderIndex& LinkAnalysis::indexOf(const QString& folder)
{
    // A folder this run made is indexed through the folder it holds open.
    const MadeFolder* made = madeFolder(folder);
    return m_indexes->Of(folder, made ? &made->folder : nullptr);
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
        if (decompileRoot().IsOpen())
            entries = decompileRoot().Entries().value_or(std::vector<skelder::FolderEntry>());
        for (const skelder::FolderEntry& entry : entries) {
            const QString name = skelder::DecodeFileName(entry.name.data(),
                                                         static_cast<qsizetype>(entry.name.size()));
            if (entry.kind == skelder::EntryKind::Folder && IsDecompileFolderName(name))
                m_leftoverFolders.insert(ChmNameOfFolder(name).toLower(),
                                         m_decompileRootPath + QLatin1Char('/') + name);
        }
        m_leftoverFolders.insert(QString(), QString()); // listed
    }
    std::optional<QString> folder;
    if (const auto left = m_leftoverFolders.constFind(key); left != m_leftoverFolders.constEnd()) {
        // Held from now on, as a folder made by the run: read through it, never by its path.
        MadeFolder held;
        held.path = left.value();
        held.name =
            skelder::EncodeFileName(held.path.mid(held.path.lastIndexOf(QLatin1Char('/')) + 1))
                .toStdString();
        held.folder = decompileRoot().Subfolder(held.name);
        if (held.folder.IsOpen()) {
            m_madeFolders.push_back(std::move(held));
            folder = left.value();
        }
    }
    // None, or no longer a folder: decompiled anew.
    if (!folder)
        folder = DecompileCHM({chmName, chmPath(chmName)});
    if (folder)
        m_projectFolders.insert(key, *folder);
    return folder;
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
    // Where the finding is, and the CHM its target is looked for in, as they are named.
    const QString source = m_currentChmName + QStringLiteral("::/") + state.fileName;
    const auto why = [&](const QString& shown, const QString& chm, const QString& reason) {
        return FindingNote{source, shown, chm + QStringLiteral("::/") + shown, reason};
    };
    if (!state.lastChmFile) {
        recordBrokenLink(
            *state.htm, link, target, project,
            why(target, project,
                QStringLiteral("no CHM file ") + project + QStringLiteral(" in the folder")));
        return;
    }
    const QString targetChm = QFileInfo(*state.lastChmFile).fileName();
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
    if (!targetFile) {
        recordBrokenLink(
            *state.htm, link, targetPath, project,
            why(targetPath, targetChm, QStringLiteral("no such file in ") + targetChm));
        return;
    }
    // "#" and "#top" are the page's top, in a file that exists.
    if (where.hasAnchor && !NamesPageTop(where.anchor)) {
        if (!state.bookmark)
            state.bookmark = std::make_unique<Bookmark>(*m_facts);
        state.bookmark->HTMFilePath = *targetFile;
        state.bookmark->bkmVal = where.anchor;
        if (!state.bookmark->BookmarkFound()) {
            const QString shown = targetPath + QLatin1Char('#') + where.anchor;
            recordBrokenLink(*state.htm, link, targetPath, project,
                             why(shown, targetChm,
                                 QStringLiteral("the file exists, no anchor #") + where.anchor));
            return;
        }
    }
    // A link to its own page's top ("Back to top") names no topic: its text is not a title.
    const bool pageTop = where.hasAnchor && target.isEmpty() && NamesPageTop(where.anchor);
    if (CheckTitles && !pageTop) {
        const auto errors = state.htm->Errors();
        const int before = errors->Count();
        CheckLinkTitle(link, prepared.comparedText, *targetFile, *state.htm);
        if (errors->Count() > before) {
            const auto mismatch = errors->Item(errors->Count());
            note(mismatch, why(targetPath, targetChm,
                               QStringLiteral("its heading is \"") +
                                   ArgumentOf(*mismatch, "TargetHeading") + QLatin1Char('"')));
        }
    }
}

} // namespace orvex
