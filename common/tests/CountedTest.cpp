// A count with its noun: singular for one, a comma between each three digits whatever the
// locale.

#include "common/Counted.h"
#include "common/testsupport/TestSupport.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

namespace test = skelder::test;

struct CountedRow : test::Row
{
    qint64 count;
    const char* text;
};

class Counted : public ::testing::TestWithParam<CountedRow>
{
};

TEST_P(Counted, IsSingularForOneWithCommasBetweenThousands)
{
    // A locale of its own (German writes 20.200) changes nothing.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(skelder::Counted(GetParam().count, "topic file", "topic files"), GetParam().text);
    QLocale::setDefault(before);
}

INSTANTIATE_TEST_SUITE_P(Rows, Counted,
                         ::testing::Values(CountedRow{{"None"}, 0, "0 topic files"},
                                           CountedRow{{"One"}, 1, "1 topic file"},
                                           CountedRow{{"Two"}, 2, "2 topic files"},
                                           CountedRow{{"Thousands"}, 20200, "20,200 topic files"},
                                           CountedRow{
                                               {"Millions"}, 1234567, "1,234,567 topic files"}),
                         test::RowName());

} // namespace
