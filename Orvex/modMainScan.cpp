// Link scanning: the files of a decompile folder, and the links in an HTM file's bytes.

#include "Orvex/TopicReader.h"
#include "Orvex/modMainInternal.h"

#include "common/Errors.h"
#include "common/FolderListing.h"
#include "common/ShowError.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace orvex {

skelder::SkError ScanPastEnd()
{
    return skelder::errors::SubscriptOutOfRange(
        kComponent, QStringLiteral("the file ends inside a tag or a link"));
}

namespace {

bool is(char c, char lowerCase)
{
    return c == lowerCase || c == lowerCase - 32;
}

// A target inside a CHM: no colon, or a colon after a name whose extension is "chm".
bool isChmLink(const QString& target)
{
    const qsizetype colon = target.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return true;
    const QString before = target.left(colon);
    const qsizetype dot = before.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QString extension = before.mid(dot + 1).section(QLatin1Char('.'), 0, 0);
    return extension.compare(QLatin1String("chm"), Qt::CaseInsensitive) == 0;
}

} // namespace

bool IsTopicFile(const QString& fileName)
{
    // The extension is the piece after the first dot; a name without a dot is counted and
    // skipped like any other file that is not a topic.
    const qsizetype dot = fileName.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const qsizetype next = fileName.indexOf(QLatin1Char('.'), dot + 1);
    const QStringView extension =
        QStringView(fileName).mid(dot + 1, next < 0 ? fileName.size() - dot - 1 : next - dot - 1);
    return extension.compare(QLatin1String("htm"), Qt::CaseInsensitive) == 0;
}

std::optional<std::vector<clsHREF>> LinkAnalysis::ParseLinks(const QByteArray& bytes,
                                                             const QString& path)
{
    return ParseLinks(bytes, path, IsUtf8Topic(bytes));
}

std::vector<clsHREF> ScanLinks(const QByteArray& bytes, const QString& path, bool utf8,
                               const bool* cancel)
{
    std::vector<clsHREF> links;
    const TopicBytes b(bytes);
    const qsizetype last = b.Last() - 7;
    bool insideQuotes = false; // for the whole file, never reset between tags
    qsizetype i = 0;
    while (i <= last && !(cancel && *cancel)) {
        if (b[i] != '<') {
            // Only a "<" can start a tag: move to the next one.
            const void* next =
                std::memchr(b.Data() + i + 1, '<', static_cast<std::size_t>(last - i));
            i = next ? static_cast<const char*>(next) - b.Data() : last + 1;
            continue;
        }
        if (!is(b[i + 1], 'a') || b[i + 2] != ' ') {
            ++i;
            continue;
        }
        qsizetype j = i + 2;
        bool link = false;
        QString target;
        for (;;) {
            if (b[j] == '>' && !insideQuotes)
                break;
            ++j;
            if (b[j] == '"')
                insideQuotes = !insideQuotes;
            if (!is(b[j], 'h') || insideQuotes)
                continue;
            if (!is(b[j + 1], 'r') || !is(b[j + 2], 'e') || !is(b[j + 3], 'f'))
                continue;
            qsizetype k = j + 4;
            while (b[k] != '=')
                ++k;
            do
                ++k;
            while (b[k] != '"');
            const qsizetype from = k + 1;
            do
                ++k;
            while (b[k] != '"');
            target = TopicText(QByteArrayView(b.Data() + from, k - from), utf8);
            j = k;
            link = isChmLink(target);
        }
        ++j;
        const qsizetype textStart = j;
        while (!(b[j] == '<' && b[j + 1] == '/' && is(b[j + 2], 'a')))
            ++j;
        if (link) {
            // The link's text without its line breaks.
            QByteArray text(b.Data() + textStart, j - textStart);
            text.removeIf([](char c) { return c == '\r' || c == '\n'; });
            links.push_back({target, TopicText(text, utf8), path});
        }
        i = j + 1;
    }
    return links;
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
    const QString folderName = QFileInfo(folder).fileName();
    try {
        // A decompile folder swapped meanwhile is not read: what is there now is not the CHM's.
        if (!FolderIntact(folder))
            throw skelder::errors::PathNotFound(kComponent, replacedFolder(folder));
        const std::vector<skelder::FileHandle>& files = filesOf(folder);
        if (const auto error = m_listingErrors.constFind(folder);
            error != m_listingErrors.constEnd())
            throw skelder::errors::PathNotFound(kComponent,
                                                folder + QStringLiteral(": ") + error.value());
        state.chm = LinkReport->CHMS()->Add(folderName.mid(4).toUpper(),
                                            static_cast<std::int32_t>(files.size()));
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
            state.filePath = file.Path;
            state.fileName = file.Name;
            // Read, scanned and its facts found ahead on the second core; each file is read
            // once for its own links, and its anchors and heading are kept for links to it.
            PreparedTopic topic = reader.Next();
            if (!topic.readable)
                throw skelder::errors::FileNotFound(kComponent,
                                                    file.Path + QStringLiteral(": ") + topic.error);
            if (topic.facts)
                m_facts->Keep(file.Path, std::move(*topic.facts));
            for (auto& [path, facts] : topic.targetFacts)
                m_facts->Keep(path, std::move(facts));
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
        for (const QString& used : std::as_const(state.usedFolders))
            if (!FolderIntact(used))
                throw skelder::errors::PathNotFound(kComponent, replacedFolder(used));
    } catch (const skelder::SkError& e) {
        m_incomplete = true;
        comment(QStringLiteral("An error occurred during analysis of folder ") +
                folderName.mid(4, folderName.size() - 8) + QStringLiteral(": ") + e.Description());
        skelder::ShowError(QStringLiteral("An error occurred while analyzing folder"),
                           skelder::vbExclamation, QStringLiteral("ApplicationError"));
    }
}

} // namespace orvex
