#pragma once

// What a link report holds, kept apart from the report: closing a report clears its model, and
// the CI files are written after the report is closed, once its fate is known.

#include "DLLs/RvReportObjects/RvReportObjects.h"
#include "DLLs/RvReportObjects/RvUnlistedFindings.h"

#include <memory>
#include <vector>

namespace RvReportObjects {

/** The CHM files (with their files and findings) and the remarks of a report, as they are. */
struct RvReportFindings
{
    /** What the report holds now; a report stands for its findings where they are asked for. */
    RvReportFindings(const RvReport& report) // NOLINT(google-explicit-constructor)
        : chms(report.CHMS()->NewEnum()), comments(report.Comments()->NewEnum())
    {
    }

    std::vector<std::shared_ptr<RvCHM>> chms;
    std::vector<std::shared_ptr<RvComment>> comments;
    /** The findings the report does not list, by its entries; none: it lists every one. */
    std::shared_ptr<const RvUnlistedFindings> unlisted;
};

} // namespace RvReportObjects
