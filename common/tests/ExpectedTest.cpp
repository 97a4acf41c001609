#include "common/Failure.h"

#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace {

using skelder::BasicExpected;
using skelder::Expected;
using skelder::Unexpected;

// Where the value and the error are of one type, only Unexpected makes an error: a bare text is
// the value (skelder-hh's entries read, whose bytes and messages are both strings).
BasicExpected<std::string, std::string> entry(bool whole)
{
    if (whole)
        return std::string("bytes");
    return Unexpected(std::string("Help.chm: it holds no a.htm"));
}

} // namespace

TEST(Expected, ATextOfTheValuesTypeIsTheValueAndUnexpectedTheError)
{
    const auto read = entry(true);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, "bytes");
    const auto missing = entry(false);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "Help.chm: it holds no a.htm");
    EXPECT_EQ(missing.value_or("none"), "none");
}

TEST(Expected, AFailureReplacesAValueAndTheVoidResultKeepsItsFailure)
{
    Expected<QString> result = QStringLiteral("a.chm");
    result = skelder::Fail(QStringLiteral("No such folder: /x"), QStringLiteral("/x"), 2);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, "No such folder: /x");
    EXPECT_EQ(result.error().path, "/x");
    EXPECT_EQ(result.error().code, 2);

    Expected<void> done;
    EXPECT_TRUE(done);
    done = skelder::Fail(QStringLiteral("refused"));
    ASSERT_FALSE(done.has_value());
    const Expected<void> passed = done; // a failure handed on stays that failure
    EXPECT_EQ(passed.error().message, "refused");
    EXPECT_TRUE(passed.error().path.isEmpty());
}
