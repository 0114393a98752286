/*
 * Checks the inherit price against small hand-written tables. Before each test the fixture parses
 * one shared table and builds a price from it; the `cost` helper then prices a list of rates
 * against the stones in `owned`, so a test that cares about holdings replaces `owned` before
 * asking. The last test leaves the shared price alone and builds its own from broken tables,
 * checking the logged errors together with the result.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "foundation/QB_Setting.h"
#include "heroes/talents/TalentInheritPrice.h"

namespace {

// Rate 3: element 1 asks 2 x 501 and 1 x 502, element 2 asks 4 x 503; 50 credit.
// Rate 4: element 1 asks 3 x 501; 70 credit. Rate 5: element 1 has no "item"; no credit.
// Rate 2: stones 599 (no item row) and 501; 5 credit.
const char* kInheritPriceTable = R"({
  "1": {"3": {"1": {"item": {"501": 2, "502": 1}, "coin": 100}, "2": {"item": {"503": 4}}},
        "4": {"1": {"item": {"501": 3}}},
        "5": {"1": {"coin": 5}},
        "2": {"1": {"item": {"599": 1, "501": 1}}},
        "6": [1, 2]},
  "2": {"3": {"credit": 50}, "4": {"credit": 70}, "2": {"credit": 5}}
})";

class InheritRequirementTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        qbtest::EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;  // errors reach the log
        table = Value::parse(kInheritPriceTable);
        price = TalentInheritPrice(&table);
    }
    TalentInheritPrice::Cost cost(const std::vector<int>& rates, int element = 1) const {
        // Stone 599 is left out of the item rows on purpose: it is what sends rate 2 down the path
        // for a stone that cannot be shown.
        return price.cost(rates, element, owned, {501, 502, 503});
    }
    Value table;
    TalentInheritPrice price;
    std::map<int, int> owned{{501, 5}, {502, 1}, {503, 10}};
};

TEST_F(InheritRequirementTest, NoPairsCostNothing) {
    auto c = cost({});
    EXPECT_TRUE(c.stones.empty());
    EXPECT_EQ(c.credit, 0);
    EXPECT_TRUE(c.inSufficientStoneIds.empty());
}

TEST_F(InheritRequirementTest, StonesAreSummedInFirstSeenOrderAndShortagesListedOnce) {
    struct Case {
        const char* name;
        std::map<int, int> owned;
        std::vector<int> rates;
        std::vector<TalentInheritPrice::Stone> stones;
        int credit;
        std::vector<int> shortOf;
    };
    // Rates {3, 3} on element 1 ask 2 + 2 of stone 501, 1 + 1 of 502 and 50 + 50 credit. Holding
    // three of 501 covers either pair alone but not both, so the third case passes only if
    // shortage is judged on the sum. In the last case rate 5 has no items, 7 is absent and 6 is an
    // array.
    const std::vector<Case> cases = {
        {"two pairs of one rate share stones", {{501, 4}, {502, 2}}, {3, 3}, {{501, 4}, {502, 2}}, 100, {}},
        {"exactly held is not short", {{501, 7}, {502, 1}}, {3, 4}, {{501, 5}, {502, 1}}, 120, {}},
        {"one less is short, listed once", {{501, 3}, {502, 2}}, {3, 3}, {{501, 4}, {502, 2}}, 100, {501}},
        {"never owned is short", {{501, 9}}, {3}, {{501, 2}, {502, 1}}, 50, {502}},
        {"a rate missing or without items adds nothing", {{501, 9}}, {5, 7, 6}, {}, 0, {}},
    };
    for (const Case& c : cases) {
        owned = c.owned;
        auto got = cost(c.rates);
        EXPECT_EQ(got.stones, c.stones) << c.name;
        EXPECT_EQ(got.credit, c.credit) << c.name;
        EXPECT_EQ(got.inSufficientStoneIds, c.shortOf) << c.name;
    }
}

TEST_F(InheritRequirementTest, AnotherElementChangesTheStonesNotTheCredit) {
    auto one = cost({3}, 1);
    auto two = cost({3}, 2);
    EXPECT_EQ(two.stones, (std::vector<TalentInheritPrice::Stone>{{503, 4}}));
    EXPECT_EQ(one.credit, two.credit);
    EXPECT_TRUE(cost({3}, 9).stones.empty()) << "an element missing adds nothing";
}

TEST_F(InheritRequirementTest, AStoneWithoutItsItemRowGetsNoCellButCountsShort) {
    // Nine of 599 are held and one is asked, so the quantity alone would not make it short; the
    // lacking item row does.
    owned = {{501, 9}, {599, 9}};
    auto c = cost({2});
    EXPECT_EQ(c.stones, (std::vector<TalentInheritPrice::Stone>{{501, 1}}));
    EXPECT_EQ(c.inSufficientStoneIds, (std::vector<int>{599}));
    EXPECT_EQ(c.credit, 5);
    EXPECT_TRUE(logs.contains("599 has no stone item row"));
}

TEST_F(InheritRequirementTest, ABrokenTableLogsOnceAndItsOptionAddsNothing) {
    struct Case {
        const char* name;
        const char* table;
        int credit;
        size_t stones;
    };
    for (const Case& c : {Case{"no option 2", R"({"1": {"3": {"1": {"item": {"501": 2}}}}})", 0, 1},
                          Case{"option 1 no object", R"({"1": 4, "2": {"3": {"credit": 50}}})", 50, 0},
                          Case{"option 2 no object", R"({"1": {"3": {"1": {"item": {"501": 2}}}}, "2": "x"})", 0, 1}}) {
        // Clearing first ties the count of one to this case's table. The error comes from the
        // constructor; cost() adds none, as 501 has an item row and a readable amount.
        logs.clear();
        Value t = Value::parse(c.table);
        TalentInheritPrice p(&t);
        auto got = p.cost({3}, 1, {{501, 9}}, {501});
        EXPECT_EQ(got.credit, c.credit) << c.name;
        EXPECT_EQ(got.stones.size(), c.stones) << c.name;
        EXPECT_EQ(logs.count("HeroInheritController"), 1) << c.name;
    }
}

}  // namespace
