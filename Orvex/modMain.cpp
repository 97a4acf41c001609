#include "Orvex/modMain.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace orvex {

unsigned UsableCores()
{
    // The affinity mask, not the machine's count: a program held to two cores gets two.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    return std::max(1U, std::thread::hardware_concurrency());
}

LinkAnalysis::LinkAnalysis(AnalysisView& view)
    : LinkReport(RvReportObjects::CreateRvReport()), m_view(&view)
{
}

LinkAnalysis::~LinkAnalysis() = default;

void LinkAnalysis::comment(const QString& text)
{
    LinkReport->Comments()->Add(text);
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
    m_line.SetCaption(
        m_total.isEmpty() ? m_file : m_file + QStringLiteral("  (") + m_total + QLatin1Char(')'));
}

} // namespace orvex
