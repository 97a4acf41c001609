// Starts the decompiler and waits for it while the window stays alive.

#include "Orvex/engine/modSyncShell.h"

#include "common/FileNames.h"
#include "common/ReadFile.h"
#include "common/Termination.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace orvex {

namespace {

ProcessOutcome run(const QString& program, const QStringList& arguments, bool keepOutput,
                   AnalysisView& view, const skelder::ChildSetup& setup)
{
    // The slices keep the window, its Cancel button and the progress window's timer alive.
    return skelder::RunToTheEnd(
        program, arguments, keepOutput, [&view] { view.ProcessEvents(); }, setup);
}

} // namespace

ProcessOutcome RunAndWait(const QString& program, const QStringList& arguments, AnalysisView& view,
                          const skelder::ChildSetup& setup)
{
    return run(program, arguments, false, view, setup);
}

ProcessOutcome RunForOutput(const QString& program, const QStringList& arguments,
                            AnalysisView& view, const skelder::ChildSetup& setup)
{
    return run(program, arguments, true, view, setup);
}

} // namespace orvex
