#pragma once

#include "common/SkelderCommonExport.h"

namespace skelder {

/**
 * While it lives, SIGINT and SIGTERM ask the running engine to stop as Cancel does: the engine
 * sees SignalReceived() at its next check, cleans up and ends its run. A second signal ends the
 * program at once. The handlers that were there before come back when it goes; in a window, a
 * run a signal stopped then ends the program with status 1.
 */
class SKCOMMON_EXPORT CancelOnSignals
{
public:
    CancelOnSignals();
    ~CancelOnSignals();
    CancelOnSignals(const CancelOnSignals&) = delete;
    CancelOnSignals& operator=(const CancelOnSignals&) = delete;

    /**
     * Leaves the handlers in place when this goes: a batch program's work is done and written,
     * and a signal on its way out must not end it by the signal instead of its exit status.
     */
    void KeepUntilExit() { m_keep = true; }

private:
    bool m_keep = false;
};

/** Whether SIGINT or SIGTERM arrived while a CancelOnSignals lived. */
SKCOMMON_EXPORT bool SignalReceived();

} // namespace skelder
