#pragma once

// The described check: the .htm files directly in each decompile folder, their <a href> links
// into any CHM of the folder, each link's target file and anchor, and with the title check the
// link's text against the target's first heading.

#include "DLLs/RvReportObjects/RvReportObjects.h"
#include "Orvex/described/DescribedFacts.h"
#include "Orvex/described/clsHREF.h"
#include "Orvex/engine/ChmSet.h"
#include "Orvex/engine/FindingSink.h"
#include "Orvex/engine/RunSink.h"
#include "Orvex/engine/TitleRule.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace orvex {

struct PreparedLink;

/** What the described check is told of a run. */
struct DescribedOptions
{
    bool checkTitles = false;
    const HeadingTemplateTable* templates = nullptr;
    /** Set when the run is to stop: a long scan ends at once. */
    const bool* cancelRequested = nullptr;
};

/**
 * The links of one file's bytes, in order; none after a failure, which is shown (a box, or in
 * batch mode the log).
 */
std::optional<std::vector<clsHREF>> ParseTopicLinks(const QByteArray& bytes, const QString& path,
                                                    const bool* cancelRequested = nullptr);

class DescribedCheck
{
public:
    DescribedCheck(ChmSet& set, RunSink& sink, FindingSink& findings,
                   RvReportObjects::RvReport& report, DescribedOptions options);
    ~DescribedCheck();

    /** Checks the files directly in one decompile folder; a failure is said and kept. */
    void AnalyzeFolder(const QString& folder);
    /**
     * The title check of one link: its compared text against the first heading of the target,
     * without its template; a mismatch is added to entry and returned.
     */
    std::shared_ptr<RvReportObjects::RvError> CheckLinkTitle(const clsHREF& link,
                                                             const QString& comparedText,
                                                             const QString& targetPath,
                                                             RvReportObjects::RvHTMFile& entry);

private:
    struct FolderState;
    void verifyLink(const PreparedLink& prepared, FolderState& state);
    void recordBrokenLink(RvReportObjects::RvHTMFile& entry, const clsHREF& link,
                          const QString& targetPath, const QString& targetProject, FindingNote why);
    /** The files the described check leaves out, said in a remark. */
    void remarkUncheckedTopics(const QString& folder);
    /** The facts of a file of a decompile folder, read through the folder held. */
    TopicFacts readFacts(const QString& path) const;

    ChmSet& m_set;
    RunSink& m_sink;
    FindingSink& m_findings;
    RvReportObjects::RvReport& m_report;
    DescribedOptions m_options;
    std::unique_ptr<TopicFactsCache> m_facts;
};

} // namespace orvex
