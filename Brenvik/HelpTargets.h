#pragma once

// Where every event lands: each event's help files, topic, anchor, context number and window,
// looked up in the compiled help files of one folder as the help viewer looks them up.

#include "common/help/HelpDecompiler.h"

#include <QHash>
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
     * helpDir: the folder of the help files; decompiler: skelder-hh's path; processEvents is
     * called while a help file is read, so that a window stays alive.
     */
    HelpTargetCheck(const QString& helpDir, const QString& decompiler,
                    std::function<void()> processEvents);
    ~HelpTargetCheck();
    HelpTargetCheck(const HelpTargetCheck&) = delete;
    HelpTargetCheck& operator=(const HelpTargetCheck&) = delete;

    /** Whether the folder could be listed; else why not, and no event can be checked. */
    bool Usable() const { return m_folderError.isEmpty(); }
    const QString& FolderError() const { return m_folderError; }

    /** Checks one event, adding what is broken of its target. */
    void Check(const EventTarget& event, std::vector<TargetFinding>& findings);

    /** What could not be checked, and why, each said once ("Sales.chm: ..."). */
    const QStringList& Remarks() const { return m_remarks; }
    /** The help files read. */
    int HelpFilesRead() const { return m_helpFilesRead; }

private:
    struct HelpFile;
    struct Named; // a help file as an event names it, found or not

    /** The help file an event's element names, read the first time. */
    Named helpFile(const QString& named);
    void list(HelpFile& file);
    void readContexts(HelpFile& file);
    void readWindows(HelpFile& file);
    void readAnchors(HelpFile& file, const QString& path);
    void remark(const QString& text);

    /** What the decompiler said of the file, naming it as the folder lists it. */
    QString said(const HelpFile& file, const skelder::ProcessOutcome& outcome) const;
    /** Why the file cannot be read as a CHM file at all. */
    QString unreadable(const HelpFile& file, const skelder::ProcessOutcome& outcome) const;

    QString m_helpDir;
    QString m_decompiler;
    std::function<void()> m_processEvents;
    QString m_folderError;
    QHash<QString, QString> m_namesInFolder;           // folded name -> name as in the folder
    QHash<QString, std::shared_ptr<HelpFile>> m_files; // by folded name in the folder
    QStringList m_remarks;
    int m_helpFilesRead = 0;
};

} // namespace brenvik
