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

/**
 * Gives the system back the memory that was freed and that the allocator would keep for the
 * threads that took it (each worker's, apart): called once a large item a worker made is freed.
 */
SKCOMMON_EXPORT void ReleaseFreedMemory();

} // namespace skelder
