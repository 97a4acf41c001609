// Items prepared ahead on worker threads: in order, a failure where its item is taken, every
// worker joined when the look-ahead goes, wherever it was, the bytes held ahead bounded, and a
// wait for an item that gives up in time.
#include "common/OrderedLookAhead.h"
#include "common/testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace test = skelder::test;

namespace {

struct StopRow : test::Row
{
    unsigned workers;
    std::size_t taken; // before the look-ahead is destroyed
};

class StoppedLookAhead : public ::testing::TestWithParam<StopRow>
{
};

TEST_P(StoppedLookAhead, JoinsEveryWorkerWhereverItWas)
{
    constexpr std::size_t kItems = 500;
    std::atomic<int> running{0};
    std::atomic<std::size_t> prepared{0};
    {
        skelder::OrderedLookAhead<std::size_t> ahead(
            kItems, GetParam().workers, 8 * GetParam().workers, [&](std::size_t index) {
                ++running;
                std::this_thread::sleep_for(std::chrono::microseconds(50));
                ++prepared;
                --running;
                return index * 2;
            });
        for (std::size_t i = 0; i < GetParam().taken; ++i)
            ASSERT_EQ(ahead.Next(), i * 2);
    }
    // Joined: nothing runs any more, and nothing starts later.
    EXPECT_EQ(running.load(), 0);
    const std::size_t done = prepared.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(prepared.load(), done);
    // At most a window beyond what was taken was prepared.
    EXPECT_LE(done, GetParam().taken + 8 * GetParam().workers);
}

INSTANTIATE_TEST_SUITE_P(Stops, StoppedLookAhead,
                         ::testing::Values(StopRow{{"OneWorkerNothingTaken"}, 1, 0},
                                           StopRow{{"OneWorkerOneTaken"}, 1, 1},
                                           StopRow{{"FourWorkersNothingTaken"}, 4, 0},
                                           StopRow{{"FourWorkersOneTaken"}, 4, 1},
                                           StopRow{{"FourWorkersAFewTaken"}, 4, 5},
                                           StopRow{{"FourWorkersManyTaken"}, 4, 300},
                                           StopRow{{"FourWorkersAllTaken"}, 4, 500}),
                         test::RowName());

TEST(OrderedLookAhead, HandsOutInOrderAndAFailureWhereItsItemIsTaken)
{
    skelder::OrderedLookAhead<int> ahead(40, 4, 8, [](std::size_t index) {
        if (index == 17)
            throw std::runtime_error("item 17");
        return static_cast<int>(index);
    });
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(ahead.Next(), i);
    EXPECT_THROW(ahead.Next(), std::runtime_error);
    for (int i = 18; i < 40; ++i)
        EXPECT_EQ(ahead.Next(), i);
}

// What the items prepared and not yet taken hold stays within the bound (and an item more, as
// those being prepared count as large as the one before); an item larger than the bound alone
// still goes through.
struct BytesRow : test::Row
{
    unsigned workers;
    std::size_t large; // the item of kLarge bytes, or past the end for none
};

class BytesAhead : public ::testing::TestWithParam<BytesRow>
{
};

TEST_P(BytesAhead, HoldWithinTheBoundAndLetTheNextThrough)
{
    constexpr std::size_t kItems = 200, kSize = 10, kBound = 35, kLarge = 1000;
    const std::size_t large = GetParam().large;
    std::mutex mutex;
    std::size_t outstanding = 0, most = 0; // bytes prepared or being prepared, not yet taken
    const auto sizeOf = [&](std::size_t index) { return index == large ? kLarge : kSize; };
    skelder::OrderedLookAhead<std::size_t> ahead(
        kItems, GetParam().workers, 100,
        [&](std::size_t index) {
            {
                const std::lock_guard<std::mutex> lock(mutex);
                outstanding += sizeOf(index);
                if (index != large)
                    most = std::max(most, outstanding);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
            return index;
        },
        kBound, sizeOf);
    for (std::size_t i = 0; i < kItems; ++i) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        ASSERT_EQ(ahead.Next(), i);
        const std::lock_guard<std::mutex> lock(mutex);
        outstanding -= sizeOf(i);
    }
    // The item just taken still counts here until Next is back.
    if (large >= kItems) {
        EXPECT_LE(most, kBound + 2 * kSize);
    }
}

INSTANTIATE_TEST_SUITE_P(Bounds, BytesAhead,
                         ::testing::Values(BytesRow{{"OneWorker"}, 1, 200},
                                           BytesRow{{"FourWorkers"}, 4, 200},
                                           BytesRow{{"FirstItemPastTheBound"}, 4, 0},
                                           BytesRow{{"AnItemPastTheBound"}, 4, 50},
                                           BytesRow{{"LastItemPastTheBound"}, 4, 199}),
                         test::RowName());

TEST(OrderedLookAhead, AWaitWithATimeGivesUpUntilTheItemIsThere)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool go = false;
    skelder::OrderedLookAhead<int> ahead(2, 2, 2, [&](std::size_t index) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return go; });
        return static_cast<int>(index);
    });
    EXPECT_EQ(ahead.Next(std::chrono::milliseconds(20)), std::nullopt);
    EXPECT_EQ(ahead.Next(std::chrono::milliseconds(0)), std::nullopt);
    {
        const std::lock_guard<std::mutex> lock(mutex);
        go = true;
    }
    changed.notify_all();
    std::optional<int> first;
    while (!first)
        first = ahead.Next(std::chrono::milliseconds(1000));
    EXPECT_EQ(*first, 0);
    EXPECT_EQ(ahead.Next(), 1);
}

} // namespace
