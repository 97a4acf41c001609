#pragma once

// Starts the decompiler and waits for it while the window stays alive.

#include "Orvex/engine/AnalysisEvents.h"
#include "common/ChildProcess.h"
#include "common/help/HelpDecompiler.h"

#include <QString>
#include <QStringList>

namespace orvex {

/** The decompiler's exit status when a folder it wrote was moved away or replaced meanwhile. */
inline constexpr int kDecompileFolderMoved = 3;

using skelder::ChmArgument;
using skelder::FindDecompiler;
using skelder::ProcessOutcome;
using skelder::RunningProgram;

/**
 * Starts a program with arguments, never through a shell, and waits for it in 300 ms slices. The
 * program ends with its parent; a SIGINT or SIGTERM to the parent ends it at once.
 */
ProcessOutcome RunAndWait(const QString& program, const QStringList& arguments, AnalysisView& view,
                          const skelder::ChildSetup& setup = {});
/** The same, keeping what the program writes on standard output. */
ProcessOutcome RunForOutput(const QString& program, const QStringList& arguments,
                            AnalysisView& view, const skelder::ChildSetup& setup = {});

} // namespace orvex
