/*
 * Turns the analysis's progress calls into the caption of one terminal line. The setters store
 * their text and call show, which composes the caption from the stored parts, whereas a folder
 * watch writes the caption directly until the next show replaces it.
 */
#include "Orvex/AnalysisView.h"

#include "common/Counted.h"

#include <QDirIterator>

namespace orvex {

void TerminalAnalysisView::SetFileLabel(const QString& text)
{
    m_file = text;
    show();
}

void TerminalAnalysisView::SetTotalLabel(const QString& text)
{
    m_total = text;
    show();
}

void TerminalAnalysisView::StartFolderWatch(const QString& folder, const QString& chmFileName)
{
    m_watched = folder;
    m_watchedChm = chmFileName;
    m_line.SetCaption(QStringLiteral("Decompiling ") + chmFileName);
}

qsizetype FilesWrittenBelow(const QString& folder)
{
    qsizetype written = 0;
    // Folders themselves are not counted, but hidden and system files are.
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
         it.hasNext(); it.next())
        ++written;
    return written;
}

// Does nothing once EndFolderWatch has cleared m_watched.
void TerminalAnalysisView::ProcessEvents()
{
    // Counting the files written walks the tree: only for a line that is drawn.
    if (m_watched.isEmpty() || !m_line.Draws())
        return;
    m_line.SetCaption(
        QStringLiteral("Decompiling ") + m_watchedChm + QStringLiteral(": ") +
        skelder::Counted(FilesWrittenBelow(m_watched), "file written", "files written"));
}

void TerminalAnalysisView::SetCounts(int done, int files, int findings)
{
    m_counts = QStringLiteral("file %1 of %2, ").arg(done).arg(files) +
               skelder::Counted(findings, "finding", "findings");
    show();
}

void TerminalAnalysisView::show()
{
    // The total alone is no stage: nothing is drawn until the stage is known.
    if (m_file.isEmpty()) {
        m_line.SetCaption(QString());
        return;
    }
    QString line =
        m_total.isEmpty() ? m_file : m_file + QStringLiteral("  (") + m_total + QLatin1Char(')');
    // The counts replace the label's text from its first "..." on: "Processing Stock.chm..." with
    // 3 of 10 files done becomes "Processing Stock.chm: file 3 of 10, " and the findings. Other
    // stages keep their label, although m_counts still holds the last counts.
    if (!m_counts.isEmpty() && m_file.startsWith(QLatin1String("Processing ")))
        line = m_file.section(QStringLiteral("..."), 0, 0) + QStringLiteral(": ") + m_counts +
               (m_total.isEmpty() ? QString() : QStringLiteral("  (") + m_total + QLatin1Char(')'));
    m_line.SetCaption(line);
}

} // namespace orvex
