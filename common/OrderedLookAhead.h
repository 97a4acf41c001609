#pragma once

// Items prepared ahead on worker threads and handed out in their order.

#include "common/Threads.h"

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace skelder {

/**
 * Prepares items 0 to count - 1 on worker threads, at most a window of them beyond the one taken
 * last, and hands them out in their order. A failure in a preparation is thrown where its item is
 * taken. Destroying it stops the workers, wherever they are, and joins them.
 */
template <typename T> class OrderedLookAhead
{
public:
    using Prepare = std::function<T(std::size_t index)>;

    /** With workers threads (fewer when the system has no more); throws when none can start. */
    OrderedLookAhead(std::size_t count, unsigned workers, std::size_t window, Prepare prepare)
        : m_count(count), m_window(std::max<std::size_t>(window, 1)), m_prepare(std::move(prepare)),
          m_places(m_window)
    {
        if (StartThreads(m_workers, std::max(workers, 1U), [this] { work(); }) == 0)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                                    "no worker thread");
    }
    ~OrderedLookAhead()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_room.notify_all();
        for (std::thread& worker : m_workers)
            worker.join();
    }
    OrderedLookAhead(const OrderedLookAhead&) = delete;
    OrderedLookAhead& operator=(const OrderedLookAhead&) = delete;

    /** The next item, in order; waits while it is being prepared. */
    T Next()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        Place& place = m_places[m_taken % m_window];
        if (!place.item && !place.failure) {
            m_takerWaiting = true;
            m_ready.wait(lock, [&place] { return place.item || place.failure; });
            m_takerWaiting = false;
        }
        std::optional<T> item = std::exchange(place.item, std::nullopt);
        const std::exception_ptr failure = std::exchange(place.failure, nullptr);
        ++m_taken;
        // Waiting workers are woken once half the window is free, not for each place: a
        // wake-up costs more than preparing an item.
        const bool wake = m_waitingWorkers > 0 && m_started - m_taken <= m_window / 2;
        lock.unlock();
        if (wake)
            m_room.notify_all();
        if (failure)
            std::rethrow_exception(failure);
        return std::move(*item);
    }

    /** The worker threads that run. */
    std::size_t Workers() const { return m_workers.size(); }

private:
    struct Place
    {
        std::optional<T> item;
        std::exception_ptr failure;
    };

    void work()
    {
        for (;;) {
            std::size_t index = 0;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                const auto canStart = [this] {
                    return m_stop || m_started == m_count || m_started < m_taken + m_window;
                };
                if (!canStart()) {
                    ++m_waitingWorkers;
                    m_room.wait(lock, canStart);
                    --m_waitingWorkers;
                }
                if (m_stop || m_started == m_count)
                    return;
                index = m_started++;
            }
            Place done;
            try {
                done.item.emplace(m_prepare(index));
            } catch (...) {
                done.failure = std::current_exception();
            }
            bool wake = false;
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_places[index % m_window] = std::move(done);
                wake = m_takerWaiting && index == m_taken;
            }
            if (wake)
                m_ready.notify_one();
        }
    }

    const std::size_t m_count;
    const std::size_t m_window;
    const Prepare m_prepare;
    std::mutex m_mutex;
    std::condition_variable m_ready; // an item is in its place
    std::condition_variable m_room;  // places are free again
    std::vector<Place> m_places;     // item i at i % m_window
    std::size_t m_taken = 0;         // items handed out
    std::size_t m_started = 0;       // items a worker took on
    unsigned m_waitingWorkers = 0;
    bool m_takerWaiting = false;
    bool m_stop = false;
    std::vector<std::thread> m_workers; // last: started once everything else is there
};

} // namespace skelder
