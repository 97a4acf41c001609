#pragma once

// What the CHM set and the two checks tell the run that uses them, and ask it: remarks, progress,
// whether to stop, a folder's findings dropped. Their findings go to a FindingSink.

#include "DLLs/RvReportObjects/RvReportObjects.h"
#include "common/SkError.h"

#include <QString>

#include <memory>

namespace orvex {

class AnalysisView;

/** A folder (or a file) found replaced while a folder's analysis read what is below it. */
struct FolderReplaced : skelder::SkError
{
    explicit FolderReplaced(skelder::SkError e) : skelder::SkError(std::move(e)) {}
};

/** Where the run stood when a folder's analysis began: what it had found and remarked. */
struct AnalysisStart
{
    int errors = 0;
    int comments = 0;
    qsizetype incompleteWhy = 0;
};

/** What the set and the checks report to, and ask. */
class RunSink
{
public:
    virtual ~RunSink() = default;

    /** A remark of the report. */
    virtual void Remark(const QString& text) = 0;
    /** A remark on what made the run check only part of what it was given: that CHM file. */
    virtual void RemarkIncomplete(const QString& text, const QString& chm) = 0;
    /** The topic files of a CHM the described check leaves out, with the remark on them. */
    virtual void LeftOut(const QString& chm, qint64 count, const QString& remark) = 0;

    /** Whether the run is to stop: Cancel, or a signal. */
    virtual bool Cancelled() = 0;
    /** A file or topic of the current CHM was checked. */
    virtual void TopicChecked() = 0;
    /** Findings were added other than with a topic (the contents, the index). */
    virtual void FindingsAdded() = 0;
    /** What drives the windows or the terminal line, for a child process's wait. */
    virtual AnalysisView& View() = 0;

    /** Where the run stands now, to go back to when a folder's findings are dropped. */
    virtual AnalysisStart Start() const = 0;
    /**
     * A folder found replaced ends the analysis of the folder being analysed: what it found so
     * far is dropped (the CHM's entries, with their findings, and its remarks since start), and
     * the remark says so.
     */
    virtual void ReplacedDuringAnalysis(const QString& folder, const FolderReplaced& e,
                                        RvReportObjects::RvCHM* chm,
                                        const AnalysisStart& start) = 0;
    /** A folder whose analysis failed: the run is incomplete, the report and the log say why. */
    virtual void FolderFailed(const QString& folder, const skelder::SkError& e) = 0;
};

} // namespace orvex
