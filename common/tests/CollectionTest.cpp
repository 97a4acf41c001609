/*
 * Pins down how Collection orders, finds and removes shared elements, by position and by optional
 * key. Each test fills a Collection of its own, so none depends on another having run. Failures
 * arrive as SkError exceptions, which errorNumber turns into plain numbers to compare with
 * ErrorCode, while names flattens the contents so that one comparison checks both order and count.
 */
#include "common/Collection.h"

#include <gtest/gtest.h>

using skelder::Collection;
using skelder::SkError;

namespace {

struct Thing
{
    explicit Thing(QString n) : name(std::move(n)) {}
    QString name;
};

std::vector<QString> names(const Collection<Thing>& c)
{
    std::vector<QString> out;
    for (const auto& t : c)
        out.push_back(t->name);
    return out;
}

// Runs f and gives the number of the SkError it throws, or 0 when it returns normally; an
// exception of another type passes through and fails the test.
int errorNumber(const std::function<void()>& f)
{
    try {
        f();
    } catch (const SkError& e) {
        return e.Number();
    }
    return 0;
}

} // namespace

TEST(Collection, PositionsCountFromOneAndEnumerateInOrder)
{
    Collection<Thing> c;
    for (const char* n : {"a", "b", "c"})
        c.Add(std::make_shared<Thing>(QString::fromLatin1(n)));
    EXPECT_EQ(c.Count(), 3);
    EXPECT_EQ(c.Item(1)->name, "a");
    EXPECT_EQ(c.Item(3)->name, "c");
    EXPECT_EQ(names(c), (std::vector<QString>{"a", "b", "c"}));
    const auto snapshot = c.NewEnum();
    // Ends the test on a wrong size, since snapshot[1] below could otherwise read past the end.
    ASSERT_EQ(snapshot.size(), 3u);
    EXPECT_EQ(snapshot[1], c.Item(2)); // the very same objects
}

TEST(Collection, KeysAreCaseInsensitiveAndUnique)
{
    Collection<Thing> c;
    c.Add(std::make_shared<Thing>("first"), "Key");
    c.Add(std::make_shared<Thing>("nokey"));
    EXPECT_EQ(c.Item("KEY")->name, "first");
    EXPECT_EQ(c.Item("key")->name, "first");
    EXPECT_EQ(errorNumber([&] { c.Add(std::make_shared<Thing>("second"), "kEY"); }),
              static_cast<int>(skelder::ErrorCode::KeyAlreadyAssociated));
    EXPECT_EQ(names(c), (std::vector<QString>{"first", "nokey"})); // unchanged
    // Elements without a key are not found by an empty key.
    EXPECT_EQ(errorNumber([&] { c.Item(QString()); }),
              static_cast<int>(skelder::ErrorCode::InvalidProcedureCall));
    // Empty keys may repeat: they mean "no key".
    c.Add(std::make_shared<Thing>("another"), QString());
    EXPECT_EQ(c.Count(), 3);
}

TEST(Collection, RemoveMovesLaterElementsUp)
{
    Collection<Thing> c;
    c.Add(std::make_shared<Thing>("a"));
    c.Add(std::make_shared<Thing>("b"), "bee");
    c.Add(std::make_shared<Thing>("c"));
    // Leaves b at position 1 and c at 2; the removal by "BEE" must then still find b after its
    // shift.
    c.Remove(1);
    EXPECT_EQ(c.Item(1)->name, "b");
    c.Remove("BEE");
    EXPECT_EQ(names(c), (std::vector<QString>{"c"}));
    // The key is free again once its element is gone.
    c.Add(std::make_shared<Thing>("b2"), "bee");
    EXPECT_EQ(c.Item("bee")->name, "b2");
}

TEST(Collection, BadPositionsAndKeysFail)
{
    Collection<Thing> c;
    c.Add(std::make_shared<Thing>("a"));
    // With one element only position 1 is valid: 0 and -1 lie below it, 2 just past the end.
    for (int bad : {0, -1, 2}) {
        EXPECT_EQ(errorNumber([&] { c.Item(bad); }),
                  static_cast<int>(skelder::ErrorCode::SubscriptOutOfRange))
            << bad;
        EXPECT_EQ(errorNumber([&] { c.Remove(bad); }),
                  static_cast<int>(skelder::ErrorCode::SubscriptOutOfRange))
            << bad;
    }
    EXPECT_EQ(errorNumber([&] { c.Item("missing"); }),
              static_cast<int>(skelder::ErrorCode::InvalidProcedureCall));
    EXPECT_EQ(errorNumber([&] { c.Remove("missing"); }),
              static_cast<int>(skelder::ErrorCode::InvalidProcedureCall));
    // The failed removals must have left the element in place.
    EXPECT_EQ(c.Count(), 1);
    try {
        c.Item(5);
    } catch (const SkError& e) {
        EXPECT_EQ(e.Description(), "Subscript out of range");
    }
}
