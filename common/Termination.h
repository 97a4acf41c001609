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
};

/** Whether SIGINT or SIGTERM arrived while a CancelOnSignals lived. */
SKCOMMON_EXPORT bool SignalReceived();

} // namespace skelder
