/*
 * Checks the block operations and filters on hand-built records, without any dice. Small helpers
 * make blocks of a given size and reduce lists to their sizes, so that order can be compared at a
 * glance. Several cases also check the input after the call, because callers share these lists.
 */
#include "board/ComboBlock.h"

#include <gtest/gtest.h>

#include "board/ComboBlock_Extension.h"

namespace {

using T = Element::Type;

// The one-element count is what remains of the size, so two plus three must not exceed it. The
// multiplier follows the same formula as the constructor from dice.
ComboBlock block(int size, T type = T::Fire, int two = 0, int three = 0) {
    ComboBlock c;
    c.blockSize = size;
    c.type = type;
    c.blockMultiplier = (size - 1) * 0.5f;
    c.countOfTwoElementDice = two;
    c.countOfThreeElementDice = three;
    c.countOfOneElementDice = size - two - three;
    return c;
}

std::vector<int> sizes(const std::vector<ComboBlock>& list) {
    std::vector<int> out;
    for (const auto& c : list) out.push_back(c.blockSize);
    return out;
}

std::vector<ComboBlock> blocks(std::initializer_list<int> s) {
    std::vector<ComboBlock> out;
    for (int n : s) out.push_back(block(n));
    return out;
}

TEST(ComboBlockTest, CompareKeepsTheBetterTurnAsGivenAndLeavesBothListsInTheirOrder) {
    struct Case {
        std::vector<int> a, b;
        bool first;
    };
    // The last case is unsorted on purpose: 2, 3, 3 is compared as 3, 3, 2 and wins by its extra
    // block.
    const Case cases[] = {
        {{2, 5}, {4, 4, 4}, true},  // 5 beats 4
        {{3, 3}, {3, 3, 2}, false}, // equal sizes, more blocks
        {{}, {}, false},            // alike: the second
        {{3, 3}, {3, 3}, false},
        {{2, 3, 3}, {3, 3}, true},
    };
    for (const auto& c : cases) {
        std::vector<ComboBlock> a, b;
        for (int n : c.a) a.push_back(block(n));
        for (int n : c.b) b.push_back(block(n));
        const auto& better = ComboBlock::compareComboBlockList(a, b);
        // Addresses are compared, not contents: for two lists of 3, 3 only the address tells which
        // one came back.
        EXPECT_EQ(&better, c.first ? &a : &b) << ::testing::PrintToString(c.a) << " vs " << ::testing::PrintToString(c.b);
        EXPECT_EQ(sizes(a), c.a);
        EXPECT_EQ(sizes(b), c.b);
    }
}

TEST(ComboBlockTest, GroupingGivesOneCopiedKeyPerSizeAndLeavesTheCallersBlocksAlone) {
    // The largest block stands first, so the ascending keys below can come only from the grouping.
    // The two blocks of 3 differ in element and count to show which parts of the key are copied
    // and which are summed.
    const std::vector<ComboBlock> turn = {block(5), block(3, T::Fire, 1), block(3, T::Water, 2)};
    for (int pass = 0; pass < 2; ++pass) {  // the battle and the result screen group the same list
        const auto dict = ComboBlock::getComboBlockDict(turn);
        ASSERT_EQ(dict.size(), 2u);
        auto it = dict.begin();
        EXPECT_EQ(it->first.blockSize, 3);
        EXPECT_EQ(it->first.type, T::Fire);
        // 1 + 2 from the two blocks of 3. Had the first pass written the sum into the caller's
        // block, the second would read 3 + 2 = 5.
        EXPECT_EQ(it->first.countOfTwoElementDice, 3);
        EXPECT_EQ(it->second, 2);
        ++it;
        EXPECT_EQ(it->first.blockSize, 5);
        EXPECT_EQ(it->second, 1);
    }
    EXPECT_EQ(sizes(turn), (std::vector<int>{5, 3, 3}));
    EXPECT_EQ(turn[1].countOfTwoElementDice, 1);
    EXPECT_TRUE(ComboBlock::getComboBlockDict({}).empty());
}

TEST(ComboBlockTest, SortAndClearedCountTotals) {
    auto list = blocks({3, 5, 2, 4});
    ComboBlock::sortComboBlockList(list, true);
    EXPECT_EQ(sizes(list), (std::vector<int>{5, 4, 3, 2}));
    ComboBlock::sortComboBlockList(list, false);
    EXPECT_EQ(sizes(list), (std::vector<int>{2, 3, 4, 5}));
    const std::vector<ComboBlock> mixed = {block(3, T::Fire, 1, 1), block(4, T::Wood, 0, 2)};
    // The one-element dice are the remainders: 3 - 1 - 1 = 1 and 4 - 0 - 2 = 2, together 3.
    EXPECT_EQ(ComboBlock::getDiceClearedCount(mixed), (std::vector<int>{3, 1, 3}));
    EXPECT_EQ(ComboBlock::getDiceClearedCount({}), (std::vector<int>{0, 0, 0}));
}

TEST(ComboBlockTest, SavedFormIsTheSixFieldsAndReadsBack) {
    const ComboBlock c = block(4, T::Thunder, 1, 2);
    const Value v = ComboBlock::members().toValue(c);
    EXPECT_EQ(v.size(), 6u);
    EXPECT_EQ(v["blockSize"], 4);
    // The element is saved as its number, so renumbering the enum would change what existing saves
    // mean.
    EXPECT_EQ(v["type"], 3);
    // (4 - 1) * 0.5 is exact in binary, so plain equality works here.
    EXPECT_EQ(v["blockMultiplier"], 1.5);
    const ComboBlock back(v);
    EXPECT_EQ(back.blockSize, 4);
    EXPECT_EQ(back.type, T::Thunder);
    EXPECT_EQ(back.countOfThreeElementDice, 2);
    EXPECT_THROW(ComboBlock(Value::parse(R"({"blockSize":"four"})")), std::invalid_argument);
}

TEST(ComboBlockExtensionTest, FiltersKeepOrderAndReadTheRightCounts) {
    // The last block mixes two one-element dice with one of each other kind, so no element-count
    // filter accepts it, yet it adds an entry to each per-block count.
    const std::vector<ComboBlock> list = {block(2, T::Fire), block(3, T::Water, 3), block(2, T::Fire, 0, 2),
                                          block(4, T::Wood, 1, 1)};
    EXPECT_EQ(sizes(ComboBlock_Extension::filterByDiceElementCount(list, 1)), (std::vector<int>{2}));
    EXPECT_EQ(sizes(ComboBlock_Extension::filterByDiceElementCount(list, 2)), (std::vector<int>{3}));
    const auto threeOnly = ComboBlock_Extension::filterByDiceElementCount(list, 4);  // any other value: three
    ASSERT_EQ(threeOnly.size(), 1u);
    EXPECT_EQ(threeOnly[0].countOfThreeElementDice, 2);
    const auto fire = ComboBlock_Extension::filterByDiceElementType(list, T::Fire);
    ASSERT_EQ(fire.size(), 2u);
    // The second Fire block is the one with three-element dice, which shows that the list order
    // was kept.
    EXPECT_EQ(fire[1].countOfThreeElementDice, 2);
    EXPECT_EQ(ComboBlock_Extension::getEachBlockDiceElementCount(list, 2), (std::vector<int>{3, 1}));
    EXPECT_EQ(ComboBlock_Extension::getEachBlockDiceElementCount(list, 1), (std::vector<int>{2, 2}));
    EXPECT_EQ(ComboBlock_Extension::getEachBlockDiceElementCount(list, 3), (std::vector<int>{2, 1}));
}

}  // namespace
