// The staging node kinds one by one: effects (several targets, loops and their stop,
// fixed places), animations and their listeners, camera nodes, moves, flips and shots,
// and what each does with a missing template, bone or animation.
#include <gtest/gtest.h>

#include "StagingTestKit_test.h"
#include "platform/engine/Time.h"
#include "platform/tween/Shortcuts.h"

using namespace stagekit;

namespace {

// Fixture for playing one small graph at a time on the spawned hero. The probe node marks the
// moment its parent lets the branch go on. Its trace, presented and copies members are static, so
// they outlive a single test and have to be set up and emptied around each one.
class StagingNodeTest : public StagingTest {
protected:
    void SetUp() override {
        StagingTest::SetUp();
        // The loader finds node kinds by name, so the probe has to be registered before a test
        // parses a graph that contains it.
        PCSTreeLoader::registerKind("TestProbe", [] { return std::make_shared<cskit::TestProbe>(); });
        cskit::TestProbe::trace = trace;
        // Comes after the base setup, which installs the bundles and creates the controllers the
        // units need. It clears the log and the trace as its last step, so log counts in the tests
        // start from zero.
        spawnBattle();
    }
    void TearDown() override {
        // The statics are reset before the base teardown. A leftover presented list would make
        // probes() count nodes of the previous test, and playTimed would report a start at once.
        cskit::TestProbe::trace = nullptr;
        cskit::TestProbe::presented.clear();
        cskit::TestProbe::copies.clear();
        StagingTest::TearDown();
    }
    // Start -> the node (psc_id 1, its JSON fields given) -> probe 2 -> End 3.
    std::shared_ptr<PCSTree> single(const std::string& kind, const std::string& fields) {
        // The fields are pasted into node 1 as raw JSON, with a comma in front unless they are
        // empty. They may therefore also close node 1 and open a further node, as the looping
        // animation test does; the brace written here then closes that last node.
        return graph(R"({"treeHead": 0, "nodes": [
            {"kind": "PCSStart", "psc_id": 0, "children": [1]},
            {"kind": ")" + kind + R"(", "psc_id": 1, "parent": 0, "children": [2])" + (fields.empty() ? "" : ", ") + fields + R"(},
            {"kind": "TestProbe", "psc_id": 2, "parent": 1, "children": [3]},
            {"kind": "PCSEnd", "psc_id": 3, "parent": 2}]})");
    }
    // Plays without damage records; the time the probe started (or -1).
    double playTimed(const std::shared_ptr<PCSTree>& tree, float seconds = 10) {
        // Resets the finish count but not the probe's presented list. A test that calls this twice
        // has to clear the list in between, or the second call returns about 0 whatever the node
        // does.
        finished = 0;
        const double t0 = engine::Time::time();
        double probeAt = -1;
        hero->pcsController()->runPCS(targets(), {}, nullptr, [this](BattleUnit*) { ++finished; }, nullptr, false, tree);
        // Steps of 0.01 s until the end callback comes or the time limit is used up, so a graph
        // that hangs fails the caller's checks instead of blocking the run. With the default of 10
        // s that is at most 1000 steps.
        for (int i = 0; i < int(seconds * 100) && finished == 0; ++i) {
            // Looked at before each step, so a probe that presents inside runPCS itself is timed
            // at 0. Otherwise the reading is the clock after the step in which it presented, which
            // is why callers allow about one step of tolerance.
            if (probeAt < 0 && !cskit::TestProbe::presented.empty()) probeAt = engine::Time::time() - t0;
            step(1, 0.01f);
        }
        // When the probe and the end node run in the same step, the loop stops before its own
        // check comes round again. This second look catches that case.
        if (probeAt < 0 && !cskit::TestProbe::presented.empty()) probeAt = engine::Time::time() - t0;
        return probeAt;
    }
    int probes() const { return static_cast<int>(cskit::TestProbe::presented.size()); }
};

// ---- effects --------------------------------------------------------------------------

TEST_F(StagingNodeTest, AOncePlayedEffectOnThreeTargetsFinishesOnceWhenTheLastEnds) {
    auto tree = single("PCSPlayFX", R"("FXTemplate": "GFX0302", "spawnOn": 1, "spawnBoneName": "Hitpoint")");
    // No damage records and no effect routines are passed, as these graphs have no node that shows
    // damage. The callback counts instead of setting a flag, so a second finish would show up as
    // 2.
    hero->pcsController()->runPCS(targets(), {}, nullptr, [this](BattleUnit*) { ++finished; }, nullptr, false, tree);
    step(1, 0.01f);
    EXPECT_EQ(spawnedFx("GFX0302"), 3) << "one effect per target";
    for (auto* e : enemies) {
        // Effects are parented under the target's 2D view, not under the unit itself, so that is
        // where the search starts.
        auto fxs = e->_2dTrans->gameObject()->getComponentsInChildren<FXLManager>(false);
        ASSERT_EQ(fxs.size(), 1u) << e->gameObject()->name();
        EXPECT_EQ(fxs[0]->gameObject()->layer(), engine::Layers::nameToLayer("FX_Beyond"));
    }
    // Brings the play to 0.56 s, just short of the 0.6 s the burst lasts. A node that finished as
    // soon as it had spawned its effects would already have started the probe.
    step(55, 0.01f);
    EXPECT_EQ(probes(), 0) << "not before the effects end";
    for (int i = 0; i < 100 && finished == 0; ++i) step(1, 0.01f);
    EXPECT_EQ(probes(), 1) << "the children start once";
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(logs.count("PCSPlayFX - onFinished"), 1);
    EXPECT_EQ(spawnedFx("GFX0302"), 0) << "every effect back in its pool";
}

TEST_F(StagingNodeTest, AtTheInstantPaceEffectsOnSeveralTargetsAllStartBeforeTheNodeFinishes) {
    // Holds for this scope. The base teardown also switches the instant pace off, so it can't leak
    // into the next test.
    PresentationPace::Scope instant(true);
    auto tree = single("PCSPlayFX", R"("FXTemplate": "GFX0302", "spawnOn": 1)");
    hero->pcsController()->runPCS(targets(), {}, nullptr, [this](BattleUnit*) { ++finished; }, nullptr, false, tree);
    // Steps of zero length: the clock stands still, so the finish can't come from the 0.6 s of the
    // effects running out.
    for (int i = 0; i < 5 && finished == 0; ++i) step(1, 0.0f);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(probes(), 1);
    EXPECT_EQ(logs.count("PCSPlayFX - onFinished"), 1);
    EXPECT_EQ(spawnedFx("GFX0302"), 0);
}

TEST_F(StagingNodeTest, AFixedPlaceEffectHangsOnAnAnchorThatGoesWithIt) {
    // The looping effect is a leaf and the end node hangs on the stop's branch. The play can
    // therefore finish although a loop has no end of its own.
    auto tree = graph(R"({"treeHead": 0, "nodes": [
        {"kind": "PCSStart", "psc_id": 0, "children": [1, 2]},
        {"kind": "PCSPlayFX", "psc_id": 1, "parent": 0, "FXTemplate": "GFX0300", "spawnOn": 2, "fixPosition": 0, "playType": 1},
        {"kind": "PCSStopFX", "psc_id": 2, "delay": 0.5, "parent": 0, "children": [3], "fxToStopPCSId": 1},
        {"kind": "PCSEnd", "psc_id": 3, "parent": 2}]})");
    hero->pcsController()->runPCS(targets(), {}, nullptr, [this](BattleUnit*) { ++finished; }, nullptr, false, tree);
    // 0.1 s in, well before the stop at 0.5 s, so the effect and its anchor both still exist when
    // they are examined.
    step(10, 0.01f);
    ASSERT_EQ(spawnedFx("GFX0300"), 1);
    auto* fx = ui->fixPosFxPanel->gameObject()->getComponentInChildren<FXLManager>(false);
    ASSERT_TRUE(fx);
    ASSERT_EQ(ui->anchorParent->childCount(), 1);
    Transform* anchor = ui->anchorParent->getChild(0);
    EXPECT_EQ(anchor->gameObject()->name(), "Anchor_" + fx->gameObject()->name());
    auto* follow = fx->gameObject()->getComponent<gui::UIFollowTarget>();
    ASSERT_TRUE(follow);
    EXPECT_EQ(follow->target.get(), anchor);
    EXPECT_EQ(follow->gameCamera.get(), mainCamera);
    for (int i = 0; i < 100 && finished == 0; ++i) step(1, 0.01f);
    EXPECT_EQ(finished, 1) << "the looping node gates nothing";
    step(1, 0.01f);
    EXPECT_EQ(ui->anchorParent->childCount(), 0) << "the stop destroyed the anchor";
    // A stopped loop isn't pooled at once: the particles already in the air live out their time
    // first. Three seconds leave ample room for the 1 s aura.
    step(300, 0.01f);
    EXPECT_EQ(spawnedFx("GFX0300"), 0) << "back in the pool once its particles are gone";
}

TEST_F(StagingNodeTest, AStopNodeEndsEveryEffectOfItsLoopingNodeAndMisuseOnlyLogs) {
    // Node 4 names id 9, which no node has, so its link stays empty. It has no delay, so its error
    // is logged within the first 0.1 s, while the real stop waits until 0.5 s. Both stops list the
    // end node as a child.
    auto tree = graph(R"({"treeHead": 0, "nodes": [
        {"kind": "PCSStart", "psc_id": 0, "children": [1, 2, 4]},
        {"kind": "PCSPlayFX", "psc_id": 1, "parent": 0, "FXTemplate": "GFX0300", "spawnOn": 1, "playType": 1, "spawnBehind": true},
        {"kind": "PCSStopFX", "psc_id": 2, "delay": 0.5, "parent": 0, "children": [3], "fxToStopPCSId": 1},
        {"kind": "PCSStopFX", "psc_id": 4, "parent": 0, "children": [3], "fxToStopPCSId": 9},
        {"kind": "PCSEnd", "psc_id": 3, "parent": 2}]})");
    hero->pcsController()->runPCS(targets(), {}, nullptr, [this](BattleUnit*) { ++finished; }, nullptr, false, tree);
    step(10, 0.01f);
    EXPECT_EQ(spawnedFx("GFX0300"), 3);
    EXPECT_TRUE(logs.contains("Error: fxToStop:  is null", engine::LogLevel::Error)) << "a stop node with no link";
    for (auto* e : enemies)
        for (auto* fx : e->_2dTrans->gameObject()->getComponentsInChildren<FXLManager>(false))
            EXPECT_EQ(fx->gameObject()->layer(), engine::Layers::nameToLayer("FX_Behind"));
    step(100, 0.01f);
    // At least one and not exactly one, because the end node can be reached through either of the
    // two stop nodes.
    EXPECT_GE(finished, 1);
    step(300, 0.01f);
    EXPECT_EQ(spawnedFx("GFX0300"), 0) << "all three effects were stopped, not only the last";
    // The link is written into the tree's own stop node.
    EXPECT_TRUE(dynamic_cast<PCSStopFX*>(tree->findById(2))->fxToStop);
}

TEST_F(StagingNodeTest, AStopNodeStopsTheLoopThatRunsNotALaterOneStillWaitingOutItsDelay) {
    // The loop presents after 0.5 s; on the other branch the stop is started at 0.6 s and
    // presents at 0.8 s. A second play starts at 0.55 s, so its loop is still waiting out
    // its delay when the first play's stop is started: that stop must end the running loop.
    auto tree = graph(R"({"treeHead": 0, "nodes": [
        {"kind": "PCSStart", "psc_id": 0, "children": [1, 2]},
        {"kind": "PCSPlayFX", "psc_id": 1, "delay": 0.5, "parent": 0, "FXTemplate": "GFX0300", "spawnOn": 1, "playType": 1},
        {"kind": "TestProbe", "psc_id": 2, "delay": 0.6, "parent": 0, "children": [3]},
        {"kind": "PCSStopFX", "psc_id": 3, "delay": 0.2, "parent": 2, "children": [4], "fxToStopPCSId": 1},
        {"kind": "PCSEnd", "psc_id": 4, "parent": 3}]})");
    hero->pcsController()->runPCS(targets(), {}, nullptr, [this](BattleUnit*) { ++finished; }, nullptr, false, tree);
    // At 0.55 s the first loop has been running for 0.05 s. Its stop is still to come at 0.8 s.
    step(55, 0.01f);
    ASSERT_EQ(spawnedFx("GFX0300"), 3) << "the first loop runs";
    // The same tree object is played again, so both plays go through the one stop link. Were the
    // link overwritten when the second loop is merely started, the first stop would find an effect
    // that doesn't exist yet.
    hero->pcsController()->runPCS(targets(), {}, nullptr, [this](BattleUnit*) { ++finished; }, nullptr, false, tree);
    // Now at 0.85 s: past the first stop at 0.8 s, but before the second loop presents at 0.55 +
    // 0.5 = 1.05 s.
    step(30, 0.01f);  // the first stop has presented; the second loop still waits
    EXPECT_FALSE(logs.contains("FxInstance is null")) << "the stop found the running loop";
    // Reaches 1.85 s; the second play's stop presents at 0.55 + 0.6 + 0.2 = 1.35 s. The 300 steps
    // after it let the remaining particles die out.
    step(100, 0.01f);  // the second play's stop
    step(300, 0.01f);
    EXPECT_EQ(spawnedFx("GFX0300"), 0) << "each stop ended the loop that ran before it";
}

TEST_F(StagingNodeTest, AMissingEffectTemplateLogsAndTheBranchGoesOn) {
    auto tree = single("PCSPlayFX", R"("FXTemplate": "GFX9999", "spawnOn": 0)");
    // playTimed returns -1 if the probe never started, so a value of 0 or more proves that the
    // child ran despite the missing template.
    EXPECT_GE(playTimed(tree), 0);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(logs.contains("PCSPlayFX: no effect template GFX9999; nothing is played", engine::LogLevel::Error));
}

// ---- animations -----------------------------------------------------------------------

TEST_F(StagingNodeTest, EachEventOccurrencePlaysAFreshCopyOfTheFirstMatchingListener) {
    // Listeners 2 and 4 both wait for "cast", which the model raises at 0.2 and 0.5 s. They name
    // node 1 as parent but are missing from its children: children start when the animation node
    // finishes, listeners when their event comes.
    auto tree = graph(R"({"treeHead": 0, "nodes": [
        {"kind": "PCSStart", "psc_id": 0, "children": [1]},
        {"kind": "PCSSkeletonAnimation", "psc_id": 1, "parent": 0, "children": [6], "animationName": "cast01",
         "eventListenerList": [2, 4]},
        {"kind": "PCSAnimationEvent", "psc_id": 2, "parent": 1, "children": [3], "eventName": "cast"},
        {"kind": "TestProbe", "psc_id": 3, "delay": 0.05, "parent": 2},
        {"kind": "PCSAnimationEvent", "psc_id": 4, "parent": 1, "children": [5], "eventName": "cast"},
        {"kind": "TestProbe", "psc_id": 5, "parent": 4},
        {"kind": "PCSEnd", "psc_id": 6, "parent": 1}]})");
    const double t0 = engine::Time::time();
    hero->pcsController()->runPCS(targets(), {}, nullptr, [this](BattleUnit*) { ++finished; }, nullptr, false, tree);
    for (int i = 0; i < 200 && finished == 0; ++i) step(1, 0.01f);
    EXPECT_EQ(finished, 1);
    ASSERT_EQ(trace->size(), 2u) << "two events, the first listener only";
    // Reads the time from a trace line such as "present 3 at 1.25" by converting what follows the
    // last space.
    auto at = [](const std::string& line) { return std::stod(line.substr(line.rfind(' ') + 1)); };
    EXPECT_EQ((*trace)[0].rfind("present 3 at ", 0), 0u);
    EXPECT_NEAR(at((*trace)[0]) - t0, 0.25, 0.011) << "the event at 0.2 s, then the listener's delay";
    // The second event at 0.5 s plus the listener's delay of 0.05 s. Both occurrences wait out the
    // delay on their own copy.
    EXPECT_NEAR(at((*trace)[1]) - t0, 0.55, 0.011);
    EXPECT_NE(cskit::TestProbe::presented[0], cskit::TestProbe::presented[1]) << "fresh copies";
    EXPECT_NEAR(engine::Time::time() - t0, 0.8, 0.02) << "the node ends with the animation's first pass";
    auto entry = hero->_skeletonObj->state().getCurrent(0);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->animationName(), "idle00");
    EXPECT_EQ(logs.count("remove listener"), 1);
}

TEST_F(StagingNodeTest, ALoopingAnimationFinishesAtTheEndOfItsFirstPassAndLaterEventsAreNotDelivered) {
    // The text closes node 1 early and opens the listener node 9; the brace that single() adds
    // then closes node 9 instead of node 1.
    auto tree = single("PCSSkeletonAnimation", R"("animationName": "cast01", "looping": true, "eventListenerList": [9]},
        {"kind": "PCSAnimationEvent", "psc_id": 9, "parent": 1, "eventName": "cast")");
    const double at = playTimed(tree);
    EXPECT_NEAR(at, 0.8, 0.02);
    // Two more seconds would hold further passes of the 0.8 s animation. The node has already put
    // the model back to idle, so no third event is counted.
    step(200, 0.01f);
    EXPECT_EQ(hero->_skeletonObj->state().getCurrent(0)->animationName(), "idle00");
    EXPECT_EQ(logs.count("onAnimationEventTrigger"), 2) << "only the first pass's two events";
}

TEST_F(StagingNodeTest, AnAnimationReplacedBeforeItCompletesFinishesTheNodeAndKeepsTheNewAnimation) {
    auto tree = single("PCSSkeletonAnimation", R"("animationName": "cast01")");
    hero->pcsController()->runPCS(targets(), {}, nullptr, [this](BattleUnit*) { ++finished; }, nullptr, false, tree);
    // 0.1 s into an animation of 0.8 s, so the replacement below interrupts the first pass.
    step(10, 0.01f);
    ASSERT_EQ(finished, 0);
    // Something else sets the model's animation before the cast's first pass ends.
    ASSERT_TRUE(hero->_skeletonObj->state().setAnimation(0, "attack01", true));
    step(2, 0.01f);
    EXPECT_EQ(finished, 1) << "the branch goes on";
    // Runs past 0.8 s, when the replaced animation would have completed, to show that the node
    // doesn't finish a second time.
    step(100, 0.01f);
    EXPECT_EQ(finished, 1);
    // The return to idle is skipped here: the node must not overwrite an animation that somebody
    // else has set.
    EXPECT_EQ(hero->_skeletonObj->state().getCurrent(0)->animationName(), "attack01");
}

TEST_F(StagingNodeTest, AMissingAnimationLogsTheTextGoesBackToIdleAndFinishesAtOnce) {
    auto tree = single("PCSSkeletonAnimation", R"("animationName": "dance99")");
    EXPECT_NEAR(playTimed(tree), 0, 0.011);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(logs.contains("animation name not found: AnimationName:dance99", engine::LogLevel::Error));
    EXPECT_EQ(hero->_skeletonObj->state().getCurrent(0)->animationName(), "idle00");
}

// ---- camera ---------------------------------------------------------------------------

TEST_F(StagingNodeTest, CameraStatesChooseTheirZoomAndPositionAndHoldHalfASecond) {
    // One camera state with the UI log lines it must produce, in that order. State 3 is not in the
    // table; the next test plays it without targets.
    struct Case {
        int state;
        std::vector<std::string> calls;
    };
    const std::string follow0 = "UI: follow hero (0.00, 0.00, 0.00)";
    const std::vector<Case> cases = {
        {0, {"UI: zoom original", "UI: unfollow", "UI: centre"}},
        {1, {"UI: zoom 1.50", "UI: unfollow", "UI: centre"}},
        {2, {"UI: zoom 0.50", follow0}},
        {4, {"UI: zoom 0.70", "UI: follow hero (4.00, 0.00, 0.00)"}},
    };
    for (const auto& c : cases) {
        // course() reads the whole log and playTimed the whole presented list, so both are emptied
        // before each case or the earlier cases would count too.
        logs.clear();
        cskit::TestProbe::presented.clear();
        const double at = playTimed(single("PCSCameraState", "\"state\": " + std::to_string(c.state)));
        EXPECT_NEAR(at, 0.5, 0.02) << c.state;
        std::vector<std::string> ui;
        // course() also returns node starts and sound cues; the prefix test keeps the camera
        // calls. Comparing whole lists then catches a missing call, an extra one and a wrong
        // order.
        for (const auto& l : course())
            if (l.rfind("UI: ", 0) == 0) ui.push_back(l);
        EXPECT_EQ(ui, c.calls) << c.state;
    }
}

TEST_F(StagingNodeTest, CloseUpAndFarViewsWithoutTargetsLeaveTheCameraAndStillFinish) {
    for (int state : {3, 4}) {
        logs.clear();
        cskit::TestProbe::presented.clear();
        finished = 0;
        const double t0 = engine::Time::time();
        // Passes a dictionary with no entries, whereas the move and shot tests pass a null
        // pointer. Both forms of "no targets" have to be coped with.
        hero->pcsController()->runPCS(std::make_shared<PCSController::AllTargetDict>(), {}, nullptr,
                                      [this](BattleUnit*) { ++finished; }, nullptr, false,
                                      single("PCSCameraState", "\"state\": " + std::to_string(state)));
        for (int i = 0; i < 100 && finished == 0; ++i) step(1, 0.01f);
        EXPECT_EQ(finished, 1);
        EXPECT_NEAR(engine::Time::time() - t0, 0.5, 0.02);
        for (const auto& l : course()) EXPECT_NE(l.rfind("UI: ", 0), 0u) << l;
    }
}

TEST_F(StagingNodeTest, TheWhiteFlashFinishesWhenItsEffectEndsAndTheDarkeningHoldsHalfASecond) {
    EXPECT_NEAR(playTimed(single("PCSCameraColor", R"("color": 2)")), 0.4, 0.02) << "the flash effect's length";
    EXPECT_TRUE(logs.contains("UI: white"));
    EXPECT_EQ(spawnedFx("GFX0400"), 0);
    cskit::TestProbe::presented.clear();
    // The two colour plays build on each other: 0 turns the dark layer on, and 1 takes away the
    // layer the play before it left standing.
    EXPECT_NEAR(playTimed(single("PCSCameraColor", R"("color": 0)")), 0.5, 0.02);
    EXPECT_TRUE(ui->colorLayerShown);
    cskit::TestProbe::presented.clear();
    EXPECT_NEAR(playTimed(single("PCSCameraColor", R"("color": 1)")), 0.5, 0.02);
    EXPECT_FALSE(ui->colorLayerShown);
}

TEST_F(StagingNodeTest, TheShakeMovesTheMainCameraForAThirdOfASecondAndEndsWhereItStarted) {
    // A start away from the origin, so that a shake which ended at zero instead of at its starting
    // place would fail the last distance check.
    mainCamera->transform()->setPosition(Vector3(1, 2, -10));
    auto tree = single("PCSCameraShake", "");
    hero->pcsController()->runPCS(targets(), {}, nullptr, [this](BattleUnit*) { ++finished; }, nullptr, false, tree);
    step(10, 0.01f);
    EXPECT_GT(glm::distance(mainCamera->transform()->position(), Vector3(1, 2, -10)), 1e-4f) << "shaking";
    for (int i = 0; i < 100 && finished == 0; ++i) step(1, 0.01f);
    EXPECT_NEAR(glm::distance(mainCamera->transform()->position(), Vector3(1, 2, -10)), 0, 1e-4);
    EXPECT_GE(trace->size(), 1u);
}

// ---- moves, flips, shots ----------------------------------------------------------------

TEST_F(StagingNodeTest, AMoveCancelsAPendingHitReturnAndAnEnemyRaisesItsOwnDust) {
    auto* enemy = enemies[0];
    const Vector3 start = enemy->transform()->position();
    // A hit-return still running on the enemy.
    auto back = tween::move(enemy->transform(), Vector3(50, 50, 0), 5.0f)->setId(tween::TweenId(enemy->damagedMoveId()));
    // Played through the enemy's own controller below, so the enemy is the unit that moves,
    // although it is also among the targets.
    auto tree = single("PCSMove", R"("destination": 2)");
    enemy->pcsController()->runPCS(targets(), {}, nullptr, [this](BattleUnit*) { ++finished; }, nullptr, false, tree);
    step(1, 0.01f);
    // The return is found by its tween id. Left alive, it would go on for 5 s and pull the enemy
    // towards (50, 50, 0) against the node's own move.
    EXPECT_FALSE(back->isActive()) << "the return was killed";
    EXPECT_EQ(spawnedFx("GFX0167"), 1);
    EXPECT_EQ(spawnedFx("GFX0166"), 0);
    for (int i = 0; i < 100 && finished == 0; ++i) step(1, 0.01f);
    EXPECT_NEAR(glm::distance(enemy->transform()->position(), Vector3(0, 0, 0)), 0, 1e-4) << "the board's centre";
    (void)start;
}

TEST_F(StagingNodeTest, AMoveToATargetWithoutTargetsFinishesAtOnce) {
    finished = 0;
    const Vector3 start = hero->transform()->position();
    hero->pcsController()->runPCS(std::shared_ptr<PCSController::AllTargetDict>(), {}, nullptr, [this](BattleUnit*) { ++finished; }, nullptr, false,
                                  single("PCSMove", R"("destination": 1)"));
    for (int i = 0; i < 5 && finished == 0; ++i) step(1, 0.01f);
    EXPECT_EQ(finished, 1);
    // Exact equality is fine here because no tween may run at all; the missing dust confirms that
    // the move was not even begun.
    EXPECT_EQ(hero->transform()->position(), start);
    EXPECT_EQ(spawnedFx("GFX0166"), 0);
}

TEST_F(StagingNodeTest, FlipsTakeTheAbsoluteScaleEachTime) {
    Transform* model = hero->_skeletonObj->transform();
    const float x = std::fabs(model->localScale().x);
    ASSERT_EQ(hero->_originalFlip, 1);
    PCSFlip::flip(hero, PCSFlip::State::Flipped);
    // Flipping twice must not turn the model back. With a scale of 1 the calls give -1, -1 and
    // then 1, as the sign is set from the absolute value and not toggled.
    PCSFlip::flip(hero, PCSFlip::State::Flipped);
    EXPECT_FLOAT_EQ(model->localScale().x, -x);
    PCSFlip::flip(hero, PCSFlip::State::Normal);
    EXPECT_FLOAT_EQ(model->localScale().x, x);
    // On the targets, in the same call.
    EXPECT_NEAR(playTimed(single("PCSFlip", R"("spawnOn": 1, "state": 1)")), 0, 0.011);
    for (auto* e : enemies) EXPECT_LT(e->_skeletonObj->transform()->localScale().x, 0);
    // With "spawnOn" 1 the targets are flipped, and the hero who plays the graph keeps his
    // direction.
    EXPECT_GT(model->localScale().x, 0);
}

TEST_F(StagingNodeTest, AShotFliesOneProjectilePerTargetAndAllVanishTogether) {
    // The flight of 0.4 s is shorter than the projectile effect's own 0.5 s, so it is the flight
    // time that has to end the effects.
    auto tree = single("PCSShoot", R"("FXTemplate": "GFX0301", "duration": 0.4, "spawnBoneName": "Emitter", "hitBoneName": "Hitpoint", "flyingType": 1)");
    hero->pcsController()->runPCS(targets(), {}, nullptr, [this](BattleUnit*) { ++finished; }, nullptr, false, tree);
    step(1, 0.01f);
    auto shots = hero->_2dTrans->gameObject()->getComponentsInChildren<FXLManager>(false);
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_EQ(spawnedFx("GFX0301"), 3);
    std::vector<engine::Ref<Transform>> flying;
    for (auto* s : shots) flying.emplace_back(s->transform());
    // At 0.21 s, about half way through the flight, all three must still be in the air.
    step(20, 0.01f);
    EXPECT_EQ(spawnedFx("GFX0301"), 3);
    for (int i = 0; i < 100 && finished == 0; ++i) step(1, 0.01f);
    EXPECT_EQ(spawnedFx("GFX0301"), 0) << "pooled when the flight time is over";
    EXPECT_EQ(logs.countLevel(engine::LogLevel::Error), 0) << logs.dump();
}

TEST_F(StagingNodeTest, AShotFromAMissingBoneLogsBothNamesAndStillFlies) {
    // The hero model has no bone "Wand". The flight still takes its full 0.2 s, so the children
    // start on time.
    auto tree = single("PCSShoot", R"("FXTemplate": "GFX0301", "duration": 0.2, "spawnBoneName": "Wand", "hitBoneName": "Hitpoint")");
    const double at = playTimed(tree);
    EXPECT_NEAR(at, 0.2, 0.02);
    EXPECT_TRUE(logs.contains("Bone Not Find!. For Target:", engine::LogLevel::Error));
    EXPECT_TRUE(logs.contains(" boneName:Wand", engine::LogLevel::Error));
    EXPECT_EQ(logs.count("PCSShoot - onFinished"), 1);
}

TEST_F(StagingNodeTest, AShotWithoutTargetsSpawnsNothingEvenToAFixedPlace) {
    finished = 0;
    // The destination is a fixed place, which needs no target to aim at. The number of projectiles
    // still comes from the targets, so none are spawned.
    hero->pcsController()->runPCS(std::shared_ptr<PCSController::AllTargetDict>(), {}, nullptr, [this](BattleUnit*) { ++finished; }, nullptr, false,
                                  single("PCSShoot", R"("FXTemplate": "GFX0301", "duration": 0.4, "destination": 1)"));
    for (int i = 0; i < 5 && finished == 0; ++i) step(1, 0.01f);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(spawnedFx("GFX0301"), 0);
    // The midpoint of the two ends is (1, 0, 0); the height of 3 is laid off at right angles to
    // the line between them, giving (1, 3, 0).
    const Vector3 p = PCSShoot::findPN(Vector3(0, 0, 0), Vector3(2, 0, 0), 3);
    EXPECT_EQ(p, Vector3(1, 3, 0));
}

TEST_F(StagingNodeTest, MalformedSettingsRefuseTheTree) {
    // One value is a number outside the known colours, the other a name where a number is
    // expected. Both must be refused while loading, with a message that names the field.
    for (const std::string& bad : {std::string(R"("color": 7)"), std::string(R"("color": "White")")}) {
        std::string error;
        // Calls the loader directly, because the graph() helper expects a tree and would itself
        // fail the test on a refusal.
        auto t = PCSTreeLoader::parse(R"({"treeHead": 0, "nodes": [{"kind": "PCSStart", "psc_id": 0, "children": [1]},
            {"kind": "PCSCameraColor", "psc_id": 1, "parent": 0, )" + bad + "}]}", "bad", &error);
        EXPECT_FALSE(t) << bad;
        EXPECT_NE(error.find("\"color\""), std::string::npos) << error;
    }
    std::string error;
    // The listener list points at id 0, the start node, which exists but is not an animation event
    // listener.
    EXPECT_FALSE(PCSTreeLoader::parse(R"({"treeHead": 0, "nodes": [{"kind": "PCSStart", "psc_id": 0, "children": [1]},
        {"kind": "PCSSkeletonAnimation", "psc_id": 1, "parent": 0, "eventListenerList": [0]}]})", "bad", &error));
    EXPECT_NE(error.find("eventListenerList"), std::string::npos) << error;
}

}  // namespace

namespace {

TEST_F(StagingNodeTest, AMoveKilledByALaterMoveOfTheSameUnitStillEndsItsNode) {
    // The first move heads for the centre from 0 s. At 0.1 s the second one sends the same unit
    // home and kills the first tween, whose node must still finish or probe 2 would never start.
    auto tree = graph(R"({"treeHead": 0, "nodes": [
        {"kind": "PCSStart", "psc_id": 0, "children": [1, 3]},
        {"kind": "PCSMove", "psc_id": 1, "parent": 0, "children": [2], "destination": 2},
        {"kind": "TestProbe", "psc_id": 2, "parent": 1},
        {"kind": "PCSMove", "psc_id": 3, "delay": 0.1, "parent": 0, "children": [4], "destination": 0},
        {"kind": "PCSEnd", "psc_id": 4, "parent": 3}]})");
    const Vector3 home = hero->transform()->position();
    const double at = playTimed(tree);
    EXPECT_NEAR(at, 0.1, 0.011) << "the first move's branch goes on when the second move stops it";
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(logs.count("PCSMove - onFinished"), 2);
    EXPECT_NEAR(glm::distance(hero->transform()->position(), home), 0, 1e-3) << "the later move wins";
}

}  // namespace

namespace {

TEST_F(StagingNodeTest, ASecondStopThroughTheSameLinkReachesNoPooledEffect) {
    // The stops present at 0.2 and 0.4 s and share one link to the loop. After the first stop the
    // link must no longer lead to the effect, as a pooled object may already serve another play.
    auto tree = graph(R"({"treeHead": 0, "nodes": [
        {"kind": "PCSStart", "psc_id": 0, "children": [1, 2]},
        {"kind": "PCSPlayFX", "psc_id": 1, "parent": 0, "FXTemplate": "GFX0300", "spawnOn": 0, "playType": 1},
        {"kind": "PCSStopFX", "psc_id": 2, "delay": 0.2, "parent": 0, "children": [3], "fxToStopPCSId": 1},
        {"kind": "PCSStopFX", "psc_id": 3, "delay": 0.2, "parent": 2, "children": [4], "fxToStopPCSId": 1},
        {"kind": "PCSEnd", "psc_id": 4, "parent": 3}]})");
    // The returned time is ignored: this graph has no probe, so it would be -1. The call is used
    // to run the play to its end.
    playTimed(tree);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(logs.count("Error: FxInstance is null."), 1) << "the second stop finds the effect already stopped";
}

}  // namespace

namespace {

TEST_F(StagingNodeTest, EveryStagingKindLoadsWithItsCaptionAndCopiesItsSettings) {
    struct Case {
        const char* kind;
        const char* fields;
        const char* caption;
    };
    const std::vector<Case> cases = {
        {"PCSSkillMovie", R"("offset": [1, 2])", "Skill Event"},
        {"PCSCameraColor", R"("color": 2)", "Camera Color"},
        {"PCSCameraShake", "", "Camera Shake"},
        {"PCSCameraState", R"("state": 4)", "Camera State"},
        {"PCSMove", R"("destination": 2, "destinationIdx": 3)", "Move"},
        {"PCSFlip", R"("spawnOn": 1, "state": 1)", "Flip"},
        {"PCSShoot", R"("FXTemplate": "GFX0301", "duration": 0.7, "destination": 1, "fixPosition": 6)", "Shoot"},
        {"PCSPlayFX", R"("FXTemplate": "GFX0300", "spawnOn": 2, "fixPosition": 3, "playType": 1, "spawnBehind": true)", "Play FX"},
        {"PCSStopFX", R"("fxToStopPCSId": 12)", "Stop FX"},
        {"PCSSkeletonAnimation", R"("animationName": "attack01", "looping": true)", "Play Skeleton Animation"},
        {"PCSAnimationEvent", R"("eventName": "hit")", "Animation Event Listener"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(PCSTreeLoader::hasKind(c.kind)) << c.kind;
        // Builds a start node with the tested kind as its child. An empty fields string leaves out
        // the comma, as the JSON would not parse with a trailing one.
        auto t = graph(std::string(R"({"treeHead": 0, "nodes": [{"kind": "PCSStart", "psc_id": 0, "children": [1]},
            {"kind": ")") + c.kind + R"(", "psc_id": 1, "parent": 0)" + (*c.fields ? ", " : "") + c.fields + "}]}");
        ASSERT_TRUE(t) << c.kind;
        PCSBase* node = t->findById(1);
        EXPECT_EQ(node->className(), c.kind);
        EXPECT_EQ(node->windowTitle, c.caption);
        EXPECT_TRUE(node->hideAndDontSave);
        auto copy = node->clone();
        EXPECT_EQ(copy->windowTitle, c.caption);
        // The copy keeps its link to the original tree's start node; cloning a node does not clone
        // its parent.
        EXPECT_EQ(copy->parent, t->treeHead);
    }
    // Node 2 has no parent and is in nobody's children, yet it loads and can be found by id, which
    // is enough to test its copy.
    auto t = graph(R"({"treeHead": 0, "nodes": [{"kind": "PCSStart", "psc_id": 0, "children": [1]},
        {"kind": "PCSShoot", "psc_id": 1, "parent": 0, "FXTemplate": "GFX0301", "duration": 0.7, "destination": 1, "fixPosition": 6},
        {"kind": "PCSPlayFX", "psc_id": 2, "FXTemplate": "GFX0300", "spawnOn": 2, "fixPosition": 3, "playType": 1, "spawnBehind": true}]})");
    // The settings are read from the clone and not from the loaded node, so a field forgotten in
    // either loading or copying fails here.
    auto shoot = std::dynamic_pointer_cast<PCSShoot>(t->findById(1)->clone());
    ASSERT_TRUE(shoot);
    EXPECT_EQ(shoot->FXTemplateId, "GFX0301");
    EXPECT_FLOAT_EQ(shoot->duration, 0.7f);
    EXPECT_EQ(shoot->destination, PCSShoot::Destination::FixPosition);
    EXPECT_EQ(shoot->fixPosition, PCSBase::FixPosition::Pos_Enemy_1);
    auto fx = std::dynamic_pointer_cast<PCSPlayFX>(t->findById(2)->clone());
    ASSERT_TRUE(fx);
    EXPECT_EQ(fx->spawnOn, PCSBase::SpawnOn::FixPosition);
    EXPECT_EQ(fx->playType, PCSPlayFX::PlayType::Loop);
    EXPECT_TRUE(fx->spawnBehind);
}

}  // namespace
