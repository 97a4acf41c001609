#include "Orvex/AnalysisView.h"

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

void TerminalAnalysisView::show()
{
    m_line.SetCaption(
        m_total.isEmpty() ? m_file : m_file + QStringLiteral("  (") + m_total + QLatin1Char(')'));
}

} // namespace orvex
