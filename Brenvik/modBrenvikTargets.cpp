// Checks every loaded event's help target in the help files of HELPDIR and records what is
// broken in the report.

#include "Brenvik/HelpTargets.h"
#include "Brenvik/modBrenvik.h"

#include "common/Errors.h"
#include "common/ShowError.h"
#include "common/SkError.h"
#include "common/help/HelpDecompiler.h"

#include <QDir>

#include <climits>

namespace brenvik {

using skelder::SkError;

namespace {

// How many events are checked between two looks at Cancel and the progress bar.
constexpr int kEventsPerStep = 256;

} // namespace

bool MergeEngine::ChecksTargets() const
{
    return HelpDir && !HelpDir->isEmpty();
}

int MergeEngine::CheckHelpTargets()
{
    const auto targets = MergeReport->Targets();
    targets->setHelpDir(QDir::toNativeSeparators(*HelpDir));
    const QString decompiler =
        DecompilerPath.isEmpty() ? skelder::FindDecompiler() : DecompilerPath;
    HelpTargetCheck check(*HelpDir, decompiler, [this] { return !cancelled(); });
    if (!check.Usable()) {
        ShowStageFailure(skelder::errors::PathNotFound(kComponent, check.FolderError()),
                         QStringLiteral("Error while checking help targets"));
        return -1;
    }
    // What the help files must tell is found in the table first and read for all of them at
    // once; then the events are checked one by one, none of them held.
    qint64 events = 0;
    try {
        m_progress->SetCaption(QStringLiteral("Reading the help files the events name"));
        if (cancelled())
            return -1;
        // What each pair of help files is asked, and the topics that name their own.
        SqliteStatement pairs(*EventConnection,
                              QStringLiteral("SELECT MASTER, SLAVE, MAX(CONTEXT IS NOT NULL), "
                                             "MAX(COALESCE(WINDOW, '') <> ''), COUNT(*) "
                                             "FROM Tav_Table GROUP BY MASTER, SLAVE"));
        while (pairs.Step()) {
            check.Note(pairs.Text(0), pairs.Text(1), pairs.Integer(2) != 0, pairs.Integer(3) != 0);
            events += pairs.Integer(4);
        }
        SqliteStatement named(*EventConnection,
                              QStringLiteral("SELECT DISTINCT TOPIC FROM Tav_Table "
                                             "WHERE instr(TOPIC, ':') > 0"));
        while (named.Step())
            check.NoteTopic(named.Text(0));
        check.Prefetch();
        if (cancelled())
            return -1;
        m_progress->SetRange(0, static_cast<int>(std::min<qint64>(events, INT_MAX)));
        SqliteStatement rs(*EventConnection,
                           QStringLiteral("SELECT ID, MASTER, SLAVE, TOPIC, WINDOW, CONTEXT, "
                                          "FileName, IDLineNo FROM Tav_Table ORDER BY rowid"));
        EventTarget event;
        for (qint64 i = 0; rs.Step(); ++i) {
            event.id = rs.Text(0);
            event.master = rs.Text(1);
            event.slave = rs.Text(2);
            event.topic = rs.Text(3);
            event.window = rs.Text(4);
            event.context = rs.IsNull(5) ? std::nullopt : std::optional<qint64>(rs.Integer(5));
            event.line = rs.Integer(7);
            if (const QString file = rs.Text(6);
                file != event.fileName || i % kEventsPerStep == 0) {
                event.fileName = file;
                m_progress->SetCaption(QStringLiteral("Checking help targets in Tav-file : ") +
                                       file);
                m_progress->SetValue(static_cast<int>(std::min<qint64>(i + 1, INT_MAX)));
                if (cancelled())
                    return -1;
            }
            check.Check(event);
        }
    } catch (const SkError& e) {
        ShowStageFailure(e, QStringLiteral("Error while checking help targets"));
        return -1;
    }
    m_progress->SetCaption(QStringLiteral("Checking the anchors the events name"));
    const std::vector<TargetFinding> findings = check.Finish();
    if (cancelled())
        return -1;
    for (const QString& remark : check.Remarks())
        targets->AddRemark(remark);
    for (const TargetFinding& finding : findings)
        targets->Add(finding.eventId, finding.fileName, static_cast<std::int32_t>(finding.line),
                     finding.element, finding.value, finding.helpFile, finding.reason);
    targets->setEventsChecked(static_cast<std::int32_t>(std::min<qint64>(events, INT32_MAX)));
    m_figures.targetsChecked = events;
    m_figures.brokenTargets = static_cast<qint64>(findings.size());
    m_figures.helpFiles = check.HelpFilesRead();
    return static_cast<int>(std::min<std::size_t>(findings.size(), INT_MAX));
}

} // namespace brenvik
