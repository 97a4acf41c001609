// The duration of a run as the reports write it.
#include "common/Duration.h"

#include <QDateTime>

#include <gtest/gtest.h>

TEST(FormatDuration, CountsAcrossMidnight)
{
    EXPECT_EQ(skelder::FormatDuration(0), "00:00:00");
    EXPECT_EQ(skelder::FormatDuration(2 * 60 + 13), "00:02:13");
    EXPECT_EQ(skelder::FormatDuration(9 * 3600 + 5 * 60 + 7), "09:05:07");
    // 23:59:00 to 00:01:00 on the next day: counted as date-times, two minutes.
    const QDateTime before(QDate(2026, 12, 18), QTime(23, 59, 0));
    const QDateTime after(QDate(2026, 12, 19), QTime(0, 1, 0));
    EXPECT_EQ(skelder::FormatDuration(before.secsTo(after)), "00:02:00");
}
