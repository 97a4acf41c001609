// The cores a program may use, and the memory its threads freed, on Linux.

#include "common/Threads.h"

#include <malloc.h>
#include <sched.h>

#include <algorithm>

namespace skelder {

unsigned UsableCores()
{
    // The affinity mask, not the machine's count: a program held to two cores gets two.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    return std::max(1U, std::thread::hardware_concurrency());
}

void ReleaseFreedMemory()
{
#if defined(__GLIBC__)
    // glibc keeps what a thread's arena freed for that thread, up to tens of megabytes each.
    malloc_trim(0);
#endif
}

} // namespace skelder
