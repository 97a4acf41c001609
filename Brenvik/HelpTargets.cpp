#include "Brenvik/HelpTargets.h"

#include "common/Termination.h"
#include "common/Threads.h"
#include "common/help/HelpDecompiler.h"
#include "common/help/HelpHtml.h"
#include "common/help/HelpReference.h"
#include "common/help/HtmlAnchors.h"

#include <QDir>
#include <QFileInfo>

#include <limits>

namespace brenvik {

using skelder::FoldedName;

// What is known of one CHM file. fileNamed creates it and m_files keeps it for the life of the
// checker, so the plain pointers in Job and AnchorCheck stay valid.
struct HelpTargetCheck::HelpFile
{
    QString name; // as in the folder
    QString path;
    QString unusable; // why it cannot be read as a CHM file; empty: it can
    bool listed = false;
    bool contextsWanted = false;   // an event names a context in it
    bool windowsWanted = false;    // an event names a window of it
    QHash<QString, QString> files; // folded path -> path as stored

    // Set by run when the question is asked, not when it is answered: a failed read is not tried
    // again, and contextsError tells how it went. The windows and anchors flags work the same way.
    bool contextsRead = false;
    QString contextsError;
    QHash<std::uint32_t, QString> contexts;                 // number -> topic as stored
    // Filled together with contexts, so a number found in one is in the other.
    QHash<std::uint32_t, skelder::ResolvedReference> opens; // number -> the topic it opens

    bool windowsRead = false;
    QString windowsError;
    QHash<QString, QString> windows; // folded name -> name

    // The topics whose anchors are looked for, and what was read of them.
    QStringList anchorTopics;
    bool anchorsRead = false;
    QString anchorsError;
    struct Topic
    {
        bool readable = false;
        QString error;
        skelder::HtmlAnchors anchors;
    };
    QHash<QString, Topic> topics; // path as stored -> its anchors

    /** The path of a file of the CHM as the viewer finds it: case ignored, percent-decoding. */
    std::optional<QString> find(const QString& path) const
    {
        // Events name the same topics again and again: each path is looked up once.
        if (const auto known = found.constFind(path); known != found.constEnd())
            return *known;
        const auto result = skelder::LookUpAsTheViewerDoes(path, [&](const QString& form) {
            const auto it = files.constFind(FoldedName(form));
            return it == files.constEnd() ? std::optional<QString>() : *it;
        });
        // Misses are kept too, so files must be complete before the first call; that is why a help
        // file is listed before its contexts or topics are looked at.
        found.insert(path, result);
        return result;
    }
    // Mutable because find is const to its callers and still fills this cache.
    mutable QHash<QString, std::optional<QString>> found; // by the path as looked up
};

// The answer to one name. Test reason before using file: file is null when the folder has no such
// name, and set but of no use when the file is there and cannot be read.
struct HelpTargetCheck::Named
{
    std::shared_ptr<HelpFile> file;
    QString shown;  // its last name, as the event spells it
    QString reason; // why it is no help file to look in; empty: it is one
};

namespace {

/** Where an element's findings stand among an event's: in the order events are written. */
int rankOf(const QString& element)
{
    // The position in this list is the rank: MASTER 0, SLAVE 1, TOPIC 2, CONTEXT 3, WINDOW 4.
    // Finish writes the 2 of TOPIC as a plain number, so a change of order here must be made there
    // too.
    static const QStringList order = {QStringLiteral("MASTER"), QStringLiteral("SLAVE"),
                                      QStringLiteral("TOPIC"), QStringLiteral("CONTEXT"),
                                      QStringLiteral("WINDOW")};
    return static_cast<int>(order.indexOf(element));
}

/** The last name of a path, "\" taken as "/". */
QString lastName(const QString& named)
{
    QString path = named;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Without a slash lastIndexOf gives -1 and mid(0) keeps the whole name. "old\Sales.chm" gives
    // "Sales.chm", and "old/" gives an empty name, which lookUp turns away.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

HelpTargetCheck::HelpTargetCheck(const QString& helpDir, const QString& decompiler,
                                 std::function<bool()> keepGoing)
    : m_helpDir(helpDir), m_decompiler(decompiler), m_keepGoing(std::move(keepGoing))
{
    const QDir folder(helpDir);
    if (!QFileInfo(helpDir).isDir()) {
        m_folderError = QStringLiteral("the HELPDIR folder ") + QDir::toNativeSeparators(helpDir) +
                        QStringLiteral(" does not exist");
        return;
    }
    if (m_decompiler.isEmpty()) {
        m_folderError = QStringLiteral("the decompiler skelder-hh was not found beside Brenvik "
                                       "nor on the PATH");
        return;
    }
    // Folders, hidden and system entries are listed as well, so that a folder called Sales.chm is
    // later reported as a folder and not as absent. Of names that fold alike, the last one listed
    // stays.
    for (const QString& name :
         folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        m_namesInFolder.insert(FoldedName(name), name);
}

// Defaulted here and not in the header because m_named holds Named by value, and Named is complete
// only in this file.
HelpTargetCheck::~HelpTargetCheck() = default;

void HelpTargetCheck::remark(const QString& text)
{
    // The set answers whether a text was said before; the list keeps the order in which texts were
    // first said.
    if (!m_remarked.contains(text)) {
        m_remarked.insert(text);
        m_remarks << text;
    }
}

QString HelpTargetCheck::said(const HelpFile& file, const skelder::ProcessOutcome& outcome) const
{
    if (!outcome.started)
        return QStringLiteral("the decompiler ") + m_decompiler +
               QStringLiteral(" could not be started");
    if (outcome.messages.isEmpty())
        return outcome.exitCode < 0 ? QStringLiteral("the decompiler ended abnormally")
                                    : QStringLiteral("the decompiler ended with exit status ") +
                                          QString::number(outcome.exitCode);
    return saidOf(file, outcome.messages.first());
}

// Strips the program's name, then the file's path, and shortens the path where it stands
// elsewhere. For /help/Sales.chm, "skelder-hh: /help/Sales.chm: not a CHM file" becomes "not a CHM
// file".
QString HelpTargetCheck::saidOf(const HelpFile& file, QString message) const
{
    if (message.startsWith(QLatin1String("skelder-hh: ")))
        message.remove(0, 12);
    // The decompiler names the file by the path it was given: the finding names it as listed.
    const QString path = QFileInfo(file.path).absoluteFilePath();
    // The order matters: the path can only be at the start once the program's prefix is gone. The
    // 2 is the length of the colon and blank after it.
    if (message.startsWith(path + QStringLiteral(": ")))
        message.remove(0, path.size() + 2);
    message.replace(path, file.name);
    return message;
}

QString HelpTargetCheck::unreadable(const HelpFile& file,
                                    const skelder::ProcessOutcome& outcome) const
{
    const QString message = said(file, outcome);
    // Compares the whole message, so it depends on saidOf having removed both prefixes.
    if (message == QLatin1String("not a CHM file"))
        return file.name + QStringLiteral(" in HELPDIR is not a CHM file");
    return file.name + QStringLiteral(" in HELPDIR cannot be read: ") + message;
}

HelpTargetCheck::Named HelpTargetCheck::helpFile(const QString& named)
{
    // Most events name a few help files: each name is looked up once.
    if (const auto known = m_named.constFind(named); known != m_named.constEnd())
        return *known;
    // The result can be kept because lookUp lists the file before it returns, so the reason copied
    // into it is already settled. Names not found are kept as well.
    Named found = lookUp(named);
    m_named.insert(named, found);
    return found;
}

HelpTargetCheck::Named HelpTargetCheck::lookUp(const QString& named)
{
    Named result;
    result.shown = lastName(named);
    const auto name = m_namesInFolder.constFind(FoldedName(result.shown));
    // An empty last name, as from "old/" or an event without a MASTER, is refused here and gets a
    // reason like any name the folder lacks.
    if (result.shown.isEmpty() || name == m_namesInFolder.constEnd()) {
        result.reason =
            QStringLiteral("no help file ") + result.shown + QStringLiteral(" in HELPDIR");
        if (result.shown != named)
            result.reason += QStringLiteral(" (of ") + named +
                             QStringLiteral(" only the last name is looked for there)");
        return result;
    }
    // Not null here: the same last name was matched just above.
    HelpFile* file = fileNamed(named);
    // Has to come before unusable is read, since listing is what sets it. It costs nothing when
    // Prefetch has listed the file already.
    list(*file);
    result.file = m_files.value(name.key());
    result.reason = file->unusable;
    return result;
}

HelpTargetCheck::HelpFile* HelpTargetCheck::fileNamed(const QString& named)
{
    const auto name = m_namesInFolder.constFind(FoldedName(lastName(named)));
    if (name == m_namesInFolder.constEnd() || name.key().isEmpty())
        return nullptr;
    // The map may move its entries when it grows, but the HelpFile lies on the heap behind the
    // shared_ptr, so the pointer returned stays good.
    auto& file = m_files[name.key()];
    if (!file) {
        file = std::make_shared<HelpFile>();
        file->name = *name;
        file->path = QDir(m_helpDir).filePath(*name);
    }
    return file.get();
}

void HelpTargetCheck::list(HelpFile& file)
{
    run({{&file, Ask::List}});
}

namespace {

/** A decompiler started for a help file, with what its command line holds open. */
struct Started
{
    // Index into the jobs of run; the other members are held by pointer so that the objects keep
    // their addresses while the vector of running children shifts.
    std::size_t job = 0;
    std::unique_ptr<skelder::ChildSetup> setup;
    std::unique_ptr<skelder::FileDescriptor> open;
    std::unique_ptr<skelder::RunningProgram> child;
};

} // namespace

void HelpTargetCheck::run(const std::vector<Job>& asked)
{
    // Each help file is asked each thing once.
    std::vector<Job> jobs;
    for (const Job& job : asked) {
        HelpFile& file = *job.file;
        bool& done = job.ask == Ask::List       ? file.listed
                     : job.ask == Ask::Contexts ? file.contextsRead
                     : job.ask == Ask::Windows  ? file.windowsRead
                                                : file.anchorsRead;
        if (done)
            continue;
        // Set before anything starts, so that the same question twice in one list also makes a
        // single job.
        done = true;
        if (job.ask == Ask::List && QFileInfo(file.path).isDir()) {
            file.unusable = file.name + QStringLiteral(" in HELPDIR is a folder, not a CHM file");
            continue;
        }
        // A file that could not be listed is not asked for more; its reason already stands in
        // unusable.
        if (job.ask != Ask::List && !file.unusable.isEmpty())
            continue;
        jobs.push_back(job);
    }
    // Side by side, as many as there are cores: most of each is the decompiler's start.
    const std::size_t width = std::max(2U, skelder::UsableCores());
    std::vector<Started> running;
    std::size_t next = 0;
    const auto start = [&] {
        const Job& job = jobs[next];
        Started started;
        // job refers to the entry taken before next moves on; from here the child is tied to its
        // job by index.
        started.job = next++;
        started.setup = std::make_unique<skelder::ChildSetup>();
        started.open = std::make_unique<skelder::FileDescriptor>();
        // The argument may rest on what setup and open hold, so both travel with the child in
        // Started instead of ending with this lambda.
        const QString argument =
            skelder::ChmArgument(job.file->path, *started.setup, *started.open);
        const char* command = job.ask == Ask::List       ? "-list"
                              : job.ask == Ask::Contexts ? "-contexts"
                              : job.ask == Ask::Windows  ? "-system"
                                                         : "-read";
        // The topics are passed as input, one to a line with the last line ended too, and not on
        // the command line. They are the stored paths that Check collected.
        const QByteArray input =
            job.ask == Ask::Anchors ? job.file->anchorTopics.join(QLatin1Char('\n')).toUtf8() + '\n'
                                    : QByteArray();
        started.child = std::make_unique<skelder::RunningProgram>(
            m_decompiler, QStringList{QLatin1String(command), argument}, true, *started.setup,
            input);
        running.push_back(std::move(started));
    };
    const auto apply = [&](Started& started) {
        const Job& job = jobs[started.job];
        const skelder::ProcessOutcome outcome = started.child->Outcome();
        switch (job.ask) {
        case Ask::List:
            applyList(*job.file, outcome);
            break;
        case Ask::Contexts:
            applyContexts(*job.file, outcome);
            break;
        case Ask::Windows:
            applyWindows(*job.file, outcome);
            break;
        case Ask::Anchors:
            applyAnchors(*job.file, outcome);
            break;
        }
    };
    // Each round fills the free places, gives every child a short turn, then asks whether to go
    // on.
    while (next < jobs.size() || !running.empty()) {
        while (running.size() < width && next < jobs.size())
            start();
        // Each in turn for a moment, so that each one's output is read while it writes.
        for (std::size_t i = 0; i < running.size();) {
            // Started is tested first: a child that could not start has nothing to wait for and
            // goes straight to apply, where its outcome says so.
            if (!running[i].child->Started() || running[i].child->Wait(2)) {
                apply(running[i]);
                // The next child slides into place i, so i is not advanced here.
                running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
        // Asked once a round on this thread, so keepGoing should answer quickly: the children's
        // output waits meanwhile. After a stop, the children still running are not applied and the
        // jobs left are not started.
        if (skelder::SignalReceived() || (m_keepGoing && !m_keepGoing())) {
            // The run is to stop: so is what it started.
            for (Started& started : running)
                started.child->Stop();
            running.clear();
            break;
        }
    }
}

// Contexts are looked up in the SLAVE when there is one, windows in the MASTER, just as Check
// does. Both files are registered for listing even when neither flag is set; a name the folder
// lacks is passed over, as Check reports it.
void HelpTargetCheck::Note(const QString& master, const QString& slave, bool contexts, bool windows)
{
    if (!Usable())
        return;
    HelpFile* masterFile = fileNamed(master);
    HelpFile* holder = slave.isEmpty() ? masterFile : fileNamed(slave);
    if (contexts && holder)
        holder->contextsWanted = true;
    if (windows && masterFile)
        masterFile->windowsWanted = true;
}

void HelpTargetCheck::NoteTopic(const QString& topic)
{
    if (!Usable())
        return;
    // Resolved with an empty project, as in Check, so that a project in the result comes from the
    // topic itself. A topic without one lies in a help file Note registers.
    const skelder::ResolvedReference resolved = skelder::ResolveReference(topic, QString());
    if (resolved.kind == skelder::ReferenceKind::File && !resolved.project.isEmpty())
        fileNamed(resolved.project);
}

void HelpTargetCheck::Prefetch()
{
    std::vector<Job> lists;
    for (const auto& file : std::as_const(m_files))
        lists.push_back({file.get(), Ask::List});
    // The lists must be complete before the second round: applyContexts looks topics up among the
    // listed files, and run skips files found unusable.
    run(lists);
    std::vector<Job> maps;
    for (const auto& file : std::as_const(m_files)) {
        if (file->contextsWanted)
            maps.push_back({file.get(), Ask::Contexts});
        if (file->windowsWanted)
            maps.push_back({file.get(), Ask::Windows});
    }
    run(maps);
}

// A failed listing that still gave paths is used, with a remark; only one that gave none makes the
// file unusable.
void HelpTargetCheck::applyList(HelpFile& file, const skelder::ProcessOutcome& outcome)
{
    // Counts attempts, those that failed included.
    ++m_helpFilesRead;
    const QStringList paths = skelder::ParseListLines(outcome.output);
    if (outcome.exitCode != 0 && paths.isEmpty()) {
        file.unusable = unreadable(file, outcome);
        return;
    }
    if (outcome.exitCode != 0)
        remark(file.name + QStringLiteral(": ") + said(file, outcome) +
               QStringLiteral("; its topics were looked for among the ") +
               QString::number(paths.size()) + QStringLiteral(" files it lists"));
    for (const QString& path : paths)
        file.files.insert(FoldedName(path), path);
}

void HelpTargetCheck::readContexts(HelpFile& file)
{
    if (!file.contextsRead)
        run({{&file, Ask::Contexts}});
}

void HelpTargetCheck::applyContexts(HelpFile& file, const skelder::ProcessOutcome& outcome)
{
    const auto contexts = skelder::ParseContextLines(outcome.output);
    // As with the list, a map cut short is used as far as it goes, and the error is kept for one
    // that gave nothing.
    if (!outcome.started || (outcome.exitCode != 0 && contexts.empty())) {
        file.contextsError = said(file, outcome);
        return;
    }
    if (outcome.exitCode != 0)
        remark(file.name + QStringLiteral(": ") + said(file, outcome) +
               QStringLiteral("; the contexts it maps were read up to there"));
    QStringList stored;
    for (const skelder::ChmContext& context : contexts)
        stored << context.topic;
    // The results are matched to contexts by index, so the topics go in the order of contexts. The
    // lambda needs the file's list to have been read.
    const std::vector<skelder::ResolvedReference> opened = skelder::ResolveContextTopics(
        stored, [&file](const QString& path) { return file.find(path).has_value(); });
    for (std::size_t i = 0; i < contexts.size(); ++i) {
        // When a number is mapped twice the later entry replaces the earlier in both tables, so
        // they keep telling of the same topic.
        file.contexts.insert(contexts[i].number, contexts[i].topic);
        file.opens.insert(contexts[i].number, opened[i]);
    }
}

void HelpTargetCheck::readWindows(HelpFile& file)
{
    if (!file.windowsRead)
        run({{&file, Ask::Windows}});
}

void HelpTargetCheck::applyWindows(HelpFile& file, const skelder::ProcessOutcome& outcome)
{
    const skelder::ChmSystem system = skelder::ParseSystemLines(outcome.output);
    // The same rule as for contexts: an error only when no window came through.
    if (!outcome.started || (outcome.exitCode != 0 && system.windows.empty())) {
        file.windowsError = said(file, outcome);
        return;
    }
    if (outcome.exitCode != 0)
        remark(file.name + QStringLiteral(": ") + said(file, outcome) +
               QStringLiteral("; the window types it defines were read up to there"));
    for (const skelder::ChmWindowType& window : system.windows)
        file.windows.insert(FoldedName(window.name), window.name);
}

// Splits one output into topics by the sizes in the header lines, since a page may itself hold
// line breaks. In "5 a.htm", a line break, "hello", the header ends at 7, the page starts at 8 and
// the next header at 13. Only a failed start is an error of the whole file.
void HelpTargetCheck::applyAnchors(HelpFile& file, const skelder::ProcessOutcome& outcome)
{
    if (!outcome.started) {
        file.anchorsError = said(file, outcome);
        return;
    }
    // "SIZE PATH" and SIZE bytes each; "-1 PATH" for one that could not be read.
    const QByteArray& out = outcome.output;
    qsizetype at = 0;
    while (at < out.size()) {
        const qsizetype end = out.indexOf('\n', at);
        const qsizetype blank = end < 0 ? -1 : out.indexOf(' ', at);
        // No whole header is left, so reading ends; topics not reached keep their empty entry, and
        // Finish remarks on them.
        if (end < 0 || blank < 0 || blank > end)
            break;
        bool ok = false;
        const qlonglong size = out.mid(at, blank - at).toLongLong(&ok);
        const QString path = QString::fromUtf8(out.mid(blank + 1, end - blank - 1));
        // Moved past the header before the size is tested, so that out.size() - at is what remains
        // for the page. It also puts "-1 PATH", which has no page, right at the next header.
        at = end + 1;
        HelpFile::Topic& topic = file.topics[path];
        if (!ok || size < 0 || size > out.size() - at) {
            topic.error = QStringLiteral("the decompiler could not read it");
            continue;
        }
        // A view into the output, without a copy; the size test above keeps it within bounds.
        const skelder::HtmlDocument document =
            skelder::ParseHtml(QByteArrayView(out).sliced(at, size));
        at += size;
        topic.readable = document.readable;
        topic.error = document.error;
        topic.anchors = document.anchors;
    }
    if (outcome.exitCode != 0 && !outcome.messages.isEmpty())
        for (const QString& message : outcome.messages)
            if (!message.contains(QLatin1String(": it holds no ")))
                remark(file.name + QStringLiteral(": ") + saidOf(file, message) +
                       QStringLiteral("; the anchors of that topic were not checked"));
}

void HelpTargetCheck::broken(const EventTarget& event, int rank, const QString& element,
                             const QString& value, const QString& helpFile, const QString& reason)
{
    // m_events is the number of the event being checked, so this serves only during Check. Finish,
    // which runs later, uses the number kept in each AnchorCheck.
    m_findings.push_back(
        {m_events, rank, {event.id, event.fileName, event.line, element, value, helpFile, reason}});
}

// Settles the queued anchors and hands over the findings, leaving both lists empty. A file's
// anchors are read in one go and only once, so every event has to be checked before this is
// called.
std::vector<TargetFinding> HelpTargetCheck::Finish()
{
    if (m_addressTopics > 0)
        remark(QString::number(m_addressTopics) +
               (m_addressTopics == 1 ? QStringLiteral(" event names")
                                     : QStringLiteral(" events name")) +
               QStringLiteral(" a web, mail or file address as its topic (the first: ") +
               m_firstAddress +
               QStringLiteral("); such topics are not looked for in the help files"));
    std::vector<Job> reads;
    for (const auto& file : std::as_const(m_files))
        if (!file->anchorTopics.isEmpty())
            reads.push_back({file.get(), Ask::Anchors});
    run(reads);
    for (const AnchorCheck& check : m_anchors) {
        const auto topic = check.file->topics.constFind(check.path);
        // From the widest failure to the narrowest: the file's read, the topic's read, then the
        // anchor. The first two are remarks and not findings, because an unread page does not show
        // that an anchor is missing.
        if (!check.file->anchorsError.isEmpty()) {
            remark(check.file->name + QStringLiteral(": its topics could not be read (") +
                   check.file->anchorsError + QStringLiteral("); their anchors were not checked"));
        } else if (topic == check.file->topics.constEnd() || !topic->readable) {
            remark(check.file->name + QStringLiteral(": its topic ") + check.path +
                   QStringLiteral(" could not be read") +
                   (topic == check.file->topics.constEnd() || topic->error.isEmpty()
                        ? QString()
                        : QStringLiteral(" (") + topic->error + QLatin1Char(')')) +
                   QStringLiteral("; its anchors were not checked"));
        } else if (!skelder::HoldsAnchor(topic->anchors, check.anchor)) {
            m_findings.push_back({check.event,
                                  2,
                                  {check.target.id, check.target.fileName, check.target.line,
                                   QStringLiteral("TOPIC"), check.target.topic, check.helpFileNamed,
                                   QStringLiteral("no anchor #") + check.anchor +
                                       QStringLiteral(" in ") + check.shownPath}});
        }
    }
    m_anchors.clear();
    // Anchor findings were added last, so one of event 3 may stand behind one of event 9; sorting
    // by event, then rank, puts it back. Being stable, the sort leaves equals in the order they
    // were found.
    std::stable_sort(m_findings.begin(), m_findings.end(), [](const Ordered& a, const Ordered& b) {
        return a.event != b.event ? a.event < b.event : a.rank < b.rank;
    });
    std::vector<TargetFinding> findings;
    findings.reserve(m_findings.size());
    for (Ordered& ordered : m_findings)
        findings.push_back(std::move(ordered.finding));
    m_findings.clear();
    return findings;
}

// Goes through the elements in the order of their ranks. A help file that cannot be used is
// reported once, under the element that names it, and what would be looked for in it is then
// skipped.
void HelpTargetCheck::Check(const EventTarget& event)
{
    if (!Usable())
        return;
    // Raised before any finding is made, so events count from 1 and findings carry the number of
    // their own event.
    ++m_events;
    const auto broken = [&](const QString& element, const QString& value, const QString& helpFile,
                            const QString& reason) {
        this->broken(event, rankOf(element), element, value, helpFile, reason);
    };
    // MASTER is looked up even when empty, which gives a finding; an empty SLAVE only means there
    // is none.
    const Named master = helpFile(event.master);
    if (!master.reason.isEmpty())
        broken(QStringLiteral("MASTER"), event.master, event.master, master.reason);
    std::optional<Named> slave;
    if (!event.slave.isEmpty()) {
        slave = helpFile(event.slave);
        if (!slave->reason.isEmpty())
            broken(QStringLiteral("SLAVE"), event.slave, event.slave, slave->reason);
    }
    // The topic and the context are in the second help file when the event names one.
    const Named& holder = slave ? *slave : master;
    const QString holderNamed = slave ? event.slave : event.master;

    // The topic, as the event names it and as the help file holds it.
    QString topicShown;
    // Stays empty unless the topic is found; the context check below compares the two only when it
    // is set.
    std::optional<QString> topicFound;
    const HelpFile* topicFile = nullptr;
    if (!event.topic.isEmpty()) {
        // The second argument is the same for every event, so the topic's text alone is enough as
        // the key.
        auto cached = m_resolved.constFind(event.topic);
        if (cached == m_resolved.constEnd())
            cached =
                m_resolved.insert(event.topic, skelder::ResolveReference(event.topic, QString()));
        const skelder::ResolvedReference& resolved = *cached;
        // Declared out here so that the help file found for the topic outlives the block below, as
        // in points to it.
        std::optional<Named> named;
        const Named* in = &holder;
        QString inNamed = holderNamed;
        if (resolved.kind == skelder::ReferenceKind::File && !resolved.project.isEmpty()) {
            // A topic such as "Other.chm::/a.htm" is looked for in Other.chm and not in the
            // event's own help files.
            named = helpFile(resolved.project);
            in = &*named;
            inNamed = resolved.project;
            if (!named->reason.isEmpty())
                broken(QStringLiteral("TOPIC"), event.topic, resolved.project, named->reason);
        }
        switch (resolved.kind) {
        case skelder::ReferenceKind::External:
        case skelder::ReferenceKind::LocalFile:
            // Counted for one remark by Finish, which quotes the first; these are not findings.
            if (m_addressTopics++ == 0)
                m_firstAddress = event.topic + QStringLiteral(", event ") + event.id;
            break;
        // This case and the next follow from the topic's text alone, so they are reported even
        // when the help file cannot be used.
        case skelder::ReferenceKind::ClimbsOut:
            broken(QStringLiteral("TOPIC"), event.topic, inNamed,
                   event.topic + QStringLiteral(" climbs above the root of ") + in->shown);
            break;
        case skelder::ReferenceKind::Self:
            broken(QStringLiteral("TOPIC"), event.topic, inNamed,
                   event.topic + QStringLiteral(" names no topic, only an anchor"));
            break;
        case skelder::ReferenceKind::File:
            // The reason was already reported above, under MASTER, SLAVE or TOPIC.
            if (!in->reason.isEmpty())
                break;
            topicShown = resolved.path;
            topicFile = in->file.get();
            topicFound = in->file->find(resolved.path);
            if (!topicFound) {
                broken(QStringLiteral("TOPIC"), event.topic, inNamed,
                       QStringLiteral("no topic ") + resolved.path + QStringLiteral(" in ") +
                           in->shown);
                break;
            }
            // Looked for once every event is checked: each help file's topics read at once.
            if (resolved.hasAnchor && !skelder::NamesPageTop(resolved.anchor)) {
                HelpFile& file = *in->file;
                // The empty entry marks the topic as asked for, so ten events naming anchors of
                // one page add it to the input once.
                if (!file.topics.contains(*topicFound)) {
                    file.topics.insert(*topicFound, HelpFile::Topic());
                    file.anchorTopics << *topicFound;
                }
                // The event is copied, since the caller's may be gone by the time Finish reads it.
                m_anchors.push_back(
                    {m_events, event, &file, *topicFound, resolved.anchor, resolved.path, inNamed});
            }
            break;
        }
    }

    if (event.context && holder.reason.isEmpty()) {
        HelpFile& file = *holder.file;
        readContexts(file);
        const QString number = QString::number(*event.context);
        // Tested before the cast, which would wrap: 4294967297 would become 1 and could match
        // another context.
        const bool inRange =
            *event.context >= 0 && *event.context <= std::numeric_limits<std::uint32_t>::max();
        const auto mapped = inRange ? file.contexts.constFind(std::uint32_t(*event.context))
                                    : file.contexts.constEnd();
        // Tested first because the table is empty after a failed read, and each number would seem
        // unmapped.
        if (!file.contextsError.isEmpty()) {
            broken(QStringLiteral("CONTEXT"), number, holderNamed,
                   QStringLiteral("the context map of ") + holder.shown +
                       QStringLiteral(" cannot be read: ") + file.contextsError);
        } else if (mapped == file.contexts.constEnd()) {
            broken(QStringLiteral("CONTEXT"), number, holderNamed,
                   QStringLiteral("context ") + number + QStringLiteral(" is not mapped in ") +
                       holder.shown);
        } else {
            const skelder::ResolvedReference opens = file.opens.value(mapped.key());
            // Only a path within this same help file counts as found.
            const auto found = opens.kind == skelder::ReferenceKind::File && opens.project.isEmpty()
                                   ? file.find(opens.path)
                                   : std::nullopt;
            // Shows the path that was opened, or the topic as the map stores it when nothing was
            // found.
            const QString shown = found ? opens.path : *mapped;
            // A context gets one finding at most. The comparison with the event's topic is by file
            // first, then by folded path, so the same a.htm in two help files is a mismatch;
            // comparing pointers is enough, as each file of the folder has one HelpFile.
            if (!found)
                broken(QStringLiteral("CONTEXT"), number, holderNamed,
                       QStringLiteral("context ") + number + QStringLiteral(" opens ") + shown +
                           QStringLiteral(", no such topic in ") + holder.shown);
            else if (topicFound &&
                     (topicFile != &file || FoldedName(*found) != FoldedName(*topicFound)))
                broken(QStringLiteral("CONTEXT"), number, holderNamed,
                       QStringLiteral("context ") + number + QStringLiteral(" opens ") + shown +
                           QStringLiteral(", the event names ") + topicShown);
        }
    }

    // Windows belong to the MASTER even when a SLAVE holds the topic.
    if (!event.window.isEmpty() && master.reason.isEmpty()) {
        HelpFile& file = *master.file;
        readWindows(file);
        QString window = event.window;
        // One leading ">" is not part of the name: ">main" is looked up as "main", while the
        // finding keeps the value as the event has it.
        if (window.startsWith(QLatin1Char('>')))
            window.remove(0, 1);
        if (!file.windowsError.isEmpty())
            broken(QStringLiteral("WINDOW"), event.window, event.master,
                   QStringLiteral("the window types of ") + master.shown +
                       QStringLiteral(" cannot be read: ") + file.windowsError);
        else if (!file.windows.contains(FoldedName(window)))
            broken(QStringLiteral("WINDOW"), event.window, event.master,
                   QStringLiteral("no window ") + window + QStringLiteral(" in ") + master.shown);
    }
}

} // namespace brenvik
