/*
 * Checks the scripted battle's character rules inside a built scene with the null view. Each test
 * builds the first battle, steps it to the turn start, then drives the controller directly by
 * spawning, clicking markers or changing countdowns, and reads the results from the shared run
 * data, the recorded HUD calls or the log. Where progress matters it is stored before the call
 * under test, because the controller takes its phase and mask from there. Enemies are addressed by
 * list index; index 2 stands in P_3 and index 3 in P_4 until a test moves them.
 */
#include "tutorial/battle/Tuto_CharacterController.h"

#include <gtest/gtest.h>

#include "ui/WidgetHelper.h"
#include "tutorial/battle/TutoBattleSceneKit_test.h"

namespace {

using namespace tutobattletest;

// The scripted battle's characters, in the scene: spawning, targets, countdowns, the lift.
class TutoCharacterControllerTest : public TutoGameSceneTest {};

TEST_F(TutoCharacterControllerTest, SpawningBefore128RefillsHpExceptTheHeroesInTurnOne) {
    build(Kind::Null, firstBattle());
    ASSERT_TRUE(reachTurnStart());
    auto run = parts.controller->inGameData;
    auto* nullUI = dynamic_cast<NullUIPresenter<Tuto_UIController>*>(parts.ui);
    ASSERT_TRUE(nullUI);
    struct Case {
        const char* name;
        int32_t mask;
        int turn;
        bool enemiesFull, heroesFull;
    };
    // Turn 2 with an empty mask refills both sides, turn 1 leaves the leader at 10 HP, and the
    // finished stage battle stops both refills.
    for (const Case& c : {Case{"turn 2", 0, 2, true, true}, Case{"turn 1", 0, 1, true, false},
                          Case{"after 128", Tuto_Data::Finished_STAGE_BATTLE, 2, false, false}}) {
        SCOPED_TRACE(c.name);
        auto tuto = TutorialProgress::read();
        tuto->tutor_step = c.mask;
        InfoController::GetInstance()->setInstanceInfo(tuto);
        run->currentTurn = c.turn;
        auto leader = run->leaderHero();
        // updateCurrentHp adds its argument, so passing 10 minus the current HP lands on 10; the
        // enemies are put at 100 the same way.
        leader->updateCurrentHp(10 - leader->currentHp());
        for (const auto& e : run->inGameEnemyList) e->updateCurrentHp(100 - e->currentHp());
        nullUI->hudCalls.clear();
        engine::RoutineHandle h = characters()->startRoutine(
            characters()->spawnCharacters(run->inGameHeroList, run->inGameEnemyList, false, 0));
        ASSERT_TRUE(stepUntil([&] { return h.isDone(); }, 400, 0.05f));
        for (const auto& e : run->inGameEnemyList) EXPECT_EQ(e->currentHp() == e->maxHp(), c.enemiesFull);
        EXPECT_EQ(leader->currentHp() == leader->maxHp(), c.heroesFull);
        const std::string bar = "updateHpBar " + std::to_string(leader->maxHp());
        // The bar is updated exactly once when the leader is refilled, and not with this value
        // otherwise.
        EXPECT_EQ(std::count(nullUI->hudCalls.begin(), nullUI->hudCalls.end(), bar), c.heroesFull ? 1 : 0);
    }
}

TEST_F(TutoCharacterControllerTest, CountdownsAndTheEnemyLift) {
    build(Kind::Null, firstBattle());
    ASSERT_TRUE(reachTurnStart());
    auto run = parts.controller->inGameData;
    // Only the first enemy gets the singled-out id, so the expected lists differ at index 0.
    run->inGameEnemyList[0]->enemy_id = kTutoCountdownEnemyId;
    struct Case {
        bool for3, exclude3;
        std::vector<int> expected;
    };
    for (const Case& c : {Case{true, false, {1, 9, 9, 9}}, Case{false, true, {9, 1, 1, 1}},
                          Case{false, false, {1, 1, 1, 1}}}) {
        // Back to 9 each time, so a 1 left by the previous case can't pass for a result.
        for (const auto& e : run->inGameEnemyList) e->current_CD = 9;
        characters()->changeEnemyCD(c.for3, c.exclude3);
        std::vector<int> got;
        for (const auto& e : run->inGameEnemyList) got.push_back(e->current_CD);
        EXPECT_EQ(got, c.expected);
    }
    auto leader = run->leaderHero();
    leader->updateActiveSkillCD(5);
    characters()->changeHeroCD(HeroPos::Leader, -10000);
    EXPECT_EQ(leader->activeSkill_Current_CD, 0);
    // Nobody holds Member_3 in the first battle: no countdown changes.
    std::vector<int> cds;
    for (const auto& h : run->inGameHeroList) {
        ASSERT_NE(h->pos, HeroPos::Member_3);
        // Adding 4 minus the current countdown aims at 4 for each hero. The value really reached
        // is what gets recorded and compared after the call.
        h->updateActiveSkillCD(4 - h->activeSkill_Current_CD);
        cds.push_back(h->activeSkill_Current_CD);
    }
    characters()->changeHeroCD(HeroPos::Member_3, -10000);
    std::vector<int> after;
    for (const auto& h : run->inGameHeroList) after.push_back(h->activeSkill_Current_CD);
    EXPECT_EQ(after, cds);

    // The enemy in position 4 goes onto the layer "Hero"; without one it is logged.
    Enemy* p4 = characters()->enemyViewOf(run->inGameEnemyList[3].get());
    ASSERT_TRUE(p4);
    // The null view has no 2D part; give it one with a child, as the real view has.
    auto* part = engine::GameObject::create("2d", p4->transform());
    // The child proves that the layer change goes down the hierarchy and not just to the part
    // itself.
    auto* label = engine::GameObject::create("label", part->transform());
    p4->_2dTrans = engine::Ref<engine::Transform>(part->transform());
    characters()->moveEnemyUp_P_4();
    EXPECT_EQ(part->layer(), engine::Layers::nameToLayer("Hero"));
    EXPECT_EQ(label->layer(), engine::Layers::nameToLayer("Hero"));
    run->inGameEnemyList[3]->pos = InGame_Character::Enemy_Pos::P_5;
    const int enemyLayer = engine::Layers::nameToLayer("Enemy");
    // The first lift left both objects on "Hero"; they go back to "Enemy" so that a second lift
    // would be visible.
    WidgetHelper::setLayerRecursively(part->transform(), enemyLayer);
    logs.clear();
    characters()->moveEnemyUp_P_4();
    EXPECT_TRUE(logs.contains("no enemy view in P_4", engine::LogLevel::Warning));
    EXPECT_EQ(part->layer(), enemyLayer) << "without an enemy in P_4 nothing moves up";
    EXPECT_EQ(label->layer(), enemyLayer);
}

TEST_F(TutoCharacterControllerTest, EnemySelectionIn3628TakesOnlyP4AfterThePan) {
    auto tuto = TutorialProgress::read();
    tuto->current_phase = "362_8";
    tuto->tutor_step = Tuto_Data::Finished_DEMO;
    // Stored before build, so the scene already starts in the selection lesson.
    InfoController::GetInstance()->setInstanceInfo(tuto);
    build(Kind::Null, firstBattle());
    ASSERT_TRUE(reachTurnStart());
    auto run = parts.controller->inGameData;
    // ASSERT_TRUE in a lambda leaves only the lambda, so a missing marker fails the test but the
    // lines after the click still run.
    auto click = [&](int index) {
        TargetMarker* m = characters()->targetMarkerOf(run->inGameEnemyList[index].get());
        ASSERT_TRUE(m);
        characters()->onTargetMarkerClick(m);
    };
    for (auto& e : run->inGameEnemyList) e->isTargeted = false;
    click(3);
    EXPECT_FALSE(run->inGameEnemyList[3]->isTargeted) << "before the camera move";
    game()->isCameraMoveDone = true;
    click(1);
    EXPECT_FALSE(run->inGameEnemyList[1]->isTargeted);
    click(3);
    EXPECT_TRUE(run->inGameEnemyList[3]->isTargeted);
    EXPECT_EQ(TutorialProgress::read()->current_phase, "362_8.01");
    // The phase is now "362_8.01", in which the handler takes no clicks. Had this one reached the
    // base, it would have toggled the target off.
    click(3);
    EXPECT_TRUE(run->inGameEnemyList[3]->isTargeted) << "after the success clicks are ignored";
}

TEST_F(TutoCharacterControllerTest, ThePhasesOf363And364SelectAsTheBattleDoes) {
    for (const char* phase : {"363_8", "364_13"}) {
        SCOPED_TRACE(phase);
        auto tuto = TutorialProgress::read();
        tuto->current_phase = phase;
        InfoController::GetInstance()->setInstanceInfo(tuto);
        build(Kind::Null, firstBattle());
        ASSERT_TRUE(reachTurnStart());
        auto run = parts.controller->inGameData;
        for (auto& e : run->inGameEnemyList) e->isTargeted = false;
        TargetMarker* m = characters()->targetMarkerOf(run->inGameEnemyList[1].get());
        ASSERT_TRUE(m);
        characters()->onTargetMarkerClick(m);
        EXPECT_TRUE(run->inGameEnemyList[1]->isTargeted);
        // In these phases a second click on the same marker takes the target back.
        characters()->onTargetMarkerClick(m);
        EXPECT_FALSE(run->inGameEnemyList[1]->isTargeted);
        // Each phase gets a new scene. Ending on SetUp also leaves a valid fixture for the
        // TearDown that GoogleTest runs after the body.
        TearDown();
        SetUp();
    }
}

TEST_F(TutoCharacterControllerTest, Phase36213UntargetsP3AndWithoutP3LogsAndGoesOn) {
    build(Kind::Null, firstBattle());
    ASSERT_TRUE(reachTurnStart());
    // Set after the turn start, so only the spawns below run in this phase.
    TutorialProgress::setPhase("362_13");
    auto run = parts.controller->inGameData;
    for (auto& e : run->inGameEnemyList) e->isTargeted = true;
    auto spawn = [&] {
        engine::RoutineHandle h = characters()->startRoutine(
            characters()->spawnCharacters(run->inGameHeroList, run->inGameEnemyList, false, 0));
        return stepUntil([&] { return h.isDone(); }, 400, 0.05f);
    };
    ASSERT_TRUE(spawn());
    std::vector<bool> targeted;
    for (const auto& e : run->inGameEnemyList) targeted.push_back(e->isTargeted);
    EXPECT_EQ(targeted, (std::vector<bool>{true, true, false, true}));
    // With its holder moved to P_5, P_3 is empty: the spawn must warn and still finish.
    run->inGameEnemyList[2]->pos = InGame_Character::Enemy_Pos::P_5;
    for (auto& e : run->inGameEnemyList) e->isTargeted = true;
    logs.clear();
    ASSERT_TRUE(spawn());
    EXPECT_TRUE(logs.contains("no enemy in P_3", engine::LogLevel::Warning));
    targeted.clear();
    for (const auto& e : run->inGameEnemyList) targeted.push_back(e->isTargeted);
    EXPECT_EQ(targeted, (std::vector<bool>{true, true, true, true})) << "nobody's target is cleared";
}

}  // namespace
