#include "Orvex/AnalysisView.h"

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
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
         it.hasNext(); it.next())
        ++written;
    return written;
}

void TerminalAnalysisView::ProcessEvents()
{
    if (m_watched.isEmpty())
        return;
    m_line.SetCaption(QStringLiteral("Decompiling ") + m_watchedChm + QStringLiteral(": ") +
                      QString::number(FilesWrittenBelow(m_watched)) +
                      QStringLiteral(" files written"));
}

void TerminalAnalysisView::show()
{
    QString line =
        m_total.isEmpty() ? m_file : m_file + QStringLiteral("  (") + m_total + QLatin1Char(')');
    if (!m_counts.isEmpty() && m_file.startsWith(QLatin1String("Processing ")))
        line = m_file.section(QStringLiteral("..."), 0, 0) + QStringLiteral(": ") + m_counts +
               (m_total.isEmpty() ? QString() : QStringLiteral("  (") + m_total + QLatin1Char(')'));
    m_line.SetCaption(line);
}

} // namespace orvex
