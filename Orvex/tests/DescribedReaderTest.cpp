// Topics prepared ahead on worker threads, handed out in order.
#include "Orvex/described/DescribedReader.h"
#include "Orvex/described/DescribedScanner.h"
#include "Orvex/engine/FolderIndex.h"
#include "common/testsupport/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orvex;
namespace test = skelder::test;

// Runs the same 121 topics through a reader with one worker and again with four, and compares each
// topic Next hands out with what Prepare makes of that file alone. Facts are tracked apart, as
// Prepare is given a single file and cannot tell which facts the reader has sent already.
TEST(TopicReader, PreparesEveryTopicInOrderAsTheScanWould)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<skelder::FileHandle> topics;
    for (int i = 0; i < 120; ++i) {
        const QString name = QString("T_%1.htm").arg(i);
        // Every seventh file ends inside a link; every fifth names a missing topic; the others
        // link topics further on, which their facts then travel with.
        const QByteArray body =
            i % 7 == 3 ? "<a href=\"T_1.htm\">open"
                       : "<a href=\"T_" + QByteArray::number(i % 5 ? (i * 7 + 1) % 120 : 999) +
                             ".htm#top\">  Next   topic </a>"
                             "<a href=\"Other.chm::/X.htm\">x</a>";
        // The heading repeats the file name, so that facts can be matched to their file below. For
        // i = 2 the link goes to T_15.htm and for i = 5 to T_999.htm; i = 10 meets both rules and
        // is cut off inside its link, as i % 7 is tested first.
        test::WriteBytes(dir.filePath(name), "<h1>" + name.toUtf8() + "</h1>" + body);
        topics.push_back({name, dir.filePath(name)});
    }
    topics.push_back({"gone.htm", dir.filePath("gone.htm")});
    const FolderIndex index(dir.path());
    // One worker, as on a single core, and several racing for the same facts.
    for (const unsigned workers : {1U, 4U}) {
        SCOPED_TRACE(workers);
        TopicReader reader(topics, index, true, workers);
        QSet<QString> sentFacts;
        const auto send = [&sentFacts](const QString& path, const TopicFacts& facts) {
            // Facts go out at most once, and as the file holds them.
            EXPECT_FALSE(sentFacts.contains(path)) << path.toStdString();
            sentFacts.insert(path);
            EXPECT_EQ(facts.heading, QFileInfo(path).fileName());
        };
        for (std::size_t n = 0; n < topics.size(); ++n) {
            const skelder::FileHandle& file = topics[n];
            const PreparedTopic topic = reader.Next();
            const PreparedTopic alone = TopicReader::Prepare(file, index, true);
            ASSERT_EQ(topic.readable, alone.readable) << file.Name.toStdString();
            if (!topic.readable)
                continue;
            if (topic.facts)
                send(file.Path, *topic.facts);
            for (const auto& [path, facts] : topic.targetFacts)
                send(path, facts);
            // The place n is also the i the file was made with, so places 3, 10, 17 and so on hold
            // the cut-off files.
            EXPECT_EQ(topic.scanFailure.has_value(), n % 7 == 3);
            ASSERT_EQ(topic.links.size(), alone.links.size());
            // The checks in the loop fit only the two links of a whole file. The cut-off files
            // link T_1.htm without an anchor, so a link kept from one of them would fail here.
            for (std::size_t i = 0; i < topic.links.size(); ++i) {
                const PreparedLink& link = topic.links[i];
                EXPECT_EQ(link.link.LinkText, alone.links[i].link.LinkText);
                if (link.where.namesProject) {
                    EXPECT_EQ(link.comparedText, "x");
                    EXPECT_EQ(link.where.project, "Other.chm");
                    EXPECT_FALSE(link.localFile.has_value());
                } else {
                    ASSERT_TRUE(link.localFile.has_value());
                    // Two optionals in one: the outer is set when the link names no project and
                    // was looked up in the folder, the inner only when a file was found.
                    // T_999.htm#top therefore has the outer set and the inner empty.
                    EXPECT_EQ(link.localFile->has_value(), !link.link.LinkText.startsWith("T_999"));
                    EXPECT_TRUE(link.where.hasAnchor);
                    EXPECT_EQ(link.where.anchor, "top");
                    EXPECT_EQ(link.comparedText, "Next topic");
                }
            }
        }
        // Every topic's facts went out, with itself or with a link to it.
        for (const skelder::FileHandle& file : topics)
            EXPECT_EQ(sentFacts.contains(file.Path), file.Name != "gone.htm")
                << file.Name.toStdString();
    }
}

namespace {

struct PartWayRow : test::Row
{
    unsigned workers;
    int taken; // before the reader goes
};

class ReaderStoppedPartWay : public ::testing::TestWithParam<PartWayRow>
{
};

} // namespace

TEST_P(ReaderStoppedPartWay, GivesWhatWasTakenAndEndsItsWorkers)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<skelder::FileHandle> topics;
    for (int i = 0; i < 400; ++i) {
        const QString name = QString("T_%1.htm").arg(i);
        test::WriteBytes(dir.filePath(name), "<h1>H</h1><a href=\"T_" +
                                                 QByteArray::number((i + 1) % 400) +
                                                 ".htm\">next</a>");
        topics.push_back({name, dir.filePath(name)});
    }
    const FolderIndex index(dir.path());
    {
        // Declared after the topics and the index and in a block of its own, so that the reader is
        // destroyed while both still exist and before the folder is removed.
        TopicReader reader(topics, index, true, GetParam().workers);
        for (int i = 0; i < GetParam().taken; ++i) {
            const PreparedTopic topic = reader.Next();
            ASSERT_TRUE(topic.readable);
            ASSERT_EQ(topic.links.size(), 1U);
            // The source path shows that topic i came in its place, whichever worker finished
            // first.
            EXPECT_EQ(topic.links[0].link.SourceFile, topics[static_cast<std::size_t>(i)].Path);
        }
    }
    // The workers are gone with the reader: the folder can go while nothing reads it.
    EXPECT_TRUE(dir.remove());
}

// Taking none destroys the reader before any call of Next; taking 300 still leaves 100 topics not
// handed out. The single worker is stopped part-way as well.
INSTANTIATE_TEST_SUITE_P(Stops, ReaderStoppedPartWay,
                         ::testing::Values(PartWayRow{{"NothingTaken"}, 4, 0},
                                           PartWayRow{{"OneTaken"}, 4, 1},
                                           PartWayRow{{"AFewTaken"}, 4, 5},
                                           PartWayRow{{"ManyTaken"}, 4, 300},
                                           PartWayRow{{"OneWorkerAFewTaken"}, 1, 5}),
                         test::RowName());
