#pragma once

// The files a merge run writes, and how the run's own earlier ones are told from the user's
// files when every file of the Tav directory is merged.

#include "common/Failure.h"
#include "common/FileHandle.h"
#include "common/RunOutputs.h"

#include <QString>

#include <vector>

namespace brenvik {

/**
 * The outputs of a merge run: report file, destination Tav file, JUnit file and the report's
 * page (HTML file) of a batch run.
 */
skelder::RunOutputs MergeOutputs(const QString& reportFilePath, const QString& tavDest,
                                 const QString& junitFilePath = QString(),
                                 const QString& pageFilePath = QString());

/**
 * Fails when a run of these files must not start: two outputs that are one file, else the first
 * file that is one of the outputs ("\"P\" is this run's report file, not a file to merge").
 */
skelder::Expected<void> MergeRefusal(const skelder::RunOutputs& outputs,
                                     const std::vector<skelder::FileHandle>& files);

/**
 * Takes the run's own outputs out of every file of the Tav directory. Only what an earlier run
 * of this command wrote there is left out: a report file that is a Brenvik report, a JUnit file
 * that is Brenvik's JUnit file, a page that is a Brenvik report's page, a destination that the
 * report at reportFilePath does not list among the files it merged. Any other file an output names
 * is an input the run would replace: the message says so, and what to do.
 */
skelder::Expected<void> LeaveOutEarlierOutputs(const skelder::RunOutputs& outputs,
                                               const QString& reportFilePath,
                                               std::vector<skelder::FileHandle>& files);

} // namespace brenvik
