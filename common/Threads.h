#pragma once

#include "common/SkelderCommonExport.h"

#include <functional>
#include <thread>
#include <vector>

namespace skelder {

/** The cores the program may run on (its CPU affinity), at least one. */
SKCOMMON_EXPORT unsigned UsableCores();

/**
 * Starts up to count threads, each running body, and adds them to threads. When the system is
 * out of resources for another thread, fewer are started and the work is the others' (bodies
 * share it out among themselves); every other failure is passed on. Returns how many started.
 */
SKCOMMON_EXPORT unsigned StartThreads(std::vector<std::thread>& threads, unsigned count,
                                      const std::function<void()>& body);

} // namespace skelder
