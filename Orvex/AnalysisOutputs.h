#pragma once

// The files a link analysis writes, kept apart from the files it reads: the VORN file and the
// CHM files.

#include "common/Failure.h"
#include "common/FileHandle.h"
#include "common/RunOutputs.h"

#include <QString>

#include <vector>

namespace orvex {

/**
 * The outputs of a link analysis: report file, SARIF file, JUnit file and the report's page
 * (HTML file) of a batch run.
 */
skelder::RunOutputs AnalysisOutputs(const QString& reportFilePath, const QString& sarifFilePath,
                                    const QString& junitFilePath,
                                    const QString& pageFilePath = QString());

/**
 * Fails when an analysis of these CHM files must not start: two outputs that are one file, an
 * output that is the VORN file, or one that is a CHM file of the selection ("The SARIF file and
 * the CHM file Stock.chm are the same file: A and B").
 */
skelder::Expected<void> AnalysisRefusal(const skelder::RunOutputs& outputs,
                                        const QString& vornFilePath,
                                        const std::vector<skelder::FileHandle>& files);

/**
 * Takes the run's own earlier outputs out of every file of the CHM folder: a report, SARIF log,
 * JUnit file or report page of Orvex's at an output's path. A CHM file is never taken for an
 * output: one an output names is refused, as AnalysisRefusal says; so is any other file an output
 * names, which the run would replace.
 */
skelder::Expected<void> LeaveOutOutputs(const skelder::RunOutputs& outputs,
                                        std::vector<skelder::FileHandle>& files);

/** Whether a file begins with the signature of a CHM file ("ITSF"). */
bool IsChmFile(const QString& path);

} // namespace orvex
