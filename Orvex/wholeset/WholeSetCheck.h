#pragma once

// The whole-set check: every topic in every folder of a decompile folder, everything a topic
// loads, the entries of the contents and the index, the default topic, and the topics that
// nothing reaches, each reference resolved as the help viewer resolves it.

#include "DLLs/RvReportObjects/RvReportObjects.h"
#include "Orvex/engine/ChmSet.h"
#include "Orvex/engine/FindingSink.h"
#include "Orvex/engine/RunSink.h"
#include "Orvex/engine/TitleRule.h"
#include "Orvex/wholeset/HelpProjects.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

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
    /**
     * Checks a help project's files where they stand, as the whole CHM file compiled from it:
     * the files it lists and those its topics load, its contents, index, options, window types
     * and context map. Links into another project of the run are checked against its files.
     */
    void AnalyzeProject(const ProjectToCheck& project);
    /** The projects of the run, for the links between them; they outlive the check. */
    void SetProjects(const std::vector<ProjectToCheck>* projects) { m_projects = projects; }
    /** Lets go of the CHM files decompiled for links out of projects (their folders removed). */
    void ReleaseCompiled();
    /** Lists the topics of the checked CHM files that nothing reaches. */
    void ListUnreferencedTopics();

private:
    struct State;
    struct Folder;
    /**
     * Runs a folder's check (true: it went to its end). A folder found replaced, or a failure,
     * drops what it found and is said under the name given; then the findings are reported and,
     * of a folder checked whole, its topics kept for the unreferenced ones.
     */
    void checkGuarded(Folder& run, const QString& named, const std::function<bool()>& check);
    /** The CHM files compiled in a project's folder, held for links into them. */
    ChmSet* compiledSetFor(const QString& folder);

    ChmSet& m_set;
    RunSink& m_sink;
    FindingSink& m_findings;
    RvReportObjects::RvReport& m_report;
    WholeSetOptions m_options;
    const std::vector<ProjectToCheck>* m_projects = nullptr;
    std::unique_ptr<State> m_state; // the facts and reach of every folder, for the run
};

} // namespace orvex
