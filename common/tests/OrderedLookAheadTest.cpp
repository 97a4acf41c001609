// Items prepared ahead on worker threads: in order, a failure where its item is taken, and every
// worker joined when the look-ahead goes, wherever it was.
#include "common/OrderedLookAhead.h"
#include "common/testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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

} // namespace
