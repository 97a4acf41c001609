// Checks every loaded event's help target in the help files of HELPDIR and records what is
// broken in the report.

#include "Brenvik/HelpTargets.h"
#include "Brenvik/modBrenvik.h"

#include "common/Errors.h"
#include "common/ShowError.h"
#include "common/SkError.h"
#include "common/help/HelpDecompiler.h"

#include <QDir>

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
    HelpTargetCheck check(*HelpDir, decompiler, [this] { m_progress->ProcessEvents(); });
    if (!check.Usable()) {
        ShowStageFailure(skelder::errors::PathNotFound(kComponent, check.FolderError()),
                         QStringLiteral("Error while checking help targets"));
        return -1;
    }
    std::vector<EventTarget> events;
    try {
        SqliteStatement rs(*EventConnection,
                           QStringLiteral("SELECT ID, MASTER, SLAVE, TOPIC, WINDOW, CONTEXT, "
                                          "FileName, IDLineNo FROM Tav_Table ORDER BY rowid"));
        while (rs.Step()) {
            EventTarget event;
            event.id = rs.Text(0);
            event.master = rs.Text(1);
            event.slave = rs.Text(2);
            event.topic = rs.Text(3);
            event.window = rs.Text(4);
            if (!rs.IsNull(5))
                event.context = rs.Integer(5);
            event.fileName = rs.Text(6);
            event.line = rs.Integer(7);
            events.push_back(std::move(event));
        }
    } catch (const SkError& e) {
        ShowStageFailure(e, QStringLiteral("Error while checking help targets"));
        return -1;
    }

    m_progress->SetRange(0, static_cast<int>(events.size()));
    std::vector<TargetFinding> findings;
    QString file;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const EventTarget& event = events[i];
        if (event.fileName != file || i % kEventsPerStep == 0) {
            if (cancelled())
                return -1;
            file = event.fileName;
            m_progress->SetCaption(QStringLiteral("Checking help targets in Tav-file : ") + file);
            m_progress->SetValue(static_cast<int>(i + 1));
        }
        check.Check(event, findings);
    }
    for (const QString& remark : check.Remarks())
        targets->AddRemark(remark);
    for (const TargetFinding& finding : findings)
        targets->Add(finding.eventId, finding.fileName, static_cast<std::int32_t>(finding.line),
                     finding.element, finding.value, finding.helpFile, finding.reason);
    targets->setEventsChecked(static_cast<std::int32_t>(events.size()));
    m_figures.targetsChecked = static_cast<qint64>(events.size());
    m_figures.brokenTargets = static_cast<qint64>(findings.size());
    m_figures.helpFiles = check.HelpFilesRead();
    return static_cast<int>(std::min<std::size_t>(findings.size(), INT_MAX));
}

} // namespace brenvik
