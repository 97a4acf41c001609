#pragma once

// The whole-set check: every topic in every folder of a decompile folder, everything a topic
// loads, the entries of the contents and the index, the default topic, and the topics that
// nothing reaches, each reference resolved as the help viewer resolves it.

#include "DLLs/RvReportObjects/RvReportObjects.h"
#include "Orvex/engine/ChmSet.h"
#include "Orvex/engine/FindingSink.h"
#include "Orvex/engine/RunSink.h"
#include "Orvex/engine/TitleRule.h"

#include <QString>

#include <memory>

namespace orvex {

/** What the whole-set check is told of a run. */
struct WholeSetOptions
{
    bool checkTitles = false;
    const HeadingTemplateTable* templates = nullptr;
};

class WholeSetCheck
{
public:
    WholeSetCheck(ChmSet& set, RunSink& sink, FindingSink& findings,
                  RvReportObjects::RvReport& report, WholeSetOptions options);
    ~WholeSetCheck();

    /** Checks every topic of one decompile folder, its contents, index and default topic. */
    void AnalyzeFolder(const QString& folder);
    /** Lists the topics of the checked CHM files that nothing reaches. */
    void ListUnreferencedTopics();

private:
    struct State;
    struct Folder;

    ChmSet& m_set;
    RunSink& m_sink;
    FindingSink& m_findings;
    RvReportObjects::RvReport& m_report;
    WholeSetOptions m_options;
    std::unique_ptr<State> m_state; // the facts and reach of every folder, for the run
};

} // namespace orvex
