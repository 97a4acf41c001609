// The facts of topics, read once and kept in a bounded cache.
#include "Orvex/described/DescribedFacts.h"
#include "common/testsupport/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orvex;
namespace test = skelder::test;

TEST(TopicFactsCache, KeepsAtMostItsCapacityAndReadsAnEvictedTopicAgain)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto write = [&](const QString& name, const QByteArray& anchor) {
        test::WriteBytes(dir.filePath(name), "<html><body><h1>" + name.toUtf8() +
                                                 "</h1><a name=\"" + anchor +
                                                 "\"></a></body></html>");
        return dir.filePath(name);
    };
    const QString a = write("a.htm", "one"), b = write("b.htm", "one"), c = write("c.htm", "one");
    TopicFactsCache cache(2);
    EXPECT_TRUE(cache.Of(a).anchors.contains("one"));
    EXPECT_TRUE(cache.Of(b).anchors.contains("one"));
    // Changed on disk after they were read: a kept topic keeps what was read.
    write("a.htm", "two");
    write("b.htm", "two");
    EXPECT_TRUE(cache.Of(b).anchors.contains("one"));
    // A third topic makes room: the sweep passes b, used again since, and a goes.
    EXPECT_EQ(cache.Of(c).heading, QString("c.htm"));
    EXPECT_TRUE(cache.Of(b).anchors.contains("one"));
    EXPECT_TRUE(cache.Of(a).anchors.contains("two"));
    // Facts kept from the scan's own read are not read again, nor replaced.
    const QString d = write("d.htm", "three");
    TopicFacts kept;
    kept.readable = true;
    kept.anchors = {"kept"};
    cache.Keep(d, kept);
    EXPECT_TRUE(cache.Of(d).anchors.contains("kept"));
    cache.Keep(d, TopicFacts());
    EXPECT_TRUE(cache.Of(d).readable);
    // An unreadable topic is remembered as such, with its reason.
    const TopicFacts& missing = cache.Of(dir.filePath("missing.htm"));
    EXPECT_FALSE(missing.readable);
    EXPECT_FALSE(missing.error.isEmpty());
}
