// Link scanning: the files of a decompile folder, and the links in an HTM file's bytes.

#include "Orvex/LinkAnalysisInternal.h"

#include "Orvex/described/DescribedReader.h"
#include "Orvex/described/DescribedScanner.h"
#include "Orvex/engine/DecompileFolderName.h"

#include "common/Errors.h"
#include "common/FolderListing.h"
#include "common/ShowError.h"

namespace orvex {

std::optional<std::vector<clsHREF>> LinkAnalysis::ParseLinks(const QByteArray& bytes,
                                                             const QString& path)
{
    return ParseLinks(bytes, path, IsUtf8Topic(bytes));
}

void LinkAnalysis::reportScanFailure(const QString& path, const skelder::SkError& e)
{
    skelder::ShowError(QStringLiteral("An error occurred while analyzing file \"") + path +
                           QStringLiteral("\" : ") + e.Description(),
                       skelder::vbExclamation, QStringLiteral("Error"));
    m_scanFailure = e;
}

std::optional<std::vector<clsHREF>> LinkAnalysis::ParseLinks(const QByteArray& bytes,
                                                             const QString& path, bool utf8)
{
    try {
        return ScanLinks(bytes, path, utf8, &CancelRequested);
    } catch (const skelder::SkError& e) {
        reportScanFailure(path, e);
        return std::nullopt;
    }
}

void LinkAnalysis::AnalyzeFolder(const QString& folder)
{
    FolderState state;
    state.folder = folder;
    const AnalysisStart start = analysisStart();
    try {
        requireUnswapped(folder);
        // Nor one below it, swapped before it was listed: its files would be missing.
        if (const QString& other = indexOf(folder).FirstOther(); !other.isEmpty())
            throwReplaced(folder + QLatin1Char('/') + other);
        const std::vector<skelder::FileHandle>& files = filesOf(folder);
        if (const auto error = m_listingErrors.constFind(folder);
            error != m_listingErrors.constEnd())
            throw skelder::errors::PathNotFound(kComponent,
                                                folder + QStringLiteral(": ") + error.value());
        state.chm = LinkReport->CHMS()->Add(ChmNameOfFolder(folder).toUpper(),
                                            static_cast<std::int32_t>(files.size()));
        state.chm->setSpelledName(ChmNameOfFolder(folder));
        std::vector<skelder::FileHandle> topics;
        for (const skelder::FileHandle& file : files)
            if (IsTopicFile(file.Name))
                topics.push_back(file);
        TopicReader reader(std::move(topics), indexOf(folder), CheckTitles);
        for (const skelder::FileHandle& file : files) {
            if (cancelled())
                return;
            StepProgress();
            if (!IsTopicFile(file.Name))
                continue;
            state.htm = state.chm->HTMFiles()->Add(file.Name.toUpper());
            state.htm->setSpelledName(file.Name);
            state.filePath = file.Path;
            state.fileName = file.Name;
            // Read, scanned and its facts found ahead on the second core; each file is read
            // once for its own links, and its anchors and heading are kept for links to it.
            PreparedTopic topic = reader.Next();
            // Read through the folder held: a link, or what is no folder, in a name's place
            // on the way is not read through, and the folder's findings are not kept.
            if (!topic.inTheWay.isEmpty())
                throwReplaced(folder + QLatin1Char('/') + topic.inTheWay,
                              topic.inTheWay == file.Name);
            if (!topic.readable)
                throw skelder::errors::FileNotFound(kComponent,
                                                    file.Path + QStringLiteral(": ") + topic.error);
            if (topic.facts)
                m_facts->Keep(file.Path, std::move(*topic.facts));
            for (auto& [path, facts] : topic.targetFacts) {
                if (!facts.inTheWay.isEmpty())
                    throwReplaced(folder + QLatin1Char('/') + facts.inTheWay,
                                  folder + QLatin1Char('/') + facts.inTheWay == path);
                m_facts->Keep(path, std::move(facts));
            }
            if (topic.scanFailure) {
                reportScanFailure(file.Path, *topic.scanFailure);
                throw *topic.scanFailure;
            }
            for (const PreparedLink& link : topic.links) {
                if (cancelled())
                    break;
                verifyLink(link, state);
            }
        }
        // Nor are findings kept that were read through a folder swapped while it was read.
        state.usedFolders.insert(folder);
        requireIntact(state.usedFolders);
        remarkUncheckedTopics(folder);
    } catch (const FolderReplaced& e) {
        replacedDuringAnalysis(folder, e, state.chm.get(), start);
    } catch (const skelder::SkError& e) {
        analysisFailed(folder, e, state.chm.get(), start);
    }
}

void LinkAnalysis::requireIntact(const QSet<QString>& used) const
{
    for (const QString& folder : used) {
        requireUnswapped(folder);
        // A folder below it renamed or swapped while it was read, also between two listings.
        if (const FolderIndex* index = m_indexes->Made(folder))
            if (const auto unchanged = index->CheckUnchanged(); !unchanged)
                throw FolderReplaced(
                    skelder::errors::PathNotFound(kComponent, unchanged.error().message));
    }
}

void LinkAnalysis::remarkIncomplete(const QString& text, const QString& chm)
{
    m_incomplete = true;
    m_incompleteWhy << text;
    m_incompleteChm << chm;
    comment(text);
}

void LinkAnalysis::folderFailed(const QString& folder, const skelder::SkError& e)
{
    remarkIncomplete(QStringLiteral("An error occurred during analysis of folder ") +
                         ShortChmNameOfFolder(folder) + QStringLiteral(": ") + e.Description(),
                     ChmNameOfFolder(folder));
    skelder::ShowError(QStringLiteral("An error occurred while analyzing folder"),
                       skelder::vbExclamation, QStringLiteral("ApplicationError"));
}

} // namespace orvex
