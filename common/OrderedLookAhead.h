#pragma once

// Items prepared ahead on worker threads and handed out in their order.

#include "common/Threads.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <limits>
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
 *
 * Given a bound on bytes and the size of an item, no worker takes on another item while the items
 * prepared and not yet taken, with those being prepared, hold that many; an item being prepared
 * counts as large as the one prepared last (as nothing before the first is prepared). The next
 * item to be taken is always prepared, however large the others are.
 */
template <typename T> class OrderedLookAhead
{
public:
    using Prepare = std::function<T(std::size_t index)>;
    using Size = std::function<std::size_t(const T& item)>;

    /** With workers threads (fewer when the system has no more); throws when none can start. */
    OrderedLookAhead(std::size_t count, unsigned workers, std::size_t window, Prepare prepare,
                     std::size_t bytes = std::numeric_limits<std::size_t>::max(), Size size = {})
        : m_count(count), m_window(std::max<std::size_t>(window, 1)), m_prepare(std::move(prepare)),
          m_bytes(size ? bytes : std::numeric_limits<std::size_t>::max()), m_size(std::move(size)),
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
        if (!place.done()) {
            m_takerWaiting = true;
            m_ready.wait(lock, [&place] { return place.done(); });
            m_takerWaiting = false;
        }
        return take(lock, place);
    }

    /**
     * The next item, in order, if it is ready within wait; none if not, so that the caller can
     * see whether it is to stop, and ask again.
     */
    std::optional<T> Next(std::chrono::milliseconds wait)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        Place& place = m_places[m_taken % m_window];
        if (!place.done()) {
            m_takerWaiting = true;
            const bool ready = m_ready.wait_for(lock, wait, [&place] { return place.done(); });
            m_takerWaiting = false;
            if (!ready)
                return std::nullopt;
        }
        return take(lock, place);
    }

    /** The worker threads that run. */
    std::size_t Workers() const { return m_workers.size(); }

private:
    struct Place
    {
        std::optional<T> item;
        std::exception_ptr failure;
        std::size_t size = 0;
        bool done() const { return item || failure; }
    };

    /** Hands out the item in place (the lock held), and wakes workers when there is room. */
    T take(std::unique_lock<std::mutex>& lock, Place& place)
    {
        std::optional<T> item = std::exchange(place.item, std::nullopt);
        const std::exception_ptr failure = std::exchange(place.failure, nullptr);
        m_held -= std::exchange(place.size, 0);
        ++m_taken;
        // Waiting workers are woken once half the window is free, not for each place: a
        // wake-up costs more than preparing an item. Items that fill the bytes are large: one
        // taken makes room.
        const bool wake =
            m_waitingWorkers > 0 &&
            ((m_started - m_taken <= m_window / 2 && withinBytes()) || m_started == m_taken);
        lock.unlock();
        if (wake)
            m_room.notify_all();
        if (failure)
            std::rethrow_exception(failure);
        return std::move(*item);
    }

    /** Whether the items held and those being prepared leave room for another (the lock held). */
    bool withinBytes() const
    {
        if (m_held >= m_bytes)
            return false;
        const std::size_t preparing = m_started - m_finished;
        return m_estimate == 0 || preparing <= (m_bytes - m_held - 1) / m_estimate;
    }

    /** Whether a worker may take on the next item, or is to end (the lock held). */
    bool mayStart() const
    {
        if (m_stop || m_started == m_count || m_started == m_taken)
            return true;
        return m_started < m_taken + m_window && withinBytes();
    }

    void work()
    {
        for (;;) {
            std::size_t index = 0;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                if (!mayStart()) {
                    ++m_waitingWorkers;
                    m_room.wait(lock, [this] { return mayStart(); });
                    --m_waitingWorkers;
                }
                if (m_stop || m_started == m_count)
                    return;
                index = m_started++;
            }
            Place done;
            try {
                done.item.emplace(m_prepare(index));
                if (m_size)
                    done.size = m_size(*done.item);
            } catch (...) {
                done.failure = std::current_exception();
            }
            bool wake = false;
            bool room = false;
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                const bool before = withinBytes();
                m_held += done.size;
                ++m_finished;
                if (m_size && !done.failure)
                    m_estimate = done.size;
                m_places[index % m_window] = std::move(done);
                wake = m_takerWaiting && index == m_taken;
                // An item smaller than the one before may leave room that another worker waits
                // for; this one looks for itself.
                room = !before && m_waitingWorkers > 0 && mayStart();
            }
            if (wake)
                m_ready.notify_one();
            if (room)
                m_room.notify_all();
        }
    }

    const std::size_t m_count;
    const std::size_t m_window;
    const Prepare m_prepare;
    const std::size_t m_bytes; // the bound on what the items held and being prepared take
    const Size m_size;
    std::mutex m_mutex;
    std::condition_variable m_ready; // an item is in its place
    std::condition_variable m_room;  // places are free again
    std::vector<Place> m_places;     // item i at i % m_window
    std::size_t m_taken = 0;         // items handed out
    std::size_t m_started = 0;       // items a worker took on
    std::size_t m_finished = 0;      // of them, those prepared
    std::size_t m_held = 0;          // bytes of the items prepared and not taken
    std::size_t m_estimate = 0;      // the size an item being prepared counts as
    unsigned m_waitingWorkers = 0;
    bool m_takerWaiting = false;
    bool m_stop = false;
    std::vector<std::thread> m_workers; // last: started once everything else is there
};

} // namespace skelder
