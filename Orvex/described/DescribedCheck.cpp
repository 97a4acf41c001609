// The described check of one decompile folder: its files' links scanned, each link's target
// verified in the CHM it points into, and its text compared with the target's heading.

#include "Orvex/described/DescribedCheck.h"

#include "DLLs/RvReportObjects/RvFindings.h"
#include "Orvex/described/Bookmark.h"
#include "Orvex/described/DescribedLink.h"
#include "Orvex/described/DescribedReader.h"
#include "Orvex/described/DescribedScanner.h"
#include "Orvex/engine/Component.h"
#include "Orvex/engine/DecompileFolderName.h"
#include "Orvex/engine/TopicFiles.h"

#include "common/Counted.h"
#include "common/Errors.h"
#include "common/ShowError.h"
#include "common/TextCodec.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace orvex {

using RvReportObjects::ArgumentOf;

namespace {

/** Says why a file's links could not be scanned. */
void reportScanFailure(const QString& path, const skelder::SkError& e)
{
    skelder::ShowError(QStringLiteral("An error occurred while analyzing file \"") + path +
                           QStringLiteral("\" : ") + e.Description(),
                       skelder::vbExclamation, QStringLiteral("Error"));
}

} // namespace

std::optional<std::vector<clsHREF>> ParseTopicLinks(const QByteArray& bytes, const QString& path,
                                                    const bool* cancelRequested)
{
    try {
        return ScanLinks(bytes, path, IsUtf8Topic(bytes), cancelRequested);
    } catch (const skelder::SkError& e) {
        reportScanFailure(path, e);
        return std::nullopt;
    }
}

struct DescribedCheck::FolderState
{
    QString folder;  // the decompile folder being analysed
    QString chmName; // its CHM file, as it is named
    std::shared_ptr<RvReportObjects::RvCHM> chm;
    std::shared_ptr<RvReportObjects::RvHTMFile> htm; // the entry of the file being scanned
    QString filePath;                                // the file being scanned
    QString fileName;
    std::unique_ptr<Bookmark> bookmark; // made on first use, reused for the folder
    std::optional<QString> targetFolder;
    // The CHM the previous link pointed into, and its decompile folder: most links stay in one.
    QString lastProject;
    std::optional<QString> lastChmFile;
    QString lastChmName; // its file name
    std::optional<QString> lastTargetFolder;
    // Targets in this folder already looked up, by the text of the link: a topic is linked to
    // from many others.
    QHash<QString, std::optional<QString>> localTargets;
    const FolderIndex* localIndex = nullptr;
    // The decompile folders its links were checked in.
    QSet<QString> usedFolders;
};

DescribedCheck::DescribedCheck(ChmSet& set, RunSink& sink, FindingSink& findings,
                               RvReportObjects::RvReport& report, DescribedOptions options)
    : m_set(set), m_sink(sink), m_findings(findings), m_report(report), m_options(options),
      m_facts(std::make_unique<TopicFactsCache>(
          TopicFactsCache::kCapacity, [this](const QString& path) { return readFacts(path); }))
{
}

DescribedCheck::~DescribedCheck() = default;

TopicFacts DescribedCheck::readFacts(const QString& path) const
{
    const auto held = m_set.HeldFor(path);
    if (!held)
        return ReadTopicFacts(path); // not in a decompile folder
    TopicFacts facts = ReadTopicFacts(*held->folder, held->relative);
    if (!facts.inTheWay.isEmpty())
        ChmSet::ThrowReplaced(held->root + QLatin1Char('/') + facts.inTheWay,
                              facts.inTheWay == held->relative);
    return facts;
}

void DescribedCheck::AnalyzeFolder(const QString& folder)
{
    FolderState state;
    state.folder = folder;
    state.chmName = ChmNameOfFolder(folder);
    const AnalysisStart start = m_sink.Start();
    try {
        m_set.RequireUnswapped(folder);
        // Nor one below it, swapped before it was listed: its files would be missing.
        if (const QString& other = m_set.IndexOf(folder).FirstOther(); !other.isEmpty())
            ChmSet::ThrowReplaced(folder + QLatin1Char('/') + other);
        const std::vector<skelder::FileHandle>& files = m_set.FilesOf(folder);
        if (const auto listed = m_set.Listed(folder); !listed)
            throw skelder::errors::PathNotFound(kComponent, folder + QStringLiteral(": ") +
                                                                listed.error().message);
        state.chm =
            m_report.CHMS()->Add(state.chmName.toUpper(), static_cast<std::int32_t>(files.size()));
        state.chm->setSpelledName(state.chmName);
        std::vector<skelder::FileHandle> topics;
        for (const skelder::FileHandle& file : files)
            if (IsTopicFile(file.Name))
                topics.push_back(file);
        TopicReader reader(std::move(topics), m_set.IndexOf(folder), m_options.checkTitles);
        for (const skelder::FileHandle& file : files) {
            if (m_sink.Cancelled())
                return;
            m_sink.TopicChecked();
            if (!IsTopicFile(file.Name))
                continue;
            state.htm = state.chm->HTMFiles()->Add(file.Name.toUpper());
            state.htm->setSpelledName(file.Name);
            state.filePath = file.Path;
            state.fileName = file.Name;
            // Read, scanned and its facts found ahead by the reader's workers; each file is
            // read once for its own links, and its anchors and heading are kept for links to it.
            PreparedTopic topic = reader.Next();
            // Read through the folder held: a link, or what is no folder, in a name's place
            // on the way is not read through, and the folder's findings are not kept.
            if (!topic.inTheWay.isEmpty())
                ChmSet::ThrowReplaced(folder + QLatin1Char('/') + topic.inTheWay,
                                      topic.inTheWay == file.Name);
            if (!topic.readable)
                throw skelder::errors::FileNotFound(kComponent,
                                                    file.Path + QStringLiteral(": ") + topic.error);
            if (topic.facts)
                m_facts->Keep(file.Path, std::move(*topic.facts));
            for (auto& [path, facts] : topic.targetFacts) {
                if (!facts.inTheWay.isEmpty())
                    ChmSet::ThrowReplaced(folder + QLatin1Char('/') + facts.inTheWay,
                                          folder + QLatin1Char('/') + facts.inTheWay == path);
                m_facts->Keep(path, std::move(facts));
            }
            if (topic.scanFailure) {
                reportScanFailure(file.Path, *topic.scanFailure);
                throw *topic.scanFailure;
            }
            for (const PreparedLink& link : topic.links) {
                if (m_sink.Cancelled())
                    break;
                verifyLink(link, state);
            }
        }
        // Nor are findings kept that were read through a folder swapped while it was read.
        state.usedFolders.insert(folder);
        m_set.RequireIntact(state.usedFolders);
        remarkUncheckedTopics(folder);
    } catch (const FolderReplaced& e) {
        m_sink.ReplacedDuringAnalysis(folder, e, state.chm.get(), start);
    } catch (const skelder::SkError& e) {
        AnalysisFailed(m_set, m_sink, folder, e, state.chm.get(), start);
    }
}

void DescribedCheck::remarkUncheckedTopics(const QString& folder)
{
    const qsizetype left = TopicsBeyondTopLevel(*m_set.TreeOf(folder));
    if (left == 0)
        return;
    m_sink.LeftOut(ChmNameOfFolder(folder), left,
                   skelder::Counted(left, "topic file", "topic files") +
                       QStringLiteral(" not checked (in subfolders or named .html); "
                                      "ALLTOPICS=TRUE checks every topic"));
}

void DescribedCheck::recordBrokenLink(RvReportObjects::RvHTMFile& entry, const clsHREF& link,
                                      const QString& targetPath, const QString& targetProject,
                                      FindingNote why)
{
    m_findings.Record(entry, RvReportObjects::RvFindingType::BrokenLink,
                      {link.LinkName, targetPath, targetProject}, std::move(why));
}

void DescribedCheck::verifyLink(const PreparedLink& prepared, FolderState& state)
{
    const clsHREF& link = prepared.link;
    const LinkTarget& where = prepared.where;
    // The CHM it points into: the one that holds the link unless the link names another.
    const QString project = where.namesProject ? where.project : state.chm->FileName();
    const QString& target = where.target;

    // The CHM file, found whatever the letter case of the name in the link.
    if (project != state.lastProject || state.lastProject.isNull()) {
        state.lastProject = project;
        state.lastChmFile = m_set.FindChm(project);
        state.lastTargetFolder.reset();
        state.lastChmName.clear();
        if (state.lastChmFile) {
            state.lastChmName = QFileInfo(*state.lastChmFile).fileName();
            state.lastTargetFolder = m_set.TargetFolderFor(state.lastChmName);
        }
        if (state.lastTargetFolder)
            state.usedFolders.insert(*state.lastTargetFolder);
    }
    // Where the finding is, and the CHM its target is looked for in, as they are named: made
    // only for a finding.
    const auto why = [&](const QString& shown, const QString& chm, const QString& reason) {
        return FindingNote{state.chmName + QStringLiteral("::/") + state.fileName, shown,
                           chm + QStringLiteral("::/") + shown, reason};
    };
    if (!state.lastChmFile) {
        recordBrokenLink(
            *state.htm, link, target, project,
            why(target, project,
                QStringLiteral("no CHM file ") + project + QStringLiteral(" in the folder")));
        return;
    }
    const QString& targetChm = state.lastChmName;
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
                    state.localIndex = &m_set.IndexOf(state.folder);
                known = state.localTargets.insert(target, state.localIndex->Find(target));
            }
            targetFile = known.value();
        }
    } else {
        targetFile = m_set.IndexOf(*state.targetFolder).Find(target);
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
    if (m_options.checkTitles && !pageTop) {
        if (const auto mismatch =
                CheckLinkTitle(link, prepared.comparedText, *targetFile, *state.htm))
            m_findings.Note(mismatch,
                            why(targetPath, targetChm,
                                QStringLiteral("its heading is \"") +
                                    ArgumentOf(*mismatch, "TargetHeading") + QLatin1Char('"')));
    }
}

std::shared_ptr<RvReportObjects::RvError>
DescribedCheck::CheckLinkTitle(const clsHREF& link, const QString& comparedText,
                               const QString& targetPath, RvReportObjects::RvHTMFile& entry)
{
    TopicFacts& facts = m_facts->Of(targetPath);
    if (!facts.readable)
        throw skelder::errors::FileNotFound(kComponent,
                                            targetPath + QStringLiteral(": ") + facts.error);
    if (!facts.heading)
        throw ScanPastEnd(); // a heading without its closing tag
    const QString targetName = targetPath.mid(targetPath.lastIndexOf(QLatin1Char('/')) + 1);
    // The heading without its template, worked out once per target and run.
    if (!facts.comparedHeading)
        facts.comparedHeading = ComparedHeading(*m_options.templates, *facts.heading, targetName);
    if (TitleMatches(comparedText, *facts.comparedHeading))
        return nullptr;
    const QFileInfo target(targetPath);
    const QString heading = StripHeadingTemplate(*m_options.templates, *facts.heading,
                                                 ObjectTypeOfFile(target.fileName()));
    // The decompile folder that holds the target, also when the target is in its subfolder.
    QString folderName = target.dir().dirName();
    if (!m_set.DecompileRootPath().isEmpty() &&
        targetPath.startsWith(m_set.DecompileRootPath() + QLatin1Char('/')))
        folderName =
            targetPath.mid(m_set.DecompileRootPath().size() + 1).section(QLatin1Char('/'), 0, 0);
    return m_findings.Record(
        entry, RvReportObjects::RvFindingType::LinkMismatch,
        {target.fileName(), link.LinkName, heading, ChmNameOfFolder(folderName)});
}

} // namespace orvex
