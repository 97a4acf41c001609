#include "Orvex/LinkAnalysisInternal.h"

namespace orvex {

LinkAnalysis::LinkAnalysis(AnalysisView& view)
    : LinkReport(RvReportObjects::CreateRvReport()), m_view(&view)
{
}

LinkAnalysis::~LinkAnalysis() = default;

void LinkAnalysis::Analyze(std::vector<skelder::FileHandle> files)
{
    if (AnalysisRunning)
        return;
    SelectedFiles = std::move(files);
    RunAnalysis();
    SelectedFiles.clear();
}

void LinkAnalysis::RequestCancel()
{
    if (CancelRequested)
        return;
    CancelRequested = true;
    comment(QStringLiteral("ANALYSIS CANCELLED"));
}

void LinkAnalysis::comment(const QString& text)
{
    LinkReport->Comments()->Add(text);
}

} // namespace orvex
