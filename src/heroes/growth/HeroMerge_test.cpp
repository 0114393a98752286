// The merge rules, the merge screen with its selectors and slots, and the combine screen,
// in a started lobby against the loopback server.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "MergeWorld_test.h"
#include "foundation/HeroLevelData.h"
#include "foundation/HeroMergeData.h"
#include "foundation/HeroTalentData.h"
#include "heroes/HeroFirstTimeAppearPopupController.h"
#include "heroes/UI_HeroIconNode.h"
#include "heroes/UI_StoneRequireIconNode.h"
#include "heroes/growth/HeroMergeFromSelectorPopupController.h"
#include "heroes/growth/HeroMergeToSelectorPopupController.h"
#include "heroes/growth/MergeMath.h"
#include "heroes/growth/UI_HeroMergeNode.h"
#include "net/UserHero.h"
#include "net/UserItem.h"
#include "net/HeroCollectionHelper.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"
#include "ui/GeneralImagePopupController.h"
#include "ui/UI_ItemInfo.h"
#include "battle/cutscene/UI_SkeletonNode.h"

namespace {

using mergeworld::MergeWorld;

// ---------------------------------------------------------------- the rules alone

std::vector<std::shared_ptr<HeroLevelData>> heroMergeTestCurve(int expType, int top, int step) {
    std::vector<std::shared_ptr<HeroLevelData>> rows;
    // Rows run from level 1 to top - 1, since a row holds the experience needed to leave its level
    // and the top level is not left. With top 50 and step 100 that makes 49 rows, from 100 for
    // level 1 to 4900 for level 49.
    for (int l = 1; l < top; ++l) {
        auto r = std::make_shared<HeroLevelData>();
        r->exp_type = expType;
        r->level = l;
        r->exp = step * l;
        rows.push_back(r);
    }
    return rows;
}

// exp_type 2 and max_level 50 match the curve that most of these tests build with
// heroMergeTestCurve(2, 50, 100); a hero of another type would find no rows in it. talentSlot is
// only the number of slots, the talents themselves are put in by heroMergeTestTalent.
std::shared_ptr<UserHero> heroMergeTestHero(int id, int rarity, int level, int exp, int talentSlot = 0) {
    auto h = std::make_shared<UserHero>();
    h->userHeroId = id;
    // The remainder is taken before the addition, so the largest int gives 9647 and the smallest
    // 8352. Adding the whole rarity to 9000 would overflow at the upper end.
    h->heroId = 9000 + rarity % 1000;  // rarities at the ends of the int range too
    h->level = level;
    h->exp = exp;
    h->talentSlot = talentSlot;
    h->heroData = std::make_shared<HeroData>();
    h->heroData->rarity = rarity;
    h->heroData->exp_type = 2;
    h->heroData->max_level = 50;
    return h;
}

// The slot is the key in talentDict, so a second call with the same slot replaces the talent.
// Group and rate are what inheritTalents compares: within a group the higher rate wins.
void heroMergeTestTalent(UserHero& h, int slot, int group, int rate) {
    auto t = std::make_shared<UserHeroTalentData>();
    t->heroTalentData = std::make_shared<HeroTalentData>();
    t->heroTalentData->group = group;
    t->heroTalentData->rate = rate;
    h.talentDict[slot] = t;
}

// These tests call MergeMath directly with hand-built rows and heroes and open no screen. Debug
// logging is switched on after the base set-up because some of them check logged messages.
class MergeMathTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
    }
};

// A material brings its factor times the experience spent on it: level 10 has paid rows 1 to 9, so
// rarity 3 brings 0.4 x 4500 = 1800. In the cases below the factor is 0.1 x (rarity + 1), held
// between 0.1 and 0.7. The last check adds 50 of current experience before the factor is applied:
// 0.2 x 4550 = 910.
TEST_F(MergeMathTest, RarityFactorsAndWhatALevelTenMaterialBrings) {
    auto rows = heroMergeTestCurve(2, 50, 100);  // levels 1..9 sum to 4500
    struct Case {
        int rarity;
        float factor;
        float brings;
    };
    // A hero row's rarity at the ends of the int range takes the nearest end of the factors.
    for (const Case& c : {Case{0, 0.1f, 450}, Case{1, 0.2f, 900}, Case{3, 0.4f, 1800}, Case{6, 0.7f, 3150},
                          Case{9, 0.7f, 3150}, Case{std::numeric_limits<int>::max(), 0.7f, 3150},
                          Case{std::numeric_limits<int>::min(), 0.1f, 450}, Case{-5, 0.1f, 450}}) {
        EXPECT_FLOAT_EQ(MergeMath::rarityFactor(c.rarity), c.factor) << c.rarity;
        EXPECT_FLOAT_EQ(MergeMath::materialExp(*heroMergeTestHero(1, c.rarity, 10, 0), rows), c.brings) << c.rarity;
    }
    // The hero's current experience counts on top of its levels.
    EXPECT_FLOAT_EQ(MergeMath::materialExp(*heroMergeTestHero(1, 1, 10, 50), rows), 910);
}

// The arguments after the rows are the experience type, the top level, the starting level and the
// total. A level is left only when the total is strictly larger than its row: 100 stays at level
// 1, while 101 pays the 100 and reaches level 2 with 1 left.
TEST_F(MergeMathTest, TheLevelClimbStopsAtTheMaximumOrAMissingRowAndStaysAtOneWithoutExperience) {
    auto rows = heroMergeTestCurve(2, 50, 100);
    EXPECT_EQ(MergeMath::findMaxLevel(rows, 2, 50, 1, 0), 1);
    EXPECT_EQ(MergeMath::findMaxLevel(rows, 2, 50, 1, 99), 1);
    EXPECT_EQ(MergeMath::findMaxLevel(rows, 2, 50, 1, 100), 1) << "only rows strictly below the total take part";
    EXPECT_EQ(MergeMath::findMaxLevel(rows, 2, 50, 1, 101), 2);
    EXPECT_EQ(MergeMath::findMaxLevel(rows, 2, 50, 1, 4050), 9);  // 3600 for levels 1..8, 450 < 900 left
    // Levels 1 to 4 cost only 1000 of the 100000, so the climb ends here at the maximum and not
    // for lack of experience.
    EXPECT_EQ(MergeMath::findMaxLevel(rows, 2, 5, 1, 100000), 5);
    EXPECT_EQ(MergeMath::findMaxLevel(rows, 3, 50, 1, 100000), 1) << "another curve has no rows";
    // The copy loses index 3, which is level 4. Levels 1 to 3 cost 600, so the climb arrives at
    // level 4 with 99400 left, finds no row to leave it by, logs the gap and stays there.
    auto gap = rows;
    gap.erase(gap.begin() + 3);  // no row for level 4
    // Cleared so that the message checked below can only come from the climb over the gap.
    logs.clear();
    EXPECT_EQ(MergeMath::findMaxLevel(gap, 2, 50, 1, 100000), 4);
    EXPECT_TRUE(logs.contains("Hero Level Data cannot find with exp_type:2 at level:4"));
}

// The averages divide by the number of slots, placeholders included, so one real hero out of two
// passes on half its rate: 0.3 / 2 = 0.15. Experience is a sum and is not divided: rarity 1 at
// level 10 gives 0.2 x 4500 = 900. An empty slot list must give zeros instead of dividing by zero.
TEST_F(MergeMathTest, ThePreviewAveragesOverEverySlotAndIsZeroWithoutSlots) {
    auto rows = heroMergeTestCurve(2, 50, 100);
    MergeMath::Preview none = MergeMath::preview({}, rows);
    EXPECT_EQ(none.feed, 0);
    EXPECT_EQ(none.damageRate, 0);
    EXPECT_EQ(none.defenseRate, 0);
    EXPECT_FALSE(none.anyReal);
    auto a = heroMergeTestHero(1, 1, 10, 0);
    a->swallowCount = 3;
    a->damageRate = 0.3f;
    auto placeholder = heroMergeTestHero(2, 6, 1, 0);
    // The placeholder gets a count of its own so that a wrong sum would show: counting its 9
    // feedings would make the average (3 + 9) / 2 = 6 instead of 1.
    placeholder->isDummyUserHero = true;
    placeholder->swallowCount = 9;
    MergeMath::Preview p = MergeMath::preview({a, placeholder}, rows);
    EXPECT_FALSE(p.slotsFilled);
    EXPECT_TRUE(p.anyReal);
    EXPECT_EQ(p.totalExp, 900) << "the placeholder brings nothing";
    EXPECT_EQ(p.feed, 1) << "floor(3 / 2), the placeholder counting 0";
    EXPECT_FLOAT_EQ(p.damageRate, 0.15f);
}

// Hostile curves and materials: the sums pass the int range and stop at its end, so the
// preview's experience stays positive and the level climbs on it.
TEST_F(MergeMathTest, LargeCurvesAndMaterialsSaturateThePreviewInsteadOfWrapping) {
    // Each row costs the same here, unlike in heroMergeTestCurve, so the level reached follows
    // from one division: 429496736 / 30000000 holds 14 whole rows, which is level 15.
    auto flat = [](int top, int exp) {
        std::vector<std::shared_ptr<HeroLevelData>> rows;
        for (int l = 1; l < top; ++l) {
            auto r = std::make_shared<HeroLevelData>();
            r->exp_type = 2;
            r->level = l;
            r->exp = exp;
            rows.push_back(r);
        }
        return rows;
    };
    struct Material {
        int rarity, level, exp;
    };
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<HeroLevelData>> rows;
        std::vector<Material> materials;
        // One above the last row of its curve in each case, so a climb with enough experience ends
        // at the top level and not at a missing row.
        int maxLevel;
        int totalExp;
        int level;
    };
    const int kMax = std::numeric_limits<int>::max();
    // The totals carry single-precision rounding: 0.2f x 2^31 is 429496736. With own experience on
    // top, the 4500 of the levels still counts beyond the int maximum before the factor, which
    // makes that total 928 higher. The material at level 1 has no rows below it, so in the last
    // case the negative rows touch only the climb, and 1503238528 is simply 0.7f x 2^31.
    const Case cases[] = {
        {"ordinary curve", heroMergeTestCurve(2, 50, 100), {{1, 10, 0}}, 50, 900, 4},
        // 98 rows of 3e7 below level 99: 2.94e9 stops at the int maximum.
        {"long curve of large rows", flat(100, 30000000), {{1, 99, 0}}, 100, 429496736, 15},
        {"own experience on top of the levels", heroMergeTestCurve(2, 50, 100), {{1, 10, kMax}}, 50, 429497664, 50},
        // Five materials of 1.5e9 each: the total stops at the int maximum, 71 rows of 3e7.
        {"five large materials",
         flat(100, 30000000),
         {{6, 1, kMax}, {6, 1, kMax}, {6, 1, kMax}, {6, 1, kMax}, {6, 1, kMax}},
         100,
         kMax,
         72},
        // Rows of negative experience add to what is left; the climb ends at the top.
        {"negative rows", flat(10, -1000000000), {{6, 1, kMax}}, 10, 1503238528, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::shared_ptr<UserHero>> slots;
        // The id is the size before the push plus one, so five equal materials are still five
        // different heroes.
        for (const auto& m : c.materials) slots.push_back(heroMergeTestHero(static_cast<int>(slots.size()) + 1, m.rarity, m.level, m.exp));
        MergeMath::Preview p = MergeMath::preview(slots, c.rows);
        EXPECT_EQ(p.totalExp, c.totalExp);
        EXPECT_EQ(MergeMath::findMaxLevel(c.rows, 2, c.maxLevel, 1, p.totalExp), c.level);
    }
}

// Feeding counts of hostile materials: their sum passes the int range before it is averaged,
// and an average at the int maximum is 2^31 in single precision.
TEST_F(MergeMathTest, FeedingCountsAtTheEndsOfTheRangeAverageWithoutWrapping) {
    const int kMax = std::numeric_limits<int>::max();
    const int kMin = std::numeric_limits<int>::min();
    struct Case {
        std::vector<int> counts;
        int feed;
    };
    // Each feed is the floor of the mean. (3 + 4) / 2 = 3.5 gives 3, and kMax + kMin = -1 halves
    // to -0.5 and gives -1, where cutting towards zero would give 0. kMax + 1 is 2^31, which an
    // int sum could not hold; its half is 1073741824.
    const Case cases[] = {
        {{3, 4}, 3},
        {{kMax, kMax}, kMax},
        {{kMin, kMin}, kMin},
        {{kMax, kMax, kMax, kMax, kMax}, kMax},
        {{kMax, 1}, 1073741824},
        {{kMax, kMin}, -1},
    };
    const auto rows = heroMergeTestCurve(2, 50, 100);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.counts));
        std::vector<std::shared_ptr<UserHero>> slots;
        for (int count : c.counts) {
            // Level 1 without experience keeps the material's experience at zero, which leaves the
            // feeding count as the one value that varies.
            slots.push_back(heroMergeTestHero(static_cast<int>(slots.size()) + 1, 1, 1, 0));
            slots.back()->swallowCount = count;
        }
        EXPECT_EQ(MergeMath::preview(slots, rows).feed, c.feed);
    }
}

// Group 1 has the rates 2 and 4, group 2 has 3 twice. Both rows of group 2 carry the same rate, so
// only the pointer comparison can tell that the row of the first hero was kept.
TEST_F(MergeMathTest, InheritedTalentsTakeTheBestOfEachGroupAndTheIntegerAverageOfSlots) {
    auto a = heroMergeTestHero(1, 1, 10, 0, 3);
    heroMergeTestTalent(*a, 1, 1, 2);
    heroMergeTestTalent(*a, 2, 2, 3);
    auto b = heroMergeTestHero(2, 1, 10, 0, 2);
    heroMergeTestTalent(*b, 1, 1, 4);
    heroMergeTestTalent(*b, 2, 2, 3);  // equal rate: the first stays
    auto two = MergeMath::inheritTalents({a, b});
    EXPECT_EQ(two.count, 2) << "(3 + 2) / 2";
    ASSERT_EQ(two.rows.size(), 2u);
    EXPECT_EQ(two.rows[0]->rate, 4);
    EXPECT_EQ(two.rows[1]->rate, 3);
    EXPECT_EQ(two.rows[1].get(), a->talentDict[2]->heroTalentData.get());
    // A real hero without talent slots still yields a count of 1, while the list below with just a
    // placeholder and a null yields 0: the lower bound of 1 needs a real hero.
    EXPECT_EQ(MergeMath::inheritTalents({heroMergeTestHero(3, 1, 1, 0, 0)}).count, 1);
    auto placeholder = heroMergeTestHero(4, 1, 1, 0, 4);
    placeholder->isDummyUserHero = true;
    EXPECT_EQ(MergeMath::inheritTalents({placeholder, nullptr}).count, 0);
    // Rate 1 takes the letter a and rate 5 the letter e; rate 6 lies past the last letter and
    // gives an empty name.
    EXPECT_EQ(MergeMath::talentSpriteOfRate(1), "Talent000a");
    EXPECT_EQ(MergeMath::talentSpriteOfRate(5), "Talent000e");
    EXPECT_EQ(MergeMath::talentSpriteOfRate(6), "");
}

// The keys are written in descending order on purpose: a container that sorts its keys would turn
// 9, 3 into 3, 9 and fail. The order reaches the player through planSlots, which makes one slot
// per needed hero, here 9, 3, 3.
TEST_F(MergeMathTest, TheRequirementKeepsItsJsonOrderAndTextThatIsNoJsonCannotBeAfforded) {
    auto req = MergeMath::readRequirement(R"({"coin": 20, "hero": {"9": 1, "3": 2}, "item": {"602": 1, "601": 2}})", "t");
    ASSERT_TRUE(req.valid);
    EXPECT_EQ(req.cost, 20);
    EXPECT_EQ(req.heroes, (MergeMath::Entries{{9, 1}, {3, 2}}));
    EXPECT_EQ(req.items, (MergeMath::Entries{{602, 1}, {601, 2}}));
    auto slots = MergeMath::planSlots(req.heroes, {}, {});
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(slots[0].heroId, 9);
    EXPECT_EQ(slots[2].heroId, 3);
    logs.clear();
    // The second argument names the source in the log. A requirement that cannot be read must
    // block the merge and not count as free: even 1000000 coins are reported as short.
    auto bad = MergeMath::readRequirement("coin: 10", "Merge recipe 5");
    EXPECT_FALSE(bad.valid);
    EXPECT_TRUE(logs.contains("Merge recipe 5: the requirement is no JSON object"));
    EXPECT_TRUE(MergeMath::shortage(bad, 1000000, {}).coinShort);
}

// planSlots takes the needed kinds with their counts, the owned heroes and the ids already in use.
// A slot is pre-filled only when exactly one usable hero of its kind is owned. The owned flag
// tells only whether the player has a hero of that kind, so it stays true for a slot left open
// because the hero went into the slot before it.
TEST_F(MergeMathTest, AHeroPlacedInOneSlotIsInUseForEveryOtherSlot) {
    auto owned = [](int id, int heroId, bool locked = false) {
        auto h = std::make_shared<UserHero>();
        h->userHeroId = id;
        h->heroId = heroId;
        h->locked = locked;
        return h;
    };
    // One owned hero for a recipe needing two of its kind: only the first slot takes it.
    auto one = MergeMath::planSlots({{7, 2}}, {owned(1, 7)}, {});
    ASSERT_EQ(one.size(), 2u);
    ASSERT_TRUE(one[0].prefilled);
    EXPECT_EQ(one[0].prefilled->userHeroId, 1);
    EXPECT_FALSE(one[1].prefilled);
    EXPECT_TRUE(one[1].owned);
    // Two owned: neither is obvious.
    auto two = MergeMath::planSlots({{7, 2}}, {owned(1, 7), owned(2, 7)}, {});
    EXPECT_FALSE(two[0].prefilled);
    EXPECT_FALSE(two[1].prefilled);
    // A single hero in a team or locked is not put in.
    EXPECT_FALSE(MergeMath::planSlots({{7, 1}}, {owned(1, 7)}, {1})[0].prefilled);
    EXPECT_FALSE(MergeMath::planSlots({{7, 1}}, {owned(1, 7, true)}, {})[0].prefilled);
    EXPECT_FALSE(MergeMath::planSlots({{8, 1}}, {owned(1, 7)}, {})[0].owned);

    // refusal looks at the ids in use, at the hero's own team list and, if the last argument is
    // true, at its lock. At the end the same free hero gets a team and is refused with an empty id
    // set, so being in a team counts by itself.
    auto free = owned(3, 7);
    EXPECT_EQ(MergeMath::refusal(*free, {}, true), MergeMath::Refusal::None);
    EXPECT_EQ(MergeMath::refusal(*free, {3}, true), MergeMath::Refusal::InUse);
    auto locked = owned(4, 7, true);
    EXPECT_EQ(MergeMath::refusal(*locked, {}, true), MergeMath::Refusal::Locked);
    EXPECT_EQ(MergeMath::refusal(*locked, {}, false), MergeMath::Refusal::None);
    free->teamList = std::vector<int32_t>{2};
    EXPECT_EQ(MergeMath::refusal(*free, {}, true), MergeMath::Refusal::InUse);
}

// The mapping leads from the sign number, as text, to a hero kind. The list is narrowed only when
// the tutorial flag is on and the sign is mapped; otherwise it comes back whole, so a player with
// an unmapped sign does not face an empty selector.
TEST_F(MergeMathTest, TheMergeTutorialListsOnlyTheRecipeOfThePlayersZodiacHero) {
    std::vector<std::shared_ptr<HeroMergeData>> recipes;
    for (int heroId : {3001, 7, 3002}) {
        auto r = std::make_shared<HeroMergeData>();
        r->hero_id = heroId;
        recipes.push_back(r);
    }
    Value mapping{{"5", 7}};
    auto heroes = [](const std::vector<std::shared_ptr<HeroMergeData>>& list) {
        std::vector<int> out;
        for (auto& r : list) out.push_back(r->hero_id);
        return out;
    };
    EXPECT_EQ(heroes(MergeMath::listedRecipes(recipes, true, &mapping, 5)), (std::vector<int>{7}));
    EXPECT_EQ(heroes(MergeMath::listedRecipes(recipes, false, &mapping, 5)).size(), 3u);
    EXPECT_EQ(heroes(MergeMath::listedRecipes(recipes, true, &mapping, 6)).size(), 3u) << "sign not mapped";
    EXPECT_EQ(heroes(MergeMath::listedRecipes(recipes, true, nullptr, 5)).size(), 3u);
}

// The expected places follow 18 x i - 9 x (n - 1) for star i of n: with five stars the first is at
// 18 x 0 - 9 x 4 = -36 and the last at 72 - 36 = 36, and a lone star is at 0.
TEST_F(MergeMathTest, StarsSitEighteenApartCentredAndTheLevelTextNamesTheTop) {
    std::vector<float> five;
    for (int i = 0; i < 5; ++i) five.push_back(MergeMath::starX(5, i));
    EXPECT_EQ(five, (std::vector<float>{-36, -18, 0, 18, 36}));
    EXPECT_EQ(MergeMath::starX(1, 0), 0);
    EXPECT_EQ(MergeMath::levelText(50, 50), "Lv. MAX");
    EXPECT_EQ(MergeMath::levelText(49, 50), "Lv. 49");
}

// ---------------------------------------------------------------- the screen

class HeroMergeTest : public MergeWorld {
protected:
    // Opens the screen and chooses the recipe of the hero through the recipe selector.
    HeroMergeLayer* chooseRecipe(HeroMergeLayer* m, int heroId) {
        // Takes the player's way instead of setting the recipe on the layer: the centre slot opens
        // the selector, and tapping an icon picks the recipe and closes it. settlePopups follows
        // each step because the next one relies on the popup having opened or closed. A missing
        // selector or icon gives null, which the callers' ASSERT_NE turns into a stop.
        m->OnSelectMerge(m->centerHeroMergeNode.get());
        settlePopups();
        HeroMergeToSelectorPopupController* s = m->heroMergeToSelector();
        if (!s) return nullptr;
        for (auto& icon : s->heroIconNodes)
            if (icon && icon->userHero() && icon->userHero()->heroId == heroId) {
                icon->onClick();
                settlePopups();
                return m;
            }
        ADD_FAILURE() << "no icon of hero " << heroId;
        return nullptr;
    }
    static bool buttonOn(HeroMergeLayer* m) { return m->mergeButton && m->mergeButton->isEnabled(); }
    // -1 stands for a slot without a node or a hero, so the result keeps one entry per slot and
    // can be compared position by position.
    static std::vector<int32_t> slotHeroIds(HeroMergeLayer* m) {
        std::vector<int32_t> out;
        for (auto& n : m->mergeNodeList) out.push_back(n && n->userHero() ? n->userHero()->userHeroId : -1);
        return out;
    }
    // Counts the icons that are switched on and not the entries, since the list may also hold
    // icons that are off.
    static int activeTalentIcons(HeroMergeLayer* m) {
        int n = 0;
        for (auto& i : m->talentIconList) n += i && i->gameObject()->activeSelf() ? 1 : 0;
        return n;
    }
    // The new hero stands beside the block "i", which carries the changed stores. coin is the
    // balance after the merge and not its price; the tests read it back with storedCoin.
    static qbtest::CannedReply mergeReply(int userHeroId, int heroId, int coin) {
        Value extra{{"user_hero", ownHero(userHeroId, heroId, 9, 0)},
                    {"i", {{"us", nettest::profileBlock(4242, coin)}, {"ui", Value::array({ownItem(1, 601, 0)})}}}};
        return qbtest::GameServer::ok(qbtest::GameServer::success(extra));
    }
};

TEST_F(HeroMergeTest, TheLobbyOpensTheEmptyScreenWithTheMergeButtonOff) {
    HeroMergeLayer* m = openMerge();
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(buttonOn(m));
    EXPECT_TRUE(m->mergeNodeList.empty());
    EXPECT_FALSE(m->centerHeroMergeNode->userHero());
    EXPECT_EQ(m->coinValueLabel->text(), "0");
}

TEST_F(HeroMergeTest, ObviousMaterialsArePutInAndThePreviewClimbsOnTheirExperience) {
    HeroMergeLayer* m = chooseRecipe(openMerge(), 3001);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(slotHeroIds(m), (std::vector<int32_t>{22, 21})) << "slots in the requirement's order";
    EXPECT_TRUE(m->mergeNodeList[0]->onClickMergeCallback == nullptr) << "a pre-filled slot cannot be changed";
    // heroMergePosition is indexed by the number of slots first and by the slot second, so this is
    // the first place of the layout for two.
    EXPECT_EQ(m->mergeNodeList[0]->transform()->localPosition(), QB_Setting::heroMergePosition[2][0]);
    EXPECT_EQ(m->mergeNodeList[0]->transform()->localScale(), (engine::Vector3{1.2f, 1.2f, 1.2f}));
    EXPECT_EQ(m->coinValueLabel->text(), "500");
    ASSERT_EQ(m->requireStones.size(), 2u);
    EXPECT_EQ(m->requireStones[0]->item()->item_id, 602);
    EXPECT_EQ(m->requireStones[1]->stoneCountValueLabel->text(), "2");
    EXPECT_TRUE(buttonOn(m));
    // 0.7 x 4500 + 0.2 x 4500 = 4050 on the 100 x l curve reaches level 9.
    UI_HeroMergeNode* centre = m->centerHeroMergeNode.get();
    // The centre holds a placeholder made for the preview and not a stored hero, hence
    // isDummyUserHero together with a real level. Levels 1 to 8 cost 3600 of the 4050, and the 450
    // left do not pay the 900 of level 9.
    ASSERT_TRUE(centre->userHero());
    EXPECT_EQ(centre->userHero()->heroId, 3001);
    EXPECT_EQ(centre->userHero()->level, 9);
    EXPECT_TRUE(centre->userHero()->isDummyUserHero);
    EXPECT_EQ(centre->levelLabel->text(), "Lv. 9");
    EXPECT_FALSE(centre->dimmed());
    EXPECT_TRUE(centre->criticalChanceContainer->activeSelf());
    // The count is the integer average, (3 + 2) / 2 = 2. The sprite letters d and c stand for the
    // rates 4 and 3.
    EXPECT_EQ(activeTalentIcons(m), 2) << "talent slots 3 and 2";
    EXPECT_EQ(m->talentIconList[0]->spriteName(), "Talent000d");
    EXPECT_EQ(m->talentIconList[1]->spriteName(), "Talent000c");
}

// A slot for a kind the player does not own holds a placeholder hero and not null, so code that
// wants a real material has to ask isDummyUserHero.
TEST_F(HeroMergeTest, AnUnownedMaterialShowsTheDimmedNotOwnedSlotAndTheButtonStaysOff) {
    HeroMergeLayer* m = chooseRecipe(openMerge(), 3003);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->mergeNodeList.size(), 1u);
    UI_HeroMergeNode* slot = m->mergeNodeList[0].get();
    EXPECT_TRUE(slot->userHero()->isDummyUserHero);
    EXPECT_TRUE(slot->dimmed());
    EXPECT_TRUE(slot->notOwnSprite->activeSelf());
    // The selector pointer is null as long as nothing has opened that popup. settlePopups gives a
    // wrongly opened one the time to appear before the check.
    slot->OnClickMerge();
    settlePopups();
    EXPECT_EQ(m->heroMergeFromSelector(), nullptr) << "the slot does nothing when tapped";
    EXPECT_FALSE(buttonOn(m));
    EXPECT_TRUE(m->centerHeroMergeNode->dimmed());
    EXPECT_FALSE(m->centerHeroMergeNode->criticalChanceContainer->activeSelf()) << "no real hero";
    EXPECT_EQ(activeTalentIcons(m), 0);
}

// The shortages are set up together, so that a check stopping at the first one would leave
// something without its flash: 100 coins against a price of 500, one stone 601 where two are
// needed, and no stone 602.
TEST_F(HeroMergeTest, ShortStonesAndCoinsFlashInOneCheck) {
    setCoins(100);
    // The counts must be stored before the recipe is chosen, because choosing it is what runs the
    // check.
    Value items{{"ui", Value::array({ownItem(1, 601, 1), ownItem(2, 602, 0)})}};  // 601 one short, 602 none
    ResponseParserHelper::updateUserItem(items);
    HeroMergeLayer* m = chooseRecipe(openMerge(), 3001);
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(buttonOn(m));
    EXPECT_TRUE(m->isStoneFlashing(601));
    EXPECT_TRUE(m->isStoneFlashing(602));
    EXPECT_TRUE(m->isCoinFlashing());
    EXPECT_EQ(m->requireStones[0]->stoneCountValueLabel->text(), "0");
}

// The first recipe costs 99,999 and the second 500. The wait of 20 x 0.02 = 0.4 s matters: it lets
// the flash change the label's colour, so the last line proves that the colour is put back and not
// merely that the flash has stopped.
TEST_F(HeroMergeTest, AnAffordableRecipeAfterADearOneStopsTheCoinFlash) {
    HeroMergeLayer* m = chooseRecipe(openMerge(), 3002);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->isCoinFlashing());
    EXPECT_EQ(m->coinValueLabel->text(), "99,999");
    step(20, 0.02f);  // the flash has tinted the label
    chooseRecipe(m, 3001);
    EXPECT_FALSE(m->isCoinFlashing());
    EXPECT_EQ(m->coinValueLabel->text(), "500");
    EXPECT_EQ(TweenHelper::Color32::of(m->coinValueLabel->color()).g, 255) << "the normal colour";
}

// The recipe can still be chosen and its screen shown; only the merge button stays off. The log
// names the recipe by its merge id, 5, while chooseRecipe looks it up by the hero it makes, 3004.
TEST_F(HeroMergeTest, ARecipeThatIsNoJsonCannotBeAffordedAndIsLogged) {
    HeroMergeLayer* m = chooseRecipe(openMerge(), 3004);
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(buttonOn(m));
    EXPECT_TRUE(logs.contains("Merge recipe 5: the requirement is no JSON object"));
}

// Comparing addresses tells a kept node from one rebuilt with equal content. Rebuilding on the
// same choice would throw away the materials the player has already put in. A different recipe
// must replace the slots and also remove the stones, as recipe 2 needs none.
TEST_F(HeroMergeTest, ReChoosingTheRecipeChangesNothingAndAnotherRebuilds) {
    HeroMergeLayer* m = chooseRecipe(openMerge(), 3001);
    ASSERT_NE(m, nullptr);
    UI_HeroMergeNode* first = m->mergeNodeList[0].get();
    UI_StoneRequireIconNode* stone = m->requireStones[0].get();
    chooseRecipe(m, 3001);
    EXPECT_EQ(m->mergeNodeList[0].get(), first);
    EXPECT_EQ(m->requireStones[0].get(), stone);
    chooseRecipe(m, 3002);
    EXPECT_EQ(m->mergePlan->hero_merge_id, 2);
    ASSERT_EQ(m->mergeNodeList.size(), 1u);
    EXPECT_EQ(m->mergeNodeList[0]->userHero()->heroId, 2003);
    EXPECT_TRUE(m->requireStones.empty());
}

// The recipe asks for two heroes of one kind and the player owns one, hero 21. The last check
// reads the ids gathered from the slots: after the refused tap, 21 must be there once and the
// placeholder left out.
TEST_F(HeroMergeTest, OneOwnedHeroForATwoHeroRecipeFillsOneSlotAndIsNeverNamedTwice) {
    HeroMergeLayer* m = chooseRecipe(openMerge(), 7);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->mergeNodeList.size(), 2u);
    EXPECT_EQ(m->mergeNodeList[0]->userHero()->userHeroId, 21);
    EXPECT_TRUE(m->mergeNodeList[1]->userHero()->isDummyUserHero);
    EXPECT_FALSE(buttonOn(m));
    // The second slot's selector shows hero 21 in use and refuses it.
    m->mergeNodeList[1]->OnClickMerge();
    settlePopups();
    HeroMergeFromSelectorPopupController* s = m->heroMergeFromSelector();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->heroIconNodes.size(), 1u);
    EXPECT_TRUE(s->heroIconNodes[0]->IsInUse);
    quiet();
    s->heroIconNodes[0]->onClick();
    EXPECT_EQ(playing("#sfx_002"), 1);
    settlePopups();
    EXPECT_TRUE(s->isShown());
    EXPECT_TRUE(m->mergeNodeList[1]->userHero()->isDummyUserHero);
    EXPECT_EQ(m->GetAllMergeUserHeroIds(), (std::vector<int32_t>{21}));
}

// Of the three owned heroes of this kind, 23 and 24 are refused and 25 is free. A refusal plays
// #sfx_002, selects nothing and keeps the selector open; only an accepted tap closes it. The coins
// are raised first because the recipe costs 99,999, and the button checked at the end would
// otherwise stay off.
TEST_F(HeroMergeTest, TheMaterialSelectorRefusesTeamAndLockedHeroesAndPutsAFreeOneIn) {
    setCoins(200000);
    HeroMergeLayer* m = chooseRecipe(openMerge(), 3002);
    ASSERT_NE(m, nullptr);
    // The pointer is kept across the selector: the choice fills this same node in place and does
    // not rebuild the slots.
    UI_HeroMergeNode* slot = m->mergeNodeList[0].get();
    ASSERT_TRUE(slot->onClickMergeCallback);
    slot->OnClickMerge();
    settlePopups();
    HeroMergeFromSelectorPopupController* s = m->heroMergeFromSelector();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->heroIconNodes.size(), 3u);
    auto iconOf = [s](int id) -> UI_HeroIconNode* {
        for (auto& i : s->heroIconNodes)
            if (i->userHero()->userHeroId == id) return i.get();
        return nullptr;
    };
    for (int refused : {23, 24}) {
        quiet();
        iconOf(refused)->onClick();
        EXPECT_EQ(playing("#sfx_002"), 1) << refused;
        EXPECT_FALSE(iconOf(refused)->IsSelected);
        settlePopups();
        EXPECT_TRUE(s->isShown()) << refused;
    }
    EXPECT_TRUE(iconOf(24)->IsLock);
    iconOf(25)->onClick();
    settlePopups();
    EXPECT_FALSE(s->isShown());
    EXPECT_EQ(slot->userHero()->userHeroId, 25);
    EXPECT_FALSE(slot->dimmed());
    EXPECT_TRUE(buttonOn(m));
}

TEST_F(HeroMergeTest, LockingAHeroFromItsDetailDeselectsIt) {
    setCoins(200000);
    HeroMergeLayer* m = chooseRecipe(openMerge(), 3002);
    ASSERT_NE(m, nullptr);
    m->mergeNodeList[0]->OnClickMerge();
    settlePopups();
    HeroMergeFromSelectorPopupController* s = m->heroMergeFromSelector();
    ASSERT_NE(s, nullptr);
    UI_HeroIconNode* icon = nullptr;
    for (auto& i : s->heroIconNodes)
        if (i->userHero()->userHeroId == 25) icon = i.get();
    ASSERT_NE(icon, nullptr);
    // The selection is set by hand, because a tap on hero 25 would accept it and close the
    // selector.
    icon->IsSelected = true;
    s->selectedIconNodes.emplace_back(icon);
    // A copy is locked and not the icon's own hero, so the icon must take the new state from the
    // hero handed to OnCloseHeroDetail and cannot see it through a shared object.
    auto locked = std::make_shared<UserHero>(*icon->userHero());
    locked->locked = true;
    s->OnCloseHeroDetail(locked);
    EXPECT_TRUE(icon->IsLock);
    EXPECT_FALSE(icon->IsSelected);
    EXPECT_TRUE(s->selectedIconNodes.empty());
}

// Leaving with the back button means "no hero" and not "keep the last one". The emptied slot still
// knows its kind, 2003, and is dimmed without the not-owned mark, because the player does own
// heroes of that kind.
TEST_F(HeroMergeTest, BackWithoutAChoiceEmptiesTheSlot) {
    setCoins(200000);
    HeroMergeLayer* m = chooseRecipe(openMerge(), 3002);
    ASSERT_NE(m, nullptr);
    UI_HeroMergeNode* slot = m->mergeNodeList[0].get();
    slot->OnClickMerge();
    settlePopups();
    for (auto& i : m->heroMergeFromSelector()->heroIconNodes)
        if (i->userHero()->userHeroId == 25) i->onClick();
    settlePopups();
    // Hero 25 has to be in the slot first; otherwise the slot would hold a placeholder anyway and
    // the rest would prove nothing.
    ASSERT_FALSE(slot->userHero()->isDummyUserHero);
    slot->OnClickMerge();
    settlePopups();
    HeroMergeFromSelectorPopupController* s = m->heroMergeFromSelector();
    ASSERT_TRUE(s->isShown());
    s->onBackBtnClick();
    settlePopups();
    EXPECT_FALSE(s->isShown());
    EXPECT_TRUE(slot->userHero()->isDummyUserHero);
    EXPECT_EQ(slot->userHero()->heroId, 2003);
    EXPECT_TRUE(slot->dimmed());
    EXPECT_FALSE(slot->notOwnSprite->activeSelf());
    EXPECT_FALSE(buttonOn(m));
}

// The tutorial state is stored before the selector opens, because createTable reads it while
// building the icons. The press trigger itself stays on the icon; only its handlers are cleared,
// so the check asks for an empty list and not for a null trigger.
TEST_F(HeroMergeTest, DuringTheMergeTutorialOnlyTheZodiacRecipeIsListedWithoutADetail) {
    storeTutorialAt(Tuto_Data::Finished_HERO_MERGE);
    HeroMergeLayer* m = openMerge();
    ASSERT_NE(m, nullptr);
    m->OnSelectMerge(m->centerHeroMergeNode.get());
    settlePopups();
    HeroMergeToSelectorPopupController* s = m->heroMergeToSelector();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->heroIconNodes.size(), 1u);
    EXPECT_EQ(s->heroIconNodes[0]->userHero()->heroId, 7);
    EXPECT_TRUE(s->heroIconNodes[0]->pressTrigger->onPress.empty()) << "a long press shows nothing";
}

TEST_F(HeroMergeTest, AfterTheTutorialEveryRecipeIsListedWithItsDetail) {
    HeroMergeLayer* m = openMerge();
    ASSERT_NE(m, nullptr);
    m->OnSelectMerge(m->centerHeroMergeNode.get());
    settlePopups();
    HeroMergeToSelectorPopupController* s = m->heroMergeToSelector();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->heroIconNodes.size(), 5u);
    EXPECT_FALSE(s->heroIconNodes[0]->pressTrigger->onPress.empty());
    // Sorted by kind: the recipe selector's group is stored as ID order.
    std::vector<std::pair<int, int>> order;
    // heroIconNodes keeps the order in which the icons were made, while the order on screen is the
    // sibling index. Pairing the two and sorting by index gives the kinds as the player sees them.
    for (auto& i : s->heroIconNodes) order.emplace_back(i->transform()->getSiblingIndex(), i->userHero()->heroId);
    std::sort(order.begin(), order.end());
    std::vector<int> kinds;
    for (auto& [index, kind] : order) kinds.push_back(kind);
    EXPECT_EQ(kinds, (std::vector<int>{7, 3001, 3002, 3003, 3004}));
}

// Recipe 6 makes a kind that has no row.
class HeroMergeOrphanTest : public HeroMergeTest {
protected:
    // Both recipes are well formed and ask for the same material; recipe 1 is the control that
    // must still get its icon.
    std::vector<Value> mergeRows() const override {
        return {Value{{"hero_merge_id", 1}, {"hero_id", 3001}, {"requirement", R"({"coin": 500, "hero": {"2001": 1}})"}},
                Value{{"hero_merge_id", 6}, {"hero_id", 9998}, {"requirement", R"({"coin": 10, "hero": {"2001": 1}})"}}};
    }
};

// The recipe is dropped while the icons are built and not while the rows are loaded: heroMergeList
// keeps both, but the preview for 9998 gives nothing and logs an error. One such row must not cost
// the player the other recipes.
TEST_F(HeroMergeOrphanTest, ARecipeForAKindWithoutItsRowIsLeftOutOfTheRecipeSelectorAndLogged) {
    HeroMergeLayer* m = openMerge();
    ASSERT_NE(m, nullptr);
    m->OnSelectMerge(m->centerHeroMergeNode.get());
    settlePopups();
    HeroMergeToSelectorPopupController* s = m->heroMergeToSelector();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->heroMergeList.size(), 2u) << "both rows were read";
    ASSERT_EQ(s->heroIconNodes.size(), 1u);
    EXPECT_EQ(s->heroIconNodes[0]->userHero()->heroId, 3001);
    EXPECT_TRUE(logs.contains("hero 9998 has no hero row; no preview", engine::LogLevel::Error)) << logs.dump();
}

// The same node is initialised twice, with a hero of five stars and then with one of a single
// star. The second init must replace the stars and not add to them, and must centre the lone star
// at 0.
TEST_F(HeroMergeTest, TheSlotNodeShowsLevelStarsAndStand) {
    HeroMergeLayer* m = openMerge();
    ASSERT_NE(m, nullptr);
    UI_HeroMergeNode* node = m->centerHeroMergeNode.get();
    auto top = UserHero::CreateDummyHero(7, 20, 0);
    node->init(top);
    EXPECT_EQ(node->levelLabel->text(), "Lv. MAX");
    ASSERT_EQ(node->stars().size(), 5u);
    EXPECT_EQ(node->stars()[0]->transform()->localPosition().x, -36);
    EXPECT_EQ(node->stars()[4]->transform()->localPosition().x, 36);
    EXPECT_EQ(node->stageSprite->spriteName(), "ModelStand002") << "element 3 is wood";
    ASSERT_NE(node->GetSkeletonAnimation(), nullptr);
    EXPECT_FLOAT_EQ(node->GetSkeletonAnimation()->transform()->localPosition().y,
                    3 * node->GetSkeletonAnimation()->transform()->localScale().y)
        << "the ground bone stands on the stand";
    auto low = UserHero::CreateDummyHero(2001, 4, 0);
    node->init(low);
    EXPECT_EQ(node->levelLabel->text(), "Lv. 4");
    ASSERT_EQ(node->stars().size(), 1u);
    EXPECT_EQ(node->stars()[0]->transform()->localPosition().x, 0);
    node->SetDim(true);
    // The dim grey is 90 / 255, about 0.353, and is compared with a tolerance because single
    // precision cannot hold it exactly. Lifting the dim sets exactly 1, so plain equality will do
    // there.
    EXPECT_NEAR(node->GetSkeleton()->color.r, 90.0f / 255, 1e-6);
    EXPECT_FALSE(node->criticalChanceContainer->activeSelf());
    node->SetDim(false);
    EXPECT_EQ(node->GetSkeleton()->color.r, 1);
}

// ---------------------------------------------------------------- merging and the combine screen

class HeroCombineTest : public HeroMergeTest {
protected:
    // The server keeps the requests of the whole session, so merges are picked out by their route;
    // the order of sending is kept.
    std::vector<nettest::Fields> mergeRequests() const {
        std::vector<nettest::Fields> out;
        for (const auto& r : server->requests())
            if (r.route == "h/m") out.push_back(nettest::actionFields(r.fields));
        return out;
    }
    // Gives the first field of that name. The marker tells a field that was not sent from one sent
    // empty, and it shows up readably when a comparison fails.
    static std::string field(const nettest::Fields& f, const std::string& key) {
        for (const auto& [k, v] : f)
            if (k == key) return v;
        return "<none>";
    }
    // Confirms the merge of recipe 1 and waits for the combine screen.
    HeroCombineLayer* mergeRecipeOne(HeroMergeLayer* m) {
        // The answer is prepared before the merge is confirmed, because the request leaves with
        // the right button. OnStartMerge by itself only opens the confirmation.
        server->reply("h/m", mergeReply(31, 3001, 500));
        m->OnStartMerge();
        settlePopups();
        GeneralImagePopupController* confirm = m->heroMergePopupController();
        if (!confirm) return nullptr;
        EXPECT_EQ(confirm->title(), "合體: [[hero_3001]]");
        EXPECT_EQ(confirm->userHeroList()->size(), 2u);
        confirm->onRightBtnClick();
        // Waits for the layer and not for a fixed number of frames, since the reply has to come
        // back from the server first. If it does not appear, the null returned here stops the
        // callers at their ASSERT_NE.
        pump([] { return combine() != nullptr; });
        return combine();
    }
};

// Follows one merge to its end. The ids 22, 21 in the request and the kinds 2002, 2001 in
// combineList stand in the same slot order, and that order also decides which attachment point
// each hero hangs on.
TEST_F(HeroCombineTest, AMergeSendsTheMaterialsInSlotOrderAndPlaysTheFusionToAnEmptyMergeScreen) {
    HeroMergeLayer* m = chooseRecipe(openMerge(), 3001);
    ASSERT_NE(m, nullptr);
    HeroCombineLayer* c = mergeRecipeOne(m);
    ASSERT_NE(c, nullptr);
    auto sent = mergeRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(field(sent[0], "a"), "m");
    EXPECT_EQ(field(sent[0], "m"), "1");
    EXPECT_EQ(field(sent[0], "h"), "[22,21]");
    ASSERT_TRUE(c->layerInfo);
    EXPECT_EQ(c->combineType, HeroCombineLayer::CombineType::Fusion);
    EXPECT_EQ(c->displayHero->userHeroId, 31);
    EXPECT_EQ(c->layerInfo->combineList, (std::vector<int>{2002, 2001}));
    ASSERT_EQ(c->heroNodes.size(), 2u);
    EXPECT_EQ(c->heroNodes[0]->transform()->parent(), c->boneAttachmentList[0]->transform());
    EXPECT_EQ(c->heroNodes[1]->transform()->parent(), c->boneAttachmentList[1]->transform());
    EXPECT_FALSE(c->mergeNode->heroPanel->activeSelf()) << "only the new hero's stars show";
    EXPECT_EQ(c->mergeNode->stars().size(), 5u);
    // The stored state came from the reply.
    EXPECT_EQ(storedCoin(), 500);
    // Fade-in, then the animation to its cue at 1 s.
    stepUntil([c] { return c->getLayerState() == Layer::LayerState::STATIC; }, 100, 0.02f);
    EXPECT_FALSE(c->mStartCombine);
    EXPECT_TRUE(c->heroNodes[0]->gameObject()->activeSelf());
    // 55 steps of 0.02 s make 1.1 s, just past the cue at 1 s, the moment at which the materials
    // must vanish.
    step(55, 0.02f);
    EXPECT_TRUE(c->mStartCombine);
    EXPECT_FALSE(c->heroNodes[0]->gameObject()->activeSelf());
    EXPECT_FALSE(c->heroNodes[1]->gameObject()->activeSelf());
    // 3 s of effect and the white fade, then the first-appearance popup.
    step(140, 0.02f);
    EXPECT_EQ(c->firstTimeAppearPopup(), nullptr);
    step(40, 0.02f);
    ASSERT_NE(c->firstTimeAppearPopup(), nullptr);
    EXPECT_TRUE(logs.contains("Summon Completed"));
    EXPECT_EQ(c->screenSprite->color().r, 1);
    ASSERT_EQ(c->firstTimeAppearPopup()->heroDataList.size(), 1u);
    EXPECT_EQ(c->firstTimeAppearPopup()->heroDataList[0]->hero_id, 3001);
    settlePopups();
    // From here each step waits for the one before: closing the first-appearance popup leads to
    // the new hero's detail, and leaving the detail brings the merge screen back.
    c->firstTimeAppearPopup()->onCenterBtnClick();
    settlePopups();
    auto* detail = dynamic_cast<mergeworld::TestHeroDetailPopup*>(c->heroDetailPopup());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->hero->userHeroId, 31);
    EXPECT_TRUE(detail->lockOffered);
    detail->onBackBtnClick();
    stepUntil([] { return merge() && merge()->getLayerState() == Layer::LayerState::STATIC; }, 200, 0.02f);
    // Asked for again instead of using m, because the combine screen has taken over in between and
    // m need not be the layer on show now.
    HeroMergeLayer* back = merge();
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->mergePlan);
    EXPECT_TRUE(back->mergeNodeList.empty());
    EXPECT_FALSE(buttonOn(back));
    EXPECT_TRUE(lobby->GetTopBarController()->gameObject()->activeSelf());
}

// The reply carries the store block but no user_hero. The two are handled apart: with nothing to
// show, the client must still take over the new balance and drop the used heroes, or it would
// offer materials that are already spent.
TEST_F(HeroCombineTest, AReplyWithoutTheMergedHeroGivesNoCombineScreenButUpdatesTheStore) {
    HeroMergeLayer* m = chooseRecipe(openMerge(), 3001);
    ASSERT_NE(m, nullptr);
    Value extra{{"i", {{"us", nettest::profileBlock(4242, 500)}}}};
    server->reply("h/m", qbtest::GameServer::ok(qbtest::GameServer::success(extra)));
    m->OnStartMerge();
    settlePopups();
    m->heroMergePopupController()->onRightBtnClick();
    // The new balance is the sign that the reply has been handled; the combine screen cannot serve
    // for that, as it must not come. The 20 steps after it, 0.4 s, give a wrongly opened one time
    // to appear.
    pump([] { return storedCoin() == 500; });
    step(20, 0.02f);
    EXPECT_EQ(storedCoin(), 500);
    EXPECT_EQ(combine(), nullptr);
    EXPECT_TRUE(logs.contains("the merge reply names no stored merged hero"));
    EXPECT_FALSE(buttonOn(m));
    auto heroes = InfoController::GetInstance()->getInstanceInfo<UserHeroList>();
    for (auto& h : *heroes) EXPECT_NE(h->userHeroId, 21) << "the consumed heroes left the store";
}

TEST_F(HeroCombineTest, ContentWithoutTheCueTakesTheAnimationsEnd) {
    // The rig without the cue has to be cached before the merge, since the combine screen picks it
    // up when it opens.
    mergeworld::cacheCombineRig(false);
    HeroMergeLayer* m = chooseRecipe(openMerge(), 3001);
    ASSERT_NE(m, nullptr);
    HeroCombineLayer* c = mergeRecipeOne(m);
    ASSERT_NE(c, nullptr);
    stepUntil([c] { return c->getLayerState() == Layer::LayerState::STATIC; }, 100, 0.02f);
    // 1.1 s passes the point where the cue would come, and the next 1.1 s make 2.2 s, past the end
    // of the 2 s animation. From there the usual course follows: the 4 s at the end cover the 3 s
    // of effect and the fade before the popup.
    step(55, 0.02f);
    EXPECT_FALSE(c->mStartCombine) << "no cue at 1 s";
    step(55, 0.02f);
    EXPECT_TRUE(c->mStartCombine) << "the 2 s animation's end";
    EXPECT_TRUE(logs.contains("ended without the cue \"play_fx00\""));
    EXPECT_FALSE(c->heroNodes[0]->gameObject()->activeSelf());
    step(200, 0.02f);
    EXPECT_NE(c->firstTimeAppearPopup(), nullptr);
}

}  // namespace

namespace {

// Leaves out the recipe, the confirmation and the server's reply, so the tests can choose the
// combine type, the former kind and the list freely. Evolutions are reached only this way in these
// tests.
class HeroCombineDirectTest : public mergeworld::MergeWorld {
protected:
    // The combine screen pushed over the merge screen with the given info.
    HeroCombineLayer* openCombine(HeroCombineLayer::CombineType type, int fromHeroId, int userHeroId,
                                  std::vector<int> list) {
        openMerge();
        auto info = std::make_shared<HeroCombineLayer::HeroCombineLayerInfo>(lobby);
        info->combineType = type;
        info->fromHeroID = fromHeroId;
        // displayHero is looked up among the stored heroes and stays null if no id matches, so
        // userHeroId must name one that is stored, such as 13.
        auto heroes = InfoController::GetInstance()->getInstanceInfo<UserHeroList>(true);
        for (auto& h : *heroes)
            if (h->userHeroId == userHeroId) info->displayHero = h;
        info->combineList = std::move(list);
        LayerController::GetInstance()->addLayer(HeroCombineLayer::makeTemplate(), info, false);
        // Returns once the fade-in is over, so times counted by the callers start with the
        // animation. The wait is limited to 100 steps, after which combine() may still be null;
        // the callers assert on it.
        stepUntil([] { return combine() && combine()->getLayerState() == Layer::LayerState::STATIC; }, 100, 0.02f);
        return combine();
    }
};

// Entry i of the list hangs on attachment point i, each with a skeleton of its own. The bars must
// already be hidden while the heroes are still on show, before the cue.
TEST_F(HeroCombineDirectTest, AFusionOfThreeHangsEachHeroOnItsPointAndAllVanishAtTheCue) {
    HeroCombineLayer* c = openCombine(HeroCombineLayer::CombineType::Fusion, 0, 13, {2001, 2002, 2003});
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->heroNodes.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(c->heroNodes[i]->transform()->parent(), c->boneAttachmentList[i]->transform()) << i;
        EXPECT_NE(c->heroNodes[i]->GetSkeletonAnimation(), nullptr) << i;
    }
    EXPECT_FALSE(lobby->GetTopBarController()->gameObject()->activeSelf()) << "the bars hide";
    stepUntil([c] { return c->mStartCombine; }, 300, 0.02f);
    for (auto& n : c->heroNodes) EXPECT_FALSE(n->gameObject()->activeSelf());
    // mStartCombine also turns true at the animation's end when the cue is missing. Only the
    // absence of this message proves that the cue itself made the heroes vanish.
    EXPECT_FALSE(logs.contains("ended without the cue"));
}

// For an evolution the list holds item ids and not hero kinds, so it fills itemCells instead of
// heroNodes. The centre node shows the kind evolved from, 1002 with its four stars, while its
// level and critical chance stay hidden.
TEST_F(HeroCombineDirectTest, AnEvolutionShowsTheFormerKindAndTwoStonesOnTheFirstPoints) {
    HeroCombineLayer* c = openCombine(HeroCombineLayer::CombineType::Evolve, 1002, 13, {601, 602});
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->animationName, "evolve00");
    ASSERT_EQ(c->itemCells.size(), 2u);
    EXPECT_EQ(c->itemCells[0]->transform()->parent(), c->boneAttachmentList[0]->transform());
    EXPECT_EQ(c->itemCells[1]->transform()->parent(), c->boneAttachmentList[1]->transform());
    UI_HeroMergeNode* node = c->mergeNode.get();
    ASSERT_TRUE(node->userHero());
    EXPECT_EQ(node->userHero()->heroId, 1002);
    EXPECT_TRUE(node->heroPanel->activeSelf());
    EXPECT_FALSE(node->lvPanel->gameObject()->activeSelf());
    EXPECT_FALSE(node->criticalChanceContainer->activeSelf());
    EXPECT_EQ(node->stars().size(), 4u);
    stepUntil([c] { return c->mStartCombine; }, 300, 0.02f);
    EXPECT_FALSE(c->itemCells[0]->gameObject()->activeSelf());
    EXPECT_FALSE(c->itemCells[1]->gameObject()->activeSelf());
}

// SaveHero runs before the screen opens, so 1003 is already collected, and the equal lists show
// that opening added nothing. The popup must come all the same: it belongs to the course of the
// combine screen and does not depend on the kind being new.
TEST_F(HeroCombineDirectTest, AKindSeenBeforeStillGetsTheFirstAppearancePopupAndTheListIsNotSavedAgain) {
    HeroCollectionHelper::SaveHero(1003);
    auto before = HeroCollectionHelper::collectedHeroIds();
    // The empty list is a case of its own: an evolution without stones must still run through to
    // the popup, here within 400 x 0.02 = 8 s.
    HeroCombineLayer* c = openCombine(HeroCombineLayer::CombineType::Evolve, 1002, 13, {});
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(HeroCollectionHelper::collectedHeroIds(), before);
    stepUntil([c] { return c->firstTimeAppearPopup() != nullptr; }, 400, 0.02f);
    ASSERT_NE(c->firstTimeAppearPopup(), nullptr);
}

}  // namespace
