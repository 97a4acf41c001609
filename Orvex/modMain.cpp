#include "Orvex/modMain.h"

#include <cstdio>
#include <unistd.h>

namespace orvex {

LinkAnalysis::LinkAnalysis(AnalysisView& view)
    : LinkReport(RvReportObjects::CreateRvReport()), m_view(view)
{
}

LinkAnalysis::~LinkAnalysis() = default;

void LinkAnalysis::comment(const QString& text)
{
    LinkReport->Comments()->Add(text);
}

TerminalAnalysisView::TerminalAnalysisView() : m_enabled(isatty(STDERR_FILENO) == 1)
{
}

TerminalAnalysisView::~TerminalAnalysisView()
{
    if (m_shown)
        std::fputs("\n", stderr);
}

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

void TerminalAnalysisView::show()
{
    if (!m_enabled)
        return;
    QString line = m_file;
    if (!m_total.isEmpty())
        line += QStringLiteral("  (") + m_total + QLatin1Char(')');
    if (line.size() > 78)
        line = line.left(75) + QStringLiteral("...");
    std::fprintf(stderr, "\r%-78s", line.toUtf8().constData());
    std::fflush(stderr);
    m_shown = true;
}

} // namespace orvex
