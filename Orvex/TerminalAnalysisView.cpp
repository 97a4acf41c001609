#include "Orvex/TerminalAnalysisView.h"

#include "common/Counted.h"
#include "common/FileNames.h"
#include "common/ShowError.h"

#include <QDirIterator>

#include <cmath>
#include <cstdio>

namespace orvex {

// A maximum of 0 gives 0 and avoids the division. In the default rounding mode a half goes to the
// even neighbour: 1 of 8 is 12.5 and shows as 12, 3 of 8 is 37.5 and shows as 38.
QString PercentDone(double done, double maximum)
{
    const float share = maximum != 0 ? static_cast<float>(done / maximum * 100.0) : 0.0f;
    return QString::number(static_cast<long long>(std::nearbyint(share)));
}

QString WaitingText(const QString& chmFolder)
{
    return QStringLiteral("Waiting for another Orvex run to finish with ") +
           skelder::DisplayName(chmFolder);
}

// Counts files at any depth, hidden and system ones included, but not the folders. A folder that
// does not exist yet gives 0.
qsizetype FilesWrittenBelow(const QString& folder)
{
    qsizetype written = 0;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
         it.hasNext(); it.next())
        ++written;
    return written;
}

void TerminalAnalysisView::TopicChecked(const RunProgress& progress)
{
    m_stage = Stage::Checking;
    m_progress = progress;
    m_totalShown = true;
    show();
}

// Leaves the stage alone, so it redraws whatever is on show with the new figures.
void TerminalAnalysisView::FindingsCounted(const RunProgress& progress)
{
    m_progress = progress;
    show();
}

void TerminalAnalysisView::StartFolderWatch(const QString& folder, const QString& chmFileName)
{
    m_watched = folder;
    m_watchedChm = chmFileName;
    m_line.SetCaption(QStringLiteral("Decompiling ") + chmFileName);
}

void TerminalAnalysisView::Waiting(const QString& chmFolder)
{
    // A line of its own: the wait may be long, and the run says why it does not start.
    const QByteArray line =
        (skelder::ProgramName() + QStringLiteral(": ") + WaitingText(chmFolder)).toUtf8();
    std::fprintf(stderr, "%s\n", line.constData());
    std::fflush(stderr);
}

void TerminalAnalysisView::WaitEnded()
{
    m_stage = Stage::None;
    show();
}

// The dots grow by two for each step done: at 3 the text ends in nine.
void TerminalAnalysisView::Deleting(int done, int)
{
    m_stage = Stage::Other;
    m_text = QStringLiteral("Deleting temporary files...") +
             QString(QStringLiteral("..")).repeated(done);
    show();
}

void TerminalAnalysisView::RunEnded(const RunEnd&)
{
    m_stage = Stage::None;
    m_totalShown = false;
    show();
}

void TerminalAnalysisView::Detail(const QString& detail)
{
    if (!detail.isEmpty())
        skelder::SayOnStandardError(detail);
}

void TerminalAnalysisView::ProcessEvents()
{
    // Counting the files written walks the tree: only for a line that is drawn.
    if (m_watched.isEmpty() || !m_line.Draws())
        return;
    m_line.SetCaption(
        QStringLiteral("Decompiling ") + m_watchedChm + QStringLiteral(": ") +
        skelder::Counted(FilesWrittenBelow(m_watched), "file written", "files written"));
}

void TerminalAnalysisView::show()
{
    // The line is made only where it is drawn, and while a CHM is checked not for every topic:
    // it is redrawn ten times a second at most.
    if (!m_line.Draws())
        return;
    if (m_stage == Stage::Checking) {
        // Within one CHM, a draw less than 50 ms after the last is dropped. The progress has been
        // stored by then, so the next draw has the latest figures; a new CHM is drawn at once.
        if (m_progress.chm == m_checkedChm && m_sinceChecked.isValid() &&
            m_sinceChecked.elapsed() < 50)
            return;
        m_checkedChm = m_progress.chm;
        m_sinceChecked.start();
    }
    const QString total = m_totalShown
                              ? QStringLiteral("  (Total ") +
                                    PercentDone(m_progress.totalDone, m_progress.totalMax) +
                                    QStringLiteral("% finished)")
                              : QString();
    switch (m_stage) {
    case Stage::None:
        // Nothing is drawn until the stage is known.
        m_line.SetCaption(QString());
        return;
    case Stage::Checking:
        m_line.SetCaption(QStringLiteral("Processing ") + m_progress.chm + QStringLiteral(": ") +
                          QStringLiteral("file %1 of %2, ")
                              .arg(static_cast<int>(m_progress.fileDone))
                              .arg(static_cast<int>(m_progress.fileMax)) +
                          skelder::Counted(m_progress.findings, "finding", "findings") + total);
        return;
    case Stage::Other:
        m_line.SetCaption(m_text + total);
        return;
    }
}

} // namespace orvex
