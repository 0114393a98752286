// The sample graphs played on a hero against three enemies, at the normal and the
// instant pace.
#include <gtest/gtest.h>

#include "StagingTestKit_test.h"
#include "platform/engine/Time.h"

using namespace stagekit;

namespace {

// Adds nothing to the base fixture; it gives the graph cases a suite of their own.
class StagingGraphTest : public StagingTest {};

TEST_F(StagingGraphTest, TheNormalAttackGraphRunsToTheTargetHitsOnTheEventAndComesHome) {
    spawnBattle();
    auto tree = graph(normalAttackGraph(), "normal_attack");
    // Read before the graph starts, since the run moves the hero and the end of the test compares
    // with this point.
    const Vector3 home = hero->transform()->position();
    // The attacker's "Target" bone comes to rest on the first target's home point.
    start(tree, false);
    // A single short step, enough for the move to begin and raise its dust, before the longer
    // stretch that completes it.
    step(1, 0.01f);
    EXPECT_EQ(spawnedFx("GFX0166"), 1) << "the hero's dust";
    EXPECT_EQ(spawnedFx("GFX0167"), 0);
    // Brings the total to 40 steps, 0.4 s, by which time the hero must stand at the goal.
    step(39, 0.01f);
    // Target minus Ground in the panel's space. Subtracting it from the enemy's home point gives
    // the place where the hero must stand for its Target bone to reach the enemy.
    const Vector3 offset =
        SkeletonHelper::getSkeletonBonesOffset(hero->_skeletonObj.get(), panel, "Target", "Ground");
    const Vector3 goal = panel->transformPoint(enemies[0]->_2dTransOriginLocalPos - Vector3(offset.x, offset.y, 0));
    EXPECT_NEAR(glm::distance(hero->transform()->position(), goal), 0, 1e-3) << vec(hero->transform()->position());
    // With an offset near zero the position check could not tell the bone from the hero's own
    // origin.
    EXPECT_GT(glm::length(offset), 1.0f);
    // At most 2000 steps, 20 s of game time, so a graph that never finishes fails the next check
    // instead of hanging.
    for (int i = 0; i < 2000 && finished == 0; ++i) step(1, 0.01f);
    EXPECT_EQ(finished, 1);
    // The hits come after the animation's event, 30, 30 and 40 per cent of each value.
    const std::vector<std::string> hits = {"hit enemy1 -30 first",  "hit enemy2 -60 first",  "hit enemy3 -90 first",
                                           "hit enemy1 -30",        "hit enemy2 -60",        "hit enemy3 -90",
                                           "hit enemy1 -40 last",   "hit enemy2 -80 last",   "hit enemy3 -120 last"};
    // Keeps only trace entries that start with "hit ", in their order. The three rounds add up to
    // 100, 200 and 300 for the three enemies, for example 30 + 30 + 40 for the first.
    std::vector<std::string> shown;
    for (const auto& t : *trace)
        if (t.rfind("hit ", 0) == 0) shown.push_back(t);
    EXPECT_EQ(shown, hits);
    // Three rounds of damage still mean one targeting of the enemy.
    EXPECT_EQ(std::count(trace->begin(), trace->end(), "target enemy1"), 1);
    const auto c = course();
    const std::vector<std::string> nodes = {"PCSStart - onPresent",         "PCSMove - onPresent",
                                            "PCSSkeletonAnimation - onPresent", "PCSAnimationEvent - onPresent",
                                            "PCSShowDamage - onPresent",     "PCSShowDamage - onPresent",
                                            "PCSShowDamage - onPresent",     "PCSMove - onPresent",
                                            "PCSEnd - onPresent"};
    EXPECT_EQ(c, nodes);
    // The move to the target raised the hero's dust at its start; the attacker came home
    // and its model went back to its idle animation.
    EXPECT_EQ(logs.count("PCSMove: no ground dust"), 0);
    EXPECT_NEAR(glm::distance(hero->transform()->position(), home), 0, 1e-3) << vec(hero->transform()->position());
    // Track 0 is the track that runSkeletonAnimation uses, so its current entry shows what the
    // model plays after the attack.
    auto entry = hero->_skeletonObj->state().getCurrent(0);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->animationName(), "idle00");
    EXPECT_TRUE(entry->loop);
    // One more second for the dust to run out, as it may outlive the graph.
    step(100, 0.01f);
    EXPECT_EQ(spawnedFx("GFX0166"), 0) << "the dust went back to its pool";
    EXPECT_EQ(logs.countLevel(engine::LogLevel::Error), 0) << logs.dump();
}

TEST_F(StagingGraphTest, TheSkillGraphCallsTheCameraEffectAndSoundOperationsInOrder) {
    spawnBattle();
    auto tree = graph(skillGraph(), "skill");
    // Game time, not wall time, so the measured length does not depend on the speed of the
    // machine.
    const double t0 = engine::Time::time();
    ASSERT_TRUE(play(tree, true)) << logs.dump();
    // The opening adds nothing, so the parts are 0.5 closing + 0.5 + 0.5 + 0.7 for the shot + 0.3
    // + 0.5 + 0.5 = 3.5 s.
    const double length = engine::Time::time() - t0;
    const std::vector<std::string> expected = {
        "PCSStart - onPresent",
        "PCSSkillMovie - onPresent",
        "SFX: skill cues of hero",
        "PCSCameraState - onPresent",
        "UI: zoom 0.60",
        "UI: follow hero (" + cskit::fmt(enemies[0]->transform()->localPosition().x - hero->transform()->localPosition().x) +
            ", 0.00, 0.00)",
        "PCSCameraColor - onPresent",
        "UI: darken on",
        "PCSPlayFX - onPresent",
        "PCSShoot - onPresent",
        "PCSShowDamage - onPresent",
        "PCSSkillEffectTrigger - onPresent",
        "PCSStopFX - onPresent",
        "PCSCameraColor - onPresent",
        "UI: darken off",
        "PCSCameraState - onPresent",
        "UI: zoom original",
        "UI: unfollow",
        "UI: centre",
        "PCSEnd - onPresent"};
    EXPECT_EQ(course(), expected);
    // The finish call has to be the last one the controller receives, after every effect and sound
    // call.
    EXPECT_EQ(hero->pcsController()->calls.back(), "finish");
    EXPECT_NE(std::find(hero->pcsController()->calls.begin(), hero->pcsController()->calls.end(), "sound #sfx_034"),
              hero->pcsController()->calls.end());
    EXPECT_EQ(characters->activeSkillSFXPlayed.size(), 1u) << "the cut-in plays the cues, the player does not";
    EXPECT_NE(std::find(trace->begin(), trace->end(), "effect 1"), trace->end());
    // 0.5 s opening closed at once (the picture was in memory), 0.5 s closing, 0.5 s
    // camera, 0.5 s darkening, 0.2 + 0.5 s shot, 0.3 s, 0.5 s, 0.5 s.
    EXPECT_NEAR(length, 3.5f, 0.05f);
    EXPECT_EQ(logs.countLevel(engine::LogLevel::Error), 0) << logs.dump();
    // The aura stops emitting at the stop node and goes back once its particles are gone;
    // the projectiles went back when the shot ended.
    EXPECT_EQ(spawnedFx("GFX0301"), 0);
    // Three more seconds let the remaining particles die; what is checked below need not be back
    // in its pool when the graph ends.
    step(300, 0.01f);
    EXPECT_EQ(spawnedFx("GFX0300"), 0);
    EXPECT_EQ(spawnedFx("GFX0065"), 0);
}

// Plays the graph twice in one battle: the run at the normal pace is the reference for the run at
// the instant pace.
TEST_F(StagingGraphTest, AtTheInstantPaceTheSkillGraphMakesTheSameCallsInNoGameTime) {
    spawnBattle();
    auto tree = graph(skillGraph(), "skill");
    ASSERT_TRUE(play(tree, true)) << logs.dump();
    const auto normal = course();
    // A copy, because the trace itself is cleared before the second run.
    const auto normalTrace = *trace;
    // Lets the leftovers of the first run end before the logs and the trace are emptied, so they
    // cannot show up in the second.
    step(300, 0.01f);
    logs.clear();
    trace->clear();
    // Without this the non-zero durations of the normal run would fail the loop at the end.
    ui->durations.clear();

    // Created only after the reference run; the named object keeps the instant pace on until the
    // test ends.
    PresentationPace::Scope instant(true);
    const double t0 = engine::Time::time();
    start(tree, true);
    // Steps of zero length run frames without moving the clock. The graph may need several frames,
    // but no more than ten.
    for (int i = 0; i < 10 && finished == 0; ++i) step(1, 0.0f);
    EXPECT_EQ(finished, 1) << logs.dump();
    // An exact comparison is right here, as steps of zero length add nothing to the clock.
    EXPECT_EQ(engine::Time::time(), t0) << "no game time passed";
    EXPECT_EQ(course(), normal);
    EXPECT_EQ(*trace, normalTrace);
    // The UI operations are still called, but each with a duration of zero.
    for (float d : ui->durations) EXPECT_EQ(d, 0.0f);
    EXPECT_EQ(spawnedFx("GFX0301"), 0);
    EXPECT_EQ(logs.countLevel(engine::LogLevel::Error), 0) << logs.dump();
}

TEST_F(StagingGraphTest, AtTheInstantPaceTheNormalAttackGraphMakesTheSameCalls) {
    spawnBattle();
    auto tree = graph(normalAttackGraph(), "normal_attack");
    ASSERT_TRUE(play(tree, false)) << logs.dump();
    const auto normal = course();
    const auto normalTrace = *trace;
    // Taken after the reference run, so the last check measures the instant run alone.
    const Vector3 home = hero->transform()->position();
    // One second for the dust of the first run to end before the trace is cleared.
    step(100, 0.01f);
    logs.clear();
    trace->clear();
    PresentationPace::Scope instant(true);
    const double t0 = engine::Time::time();
    start(tree, false);
    for (int i = 0; i < 10 && finished == 0; ++i) step(1, 0.0f);
    EXPECT_EQ(finished, 1) << logs.dump();
    EXPECT_EQ(engine::Time::time(), t0);
    EXPECT_EQ(course(), normal);
    // The whole trace is compared, so hits and their order must match as well as the course of
    // nodes.
    EXPECT_EQ(*trace, normalTrace);
    // Even with no time to move in, the attacker must end up back at its starting point.
    EXPECT_NEAR(glm::distance(hero->transform()->position(), home), 0, 1e-3);
}

}  // namespace
