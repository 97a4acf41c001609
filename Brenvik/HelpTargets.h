#pragma once

// Where every event lands: each event's help files, topic, anchor, context number and window,
// looked up in the compiled help files of one folder as the help viewer looks them up.

#include "common/help/HelpDecompiler.h"
#include "common/help/HelpReference.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace brenvik {

/** One loaded event's help target, as its Tav file names it (empty: not named). */
struct EventTarget
{
    QString id;
    QString master;
    QString slave;
    QString topic;
    QString window;
    std::optional<qint64> context;
    QString fileName; // the Tav file, without its folder
    qint64 line = 0;  // the event's ID line
};

/** A target of an event that is not there, and why. */
struct TargetFinding
{
    QString eventId;
    QString fileName;
    qint64 line = 0;
    QString element;  // "MASTER", "SLAVE", "TOPIC", "CONTEXT" or "WINDOW"
    QString value;    // the element's content
    QString helpFile; // the help file it is looked for in, as the event names it
    QString reason;   // "no topic F_3_2.htm in Sales.chm"
};

/**
 * Checks events' targets in the CHM files of one folder. Each help file is read once, however
 * many events name it: its files, and only when an event needs them its context map, its window
 * types, and the anchors of the topics events name with an anchor. Nothing outside the folder
 * is read: a help file named with a folder part is looked for by its last name.
 */
class HelpTargetCheck
{
public:
    /**
     * helpDir: the folder of the help files; decompiler: skelder-hh's path; keepGoing is called
     * while help files are read, so that a window stays alive, and stops what is being read when
     * it answers false (Cancel, a signal).
     */
    HelpTargetCheck(const QString& helpDir, const QString& decompiler,
                    std::function<bool()> keepGoing);
    ~HelpTargetCheck();
    HelpTargetCheck(const HelpTargetCheck&) = delete;
    HelpTargetCheck& operator=(const HelpTargetCheck&) = delete;

    /** Whether the folder could be listed; else why not, and no event can be checked. */
    bool Usable() const { return m_folderError.isEmpty(); }
    const QString& FolderError() const { return m_folderError; }

    /**
     * Notes what events will need of the help files they name, so that Prefetch reads it for
     * every event at once: the help files of events that name this MASTER and SLAVE, and whether
     * any of them names a context or a window.
     */
    void Note(const QString& master, const QString& slave, bool contexts, bool windows);
    /** Notes a topic that may name its help file itself ("Other.chm::/a.htm"). */
    void NoteTopic(const QString& topic);
    /** Reads what the events noted need: each help file's files, contexts and windows. */
    void Prefetch();
    /** Checks one event; its anchors are looked up by Finish. */
    void Check(const EventTarget& event);
    /**
     * Reads the anchors the events name, each help file's topics at once, and gives what is
     * broken of the events' targets, in the order of the events and of their elements.
     */
    std::vector<TargetFinding> Finish();

    /** What could not be checked, and why, each said once ("Sales.chm: ..."). */
    const QStringList& Remarks() const { return m_remarks; }
    /** The help files read. */
    int HelpFilesRead() const { return m_helpFilesRead; }

private:
    struct HelpFile;
    struct Named; // a help file as an event names it, found or not

    /** The help file an event's element names, listed the first time. */
    Named helpFile(const QString& named);
    Named lookUp(const QString& named);
    /** The help file of the folder a name names, not read yet; none when there is none. */
    HelpFile* fileNamed(const QString& named);
    void list(HelpFile& file);
    void readContexts(HelpFile& file);
    void readWindows(HelpFile& file);

    /** What the decompiler is asked of a help file. */
    enum class Ask { List, Contexts, Windows, Anchors };
    struct Job
    {
        HelpFile* file;
        Ask ask;
    };
    /** Asks each help file what the jobs say, side by side, each thing once. */
    void run(const std::vector<Job>& jobs);
    void applyList(HelpFile& file, const skelder::ProcessOutcome& outcome);
    void applyContexts(HelpFile& file, const skelder::ProcessOutcome& outcome);
    void applyWindows(HelpFile& file, const skelder::ProcessOutcome& outcome);
    /** The anchors of the topics the events name with an anchor, read at once. */
    void applyAnchors(HelpFile& file, const skelder::ProcessOutcome& outcome);
    void remark(const QString& text);
    /** A finding of the event checked now, of the element at rank (MASTER first). */
    void broken(const EventTarget& event, int rank, const QString& element, const QString& value,
                const QString& helpFile, const QString& reason);

    /** An anchor to look for once the topics that hold it are read. */
    struct AnchorCheck
    {
        std::size_t event;
        EventTarget target;
        HelpFile* file;
        QString path; // the topic, as the CHM stores it
        QString anchor;
        QString shownPath;
        QString helpFileNamed;
    };
    struct Ordered
    {
        std::size_t event;
        int rank;
        TargetFinding finding;
    };
    std::vector<AnchorCheck> m_anchors;
    std::vector<Ordered> m_findings;
    std::size_t m_events = 0;

    /** What the decompiler said of the file, naming it as the folder lists it. */
    QString said(const HelpFile& file, const skelder::ProcessOutcome& outcome) const;
    /** One line the decompiler wrote, naming the file as the folder lists it. */
    QString saidOf(const HelpFile& file, QString message) const;
    /** Why the file cannot be read as a CHM file at all. */
    QString unreadable(const HelpFile& file, const skelder::ProcessOutcome& outcome) const;

    QString m_helpDir;
    QString m_decompiler;
    std::function<bool()> m_keepGoing;
    QString m_folderError;
    QHash<QString, QString> m_namesInFolder;           // folded name -> name as in the folder
    QHash<QString, std::shared_ptr<HelpFile>> m_files; // by folded name in the folder
    QStringList m_remarks;
    QSet<QString> m_remarked;
    QHash<QString, Named> m_named;                         // by the name as events give it
    QHash<QString, skelder::ResolvedReference> m_resolved; // by the topic as events give it
    qint64 m_addressTopics = 0; // events whose topic is a web, mail or file address
    QString m_firstAddress;
    int m_helpFilesRead = 0;
};

} // namespace brenvik
