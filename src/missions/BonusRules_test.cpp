// Theme bonuses as the reply parser stores them: when an event runs, its percentage and
// text, the energy it scales, and the achievements' unlocked and claimed flags.
#include <gtest/gtest.h>

#include "MissionsFixture_test.h"
#include "missions/MissionNodeRules.h"
#include "missions/ThemeHelper.h"
#include "net/MissionAchievement.h"
#include "net/ResponseParserHelper.h"
#include "net/Reward.h"
#include "net/ThemeBonus.h"
#include "platform/gui/Localization.h"

namespace {

using namespace missionstest;

// Each test feeds a reply block through the parser and then checks the stored objects, or the
// rules that read them, so parsing and rules are covered together.
class BonusRulesTest : public MissionsTest {
protected:
    void SetUp() override {
        MissionsTest::SetUp();
        // Fixed texts replace the localised ones, so the expected strings below depend on the
        // placeholders alone. The first repeats {{x}} to show that every occurrence is filled.
        gui::Localization::replaceKey("[[theme_bonus_type_3_text]]", "Energy -{{x}}% ({{x}})");
        gui::Localization::replaceKey("[[theme_bonus_type_1_text]]", "Coins +{{coin}}%, exp +{{exp}}%");
    }
    static Value bonusBlock(int id, int themeId, int type, const std::string& bonus, Value from = nullptr,
                            Value to = nullptr) {
        Value b{{"theme_bonus_id", id}, {"theme_id", themeId}, {"type", type}, {"bonus", bonus}};
        // A null argument leaves the key out of the block altogether. A block with an explicit
        // null date has to be written by hand, as the first test does.
        if (!from.is_null()) b["valid_from"] = from;
        if (!to.is_null()) b["valid_to"] = to;
        return b;
    }
    static std::shared_ptr<ModelList<ThemeBonus>> storeBonuses(Value list) {
        Value reply{{"tb", std::move(list)}};
        // The list is read back from InfoController after parsing, so a test sees what was stored,
        // including which entries were dropped.
        ResponseParserHelper::updateThemeBonus(reply);
        return InfoController::GetInstance()->getInstanceInfo<ModelList<ThemeBonus>>();
    }
};

TEST_F(BonusRulesTest, AnEventRunsBetweenItsDatesBothEndsIncluded) {
    // The indexes used in the cases are positions in this array, one less than the bonus ids. The
    // last block holds its date keys with null values, unlike the first, which has no date keys.
    auto list = storeBonuses(Value::array({
        bonusBlock(1, 1, 3, R"({"x": 0.8})"),
        bonusBlock(2, 2, 3, R"({"x": 0.8})", "2027-01-10 00:00:00"),
        bonusBlock(3, 3, 3, R"({"x": 0.8})", nullptr, "2027-01-15 08:00:00"),
        bonusBlock(4, 4, 3, R"({"x": 0.8})", "2027-01-15 08:00:00", "2027-01-15 09:00:00"),
        Value{{"theme_bonus_id", 5}, {"theme_id", 5}, {"type", 3}, {"bonus", "{}"}, {"valid_from", nullptr},
              {"valid_to", nullptr}},
    }));
    ASSERT_TRUE(list && list->size() == 5);
    // kServerNow is the same instant as 2027-01-15 08:00:00 in these blocks. Index 2 therefore
    // ends exactly then and index 3 starts exactly then, which puts the inclusive ends under test
    // to the second.
    struct Case {
        int index;
        int64_t serverNow;
        bool runs;
    } cases[] = {
        {0, kServerNow, true},          {0, 0, true},                   // no dates: always
        {1, kServerNow, true},          {1, 4102444800, true},          // only a start: no end
        {1, 1799539199, false},                                         // a second before the start
        {2, kServerNow, true},          {2, kServerNow + 1, false},     // only an end: until it
        {2, 0, true},
        {3, kServerNow, true},          {3, kServerNow + 3600, true},   // both ends inclusive
        {3, kServerNow + 3601, false},  {3, kServerNow - 1, false},
        {4, kServerNow, true},                                          // null dates are no dates
    };
    for (const auto& c : cases) EXPECT_EQ(list->at(c.index)->eventValidAt(c.serverNow), c.runs) << c.index << " " << c.serverNow;
    // eventValid reads the server clock.
    setServerNow(kServerNow + 1);
    // The same bonus flips with a one-second move of the clock: it is over at kServerNow + 1 and
    // runs again at kServerNow, so no earlier answer is kept.
    EXPECT_FALSE(list->at(2)->eventValid());
    setServerNow(kServerNow);
    EXPECT_TRUE(list->at(2)->eventValid());
}

TEST_F(BonusRulesTest, ThePercentageIsRoundedAndFillsTheLocalisedText) {
    // The percentage is the distance of the factor from 1, times 100 and without a sign: 0.8 gives
    // 20 and 1.5 gives 50. 0.333 gives 66.7 and becomes 67, and 0.125 gives 87.5 and becomes 88.
    const std::pair<const char*, int> cases[] = {{"0.8", 20}, {"1.5", 50}, {"0.25", 75}, {"0.5", 50},
                                                 {"0.333", 67}, {"1", 0},   {"0.125", 88}, {"2", 100}};
    Value blocks = Value::array();
    int id = 1;
    for (const auto& [factor, percent] : cases)
        blocks.push_back(bonusBlock(id++, 10, 3, std::string(R"({"x": )") + factor + "}"));
    auto list = storeBonuses(blocks);
    // Asserted before the loop, because the loop pairs each stored bonus with its case by index
    // and a dropped entry would shift the pairs.
    ASSERT_TRUE(list && list->size() == std::size(cases)) << logs.dump();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& b = *list->at(i);
        const std::string p = std::to_string(cases[i].second);
        EXPECT_EQ(b.eventText, "Energy -" + p + "% (" + p + ")") << cases[i].first;
        EXPECT_FLOAT_EQ(b.eventValue, std::stof(cases[i].first)) << cases[i].first;
    }
    // Several entries: each starts from the template, the last decides value and text.
    auto several = storeBonuses(Value::array({bonusBlock(9, 1, 1, R"({"coin": 1.2, "exp": 1.1})")}));
    // The coin placeholder stays unfilled because the exp entry starts again from the template and
    // replaces the text the coin entry made. Its factor 1.1 gives 10.
    EXPECT_EQ(several->at(0)->eventText, "Coins +{{coin}}%, exp +10%");
    EXPECT_FLOAT_EQ(several->at(0)->eventValue, 1.1f);
    // A factor given as text converts too.
    auto text = storeBonuses(Value::array({bonusBlock(9, 1, 3, R"({"x": "0.8"})")}));
    EXPECT_EQ(text->at(0)->eventText, "Energy -20% (20)");
}

TEST_F(BonusRulesTest, BadBonusesAreLeftOutAndTheRestOfTheListStaysUsable) {
    // Built as a valid block first, so the theme id that is no number is its only defect.
    Value badId = bonusBlock(2, 2, 3, R"({"x": 0.8})");
    badId["theme_id"] = "two";
    auto list = storeBonuses(Value::array({bonusBlock(1, 1, 3, R"({"x": 0.8})"), badId,
                                           bonusBlock(3, 3, 3, R"({"x": "much"})"), bonusBlock(4, 4, 3, "not json"),
                                           bonusBlock(5, 5, 3, R"({"x": 0.333})")}));
    ASSERT_TRUE(list);
    std::vector<int> ids;
    for (const auto& b : *list) ids.push_back(b->themeBonusId);
    // Entry 2 fails on its theme id and entry 3 on its factor. The others keep their order, so
    // at(1) below is id 4 and at(2) is id 5.
    EXPECT_EQ(ids, (std::vector<int>{1, 4, 5}));
    EXPECT_EQ(logs.count("A theme bonus is left out", engine::LogLevel::Error), 2) << logs.dump();
    EXPECT_TRUE(logs.contains("Value is not a int."));
    EXPECT_TRUE(logs.contains("Value is not a float."));
    // A bonus text that is no object carries no factor and no text.
    EXPECT_FLOAT_EQ(list->at(1)->eventValue, 0);
    EXPECT_EQ(list->at(1)->eventText, "");
    EXPECT_EQ(list->at(2)->eventText, "Energy -67% (67)");
    // The theme rules find the first bonus of a theme.
    writeThemes({themeRow(1, 1), themeRow(2, 1), themeRow(5, 1)});
    // Theme 1 has an undated bonus, which runs. Theme 2 lost its only bonus to the bad id, so it
    // counts as having none.
    EXPECT_TRUE(ThemeHelper::checkThemeBonus(*theme(1)));
    EXPECT_FALSE(ThemeHelper::checkThemeBonus(*theme(2)));
    EXPECT_EQ(ThemeHelper::findThemeBonus(5), list->at(2));
}

TEST_F(BonusRulesTest, OnlyTheFirstBonusOfAThemeCounts) {
    // The first bonus starts after the test's server time, while the second has no dates and would
    // run if it were asked.
    storeBonuses(Value::array({bonusBlock(1, 7, 3, R"({"x": 0.8})", "2030-01-01 00:00:00"),
                               bonusBlock(2, 7, 3, R"({"x": 0.5})")}));
    writeThemes({themeRow(7, 1)});
    EXPECT_FALSE(ThemeHelper::checkThemeBonus(*theme(7))) << "the first one has not started; the second is not consulted";
    InfoController::GetInstance()->resetInstanceInfo<ModelList<ThemeBonus>>();
    EXPECT_FALSE(ThemeHelper::checkThemeBonus(*theme(7))) << "no stored list";
}

TEST_F(BonusRulesTest, AnEnergyBonusScalesTheCostToTheNearestEvenHalf) {
    // The bonuses are handed to energyCost directly, so the shared theme id plays no part here.
    // What differs is the factor, the type at index 3 and the start date at index 4.
    auto list = storeBonuses(Value::array({bonusBlock(1, 1, 3, R"({"x": 0.8})"), bonusBlock(2, 1, 3, R"({"x": 0.5})"),
                                           bonusBlock(3, 1, 3, R"({"x": 0.25})"), bonusBlock(4, 1, 1, R"({"x": 0.5})"),
                                           bonusBlock(5, 1, 3, R"({"x": 0.5})", "2030-01-01 00:00:00")}));
    // 10 at 0.8 costs 8. Both 5 at 0.5 and 10 at 0.25 give 2.5 and cost 2, where rounding halves
    // up would give 3.
    struct Case {
        int index;
        int energy;
        int cost;
        bool eventShown;
    } cases[] = {
        {0, 10, 8, true}, {0, 3, 2, true},   // 2.4
        {1, 5, 2, true},  {1, 3, 2, true},   // 2.5 and 1.5 go to the even neighbour
        {1, 10, 5, true}, {2, 10, 2, true},  // 2.5
        {3, 10, 10, true},                   // other types only carry their text
        {4, 10, 10, false},                  // an event that does not run
    };
    for (const auto& c : cases) {
        auto cost = MissionNodeRules::energyCost(c.energy, list->at(c.index).get(), kServerNow);
        EXPECT_EQ(cost.energy, c.cost) << c.index << " " << c.energy;
        EXPECT_EQ(cost.eventShown, c.eventShown) << c.index << " " << c.energy;
    }
    // Without a bonus the base cost comes back unchanged and no event is shown.
    auto none = MissionNodeRules::energyCost(10, nullptr, kServerNow);
    EXPECT_EQ(std::tuple(none.energy, none.eventShown), std::tuple(10, false));
}

TEST_F(BonusRulesTest, AnAchievementIsUnlockedOrClaimedOnlyForOne) {
    // Only the value 1 counts as set, so 2 reads as false just like 0, while the text "1" is
    // converted and counts.
    const std::tuple<Value, Value, bool, bool> cases[] = {
        {1, 1, true, true}, {1, 0, true, false}, {2, 0, false, false}, {0, 2, false, false}, {"1", "1", true, true}};
    for (const auto& [unlocked, claimed, isUnlocked, isClaimed] : cases) {
        MissionAchievement a;
        a.achievementDict = std::make_shared<Value>(
            Value{{"achievement_id", 3}, {"unlocked", unlocked}, {"claimed", claimed}, {"reward", "none"}});
        // init reads achievementDict, so the dictionary has to be assigned first. It is empty
        // afterwards, as the last check of the loop shows.
        a.init(true);
        EXPECT_EQ(a.IsUnlocked(), isUnlocked) << unlocked.dump();
        EXPECT_EQ(a.IsClaimed(), isClaimed) << claimed.dump();
        ASSERT_TRUE(a.reward) << "an empty reward when the key holds no object";
        EXPECT_TRUE(a.reward->rewardDict->empty());
        EXPECT_FALSE(a.achievementDict);
    }
}

}  // namespace
