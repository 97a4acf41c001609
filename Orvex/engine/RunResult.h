#pragma once

// What a run checked and found, and how it ended: what the run gives its views and its callers.

#include <QMap>
#include <QString>
#include <QStringList>

namespace orvex {

/** What the last run checked and found, for the lines a batch run ends with. */
struct RunFigures
{
    int chmFiles = 0;
    bool projects = false; // the files checked are help projects, not CHM files
    int topics = 0;
    QMap<QString, int> findings; // by type
    /** The topic files of the checked CHM files that the described check left out. */
    qint64 topicsLeftOut = 0;
};

/** How the last run ended. */
enum class RunOutcome { NotRun, Completed, Cancelled, Failed };

/** Why a run did not deliver its whole result, in the words its summary and CI files use. */
struct RunShortfall
{
    enum class Kind {
        NothingSelected,
        CouldNotStart,
        Cancelled,
        Failed,
        Incomplete,
        NothingChecked,
        ReportNotWritten,
        CiFileNotWritten
    };
    Kind kind;
    /** What happened: "cancelled before the end", "the run could not start", ... */
    QString what;
    /** The messages or remarks that say why, where there are any. */
    QStringList why;
};

/** "3 broken links, 1 title mismatch" (or "no findings"). */
QString FindingsText(const QMap<QString, int>& findings);

} // namespace orvex
