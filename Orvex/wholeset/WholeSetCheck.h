#pragma once

// The whole-set check: every topic in every folder of a decompile folder, everything a topic
// loads, the entries of the contents and the index, the default topic, and the topics that
// nothing reaches, each reference resolved as the help viewer resolves it.

#include "DLLs/RvReportObjects/RvReportObjects.h"
#include "Orvex/engine/ChmSet.h"
#include "Orvex/engine/FindingSink.h"
#include "Orvex/engine/RunSink.h"
#include "Orvex/engine/TitleRule.h"
#include "common/help/HelpProject.h"

#include <QString>

#include <memory>
#include <vector>

namespace orvex {

/** What the whole-set check is told of a run. */
struct WholeSetOptions
{
    bool checkTitles = false;
    const HeadingTemplateTable* templates = nullptr;
};

/** A help project checked where it stands, as the file compiled from it will see its files. */
struct ProjectToCheck
{
    QString path;     // the .hhp
    QString folder;   // its folder: the root the compiled file will have
    QString name;     // the .hhp's name in that folder, as the report names it
    QString compiled; // the compiled file it names ("Guide.chm"), by which links find it
    skelder::HelpProject project;
};

/**
 * The .hhp files given: a file as it is, a folder's .hhp files in it and below (decompile
 * folders left out), each folder's in the order of their paths; fails naming a path that is
 * neither, or a folder that holds none.
 */
skelder::Expected<QStringList> FindHelpProjects(const QStringList& paths);

/** The project at path read, with the compiled file's name (the .hhp's own name by default). */
ProjectToCheck ReadProjectToCheck(const QString& path);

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
    /** Reports a folder's findings, and keeps its topics for the unreferenced ones if whole. */
    void keepChecked(Folder& run, bool finished);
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
