/*
 * Starts worker threads one by one, settling for fewer when the system runs out.
 */
#include "common/Threads.h"

#include <system_error>

namespace skelder {

unsigned StartThreads(std::vector<std::thread>& threads, unsigned count,
                      const std::function<void()>& body)
{
    unsigned started = 0;
    for (; started < count; ++started) {
        try {
            threads.emplace_back(body);
        } catch (const std::system_error& e) {
            // On a rethrow, threads already started stay in the caller's vector and still need
            // joining.
            if (e.code() != std::errc::resource_unavailable_try_again)
                throw;
            break; // the threads there are do the work
        }
    }
    return started;
}

} // namespace skelder
