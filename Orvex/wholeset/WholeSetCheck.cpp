// The whole-set check: every topic in every folder of a decompile folder, everything a topic
// loads, the entries of the contents and the index, the default topic, and the topics that
// nothing reaches, each reference resolved as the help viewer resolves it.

#include "Orvex/wholeset/WholeSetCheck.h"
#include "Orvex/wholeset/HelpProjects.h"

#include "DLLs/RvReportObjects/RvFindings.h"

#include "Orvex/engine/Component.h"
#include "Orvex/engine/DecompileFolderName.h"
#include "Orvex/engine/HelpRules.h"
#include "Orvex/engine/TopicFiles.h"
#include "Orvex/engine/modSyncShell.h"

#include "common/Counted.h"
#include "common/Errors.h"
#include "common/Failure.h"
#include "common/FileNames.h"
#include "common/OrderedLookAhead.h"
#include "common/ReadFile.h"
#include "common/ShowError.h"
#include "common/TextCodec.h"
#include "common/Threads.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <unordered_map>

namespace orvex {

namespace {

/** What the anchor and title checks need of a file, read once. */
struct FileFacts
{
    bool known = false;
    bool readable = false;
    QString error;
    HtmlAnchors anchors;
    QString heading;
    std::optional<QString> comparedHeading;
};

/** The facts and reach of one decompile folder's files, by their number in its index. */
struct FolderFacts
{
    std::vector<FileFacts> files;
    std::vector<bool> reached;
};

// What the topics read ahead may hold: a topic at the bound of its references holds tens of
// megabytes, and the workers read a few at once.
constexpr std::size_t kAheadBytes = 96 << 20;
// Topics read ahead for each reader: with fewer, a long topic holds up readers that could go on.
constexpr std::size_t kTopicsAheadPerWorker = 32;
// A topic whose memory, once freed, is given back to the system at once.
constexpr std::size_t kLargeTopic = 8 << 20;
// How long the analysis waits for a topic being read before it looks whether it is to stop.
constexpr std::chrono::milliseconds kStopCheck{200};

void keep(FileFacts& facts, HtmlDocument& document)
{
    facts.known = true;
    facts.readable = document.readable;
    facts.error = std::move(document.error);
    facts.anchors = std::move(document.anchors);
    facts.heading = std::move(document.heading);
}

bool holdsAnchor(const FileFacts& facts, const QString& anchor)
{
    return skelder::HoldsAnchor(facts.anchors, anchor);
}

/**
 * A topic as the readers leave it: its facts and references, each resolved. A value written
 * several times is resolved once, and its references share one text.
 */
struct ReadTopic
{
    HtmlDocument document;
    std::vector<ResolvedReference> resolved; // each value's
    // Of each value naming a file of the topic's own folder, that file as the index finds it:
    // looked up by the reader, not by the check.
    std::vector<std::optional<FolderIndex::File>> located;
    std::vector<std::uint32_t> resolvedAt; // of each reference, in resolved
    std::size_t footprint = 0;             // about the memory it holds
};

std::size_t footprintOf(const ReadTopic& read)
{
    // An element's name is shared by its references, a value by those that write it.
    const auto text = [](const QString& value) {
        return value.isNull() ? 0 : static_cast<std::size_t>(value.capacity()) * 2 + 32;
    };
    std::size_t bytes = sizeof(ReadTopic) + read.document.anchors.Footprint() +
                        read.document.references.capacity() * sizeof(HtmlReference) +
                        read.resolvedAt.capacity() * sizeof(std::uint32_t) +
                        read.located.capacity() * sizeof(std::optional<FolderIndex::File>);
    for (const HtmlReference& reference : read.document.references)
        bytes += text(reference.text);
    for (const ResolvedReference& resolved : read.resolved)
        bytes += sizeof(ResolvedReference) * 2 + text(resolved.project) + text(resolved.path) +
                 text(resolved.anchor);
    return bytes;
}

// Read through the folder held, never through a link put in a name's place on the way.
ReadTopic readTopic(const FolderIndex& index, const TreeTopic& topic, const std::atomic<bool>& stop)
{
    ReadTopic read{ReadHtmlFile(index.Held(), topic.relative, &stop), {}, {}, {}, 0};
    std::vector<HtmlReference>& references = read.document.references;
    read.resolvedAt.reserve(references.size());
    QHash<QString, std::uint32_t> known; // each value's place in resolved
    for (HtmlReference& reference : references) {
        const auto seen = known.constFind(reference.value);
        if (seen != known.constEnd()) {
            reference.value = seen.key();
            read.resolvedAt.push_back(seen.value());
            continue;
        }
        const auto at = static_cast<std::uint32_t>(read.resolved.size());
        read.resolved.push_back(
            ResolveReference(reference.value, topic.relative, read.document.base));
        const ResolvedReference& resolved = read.resolved.back();
        read.located.push_back(resolved.kind == ReferenceKind::File && resolved.project.isEmpty() &&
                                       !resolved.path.isEmpty()
                                   ? index.Locate(resolved.path)
                                   : std::nullopt);
        known.insert(reference.value, at);
        read.resolvedAt.push_back(at);
    }
    read.footprint = footprintOf(read);
    return read;
}

bool isLink(const QString& element)
{
    return element == QLatin1String("a href") || element == QLatin1String("area href");
}

/** What the decompiler's -system prints of a CHM. */
using SystemInfo = skelder::ChmSystem;

QString fileNameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

struct WholeSetCheck::State
{
    QHash<QString, std::shared_ptr<FolderFacts>> facts; // by folder
    /** A CHM file checked whole: its topics' numbers and report entries. */
    struct Checked
    {
        QString key; // of its facts
        QString chmName;
        bool project = false; // a help project's, whose files are named where they stand
        std::shared_ptr<const TopicTree> tree;
        std::vector<qsizetype> numbers;
        std::vector<std::shared_ptr<RvReportObjects::RvHTMFile>> entries;
    };
    std::vector<Checked> checked;
    bool complete = true; // every CHM file was checked to its end
    // The folders of checked projects whose compiled CHM files links into other CHM files were
    // looked for in, each with the CHM files decompiled for them.
    std::map<QString, std::unique_ptr<ChmSet>> compiledSets;

    FolderFacts& factsOf(const QString& folder, const FolderIndex& index)
    {
        std::shared_ptr<FolderFacts>& slot = facts[folder];
        if (!slot) {
            slot = std::make_shared<FolderFacts>();
            slot->files.resize(static_cast<std::size_t>(index.FileCount()));
            slot->reached.resize(static_cast<std::size_t>(index.FileCount()));
        }
        return *slot;
    }
};

/** The check of one decompile folder. */
struct WholeSetCheck::Folder
{
    Folder(WholeSetCheck& check, ChmSet& chmSet, RunSink& runSink)
        : a(check), set(chmSet), sink(runSink)
    {
    }

    /** A check that needs its target's facts: the target is a topic of this folder read later. */
    struct Check
    {
        qsizetype source = 0;
        qsizetype order = 0;
        bool entry = false;
        QString element; // of a reference; of an entry, its name
        QString text;
        QString target;
        QString project;
        QString anchor;
        bool checkAnchor = false;
        bool checkTitle = false;
        int line = 0;
        bool ownChm = true; // the target is looked for in this CHM, else in project
        /** Why it is broken, once it is; its words are made only for a finding that is kept. */
        enum class Why { None, ClimbsOut, OnlyAnchor, NoChm, NoFile, NoAnchor } why = Why::None;
    };

    /** "no such file in Guide.chm", "the file exists, no anchor #x", ... */
    static QString reasonOf(const Check& check, const QString& targetChm)
    {
        switch (check.why) {
        case Check::Why::None:
            break;
        case Check::Why::ClimbsOut:
            return QStringLiteral("climbs above the CHM's root");
        case Check::Why::OnlyAnchor:
            return QStringLiteral("names no file, only an anchor");
        case Check::Why::NoChm:
            return QStringLiteral("no CHM file ") + check.project +
                   QStringLiteral(" in the folder");
        case Check::Why::NoFile:
            return QStringLiteral("no such file in ") + targetChm;
        case Check::Why::NoAnchor:
            return QStringLiteral("the file exists, no anchor #") + check.anchor;
        }
        return QString();
    }

    /** Where a reference's CHM is: its folder, index and facts, or none. */
    struct Where
    {
        bool found = false;
        bool unverified = false; // a project's link into a CHM file neither checked nor compiled
        QString folder;
        QString key;     // of its facts: the folder, or the project's .hhp
        QString project; // as the report names it
        const FolderIndex* index = nullptr;
        FolderFacts* facts = nullptr;
    };

    WholeSetCheck& a;
    ChmSet& set;
    RunSink& sink;
    QString folder;
    QString key;     // of the folder's facts: the folder, or the project's .hhp
    QString chmName; // as the CHM file is named
    std::shared_ptr<RvReportObjects::RvCHM> chm;
    const FolderIndex* index = nullptr;
    FolderFacts* facts = nullptr;
    std::shared_ptr<const TopicTree> tree;
    std::vector<qsizetype> numbers; // of each topic, in the index
    std::vector<qsizetype> orderOf; // of each file in the index: its topic's place, or -1
    std::vector<std::shared_ptr<RvReportObjects::RvHTMFile>> entries;
    std::vector<QString> entryNames; // as the files are spelled
    // Kept until the folder's end, so that each file's are recorded in the order of its lines.
    FindingSink::Held findings{a.m_findings};
    qsizetype order = 0;
    qsizetype current = -1; // the topic being checked
    std::unordered_map<qsizetype, std::vector<Check>> waiting;
    QHash<QString, Where> projects;
    QSet<QString> usedFolders;
    QSet<QString> unreadable; // targets said to be unreadable
    qsizetype externals = 0;
    QString lastReason;              // of the last finding noted
    qsizetype localFiles = 0;        // file: addresses
    qsizetype systemSource = -1;     // the system header's entry, once it has one
    qsizetype contextMapSource = -1; // the context map's entry, once it has one
    // Set when the run is to stop: the readers end their files at once.
    std::atomic<bool> stop{false};
    bool interrupted = false; // a file was read only in part for it: nothing more is checked
    std::vector<qsizetype> topicSource; // each topic's entry

    // A help project checked where it stands; none: a decompile folder.
    const ProjectToCheck* project = nullptr;
    std::shared_ptr<TopicTree> projectTree; // its topics, those they load added as found
    std::vector<std::pair<TreeTopic, qsizetype>> candidates; // the other HTML files, numbered
    std::vector<char> listed;       // by file number: [FILES] lists it, or the options name it
    std::vector<char> pickedUp;     // a topic or an entry loads it, and [FILES] does not list it
    std::vector<char> unlistedSaid; // by file number
    QSet<qint64> caseSaid;          // a source's target spelled otherwise, said once
    /** A file the project's options, windows or aliases name that [FILES] does not list. */
    struct Named
    {
        qsizetype source = 0;
        int line = 0;
        QString element;
        qsizetype number = 0;
        QString spelled;
    };
    std::vector<Named> namedUnlisted;
    QHash<QString, qsizetype> placeEntries; // the .hhp and its header files' entries, by name
    QSet<qsizetype> projectSources;
    qsizetype notVerified = 0; // links into CHM files neither checked nor compiled
    QStringList unverifiedChms;

    void remark(const QString& text) { sink.Remark(chmName + QStringLiteral(": ") + text); }

    qsizetype addEntry(const QString& name)
    {
        entries.push_back(chm->HTMFiles()->Add(name.toUpper()));
        entries.back()->setSpelledName(name);
        entryNames.push_back(name);
        return static_cast<qsizetype>(entries.size()) - 1;
    }

    /** The entry of the CHM's system header, whose findings are the files it names. */
    qsizetype systemEntry()
    {
        if (systemSource < 0)
            systemSource = addEntry(QString::fromLatin1(RvReportObjects::RvSystemHeaderEntry));
        return systemSource;
    }

    /** The entry of a project's file (.hhp or header file), whose findings are its lines. */
    qsizetype placeEntry(const QString& file)
    {
        if (const auto known = placeEntries.constFind(file); known != placeEntries.constEnd())
            return known.value();
        const qsizetype source = addEntry(file);
        placeEntries.insert(file, source);
        projectSources.insert(source);
        return source;
    }

    /** The entry of what names the default topic and the window types: header, or project. */
    qsizetype headerSource() { return project ? placeEntry(project->name) : systemEntry(); }

    /** The line of a project's option (lower case); 0 for a CHM file. */
    int optionLine(const char* option) const
    {
        return project ? project->project.PlaceOf(QLatin1String(option)).line : 0;
    }

    /** The entry of the CHM's context map, whose findings are the topics it opens. */
    qsizetype contextMapEntry()
    {
        if (contextMapSource < 0)
            contextMapSource = addEntry(QString::fromLatin1(RvReportObjects::RvContextMapEntry));
        return contextMapSource;
    }

    void find(qsizetype source, qsizetype at, RvReportObjects::RvFindingType type,
              std::initializer_list<QString> values, int line, FindingNote note)
    {
        findings.Take(*entries[static_cast<std::size_t>(source)], source, at, type,
                      FindingSink::ArgumentsOf(type, values, line), std::move(note));
    }

    /** The CHM a check's target is looked for in, as it is named: made for a finding kept. */
    QString targetChmOf(const Check& check)
    {
        if (check.ownChm)
            return chmName;
        const Where in = where(check.project);
        if (!in.found)
            return check.project;
        return in.key == in.folder ? ChmNameOfFolder(in.folder) : in.project;
    }

    /**
     * Why a check's finding was made. Where it is and what it names are made from the report
     * when the digest needs them, and the reason is shared with the last one like it: a file at
     * the bound of its findings keeps a thousand notes.
     */
    FindingNote noteOf(const Check& check)
    {
        FindingNote note;
        note.targetChm = targetChmOf(check);
        QString reason = reasonOf(check, note.targetChm);
        if (reason != lastReason)
            lastReason = reason;
        note.reason = lastReason;
        return note;
    }

    void broken(const Check& check)
    {
        using Type = RvReportObjects::RvFindingType;
        const Type type = check.entry             ? Type::BrokenEntry
                          : isLink(check.element) ? Type::BrokenLink
                                                  : Type::MissingFile;
        // Past both bounds only counted: this is the path of millions.
        if (findings.OnlyCounted(check.source, type))
            return;
        const FindingNote note = noteOf(check);
        if (type == Type::BrokenEntry)
            find(check.source, check.order, type,
                 {check.element, check.target, check.project, check.anchor}, check.line, note);
        else if (type == Type::BrokenLink)
            find(check.source, check.order, type,
                 {check.text, check.target, check.project, check.anchor}, check.line, note);
        else
            find(check.source, check.order, type, {check.element, check.target, check.project},
                 check.line, note);
    }

    Where where(const QString& chmProject)
    {
        if (chmProject.isEmpty())
            return {true, false, folder, key, chm->FileName(), index, facts};
        const QString folded = FoldedName(chmProject);
        if (const auto known = projects.constFind(folded); known != projects.constEnd())
            return known.value();
        Where found;
        found.project = chmProject;
        if (project) {
            found = whereFromProject(chmProject);
        } else if (const auto chmFile = set.FindChm(chmProject)) {
            if (const auto target = set.TargetFolderFor(QFileInfo(*chmFile).fileName())) {
                found.found = true;
                found.folder = *target;
                found.key = *target;
                found.index = &set.IndexOf(*target);
                found.facts = &a.m_state->factsOf(*target, *found.index);
                usedFolders.insert(*target);
            }
        }
        projects.insert(folded, found);
        return found;
    }

    /**
     * The CHM a project's link names: another project of the run that compiles to it, else the
     * compiled CHM file in the project's folder (decompiled on demand), else none, unverified.
     */
    Where whereFromProject(const QString& chmProject)
    {
        Where found;
        found.project = chmProject;
        const QString folded = FoldedName(chmProject);
        static const std::vector<ProjectToCheck> none;
        for (const ProjectToCheck& other : a.m_projects ? *a.m_projects : none) {
            if (FoldedName(other.compiled) != folded || !other.project.readable)
                continue;
            found.found = true;
            found.folder = other.folder;
            found.key = other.path;
            found.project = other.compiled;
            found.index = &set.IndexOf(other.folder);
            found.facts = &a.m_state->factsOf(other.path, *found.index);
            return found;
        }
        if (ChmSet* compiled = a.compiledSetFor(folder)) {
            if (const auto chmFile = compiled->FindChm(chmProject)) {
                if (const auto target = compiled->TargetFolderFor(QFileInfo(*chmFile).fileName())) {
                    found.found = true;
                    found.folder = *target;
                    found.key = *target;
                    found.index = &compiled->IndexOf(*target);
                    found.facts = &a.m_state->factsOf(*target, *found.index);
                    return found;
                }
            }
        }
        found.unverified = true;
        return found;
    }

    /**
     * What a project's reference to one of its files tells: a spelling in another letter case,
     * a file [FILES] does not list (picked up from a topic's or an entry's link; from the
     * project's own lines, only when no link picks it up by the end).
     */
    void noteProjectFile(qsizetype source, int line, const QString& element, const QString& written,
                         const FolderIndex::File& file)
    {
        const auto number = static_cast<std::size_t>(file.number);
        spelledAs(source, line, written, file);
        if (listed[number])
            return;
        if (projectSources.contains(source)) {
            namedUnlisted.push_back({source, line, element, file.number, file.relative});
            return;
        }
        pickedUp[number] = 1;
        if (unlistedSaid[number])
            return;
        unlistedSaid[number] = 1;
        FindingNote note;
        note.reason = QStringLiteral("hhc.exe and chmcmd add it from this link; chmcmd "
                                     "--no-html-scan does not");
        find(source, order++, RvReportObjects::RvFindingType::UnlistedFile,
             {element, file.relative}, line, std::move(note));
    }

    /** A reference that finds its file only because letter case is ignored, once per source. */
    void spelledAs(qsizetype source, int line, const QString& written,
                   const FolderIndex::File& file)
    {
        if (written == file.relative || skelder::PercentDecoded(written) == file.relative)
            return;
        const qint64 said = (static_cast<qint64>(source) << 32) | file.number;
        if (caseSaid.contains(said))
            return;
        caseSaid.insert(said);
        FindingNote note;
        note.reason = QStringLiteral("it opens here, as letter case is ignored, but not on a "
                                     "case-sensitive server or with chmcmd on Linux");
        find(source, order++, RvReportObjects::RvFindingType::CaseMismatch,
             {written, file.relative}, line, std::move(note));
    }

    /** A folder, or a file, below the folder of a CHM found replaced: the check ends there. */
    void requireReadThrough(const HtmlDocument& document, const QString& in,
                            const QString& relative)
    {
        if (!document.inTheWay.isEmpty())
            ChmSet::ThrowReplaced(in + QLatin1Char('/') + document.inTheWay,
                                  document.inTheWay == relative);
    }

    FileFacts& factsOf(const Where& in, const FolderIndex::File& file)
    {
        FileFacts& known = in.facts->files[static_cast<std::size_t>(file.number)];
        if (!known.known) {
            const QString relative = in.index->RelativePathOf(file);
            HtmlDocument document = ReadHtmlFile(in.index->Held(), relative, &stop);
            requireReadThrough(document, in.folder, relative);
            if (document.interrupted) {
                interrupted = true;
                return known;
            }
            keep(known, document);
        }
        return known;
    }

    void settle(const Check& check, FileFacts& target)
    {
        if (interrupted)
            return;
        if (!target.readable) {
            if (!unreadable.contains(check.target)) {
                unreadable.insert(check.target);
                remark(QStringLiteral("the file ") + check.target +
                       QStringLiteral(" could not be read, so links to its anchors and heading "
                                      "were not checked: ") +
                       target.error);
            }
            return;
        }
        if (check.checkAnchor && !holdsAnchor(target, check.anchor)) {
            // Not among the anchors kept of a topic that holds too many: a remark says so.
            if (target.anchors.LeftOut() == 0) {
                Check missing = check;
                missing.why = Check::Why::NoAnchor;
                broken(missing);
            }
            return;
        }
        if (!check.checkTitle)
            return;
        const QString targetName = fileNameOf(check.target);
        if (!target.comparedHeading)
            target.comparedHeading =
                ComparedHeading(*a.m_options.templates, target.heading, targetName);
        if (TitleMatches(ComparedLinkText(check.text), *target.comparedHeading))
            return;
        const QString heading = StripHeadingTemplate(*a.m_options.templates, target.heading,
                                                     ObjectTypeOfFile(targetName));
        FindingNote note;
        note.reason = QStringLiteral("its heading is \"") + heading + QLatin1Char('"');
        find(check.source, check.order, RvReportObjects::RvFindingType::LinkMismatch,
             {check.target, check.text, heading, check.project}, check.line, std::move(note));
    }

    /**
     * Verifies one reference of a topic (entry: of the contents, index or system header);
     * located, when given, is its file in this folder as the reader found it.
     */
    void reference(qsizetype source, const ResolvedReference& resolved, const QString& element,
                   const QString& text, int line, const QString& written, bool entry,
                   const std::optional<FolderIndex::File>* located = nullptr)
    {
        if (resolved.kind == ReferenceKind::External) {
            ++externals;
            return;
        }
        if (resolved.kind == ReferenceKind::LocalFile) {
            ++localFiles;
            return;
        }
        Check check;
        check.source = source;
        check.order = order++;
        check.entry = entry;
        check.element = element;
        check.text = text;
        check.line = line;
        check.anchor = resolved.hasAnchor ? resolved.anchor : QString();
        check.project = resolved.project.isEmpty() ? chm->FileName() : resolved.project;
        check.ownChm = resolved.project.isEmpty();
        if (resolved.kind == ReferenceKind::ClimbsOut ||
            (entry && resolved.kind == ReferenceKind::Self)) {
            check.target = written;
            check.anchor.clear();
            check.why = resolved.kind == ReferenceKind::ClimbsOut ? Check::Why::ClimbsOut
                                                                  : Check::Why::OnlyAnchor;
            broken(check);
            return;
        }
        const Where in = where(resolved.project);
        check.project = in.project;
        if (!check.ownChm && in.found && in.key == key)
            check.ownChm = true;
        if (in.unverified) {
            // A project's link into a CHM file that is neither checked nor compiled yet.
            ++notVerified;
            if (!unverifiedChms.contains(in.project, Qt::CaseInsensitive))
                unverifiedChms << in.project;
            return;
        }
        std::optional<FolderIndex::File> file;
        if (resolved.kind == ReferenceKind::Self) {
            const qsizetype number = numbers[static_cast<std::size_t>(current)];
            file =
                FolderIndex::File{tree->PathOf(tree->topics[static_cast<std::size_t>(current)]),
                                  number, tree->topics[static_cast<std::size_t>(current)].relative};
            check.target = tree->topics[static_cast<std::size_t>(current)].relative;
        } else {
            check.target = resolved.path;
            if (!in.found) {
                check.why = Check::Why::NoChm;
                broken(check);
                return;
            }
            if (resolved.path.isEmpty())
                return; // the CHM itself: it opens at its default topic
            file = located && in.index == index ? *located : in.index->Locate(resolved.path);
        }
        if (!file || file->number < 0) {
            check.anchor.clear();
            check.why = Check::Why::NoFile;
            broken(check);
            return;
        }
        if (project && in.key == key && resolved.kind != ReferenceKind::Self)
            noteProjectFile(source, line, element, resolved.path, *file);
        // The file as it is spelled, whatever the letter case of the link: its name also says
        // which heading template it has.
        check.target = file->relative;
        const bool self = in.key == key && current >= 0 &&
                          current < static_cast<qsizetype>(numbers.size()) &&
                          file->number == numbers[static_cast<std::size_t>(current)];
        if (!self)
            in.facts->reached[static_cast<std::size_t>(file->number)] = true;
        check.checkAnchor =
            resolved.hasAnchor && !NamesPageTop(resolved.anchor) && (entry || isLink(element));
        // A link to its own page's top ("Back to top") names no topic: its text is not a title.
        check.checkTitle = !entry && a.m_options.checkTitles && isLink(element) &&
                           IsHtmlFileName(fileNameOf(file->path)) &&
                           !(self && resolved.hasAnchor && NamesPageTop(resolved.anchor));
        if (!check.checkAnchor && !check.checkTitle)
            return;
        // A topic of this folder read later: checked once its facts are known.
        if (in.key == key && orderOf[static_cast<std::size_t>(file->number)] > current) {
            waiting[file->number].push_back(std::move(check));
            return;
        }
        settle(check, factsOf(in, *file));
    }

    void checkTopic(qsizetype at, ReadTopic& read)
    {
        const TreeTopic& topic = tree->topics[static_cast<std::size_t>(at)];
        requireReadThrough(read.document, folder, topic.relative);
        current = at;
        const qsizetype source = addEntry(topic.relative);
        topicSource.push_back(source);
        const qsizetype number = numbers[static_cast<std::size_t>(at)];
        FileFacts scratch;
        FileFacts& own = number >= 0 ? facts->files[static_cast<std::size_t>(number)] : scratch;
        HtmlDocument& document = read.document;
        const bool readable = document.readable;
        const QString error = document.error;
        const int stoppedAt = document.stoppedAt;
        const QString stopReason = document.stopReason;
        const qsizetype leftOut = document.referencesLeftOut;
        const qsizetype anchorsKept = document.anchors.Kept();
        const qsizetype anchorsLeftOut = document.anchors.LeftOut();
        const qsizetype attributesLeftOut = document.attributesLeftOut;
        std::vector<HtmlReference> references = std::move(document.references);
        keep(own, document);
        if (const auto pending = waiting.find(number); pending != waiting.end()) {
            const std::vector<Check> checks = std::move(pending->second);
            waiting.erase(pending);
            for (const Check& check : checks)
                settle(check, own);
        }
        if (!readable) {
            remark(QStringLiteral("the file ") + topic.relative +
                   QStringLiteral(" could not be read: ") + error);
            return;
        }
        if (stoppedAt > 0)
            remark(topic.relative + QStringLiteral(" was checked up to line ") +
                   QString::number(stoppedAt) + QStringLiteral(" only: ") + stopReason);
        if (leftOut > 0)
            remark(topic.relative + QStringLiteral(": only its first ") +
                   QString::number(kReferenceLimit) + QStringLiteral(" references were checked; ") +
                   skelder::Counted(leftOut, "more was not", "more were not"));
        if (anchorsLeftOut > 0)
            remark(topic.relative + QStringLiteral(": only its first ") +
                   QString::number(anchorsKept) + QStringLiteral(" anchors were kept; ") +
                   skelder::Counted(anchorsLeftOut, "more was not", "more were not"));
        if (attributesLeftOut > 0)
            remark(topic.relative + QStringLiteral(": ") +
                   skelder::Counted(attributesLeftOut, "attribute", "attributes") +
                   QStringLiteral(" past the first ") + QString::number(kAttributeLimit) +
                   QStringLiteral(" of a tag ") +
                   skelder::Plural(attributesLeftOut, "was", "were") + QStringLiteral(" not read"));
        for (std::size_t i = 0; i < references.size(); ++i) {
            const HtmlReference& found = references[i];
            const std::uint32_t at = read.resolvedAt[i];
            reference(source, read.resolved[at], found.element, found.text, found.line, found.value,
                      false, &read.located[at]);
        }
    }

    /** A contents or index file, read on a thread of its own while the topics are checked. */
    struct SiteMapRead
    {
        QString relative; // as the system header names it, or as found
        bool named = false;
        QString kind;
        QString path; // in the folder; empty when the folder lacks it
        struct Read
        {
            HtmlDocument document;
            std::vector<std::pair<SiteMapEntry, ResolvedReference>> entries;
        };
        std::future<Read> read;
    };
    std::vector<SiteMapRead> siteMaps;

    /** Starts reading the contents and the index file the check of the entries will need. */
    void readSiteMapsAhead(const std::optional<SystemInfo>& system)
    {
        const bool named = system.has_value();
        const QString contents = named && !system->contents.isEmpty()
                                     ? system->contents
                                     : firstWithExtension(QStringLiteral(".hhc"));
        const QString indexFile = named && !system->index.isEmpty()
                                      ? system->index
                                      : firstWithExtension(QStringLiteral(".hhk"));
        PrepareHtmlParser();
        const auto ahead = [&](const QString& relative, bool isNamed, const QString& kind) {
            if (relative.isEmpty())
                return;
            SiteMapRead map;
            map.relative = relative;
            map.named = isNamed;
            map.kind = kind;
            if (const auto file = index->Locate(relative))
                map.path = index->RelativePathOf(*file);
            if (!map.path.isEmpty()) {
                const auto readIt = [&held = index->Held(), path = map.path, this] {
                    SiteMapRead::Read read;
                    read.document = ReadSiteMap(
                        held, path,
                        [&](const SiteMapEntry& entry) {
                            read.entries.emplace_back(entry,
                                                      ResolveReference(entry.local, QString()));
                        },
                        &stop);
                    return read;
                };
                try {
                    map.read = std::async(std::launch::async, readIt);
                } catch (const std::system_error&) {
                    map.read = std::async(std::launch::deferred, readIt); // read here, later
                }
            }
            siteMaps.push_back(std::move(map));
        };
        ahead(contents, named && !system->contents.isEmpty(), QStringLiteral("contents"));
        ahead(indexFile, named && !system->index.isEmpty(), QStringLiteral("index"));
    }

    void checkSiteMap(SiteMapRead& map)
    {
        const QString& relative = map.relative;
        const QString& kind = map.kind;
        if (map.path.isEmpty()) {
            // A contents or index file the system header names but the CHM lacks is a broken
            // entry of the header, as a missing default topic is.
            if (map.named) {
                Check check;
                const bool contents = kind == QLatin1String("contents");
                check.source = headerSource();
                check.order = order++;
                check.entry = true;
                check.line = optionLine(contents ? "contents file" : "index file");
                check.element =
                    contents ? QStringLiteral("Contents file") : QStringLiteral("Index file");
                check.target = relative;
                check.project = chm->FileName();
                check.why = Check::Why::NoFile;
                broken(check);
            }
            return;
        }
        const qsizetype source = addEntry(relative);
        const QString& path = map.path;
        const SiteMapRead::Read read = map.read.get();
        for (const auto& [entry, resolved] : read.entries) {
            reference(source, resolved, entry.name, QString(), entry.line, entry.local, true);
            // The contents and index come after every topic: their findings are counted as
            // they are found, not only at the next file.
            sink.FindingsAdded();
        }
        const HtmlDocument& document = read.document;
        requireReadThrough(document, folder, path);
        QString damage;
        if (document.interrupted)
            return;
        if (!document.readable)
            damage = QStringLiteral("it could not be read: ") + document.error;
        else if (document.holdsNul)
            damage = QStringLiteral("it holds NUL bytes");
        else if (document.stoppedAt > 0)
            damage = QStringLiteral("it was read up to line ") +
                     QString::number(document.stoppedAt) + QStringLiteral(" only: ") +
                     document.stopReason;
        else if (!document.holdsObjects)
            damage = QStringLiteral("it holds no entries");
        if (!damage.isEmpty())
            remark(QStringLiteral("the ") + kind + QStringLiteral(" file ") + relative +
                   QStringLiteral(" is damaged (") + damage +
                   QStringLiteral("); the entries that could be read were checked"));
    }

    /** What the decompiler prints of this CHM for a reading command ("-system"). */
    ProcessOutcome askDecompiler(const QString& command)
    {
        const auto chmFile = set.FindChm(chmName);
        if (!chmFile)
            return ProcessOutcome{true, -1, QStringLiteral("the CHM file is gone"), {}, {}};
        skelder::ChildSetup setup;
        skelder::FileDescriptor open;
        const QString argument = ChmArgument(*chmFile, setup, open);
        return RunForOutput(set.DecompilerPath(), {command, argument}, sink.View(), setup);
    }

    /** Why a reading command did not end well, or nothing when it did. */
    static std::optional<QString> failureOf(const ProcessOutcome& outcome)
    {
        if (!outcome.started)
            return QStringLiteral("the decompiler could not be started");
        if (outcome.exitCode != 0)
            return outcome.firstMessage.isEmpty()
                       ? QStringLiteral("exit status ") + QString::number(outcome.exitCode)
                       : outcome.firstMessage;
        return std::nullopt;
    }

    /** The CHM file's system header, as the decompiler reads it, or why it could not be read. */
    skelder::Expected<SystemInfo> systemInfo()
    {
        const ProcessOutcome outcome = askDecompiler(QStringLiteral("-system"));
        if (const auto failure = failureOf(outcome))
            return skelder::Fail(*failure);
        return skelder::ParseSystemLines(outcome.output);
    }

    /** The CHM's context map as the decompiler reads it; a remark says when it cannot. */
    std::vector<skelder::ChmContext> readContextMap()
    {
        if (!set.FindChm(chmName))
            return {}; // gone since its system header was read: said of the folder already
        const ProcessOutcome outcome = askDecompiler(QStringLiteral("-contexts"));
        std::vector<skelder::ChmContext> contexts = skelder::ParseContextLines(outcome.output);
        if (const auto failure = failureOf(outcome))
            remark(QStringLiteral("its context map could not be read whole (") + *failure +
                   QStringLiteral("); ") +
                   skelder::Counted(static_cast<qint64>(contexts.size()), "context", "contexts") +
                   QStringLiteral(" read were checked"));
        return contexts;
    }

    /** The first file directly in the folder with that extension, for a CHM that names none. */
    QString firstWithExtension(const QString& extension)
    {
        for (const skelder::FileHandle& file : set.FilesOf(folder))
            if (file.Name.endsWith(extension, Qt::CaseInsensitive))
                return file.Name;
        return QString();
    }

    /** Forgets the findings gathered: they were read through a folder found replaced. */
    void dropFindings() { findings.Drop(); }

    /** Lists the folder's topics and opens its report entry; throws when it cannot be read. */
    void open()
    {
        set.RequireUnswapped(folder);
        tree = set.TreeOf(folder);
        if (!tree->listed)
            throw skelder::errors::PathNotFound(kComponent, folder + QStringLiteral(": ") +
                                                                tree->listed.error().message);
        for (const QString& unlisted : tree->unlisted)
            remark(QStringLiteral("the folder ") + unlisted +
                   QStringLiteral("; its files were not checked"));
        index = &set.IndexOf(folder);
        // Nor one below it, swapped before it was listed: its topics would be missing.
        if (!index->FirstOther().isEmpty())
            ChmSet::ThrowReplaced(folder + QLatin1Char('/') + index->FirstOther());
        chm = a.m_report.CHMS()->Add(chmName.toUpper(), static_cast<std::int32_t>(tree->files));
        chm->setSpelledName(chmName);
        facts = &a.m_state->factsOf(folder, *index);
        orderOf.assign(static_cast<std::size_t>(index->FileCount()), -1);
        const std::vector<TreeTopic>& topics = tree->topics;
        for (std::size_t i = 0; i < topics.size(); ++i) {
            // The topics and the index are two listings of one tree: a topic the index does not
            // hold was listed in a folder renamed or swapped between them.
            const QString& relative = topics[i].relative;
            if (!index->Lists(relative)) {
                const qsizetype slash = relative.lastIndexOf(QLatin1Char('/'));
                ChmSet::ThrowReplaced(slash < 0 ? folder
                                                : folder + QLatin1Char('/') + relative.left(slash));
            }
            const auto file = index->Locate(relative);
            numbers.push_back(file ? file->number : -1);
            if (file)
                orderOf[static_cast<std::size_t>(file->number)] = static_cast<qsizetype>(i);
        }
    }

    /** The system header, or a remark that says why the files are found by their extension. */
    std::optional<SystemInfo> readSystemInfo()
    {
        auto system = systemInfo();
        if (system)
            return std::move(*system);
        remark(QStringLiteral("its system header could not be read (") + system.error().message +
               QStringLiteral("); its contents and index files were looked for by their "
                              "extension"));
        return std::nullopt;
    }

    /**
     * Reads the topics ahead on worker threads, resolving their references, and checks them here
     * in order; false when the run is to stop, or a topic was read only in part for it.
     */
    bool checkTopics(std::size_t from = 0)
    {
        const std::vector<TreeTopic>& topics = tree->topics;
        PrepareHtmlParser();
        std::optional<skelder::OrderedLookAhead<ReadTopic>> ahead;
        try {
            ahead.emplace(
                topics.size() - from, ReaderWorkers(), kTopicsAheadPerWorker * ReaderWorkers(),
                [&](std::size_t i) { return readTopic(*index, topics[from + i], stop); },
                kAheadBytes, [](const ReadTopic& read) { return read.footprint; });
        } catch (const std::system_error&) {
            // No worker thread to be had: each topic is read here.
        }
        // Whether the run is to stop; the readers are told at once.
        const auto stopping = [&] {
            if (!sink.Cancelled())
                return false;
            stop = true;
            return true;
        };
        bool stopped = false;
        for (std::size_t i = from; i < topics.size(); ++i) {
            if (stopping()) {
                stopped = true;
                break;
            }
            sink.TopicChecked();
            ReadTopic read;
            if (ahead) {
                // A topic that takes long to read: Cancel and signals are looked for meanwhile.
                std::optional<ReadTopic> ready;
                while (!stopped && !(ready = ahead->Next(kStopCheck))) {
                    sink.View().ProcessEvents();
                    stopped = stopping();
                }
                if (stopped)
                    break;
                read = std::move(*ready);
            } else {
                read = readTopic(*index, topics[i], stop);
            }
            if (read.document.interrupted || interrupted) {
                stopped = true;
                break;
            }
            checkTopic(static_cast<qsizetype>(i), read);
            if (read.footprint > kLargeTopic) {
                read = ReadTopic();
                skelder::ReleaseFreedMemory();
            }
        }
        ahead.reset();
        return !stopped;
    }

    /** Checks the contents, the index and the default topic, once every topic is read. */
    void checkEntries(const std::optional<SystemInfo>& system)
    {
        current = static_cast<qsizetype>(tree->topics.size()); // every topic is read now
        const bool named = system.has_value();
        for (SiteMapRead& map : siteMaps)
            checkSiteMap(map);
        if (named && !system->defaultTopic.isEmpty()) {
            const qsizetype source = headerSource();
            reference(source, ResolveReference(system->defaultTopic, QString()),
                      QStringLiteral("Default topic"), QString(), optionLine("default topic"),
                      system->defaultTopic, true);
        }
        // The window types' topics, as the default topic: the viewer opens them as it does.
        if (named) {
            for (std::size_t w = 0; w < system->windows.size(); ++w) {
                const skelder::ChmWindowType& window = system->windows[w];
                const int line = project ? project->project.windows[w].place.line : 0;
                for (const auto& [topic, what] :
                     {std::pair{window.defaultTopic, QStringLiteral(" default topic")},
                      std::pair{window.home, QStringLiteral(" Home topic")}})
                    if (!topic.isEmpty())
                        reference(headerSource(), ResolveReference(topic, QString()),
                                  QStringLiteral("Window ") + window.name + what, QString(), line,
                                  topic, true);
            }
        }
        if (project) {
            checkProjectMap();
            return;
        }
        // Each mapped context opens its topic; chmcmd names it by the path it read it from. A CHM
        // whose system header could not be read is said so once.
        const std::vector<skelder::ChmContext> contexts =
            named ? readContextMap() : std::vector<skelder::ChmContext>();
        QStringList stored;
        for (const skelder::ChmContext& context : contexts)
            stored << context.topic;
        const std::vector<ResolvedReference> opened = skelder::ResolveContextTopics(
            stored, [this](const QString& path) { return index->Locate(path).has_value(); });
        for (std::size_t i = 0; i < contexts.size(); ++i) {
            const ResolvedReference& opens = opened[i];
            const bool fromRoot = opens.kind == ReferenceKind::File && opens.project.isEmpty();
            const QString written =
                fromRoot
                    ? opens.path + (opens.hasAnchor ? QLatin1Char('#') + opens.anchor : QString())
                    : contexts[i].topic;
            reference(contextMapEntry(), opens,
                      QStringLiteral("Context ") + QString::number(contexts[i].number), QString(),
                      0, written, true);
        }
    }

    /**
     * Opens a project for its check: its folder indexed and listed, what [FILES] lists marked
     * (an entry that names no file is a finding), the listed HTML files its topics, the others
     * kept aside in case a topic loads them. Throws when the folder cannot be read.
     */
    void openProject()
    {
        const skelder::HelpProject& hhp = project->project;
        if (!hhp.readable)
            throw skelder::errors::PathNotFound(kComponent,
                                                project->name + QStringLiteral(": ") + hhp.error);
        auto listing = std::make_shared<TopicTree>();
        if (const auto open = skelder::Folder::Open(folder))
            *listing = ListTopicTree(*open, folder);
        else
            listing->listed = skelder::Unexpected(open.error());
        if (!listing->listed)
            throw skelder::errors::PathNotFound(kComponent, folder + QStringLiteral(": ") +
                                                                listing->listed.error().message);
        index = &set.IndexOf(folder);
        const auto count = static_cast<std::size_t>(index->FileCount());
        listed.assign(count, 0);
        pickedUp.assign(count, 0);
        unlistedSaid.assign(count, 0);
        orderOf.assign(count, -1);
        facts = &a.m_state->factsOf(key, *index);
        chm = a.m_report.CHMS()->Add(chmName.toUpper(), 0);
        chm->setSpelledName(chmName);
        remark(QStringLiteral("checked as the help project ") + project->path +
               QStringLiteral(", its files where they stand"));
        for (const QString& unlisted : listing->unlisted)
            remark(QStringLiteral("the folder ") + unlisted +
                   QStringLiteral("; its files were not checked"));
        for (const skelder::ProjectRemark& said : hhp.remarks)
            sink.Remark(said.place.file + QStringLiteral(" line ") +
                        QString::number(said.place.line) + QStringLiteral(": ") + said.text);
        listFiles();
        // The compiler adds the contents and the index file the project names.
        for (const QString& named : {hhp.contentsFile, hhp.indexFile})
            if (const auto file = named.isEmpty() ? std::nullopt : index->Locate(named))
                listed[static_cast<std::size_t>(file->number)] = 1;
        projectTree = std::make_shared<TopicTree>();
        projectTree->root = folder;
        projectTree->listed = listing->listed;
        for (const TreeTopic& topic : listing->topics) {
            const auto file = index->Locate(topic.relative);
            if (!file)
                continue;
            if (listed[static_cast<std::size_t>(file->number)]) {
                orderOf[static_cast<std::size_t>(file->number)] =
                    static_cast<qsizetype>(projectTree->topics.size());
                projectTree->topics.push_back(topic);
                numbers.push_back(file->number);
            } else {
                candidates.emplace_back(topic, file->number);
            }
        }
        projectTree->files = std::count(listed.begin(), listed.end(), 1);
        tree = projectTree;
    }

    /** Marks what [FILES] lists; an entry that names no file is a finding of its line. */
    void listFiles()
    {
        const qsizetype source = placeEntry(project->name);
        for (const auto& [written, place] : project->project.files) {
            const QString path = FilesEntryPath(written);
            bool any = false;
            if (path.contains(QLatin1Char('*')) || path.contains(QLatin1Char('?'))) {
                // A wildcard matches the files of its own folder, letter case ignored.
                const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
                const QString in = path.left(slash + 1);
                const QRegularExpression name(
                    QRegularExpression::wildcardToRegularExpression(path.mid(slash + 1)),
                    QRegularExpression::CaseInsensitiveOption);
                index->EachFile([&](const FolderIndex::File& file) {
                    const qsizetype at = file.relative.lastIndexOf(QLatin1Char('/'));
                    if (QStringView(file.relative).left(at + 1).compare(in, Qt::CaseInsensitive) ==
                            0 &&
                        name.match(QStringView(file.relative).mid(at + 1)).hasMatch()) {
                        listed[static_cast<std::size_t>(file.number)] = 1;
                        any = true;
                    }
                });
            } else if (const auto file = index->Locate(path)) {
                listed[static_cast<std::size_t>(file->number)] = 1;
                any = true;
                spelledAs(source, place.line, path, *file);
            }
            if (!any) {
                FindingNote note;
                note.reason = QStringLiteral("no file of the project's folder is ") + path;
                find(source, order++, RvReportObjects::RvFindingType::MissingProjectFile, {written},
                     place.line, std::move(note));
            }
        }
    }

    /**
     * The project's context map: each number of [MAP] (and its header files) with its alias,
     * each alias with its topic, which the program's help calls open as the default topic is.
     */
    void checkProjectMap()
    {
        using Type = RvReportObjects::RvFindingType;
        const skelder::HelpProject& hhp = project->project;
        QHash<QString, const skelder::ProjectAlias*> aliases;
        for (const skelder::ProjectAlias& alias : hhp.aliases)
            if (!aliases.contains(alias.name))
                aliases.insert(alias.name, &alias);
        QHash<QString, std::vector<std::uint32_t>> numbersOf; // by name
        std::map<std::uint32_t, const skelder::ProjectMapping*> byNumber;
        for (const skelder::ProjectMapping& mapping : hhp.mappings) {
            const QString number = QString::number(mapping.number);
            const qsizetype source = placeEntry(mapping.place.file);
            const auto [first, fresh] = byNumber.emplace(mapping.number, &mapping);
            if (!fresh && first->second->name != mapping.name) {
                FindingNote note;
                note.reason = first->second->place.file + QStringLiteral(" line ") +
                              QString::number(first->second->place.line) +
                              QStringLiteral(" gives it to ") + first->second->name;
                find(source, order++, Type::NumberMappedTwice,
                     {number, first->second->name, mapping.name}, mapping.place.line,
                     std::move(note));
                continue;
            }
            if (!fresh)
                continue; // the same name and number again
            numbersOf[mapping.name].push_back(mapping.number);
            if (!aliases.contains(mapping.name)) {
                FindingNote note;
                note.reason = QStringLiteral("no [ALIAS] line names ") + mapping.name;
                find(source, order++, Type::UnaliasedNumber, {mapping.name, number},
                     mapping.place.line, std::move(note));
            }
        }
        for (const skelder::ProjectAlias& alias : hhp.aliases) {
            if (aliases.value(alias.name) != &alias)
                continue;
            const qsizetype source = placeEntry(alias.place.file);
            const ResolvedReference opens = ResolveReference(alias.topic, QString());
            const bool inProject = opens.kind == ReferenceKind::File && opens.project.isEmpty();
            if (!inProject || !index->Locate(opens.path)) {
                FindingNote note;
                note.reason = QStringLiteral("no such file in the project's folder");
                find(source, order++, Type::AliasTopicMissing, {alias.name, alias.topic},
                     alias.place.line, std::move(note));
                continue;
            }
            const auto numbered = numbersOf.constFind(alias.name);
            if (numbered == numbersOf.constEnd()) {
                FindingNote note;
                note.reason = QStringLiteral("no [MAP] line or header file gives ") + alias.name +
                              QStringLiteral(" a number");
                find(source, order++, Type::UnmappedAlias, {alias.name, alias.topic},
                     alias.place.line, std::move(note));
                continue;
            }
            for (const std::uint32_t number : numbered.value())
                reference(source, opens, QStringLiteral("Context ") + QString::number(number),
                          QString(), alias.place.line, alias.topic, true);
        }
        if (!hhp.defaultWindow.isEmpty() &&
            std::none_of(
                hhp.windows.begin(), hhp.windows.end(), [&](const skelder::ProjectWindow& window) {
                    return window.name.compare(hhp.defaultWindow, Qt::CaseInsensitive) == 0;
                })) {
            FindingNote note;
            note.reason = QStringLiteral("[WINDOWS] defines no window of that name");
            find(placeEntry(project->name), order++, Type::UndefinedWindow, {hhp.defaultWindow},
                 optionLine("default window"), std::move(note));
        }
    }

    /**
     * Makes topics of the HTML files a topic or an entry loads that [FILES] does not list, as
     * the compilers that pick them up do: where they start; at the end when there are none.
     */
    std::size_t addPickedUpTopics()
    {
        const std::size_t from = projectTree->topics.size();
        std::vector<std::pair<TreeTopic, qsizetype>> left;
        for (auto& [topic, number] : candidates) {
            if (!pickedUp[static_cast<std::size_t>(number)]) {
                left.emplace_back(std::move(topic), number);
                continue;
            }
            orderOf[static_cast<std::size_t>(number)] =
                static_cast<qsizetype>(projectTree->topics.size());
            projectTree->topics.push_back(std::move(topic));
            numbers.push_back(number);
        }
        candidates = std::move(left);
        return from;
    }

    /** The files the project names that [FILES] does not list and no link picks up. */
    void noteNamedUnlisted()
    {
        for (const Named& named : namedUnlisted) {
            const auto number = static_cast<std::size_t>(named.number);
            if (pickedUp[number] || unlistedSaid[number])
                continue;
            unlistedSaid[number] = 1;
            FindingNote note;
            note.reason = QStringLiteral("no topic or entry links to it, so chmcmd leaves it out");
            find(named.source, order++, RvReportObjects::RvFindingType::UnlistedFile,
                 {named.element, named.spelled}, named.line, std::move(note));
        }
        if (notVerified > 0)
            remark(skelder::Counted(notVerified, "link", "links") + QStringLiteral(" into ") +
                   unverifiedChms.join(QStringLiteral(", ")) +
                   QStringLiteral(" not verified: neither a project of this run compiles to it "
                                  "nor is it compiled in the project's folder"));
    }

    /** What the check of the folder counted but did not verify, in remarks. */
    void remarkChecked()
    {
        remark(skelder::Counted(static_cast<qint64>(tree->topics.size()), "topic file",
                                "topic files") +
               QStringLiteral(" checked in every folder"));
        if (externals > 0)
            remark(skelder::Counted(externals, "web, mail or script address",
                                    "web, mail and script addresses") +
                   QStringLiteral(" not verified"));
        if (localFiles > 0)
            remark(skelder::Counted(localFiles, "link to a file on the author's disk",
                                    "links to files on the author's disk") +
                   QStringLiteral(" (file:), which readers cannot follow"));
    }

    /** The findings, each file's in the order of its lines, into the report. */
    void report()
    {
        findings.Record([this](qsizetype source, int notListed,
                               const RvReportObjects::RvFindingCounts& counts) {
            remark(
                entryNames[static_cast<std::size_t>(source)] + QStringLiteral(": ") +
                skelder::Counted(notListed, "more finding not listed", "more findings not listed") +
                QStringLiteral(" (the first ") + skelder::Figure(FindingSink::kListedPerFile) +
                QStringLiteral(" are): ") + FindingsText(counts));
        });
    }
};

WholeSetCheck::WholeSetCheck(ChmSet& set, RunSink& sink, FindingSink& findings,
                             RvReportObjects::RvReport& report, WholeSetOptions options)
    : m_set(set), m_sink(sink), m_findings(findings), m_report(report), m_options(options),
      m_state(std::make_unique<State>())
{
}

WholeSetCheck::~WholeSetCheck() = default;

void WholeSetCheck::AnalyzeFolder(const QString& folder)
{
    Folder run(*this, m_set, m_sink);
    run.folder = folder;
    run.key = folder;
    run.chmName = ChmNameOfFolder(folder);
    checkGuarded(run, folder, [&] {
        run.open();
        const std::optional<SystemInfo> system = run.readSystemInfo();
        run.readSiteMapsAhead(system);
        if (!run.checkTopics())
            return false;
        run.checkEntries(system);
        // Nor are findings kept of a folder swapped while it was read.
        run.usedFolders.insert(folder);
        m_set.RequireIntact(run.usedFolders);
        run.remarkChecked();
        return !run.interrupted;
    });
}

void WholeSetCheck::AnalyzeProject(const ProjectToCheck& project)
{
    Folder run(*this, m_set, m_sink);
    run.project = &project;
    run.folder = project.folder;
    run.key = project.path;
    run.chmName = project.compiled;
    // What the run's remarks name the project by: a folder named as its compiled file's would be.
    const QString named = project.folder + QLatin1Char('/') + DecompileFolderName(project.compiled);
    checkGuarded(run, named, [&] {
        run.openProject();
        const std::optional<SystemInfo> system = SystemOfProject(project.project);
        run.readSiteMapsAhead(system);
        if (!run.checkTopics())
            return false;
        run.checkEntries(system);
        // The HTML files the topics and entries load are topics of the compiled file too.
        for (std::size_t from = run.addPickedUpTopics(); from < run.tree->topics.size();
             from = run.addPickedUpTopics())
            if (!run.checkTopics(from))
                return false;
        run.chm->setFileCount(
            static_cast<std::int32_t>(std::count(run.listed.begin(), run.listed.end(), 1) +
                                      std::count(run.pickedUp.begin(), run.pickedUp.end(), 1)));
        run.noteNamedUnlisted();
        run.remarkChecked();
        return !run.interrupted;
    });
}

void WholeSetCheck::checkGuarded(Folder& run, const QString& named,
                                 const std::function<bool()>& check)
{
    const AnalysisStart start = m_sink.Start();
    bool finished = false;
    try {
        finished = check();
    } catch (const FolderReplaced& e) {
        m_sink.ReplacedDuringAnalysis(named, e, run.chm.get(), start);
        run.dropFindings();
    } catch (const skelder::SkError& e) {
        if (AnalysisFailed(m_set, m_sink, named, e, run.chm.get(), start))
            run.dropFindings();
    }
    if (run.chm)
        run.report();
    if (!finished) {
        m_state->complete = false;
        return;
    }
    std::vector<std::shared_ptr<RvReportObjects::RvHTMFile>> topics;
    for (const qsizetype source : run.topicSource)
        topics.push_back(run.entries[static_cast<std::size_t>(source)]);
    m_state->checked.push_back({run.key, run.chmName, run.project != nullptr, run.tree,
                                std::move(run.numbers), std::move(topics)});
}

ChmSet* WholeSetCheck::compiledSetFor(const QString& folder)
{
    std::unique_ptr<ChmSet>& slot = m_state->compiledSets[folder];
    if (!slot) {
        slot = std::make_unique<ChmSet>(m_sink);
        slot->Reset(folder, m_set.DecompilerPath());
        if (!slot->Hold()) {
            m_state->compiledSets.erase(folder); // cancelled while another run held the folder
            return nullptr;
        }
        slot->IndexChmFiles();
    }
    return slot.get();
}

void WholeSetCheck::ReleaseCompiled()
{
    for (auto& [folder, compiled] : m_state->compiledSets) {
        compiled->Release();
        compiled->Unlock();
    }
    m_state->compiledSets.clear();
}

void WholeSetCheck::ListUnreferencedTopics()
{
    if (m_state->checked.empty())
        return;
    if (!m_state->complete || m_sink.Cancelled()) {
        m_sink.Remark(QStringLiteral("Unreferenced topics are not listed: not every CHM file was "
                                     "checked to its end"));
        return;
    }
    for (const State::Checked& checked : m_state->checked) {
        const FolderFacts& facts = *m_state->facts.value(checked.key);
        for (std::size_t i = 0; i < checked.numbers.size(); ++i) {
            const qsizetype number = checked.numbers[i];
            if (number < 0 || facts.reached[static_cast<std::size_t>(number)])
                continue;
            m_findings.Record(*checked.entries[i],
                              RvReportObjects::RvFindingType::UnreferencedTopic,
                              {checked.tree->topics[i].relative},
                              {checked.project ? QString()
                                               : checked.chmName + QStringLiteral("::/") +
                                                     checked.tree->topics[i].relative,
                               QString(), QString(),
                               QStringLiteral("no link, contents or index entry reaches it")});
        }
    }
}

} // namespace orvex
