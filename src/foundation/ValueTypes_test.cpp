/*
 * Pins down the small value types and containers: grid positions and their text keys, rectangles
 * with excluded cells, directions, a two-way map and a weighted picker. Edge cases get as much
 * attention as ordinary use, down to exception types and message texts. The picker tests run on
 * the engine fixture, because they script the random source and read the events and log lines a
 * failed pick would leave.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "EngineFixture.h"
#include "foundation/Direction.h"
#include "foundation/DoubleLookup.h"
#include "foundation/Exceptions.h"
#include "foundation/IntRect.h"
#include "foundation/IntVector2.h"
#include "foundation/QB_Setting.h"
#include "foundation/WeightPicker.h"
#include "platform/engine/Random.h"
#include "shell/GoogleAnalyticsGManager.h"

namespace {

using QuorvelBrevint::Direction;

TEST(IntVector2Test, KeysBothWays) {
    struct Case {
        const char* key;
        int x, z;
    };
    // A space before a number is accepted, and parts after the second are ignored: "5|6|9" gives
    // (5, 6).
    const Case good[] = {{"12|7", 12, 7}, {"-1|-2", -1, -2}, {"0|0", 0, 0}, {"3| 4", 3, 4}, {"5|6|9", 5, 6}};
    for (const auto& c : good) {
        IntVector2 v(c.key);
        EXPECT_EQ(v, IntVector2(c.x, c.z)) << c.key;
    }
    EXPECT_EQ(IntVector2(3, -1).toKey(), "3|-1");
    EXPECT_EQ(IntVector2(IntVector2(-40, 17).toKey()), IntVector2(-40, 17));

    // Caught by hand because the message is compared too; ADD_FAILURE covers the case where
    // nothing is thrown.
    try {
        IntVector2 v("a|b");
        ADD_FAILURE();
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "Input - key:a|b is not a valid key.");
    }
    try {
        IntVector2 v("1|x2");  // ends with a digit, but "x2" is no int
        ADD_FAILURE();
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "Value is not a int.");
    }
    // A key with a single number fails for its absent second part, an empty key as an invalid one,
    // and the two exception types differ.
    EXPECT_THROW(IntVector2("12"), IndexOutOfRangeException);
    EXPECT_THROW(IntVector2(""), InvalidOperationException);
}

TEST(IntVector2Test, ArithmeticEqualityAndHash) {
    IntVector2 a(2, 3), b(-5, 7);
    EXPECT_EQ(a + b, IntVector2(-3, 10));
    EXPECT_EQ(a - b, IntVector2(7, -4));
    EXPECT_EQ(-a, IntVector2(-2, -3));
    EXPECT_TRUE(a != IntVector2(2, 4));
    EXPECT_FALSE(a != IntVector2(2, 3));
    EXPECT_EQ(a.hashCode(), 2 * 17 + 3);
    // The expected value is worked out unsigned, since signed overflow is undefined in C++.
    // INT32_MAX * 17 + 1 wraps to 2147483632, and the hash must wrap the same way.
    EXPECT_EQ(IntVector2(INT32_MAX, 1).hashCode(), static_cast<int32_t>(static_cast<uint32_t>(INT32_MAX) * 17u + 1u));
    // Both keys hash to 17, as 1 * 17 + 0 and 0 * 17 + 17, so only equality keeps the two entries
    // apart.
    std::unordered_map<IntVector2, std::string> cells;
    cells[IntVector2(1, 0)] = "a";
    cells[IntVector2(0, 17)] = "b";  // same hash as (1, 0)
    EXPECT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells.at(IntVector2(1, 0)), "a");
    EXPECT_EQ(cells.at(IntVector2(0, 17)), "b");
}

TEST(IntRectTest, ContainsWithBoundsAndDisabledCells) {
    auto disabled = std::make_shared<std::vector<IntVector2>>(std::vector<IntVector2>{{2, 2}});
    // Starts at (1, 1) with sizes 3 and 2, so x runs from 1 to 3 and z from 1 to 2; the maxima 4
    // and 3 are the first values outside.
    IntRect r(1, 1, 3, 2, disabled);
    EXPECT_EQ(r.xMax(), 4);
    EXPECT_EQ(r.zMax(), 3);
    struct Case {
        IntVector2 p;
        bool inside;
    };
    // Both far corners, one step past each edge, and last (2, 2), which is within the bounds but
    // disabled.
    const Case cases[] = {{{1, 1}, true}, {{3, 2}, true},  {{4, 1}, false}, {{1, 3}, false},
                          {{0, 1}, false}, {{1, 0}, false}, {{2, 2}, false}};
    for (const auto& c : cases) EXPECT_EQ(r.Contains(c.p), c.inside) << c.p.toKey();
    IntRect copy = r;
    disabled->push_back({1, 1});  // the list is shared by copies
    EXPECT_FALSE(copy.Contains({1, 1}));
    // A null list disables nothing, so (2, 2) counts as inside again for this copy.
    copy.setDisableArea(nullptr);
    EXPECT_TRUE(copy.Contains({2, 2}));
    EXPECT_TRUE(IntRect(0, 0, 1, 1).Contains({0, 0}));
}

TEST(DirectionTest, OppositesAndEquality) {
    Direction front(Direction::front);
    EXPECT_EQ(front.dirVector(), IntVector2(0, 1));
    Direction back = -front;
    EXPECT_EQ(back.side(), Direction::back);
    EXPECT_EQ(back.dirVector(), IntVector2(0, -1));
    EXPECT_EQ(-Direction(Direction::left), Direction(Direction::right));
    EXPECT_EQ((-Direction(Direction::right)).dirVector(), IntVector2(-1, 0));
    Direction left(Direction::left), right(Direction::right);
    right._dirVector = left._dirVector;  // same vectors, still different sides
    EXPECT_NE(left, right);
    // A value other than the four sides used above is tolerated: its vector is zero and its
    // opposite is side 0, with no exception.
    Direction none(static_cast<Direction::Side>(7));
    EXPECT_EQ(none.dirVector(), IntVector2(0, 0));
    EXPECT_EQ((-none).side(), static_cast<Direction::Side>(0));
    EXPECT_EQ(std::hash<Direction>()(left), 3u);
}

TEST(DoubleLookupTest, BothDirectionsAndErrors) {
    DoubleLookup<std::string, int> map;
    map.Add("b", 2);
    map.Add("a", 1);
    EXPECT_EQ(map.GetValue("a"), 1);
    EXPECT_EQ(map["b"], 2);
    EXPECT_EQ(map.GetKey(2), "b");
    EXPECT_EQ(map.Keys(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(map.Values(), (std::vector<int>{2, 1}));
    EXPECT_THROW(map.Add("a", 9), ArgumentException);
    // The value 1 already belongs to "a". Values must be unique like keys, or GetKey would have
    // two answers.
    EXPECT_THROW(map.Add("c", 1), ArgumentException);
    EXPECT_FALSE(map.ContainsKey("c"));  // a refused pair leaves both directions as they were
    EXPECT_EQ(map.Count(), 2u);
    EXPECT_THROW(map.GetValue("zz"), KeyNotFoundException);
    EXPECT_THROW(map.GetKey(5), KeyNotFoundException);
    std::string order;
    map.ForEach([&](const std::string& k, int v) { order += k + std::to_string(v); });
    // Iteration follows insertion, not key order: "b" was added first.
    EXPECT_EQ(order, "b2a1");
    int sum = 0;
    for (auto& [k, v] : map) sum += v;
    EXPECT_EQ(sum, 3);

    // Shared pointers compare by address, so the second Add is not refused as a duplicate value
    // even though both hold 1.
    auto fx1 = std::make_shared<int>(1), fx2 = std::make_shared<int>(1);
    DoubleLookup<int, std::shared_ptr<int>> byIdentity;
    byIdentity.Add(1, fx1);
    byIdentity.Add(2, fx2);  // equal contents, different objects
    EXPECT_EQ(byIdentity.GetKey(fx2), 2);
}

class WeightPickerTest : public qbtest::EngineTest {};

TEST_F(WeightPickerTest, ZeroWeightIsNeverChosen) {
    WeightPicker<std::string> picker;
    picker.Add(1, "first");
    picker.Add(0, "middle");
    picker.Add(2, "third");
    EXPECT_EQ(picker.totalWeight, 3);
    // With weights 1, 0 and 2 the draw is 0 to 2: 0 falls to "first", 1 and 2 to "third", and
    // "middle" covers no number.
    engine::Random::script({0, 1, 2});
    EXPECT_EQ(picker.GetRandomElement(), "first");
    EXPECT_EQ(picker.GetRandomElement(), "third");
    EXPECT_EQ(picker.GetRandomElement(), "third");
    // The loop below needs real draws, so the script has to be cleared first.
    engine::Random::clearScript();
    for (int i = 0; i < 200; ++i) EXPECT_NE(picker.GetRandomElement(), "middle");
    EXPECT_TRUE(GoogleAnalyticsGManager::sentEvents().empty());
    // The events are checked again after a step, so one that appears only then is caught as well.
    step();
    EXPECT_TRUE(GoogleAnalyticsGManager::sentEvents().empty());  // no failure was reported
}

TEST_F(WeightPickerTest, RemoveAndFailures) {
    auto a = std::make_shared<int>(1), b = std::make_shared<int>(1);
    WeightPicker<std::shared_ptr<int>> picker;
    picker.Add(5, a);
    picker.Add(3, b);
    picker.Remove(std::make_shared<int>(1));  // equal content, other object: nothing happens
    EXPECT_EQ(picker.totalWeight, 8);
    picker.Remove(a);
    EXPECT_EQ(picker.totalWeight, 3);
    ASSERT_EQ(picker.weightedElements.size(), 1u);
    // With the entry of weight 5 gone, the remaining one covers 0 to 2, so 2 is the last weight in
    // range and 3 the first outside.
    EXPECT_EQ(picker.GetElementAtWeight(2), b);

    QB_Setting::SHOW_DEBUG_LOG = true;
    EXPECT_EQ(picker.GetElementAtWeight(3), b);  // out of range: the last entry, with an error
    EXPECT_EQ(logs.count("Get Element Weight Algorithm fail.", engine::LogLevel::Error), 1);
    WeightPicker<std::shared_ptr<int>> empty;
    EXPECT_EQ(empty.GetRandomElement(), nullptr);  // an empty picker gives none
    // The count runs on from the earlier failure: one error for weight 3 and one for the empty
    // picker.
    EXPECT_EQ(logs.count("Get Element Weight Algorithm fail.", engine::LogLevel::Error), 2);
}

}  // namespace
