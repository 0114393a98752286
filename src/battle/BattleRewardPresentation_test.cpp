/*
 * Runs the display routines and the reward flight against a HUD and character views that record
 * the calls they get. Each test starts a routine on a CharacterController, which serves both as
 * host and as the character views, then steps game time and looks at the records. DisplayTest
 * covers the split between HUD and views; RewardFlightTest adds groups, counters and timing.
 * SlowHud and LateHud stand in for the HUD where a test needs a slow bar or arrivals it triggers
 * itself. The HUD is put in the scene before the routine starts.
 */
#include "battle/BattleRewardPresentation.h"

#include <gtest/gtest.h>

#include "BattleBuilder.h"
#include "BattleFixture.h"
#include "EngineFixture.h"
#include "battle/InGameData.h"
#include "battle/view/CharacterController.h"
#include "battle/view/UIController.h"
#include "foundation/HeroData.h"
#include "foundation/Item.h"
#include "foundation/QB_Setting.h"
#include "net/Reward.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace {

using BRP = BattleRewardPresentation;
using Host = BattleRewardPresentation::Host;

// A HUD whose bar moves take a second: the display routine must wait for them.
class SlowHud : public NullUIController {
public:
    engine::Routine updateHpBar(int diffValue) override {
        (void)NullUIController::updateHpBar(diffValue);
        return slowly(engine::Ref<SlowHud>(this));
    }
    // Static, with the component passed as a Ref, so the coroutine keeps its own reference and not
    // a bare this pointer. The HUD can be destroyed during the wait, hence the test of self before
    // barMoved is written.
    static engine::Routine slowly(engine::Ref<SlowHud> self) {
        co_await engine::WaitForSeconds(1.0f);
        if (self) self->barMoved = true;
    }
    bool barMoved = false;
};

class DisplayTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        qbtest::EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        fixture = std::make_unique<qbtest::BattleFixture>(tempDir() + "/db");
        builder = std::make_unique<qbtest::BattleBuilder>(tempDir() + "/db2");
        auto* object = engine::GameObject::create("GameScene");
        host = object->addComponent<CharacterController>();  // any scene component hosts the view routines
        views = host;
        hero = builder->hero(1);
        enemy = builder->enemy(2001, 3);
        run = builder->runState({hero}, {enemy});
    }
    // Not part of SetUp, because a test may put another HUD in the scene, as the SlowHud test
    // does; until this call hud is null.
    void addHud() { hud = engine::GameObject::create("HUD")->addComponent<NullUIController>(); }

    // Runs the routine on the host until it ends (at most the given game seconds).
    engine::RoutineHandle run_(engine::Routine r) { return host->startRoutine(std::move(r)); }
    // Steps in frames of 0.05 s and stops early once the routine ends. The default of 1 s allows
    // 20 frames; 0.05f gives 0.05 * 20 = 1 frame, so callers passing it also check that the
    // routine does not linger. False means it was still running when the frames ran out.
    bool finishes(engine::Routine r, float seconds = 1.0f) {
        auto handle = run_(std::move(r));
        for (int i = 0; i < static_cast<int>(seconds * 20) && !handle.isDone(); ++i) step(1, 0.05f);
        return handle.isDone();
    }

    std::unique_ptr<qbtest::BattleFixture> fixture;
    std::unique_ptr<qbtest::BattleBuilder> builder;
    CharacterController* host = nullptr;
    CharacterController* views = nullptr;
    NullUIController* hud = nullptr;
    std::shared_ptr<InGame_Hero> hero;
    std::shared_ptr<InGame_Enemy> enemy;
    std::shared_ptr<InGameData> run;
};

TEST_F(DisplayTest, EachRoutineReachesTheHudForHeroesAndTheCharacterViewsForEnemies) {
    addHud();
    std::shared_ptr<InGame_Character> h = hero, e = enemy;
    auto states = std::vector<std::shared_ptr<State>>{std::make_shared<State>(), std::make_shared<State>()};
    struct Case {
        const char* name;
        // Builds the routine only when the loop reaches the case, after the records are cleared.
        // The lambdas capture locals by reference, so they must not outlive this test.
        std::function<engine::Routine()> make;
        std::vector<std::string> hudCalls;
        std::vector<std::string> viewCalls;
    };
    const std::string H = hero->getDebugName(), E = enemy->getDebugName();
    // Two empty lists mean the routine must end without showing anything, as for a bar change of
    // 0. State effects do not follow the split by kind: a hero and an enemy in one target list go
    // to the character views together, in a single call.
    const std::vector<Case> cases = {
        {"flash for a hero", [&] { return BRP::doIconFlash(Host(host), h); }, {"playLeaderSkillFx " + H}, {}},
        {"no flash for an enemy", [&] { return BRP::doIconFlash(Host(host), e); }, {}, {}},
        {"hero states", [&] { return BRP::updateCharacterStateDisplay(Host(host), h, states); },
         {"updateHeroStatePresent " + H + " 2"}, {}},
        {"enemy states", [&] { return BRP::updateCharacterStateDisplay(Host(host), e, states); }, {},
         {"updateCharacterStateDisplay " + E + " 2"}},
        {"no shield for a hero", [&] { return BRP::updatEnemyeShieldDisplay(Host(host), h); }, {}, {}},
        {"enemy shield", [&] { return BRP::updatEnemyeShieldDisplay(Host(host), e); }, {},
         {"updateCharacterShieldDisplay " + E}},
        {"state in, both kinds",
         [&] { return BRP::playCharacterStateInFx(Host(host), {h, e}, State::StateType::Poison); }, {},
         {"playCharactersStateInFx " + H + "," + E + " 1"}},
        {"state out", [&] { return BRP::playCharacterStateOutFx(Host(host), {e}); }, {},
         {"playCharactersStateOutFx " + E}},
        {"skill countdown", [&] { return BRP::updateHeroActiveSkillCD(Host(host), hero, 4); },
         {"updateHeroActiveSkillCD " + H + " 4"}, {}},
        {"team bar max", [&] { return BRP::updateCharacterHpBarMaxAndCurrent(Host(host), h, 900, 450); },
         {"updateHpBarMaxAndCurrent 900 450"}, {}},
        {"enemy bar max", [&] { return BRP::updateCharacterHpBarMaxAndCurrent(Host(host), e, 900, 450); }, {},
         {"updateCharacterHpBarMaxAndCurrent " + E + " 900 450"}},
        {"team bar", [&] { return BRP::updateCharacterHpBarValue(Host(host), h, -35); }, {"updateHpBar -35"}, {}},
        {"enemy bar", [&] { return BRP::updateCharacterHpBarValue(Host(host), e, 12); }, {},
         {"updateCharacterHpBarValue " + E + " 12"}},
        {"no change shows nothing for a hero", [&] { return BRP::updateCharacterHpBarValue(Host(host), h, 0); }, {}, {}},
        {"no change shows nothing for an enemy", [&] { return BRP::updateCharacterHpBarValue(Host(host), e, 0); }, {},
         {}},
        {"global effects", [&] { return BRP::updateGlobalEffectInfo(Host(host), run); }, {"updateGlobalEffectInfo data"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The records are shared by the cases, so they are emptied each time. Whole lists are
        // compared, which makes an extra or misrouted call fail too.
        hud->hudCalls.clear();
        views->viewCalls.clear();
        EXPECT_TRUE(finishes(c.make(), 0.05f));
        EXPECT_EQ(hud->hudCalls, c.hudCalls);
        EXPECT_EQ(views->viewCalls, c.viewCalls);
    }
}

TEST_F(DisplayTest, TheDebugLinesNameTheCharacterAndTheNumbers) {
    addHud();
    EXPECT_TRUE(finishes(BRP::updateCharacterHpBarMaxAndCurrent(Host(host), enemy, 70, 30), 0.05f));
    EXPECT_TRUE(logs.contains("updateCharacterHpBarMaxAndCurrent"));
    EXPECT_TRUE(logs.contains("inGameCharacter: " + enemy->getDebugName()));
    EXPECT_TRUE(logs.contains("newMax: 70"));
    EXPECT_TRUE(logs.contains("newCurrent: 30"));
    EXPECT_TRUE(finishes(BRP::updateHeroActiveSkillCD(Host(host), hero, 3), 0.05f));
    EXPECT_TRUE(logs.contains("inGameHero: " + hero->getDebugName()));
    EXPECT_TRUE(logs.contains("targetValue: 3"));
}

TEST_F(DisplayTest, ARoutineWaitsForTheViewsOwnRoutine) {
    auto* slow = engine::GameObject::create("HUD")->addComponent<SlowHud>();
    auto handle = run_(BRP::updateCharacterHpBarValue(Host(host), hero, -10));
    // Ten frames make 0.5 s, half of the bar's one-second move, so the routine must still be
    // waiting. Twelve more bring the total to 1.1 s, just past the end of the move.
    step(10, 0.05f);
    EXPECT_FALSE(handle.isDone());
    step(12, 0.05f);
    EXPECT_TRUE(slow->barMoved);
    EXPECT_TRUE(handle.isDone());
}

class RewardFlightTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        addHud();
    }
    static std::shared_ptr<Reward> reward(const Value& dict) { return std::make_shared<Reward>(std::make_shared<Value>(dict)); }
    // Runs the presentation to its end; its game-time length.
    double present(const std::shared_ptr<Reward>& r, bool forChest = false) {
        double start = engine::Time::time();
        auto handle = run_(BRP::generalRewardPresentation(Host(host), run, engine::Vector3(1, 2, 0), r, true, forChest));
        // At most 400 frames, 20 s of game time, far below the presentation's own limit of 300 s,
        // so a lost arrival fails here early.
        for (int i = 0; i < 400 && !handle.isDone(); ++i) step(1, 0.05f);
        EXPECT_TRUE(handle.isDone());
        return engine::Time::time() - start;
    }
};

// The expected length adds up as 0.1 + 0.1 + 0.5 = 0.7 s: the pause of 0.1 s follows the last
// flight as well, before the wait for the first test.
TEST_F(RewardFlightTest, ChipsFlyOncePerTypeAndGradeAndAreCounted) {
    // Three normal chips of different ids (subtypes 1, 2, 2) and one gold chip.
    double took = present(reward(Value{{"item", {{"100001", 1}, {"100002", 2}, {"100003", 3}, {"100004", 1}}}}));
    ASSERT_EQ(hud->shownRewards.size(), 2u);
    const auto& normal = hud->shownRewards[0];
    const auto& gold = hud->shownRewards[1];
    ASSERT_TRUE(normal.group.item && gold.group.item);
    EXPECT_EQ(normal.group.item->itemType, Item::ItemType::Chip);
    EXPECT_EQ(normal.group.item->subtype, 1);  // from the first item of the group
    // The ids 100001 to 100003 share type and grade, so 1 + 2 + 3 = 6 chips travel in one flight.
    EXPECT_EQ(normal.quantity, 6);
    EXPECT_EQ(gold.group.item->subtype, 4);
    EXPECT_EQ(gold.quantity, 1);
    EXPECT_NEAR(gold.time - normal.time, 0.1, 1e-6);
    EXPECT_TRUE(normal.fxEnabled);
    EXPECT_FALSE(normal.forChest);
    EXPECT_EQ(normal.position, engine::Vector3(1, 2, 0));
    EXPECT_EQ(run->chipRewardCount, 7);
    EXPECT_EQ(run->stoneRewardCount, 0);
    EXPECT_EQ(std::count(hud->hudCalls.begin(), hud->hudCalls.end(), "updateUI 1"), 2);
    // Two flights 0.1 s apart, then the first test of the arrivals 0.5 s later.
    EXPECT_NEAR(took, 0.7, 1e-6);
}

TEST_F(RewardFlightTest, HeroesFlyByRarityDisplay) {
    present(reward(Value{{"hero", Value::array({{{"hero_id", 3}}, {{"hero_id", 2}}, {{"hero_id", 4}}})}}));
    ASSERT_EQ(hud->shownRewards.size(), 2u);
    ASSERT_TRUE(hud->shownRewards[0].group.hero && hud->shownRewards[1].group.hero);
    EXPECT_EQ(hud->shownRewards[0].group.hero->rarity, 2);
    // For heroes the quantity is the number of heroes in the group; 2 + 1 gives the 3 in
    // heroRewardCount.
    EXPECT_EQ(hud->shownRewards[0].quantity, 2);
    EXPECT_EQ(hud->shownRewards[1].group.hero->rarity, 5);
    EXPECT_EQ(hud->shownRewards[1].quantity, 1);
    EXPECT_EQ(run->heroRewardCount, 3);
}

TEST_F(RewardFlightTest, ItemsComeBeforeHeroesAndOtherTypesChangeNoCounter) {
    present(reward(Value{{"hero", Value::array({{{"hero_id", 1}}})},
                         {"item", {{"300001", 1}, {"400001", 2}, {"200001", 5}}},
                         {"coin", 40}}),
            true);
    // The reward names its hero first, yet the items fly first, in the order listed here and not
    // by id. The 40 coins get no flight, so the count is 4.
    ASSERT_EQ(hud->shownRewards.size(), 4u);
    EXPECT_EQ(hud->shownRewards[0].group.item->itemType, Item::ItemType::Chest);
    EXPECT_EQ(hud->shownRewards[1].group.item->itemType, Item::ItemType::Egg);
    EXPECT_EQ(hud->shownRewards[2].group.item->itemType, Item::ItemType::Stone);
    EXPECT_TRUE(hud->shownRewards[3].group.hero);
    EXPECT_TRUE(hud->shownRewards[0].forChest);
    EXPECT_EQ(run->stoneRewardCount, 5);
    EXPECT_EQ(run->chipRewardCount, 0);
    EXPECT_EQ(run->heroRewardCount, 1);
    // Chest and egg change no counter, but their arrivals still refresh the HUD.
    EXPECT_EQ(std::count(hud->hudCalls.begin(), hud->hudCalls.end(), "updateUI 1"), 4);
}

// Without groups there is no pause of 0.1 s, but the routine still waits 0.5 s before it first
// tests for arrivals.
TEST_F(RewardFlightTest, CoinsOnlyShowNothingAndEndAtTheFirstTest) {
    double took = present(reward(Value{{"coin", 100}}));
    EXPECT_TRUE(hud->shownRewards.empty());
    EXPECT_NEAR(took, 0.5, 1e-6);
    EXPECT_EQ(run->chipRewardCount + run->stoneRewardCount + run->heroRewardCount, 0);
}

// A HUD whose flights arrive only when the test says so.
class LateHud : public NullUIController {
public:
    // Keeps the callback without calling it and returns an empty routine, so the end of the view's
    // routine cannot be mistaken for the arrival. Index i in pending and arrivals belongs to the
    // same flight.
    engine::Routine showGetReward(RewardGroup group, int quantity, engine::Vector3, bool, bool,
                                  RewardArrival onArrival) override {
        pending.emplace_back(group, quantity);
        arrivals.push_back(std::move(onArrival));
        return engine::Routine();
    }
    // The lists are not cleared, so a second call would run the same callbacks again.
    void arriveAll() {
        for (size_t i = 0; i < arrivals.size(); ++i) arrivals[i](pending[i].first, pending[i].second);
    }
    std::vector<std::pair<RewardGroup, int>> pending;
    std::vector<RewardArrival> arrivals;
};

TEST_F(RewardFlightTest, ThePresentationWaitsForEveryArrival) {
    // The fixture's HUD is removed first, so that the presentation works with LateHud. From here
    // on hud refers to a destroyed component; use late.
    engine::destroy(hud->gameObject());
    step();
    auto* late = engine::GameObject::create("LateHud")->addComponent<LateHud>();
    auto handle = run_(BRP::generalRewardPresentation(Host(host), run, engine::Vector3(0, 0, 0),
                                                      reward(Value{{"item", {{"100001", 2}}}}), false, false));
    step(40, 0.05f);  // two seconds: nothing arrived yet
    EXPECT_FALSE(handle.isDone());
    EXPECT_EQ(run->chipRewardCount, 0);
    late->arriveAll();
    // The callback itself does the counting, before another frame is stepped. The presentation
    // notices at its next test, at most 0.5 s away, so 11 frames (0.55 s) are enough.
    EXPECT_EQ(run->chipRewardCount, 2);
    step(11, 0.05f);
    EXPECT_TRUE(handle.isDone());
}

}  // namespace
