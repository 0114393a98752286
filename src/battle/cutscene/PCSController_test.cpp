/*
 * Plays small hand-written cutscene graphs through PCSController and compares what happens with an
 * expected list of trace lines, so both the events and their order are checked. A test parses its
 * graph from JSON with tree(), maps models to views, builds damage records and hands them to
 * runPCS; step() then moves time on where the graph has delays or timed hits. The callbacks and
 * recording units write to the shared trace, finishes and logs, which a test must clear itself
 * before it reuses them for another run. The later tests call the controller's static helpers
 * directly: splitting targets by record, fixed positions and the walk from a node up to its start.
 */
#include <gtest/gtest.h>

#include "CutsceneTestKit_test.h"
#include "battle/cutscene/FXLManager.h"
#include "board/ZoneController.h"
#include "foundation/AssetBundleManager.h"
#include "platform/engine/Assets.h"

using namespace cskit;

namespace {

using Strings = std::vector<std::string>;

// The fixture adds only a shorthand for runPCS and the model-to-view lookup it needs. A view must
// be in the lookup before play() is called, because the target dictionary is built from it at that
// moment; changes made afterwards don't reach a play already started.
class PCSControllerTest : public PlayerTest {
protected:
    // Plays a tree with records on one or two targets; returns at once.
    void play(const std::shared_ptr<PCSTree>& t, PCSController::DamageDataList records,
              std::shared_ptr<PCSController::EffectFuncDict> effects = nullptr, bool skill = false) {
        // The targets are built in a statement of their own because the next call moves the
        // records away. C++ leaves the evaluation order of arguments open, so reading and moving
        // the records in the same call could build the targets from an emptied list.
        auto targets = targetsOf(records, views);
        attacker()->pcsController()->runPCS(targets, std::move(records), std::move(effects), onFinish(), onTarget(),
                                            skill, t);
    }
    // Keyed by the raw model pointer and owning nothing: the test keeps its model alive through
    // the shared pointer it got from enemyModel.
    std::map<const InGame_Character*, BattleUnit*> views;
};

// Delays add up along a branch: node 2 waits the start's 0.5 s and then its own 0.25 s, so it
// presents at 0.75. The end under node 1 reports the finish at 0.50, yet node 2 still presents
// afterwards, so reaching an end does not cut off the other branches.
TEST_F(PCSControllerTest, AStartDelayOfHalfASecondDelaysItsChildren) {
    auto t = tree(R"({"treeHead": 0, "nodes": [
        {"kind": "PCSStart", "psc_id": 0, "delay": 0.5, "children": [1, 2]},
        {"kind": "TestProbe", "psc_id": 1, "parent": 0, "children": [3]},
        {"kind": "TestProbe", "psc_id": 2, "delay": 0.25, "parent": 0},
        {"kind": "PCSEnd", "psc_id": 3, "parent": 1}]})");
    play(t, {});
    EXPECT_TRUE(trace->empty());
    // Ten steps of 0.1 s reach 1.0 s, past the last expected event at 0.75 s.
    for (int i = 0; i < 10; ++i) step(1, 0.1f);
    EXPECT_EQ(*trace, (Strings{"present 1 at 0.50", "finish", "present 2 at 0.75"}));
    EXPECT_EQ(finishedBy, attacker());
}

// Node 3 names only node 1 as its parent, but nodes 1 and 2 both list it as a child, and the play
// follows the children. It therefore presents at 0.00 + 0.10 and again at 0.50 + 0.10. The second
// pass also reaches the end node, which must not call the finish callback again.
TEST_F(PCSControllerTest, ANodeUnderTwoFinishedNodesPlaysTwiceAsFreshCopiesAndTheEndIsReportedOnce) {
    auto t = tree(R"({"treeHead": 0, "nodes": [
        {"kind": "PCSStart", "psc_id": 0, "children": [1, 2]},
        {"kind": "TestProbe", "psc_id": 1, "parent": 0, "children": [3]},
        {"kind": "TestProbe", "psc_id": 2, "delay": 0.5, "parent": 0, "children": [3]},
        {"kind": "TestProbe", "psc_id": 3, "delay": 0.1, "parent": 1, "children": [4]},
        {"kind": "PCSEnd", "psc_id": 4, "parent": 3}]})");
    play(t, {});
    for (int i = 0; i < 20; ++i) step(1, 0.05f);
    EXPECT_EQ(*trace, (Strings{"present 1 at 0.00", "present 3 at 0.10", "finish", "present 2 at 0.50",
                               "present 3 at 0.60"}));
    // Node 3 presented as two different copies, neither the tree's own node.
    ASSERT_EQ(TestProbe::presented.size(), 4u);
    EXPECT_NE(TestProbe::presented[1], TestProbe::presented[3]);
    EXPECT_NE(TestProbe::presented[1], t->findById(3));
    EXPECT_NE(TestProbe::presented[3], t->findById(3));
    // The end node finished twice; the play reports its end once.
    EXPECT_EQ(finishes, 1);
    // The controller's own record of calls is checked besides the callback counter, so a second
    // finish would show up even if only one of the two had counted it.
    EXPECT_EQ(std::count(attacker()->pcsController()->calls.begin(), attacker()->pcsController()->calls.end(), "finish"),
              1);
    // A new play reports its own end again.
    play(t, {});
    // The guard against a double finish has to be reset when a play starts. If it stayed set, this
    // second play would leave the count at 1.
    for (int i = 0; i < 20; ++i) step(1, 0.05f);
    EXPECT_EQ(finishes, 2);
}

// Two plays overlap on one controller, and both graphs use the ids 2 and 3. The state of a play
// must therefore not be matched by node id alone: the old branch finishing its node 2 at 1.0 s
// must not take node 2 off the new play's list, nor may its end node finish the new play.
TEST_F(PCSControllerTest, ABranchOfAnEarlierPlayStillRunningCountsNeitherTowardTheNextPlaysNodesNorItsEnd) {
    auto e = enemyModel(1);
    auto* target = unit("target", e.get());
    target->hitSeconds = 0.1f;
    views[e.get()] = target;
    // The first play ends at 0.1 s; its branch through node 2 ends at 1 s.
    auto first = tree(R"({"treeHead": 0, "nodes": [
        {"kind": "PCSStart", "psc_id": 0, "children": [1, 2]},
        {"kind": "PCSEnd", "psc_id": 1, "delay": 0.1, "parent": 0},
        {"kind": "TestProbe", "psc_id": 2, "delay": 1.0, "parent": 0, "children": [3]},
        {"kind": "PCSEnd", "psc_id": 3, "parent": 2}]})", "first");
    // The next play's hit (node 2, the same id) comes at 2 s.
    auto next = tree(R"({"treeHead": 0, "nodes": [
        {"kind": "PCSStart", "psc_id": 0, "children": [2]},
        {"kind": "PCSShowDamage", "psc_id": 2, "delay": 2.0, "parent": 0, "children": [3], "weight": 1, "order": 1, "skill_id": 1},
        {"kind": "PCSEnd", "psc_id": 3, "parent": 2}]})", "next");
    play(first, {});
    // At 0.2 s the first play has reported its end, while its probe with the 1.0 s delay is still
    // waiting. That is the state in which the next play has to start.
    for (int i = 0; i < 2; ++i) step(1, 0.1f);
    ASSERT_EQ(finishes, 1);
    play(next, {record(1, {{e, 40}})});
    for (int i = 0; i < 15; ++i) step(1, 0.1f);  // 1.7 s: the first play's branch has ended
    EXPECT_EQ(finishes, 1) << "the next play has not ended before its hit";
    // The list still holds the new play's damage node, although a node with the same id has just
    // finished in the old branch.
    EXPECT_EQ(attacker()->pcsController()->_playingNodeIdList, (std::vector<int32_t>{2}));
    for (int i = 0; i < 10; ++i) step(1, 0.1f);
    EXPECT_EQ(finishes, 2);
    const Strings& lines = *trace;
    // Counting starts at the hit, so the first play's finish, earlier in the same trace, is left
    // out.
    const auto hit = std::find(lines.begin(), lines.end(), "hit target -40 first last");
    ASSERT_NE(hit, lines.end());
    EXPECT_EQ(std::count(hit, lines.end(), "finish"), 1) << "the next play's end comes after its hit";
}

// The end node is reached at time zero, but the finish is held back until the damage nodes that
// carry a share are done. Here the hit starts at 0.5 s and lasts 1 s, so the finish is due at
// about 1.5 s. Node 3 has no link to the start; counting it would keep the play waiting for a node
// that is never reached, and would also split the 90 damage.
TEST_F(PCSControllerTest, TheEndWaitsForDamageNodesWithSharesAndNotForUnconnectedOnes) {
    auto e = enemyModel(1);
    auto* target = unit("target", e.get());
    target->hitSeconds = 1;
    views[e.get()] = target;
    auto t = tree(R"({"treeHead": 0, "nodes": [
        {"kind": "PCSStart", "psc_id": 0, "children": [1, 2]},
        {"kind": "PCSEnd", "psc_id": 1, "parent": 0},
        {"kind": "PCSShowDamage", "psc_id": 2, "delay": 0.5, "parent": 0, "weight": 1, "order": 1, "skill_id": 1},
        {"kind": "PCSShowDamage", "psc_id": 3, "weight": 1, "order": 2, "skill_id": 1}]})");
    play(t, {record(1, {{e, 90}})});
    auto* player = attacker()->pcsController();
    // The list is filled when the play starts, not when a node's turn comes: node 2 is already on
    // it although its 0.5 s delay has not passed. This is what lets an early end node know that it
    // has to wait.
    EXPECT_EQ(player->_playingNodeIdList, (std::vector<int32_t>{2})) << "the unconnected node has no share";
    EXPECT_FALSE(player->isPCSFinished());
    for (int i = 0; i < 14; ++i) step(1, 0.1f);  // 1.4 s: the hit still shows
    EXPECT_EQ(finishes, 0);
    EXPECT_EQ(*trace, (Strings{"before 1 0", "hit target -90 first last"}));
    // Two more steps pass the 1.5 s mark. The after routine and the target report come first and
    // the finish last, so whoever listens for the finish can rely on all targets having been
    // reported.
    for (int i = 0; i < 2; ++i) step(1, 0.1f);
    EXPECT_EQ(*trace, (Strings{"before 1 0", "hit target -90 first last", "after 1 0", "target target", "finish"}));
    EXPECT_TRUE(player->isPCSFinished());
    EXPECT_EQ(player->_currentSkillId, 1) << "back to 1 after the last group";
}

// Parent links reach the start, so the validator finds nothing, but the play follows the
// start's children: without them it could never end and the battle would wait for ever.
TEST_F(PCSControllerTest, AGraphWhoseChildrenLinksReachNoEndOrNoGivenHitPlaysWithoutItAndEnds) {
    auto e = enemyModel(1);
    views[e.get()] = unit("target", e.get());
    // The hit links up to the start through its parent, but in neither case does the start list it
    // as a child. The case supplies the start and end nodes around it.
    const std::string hit = R"({"kind": "PCSShowDamage", "psc_id": 2, "parent": 0, "children": [1], "weight": 1, "order": 1, "skill_id": 1})";
    const struct {
        const char* what;
        std::string start;
        std::string end;
    } cases[] = {
        {"the start lists no child", R"({"kind": "PCSStart", "psc_id": 0})", R"({"kind": "PCSEnd", "psc_id": 1, "parent": 2})"},
        {"the hit lists the end but the start only another end", R"({"kind": "PCSStart", "psc_id": 0, "children": [3]})",
         R"({"kind": "PCSEnd", "psc_id": 1, "parent": 2}, {"kind": "PCSEnd", "psc_id": 3, "parent": 0})"},
    };
    for (const auto& c : cases) {
        // All cases run within one test and so share one fixture; without this reset the second
        // case would see the first one's trace, finish count and log lines.
        trace->clear();
        finishes = 0;
        logs.clear();
        auto t = tree(R"({"treeHead": 0, "nodes": [)" + c.start + ", " + hit + ", " + c.end + "]}");
        ASSERT_TRUE(t) << c.what;
        play(t, {record(1, {{e, 90}})});
        // The step limit turns a play that never ends into a failed expectation instead of a test
        // that hangs.
        for (int i = 0; i < 30 && finishes == 0; ++i) step(1, 0.1f);
        EXPECT_EQ(finishes, 1) << c.what;
        // The before and after routines, the target report and the finish all come, but there is
        // no hit line: the play gives up the graph and keeps the calls that the battle depends on.
        EXPECT_EQ(*trace, (Strings{"before 1 0", "after 1 0", "target target", "finish"})) << c.what;
        EXPECT_TRUE(logs.contains("reach no end node or not every damage node given damage", engine::LogLevel::Error))
            << c.what;
    }
}

TEST_F(PCSControllerTest, GroupsAreShownInSkillIdOrderWhateverTheirListOrder) {
    auto e1 = enemyModel(1);
    auto e2 = enemyModel(2);
    views[e1.get()] = unit("e1", e1.get());
    views[e2.get()] = unit("e2", e2.get());
    // Nodes of id 2 come first in the list; the graph plays group 1 first.
    auto t = tree(R"({"treeHead": 0, "nodes": [
        {"kind": "PCSShowDamage", "psc_id": 5, "parent": 4, "children": [6], "weight": 1, "order": 1, "skill_id": 2},
        {"kind": "PCSStart", "psc_id": 0, "children": [4]},
        {"kind": "PCSShowDamage", "psc_id": 4, "parent": 0, "children": [5], "weight": 1, "order": 1, "skill_id": 1},
        {"kind": "PCSEnd", "psc_id": 6, "parent": 5}]})");
    // The records are passed in the order 2, 1 as well, so neither the node list nor the record
    // list gives the right order by accident. No step is needed: without delays, and with hits
    // that end at once, the whole graph plays inside runPCS. In a trace line such as "before 1 1"
    // the first number is the skill id and the second the target's index in that record.
    play(t, {record(2, {{e2, 30}}), record(1, {{e1, 10}, {e2, 20}})});
    // A hit that ends at once holds its after routines and report until every target of
    // the node has been hit, as a timed hit would.
    EXPECT_EQ(*trace, (Strings{"before 1 0", "hit e1 -10 first last", "before 1 1", "hit e2 -20 first last",
                               "after 1 0", "target e1", "after 1 1", "target e2", "before 2 0",
                               "hit e2 -30 first last", "after 2 0", "target e2", "finish"}));
}

// Showing starts with skill id 1, and no record has that id. The damage nodes for 3 and 2
// therefore find nothing to show, the graph simply runs on to its end, and the current id stays at
// 1.
TEST_F(PCSControllerTest, RecordsWithoutTheCurrentIdAreNeitherSortedNorShown) {
    auto e = enemyModel(1);
    views[e.get()] = unit("e", e.get());
    auto t = tree(R"({"treeHead": 0, "nodes": [
        {"kind": "PCSStart", "psc_id": 0, "children": [1]},
        {"kind": "PCSShowDamage", "psc_id": 1, "parent": 0, "children": [2], "weight": 1, "order": 1, "skill_id": 3},
        {"kind": "PCSShowDamage", "psc_id": 2, "parent": 1, "children": [3], "weight": 1, "order": 1, "skill_id": 2},
        {"kind": "PCSEnd", "psc_id": 3, "parent": 2}]})");
    auto r3 = record(3, {{e, 5}});
    auto r2 = record(2, {{e, 7}});
    play(t, {r3, r2});
    auto* player = attacker()->pcsController();
    // The list keeps the order in which the records were given, 3 before 2, which shows that no
    // sorting took place.
    EXPECT_EQ(player->_makeDamageDataList, (PCSController::DamageDataList{r3, r2}));
    EXPECT_EQ(*trace, (Strings{"finish"}));
    EXPECT_EQ(player->_currentSkillId, 1);
}

// The last node of a group takes whatever is left, whatever its own weight. With 101 damage the
// first node shows 101 * 0.5 = 50.5, cut to 50, and the last shows 101 - 50 = 51 despite its
// weight of 0. Giving the rest to the last node keeps the shown sum equal to the real damage, and
// its hit also triggers the after routine, the report and the move to group 2.
TEST_F(PCSControllerTest, ALastNodeOfWeightZeroStillShowsTheRestReportsAndMovesOn) {
    auto e = enemyModel(1);
    views[e.get()] = unit("e", e.get());
    auto t = tree(R"({"treeHead": 0, "nodes": [
        {"kind": "PCSStart", "psc_id": 0, "children": [1]},
        {"kind": "PCSShowDamage", "psc_id": 1, "parent": 0, "children": [2], "weight": 0.5, "order": 1, "skill_id": 1},
        {"kind": "PCSShowDamage", "psc_id": 2, "parent": 1, "children": [3], "weight": 0, "order": 2, "skill_id": 1},
        {"kind": "PCSShowDamage", "psc_id": 3, "parent": 2, "children": [4], "weight": 1, "order": 1, "skill_id": 2},
        {"kind": "PCSEnd", "psc_id": 4, "parent": 3}]})");
    play(t, {record(1, {{e, 101}}), record(2, {{e, 8}})});
    EXPECT_EQ(*trace, (Strings{"before 1 0", "hit e -50 first", "hit e -51 last", "after 1 0", "target e",
                               "before 2 0", "hit e -8 first last", "after 2 0", "target e", "finish"}));
}

// A weight of 0 is treated by position. The first node still makes a hit of 0, since that hit
// opens the group and runs the before routine; the middle node has no such duty and is skipped
// with a log line; the last one shows the full 40.
TEST_F(PCSControllerTest, AFirstNodeOfWeightZeroStillRunsTheBeforeRoutinesAMiddleOneShowsNothing) {
    auto e = enemyModel(1);
    views[e.get()] = unit("e", e.get());
    auto t = tree(R"({"treeHead": 0, "nodes": [
        {"kind": "PCSStart", "psc_id": 0, "children": [1]},
        {"kind": "PCSShowDamage", "psc_id": 1, "parent": 0, "children": [2], "weight": 0, "order": 1, "skill_id": 1},
        {"kind": "PCSShowDamage", "psc_id": 2, "parent": 1, "children": [3], "weight": 0, "order": 2, "skill_id": 1},
        {"kind": "PCSShowDamage", "psc_id": 3, "parent": 2, "children": [4], "weight": 1, "order": 3, "skill_id": 1},
        {"kind": "PCSEnd", "psc_id": 4, "parent": 3}]})");
    play(t, {record(1, {{e, 40}})});
    EXPECT_EQ(*trace, (Strings{"before 1 0", "hit e 0 first", "hit e -40 last", "after 1 0", "target e", "finish"}));
    EXPECT_TRUE(logs.contains("hit factor == 0, auto skip hit effect"));
}

TEST_F(PCSControllerTest, ATargetWithoutAnAttackDetailIsSkippedButReported) {
    auto e1 = enemyModel(1);
    auto e2 = enemyModel(2);
    views[e1.get()] = unit("e1", e1.get());
    auto* v2 = unit("e2", e2.get());
    auto t = tree(R"({"treeHead": 0, "nodes": [
        {"kind": "PCSStart", "psc_id": 0, "children": [1]},
        {"kind": "PCSShowDamage", "psc_id": 1, "parent": 0, "children": [2], "weight": 1, "order": 1, "skill_id": 1},
        {"kind": "PCSEnd", "psc_id": 2, "parent": 1}]})");
    PCSController::DamageDataList records{record(1, {{e1, 10}})};
    // The records are passed by copy below, not through play(), because the targets must be
    // changed between building them and starting the play.
    auto targets = targetsOf(records, views);
    (*(*targets)[1])[e2] = engine::Ref<BattleUnit>(v2);  // in the lookup, not in the record
    attacker()->pcsController()->runPCS(targets, records, nullptr, onFinish(), onTarget(), false, t);
    // The target e2 has no before, hit or after line, but its report still comes, so a caller that
    // counts reported targets is not left waiting.
    EXPECT_EQ(*trace, (Strings{"before 1 0", "hit e1 -10 first last", "after 1 0", "target e1", "target e2", "finish"}));
    EXPECT_TRUE(logs.contains("no hit to show on", engine::LogLevel::Error));
}

// Without a graph the controller falls back to making the calls directly, inside runPCS and
// without any hit. All before routines run first, then the effects, then an after routine and a
// report for each target, then the finish. This differs from a graph play, where a target's hit
// directly follows its before routine.
TEST_F(PCSControllerTest, AViewWithoutGraphsLogsAnErrorRunsTheRoutinesReportsEveryTargetAndEndsAtOnce) {
    auto e1 = enemyModel(1);
    auto e2 = enemyModel(2);
    views[e1.get()] = unit("e1", e1.get());
    views[e2.get()] = unit("e2", e2.get());
    auto effects = std::make_shared<PCSController::EffectFuncDict>();
    (*effects)[1] = marks(trace, {"effect 1"});
    PCSController::DamageDataList records{record(1, {{e1, 10}, {e2, 20}})};
    attacker()->pcsController()->runPCS(targetsOf(records, views), records, effects, onFinish(), onTarget(), true);
    EXPECT_EQ(*trace, (Strings{"before 1 0", "before 1 1", "effect 1", "after 1 0", "target e1", "after 1 1",
                               "target e2", "finish"}));
    EXPECT_TRUE(logs.contains("has no PCSTreeContainer for the skill graph", engine::LogLevel::Error));
    // With a holder that lacks the graph asked for.
    trace->clear();
    // The holder is added after the failed play and has only a skill graph, while the play below
    // asks for the normal one. The same fallback must cover both a view with no holder and a
    // holder without the requested graph.
    auto* holder = attacker()->_2dTrans->gameObject()->addComponent<PCSTreeContainer>();
    holder->pcsTreeSkill = tree(R"({"treeHead": 0, "nodes": [{"kind": "PCSStart", "psc_id": 0}]})");
    // The controller looks up its holder in init, so it has to run again after the component has
    // been added.
    attacker()->pcsController()->init(attacker(), attackerModel.get());
    attacker()->pcsController()->runPCS(targetsOf(records, views), records, nullptr, onFinish(), onTarget(), false);
    // The same records are used a second time, and their before and after routines are not run
    // again; only the reports and the finish are repeated.
    EXPECT_EQ(*trace, (Strings{"target e1", "target e2", "finish"})) << "the routines ran once already";
    EXPECT_TRUE(logs.contains("has no normal graph", engine::LogLevel::Error));
}

// The three graphs differ in the id of their probe, 1 for normal, 7 for skill and 9 for the one
// passed in, so the presented id tells which graph was chosen. The skill flag picks between the
// holder's two graphs, and a graph passed to runPCS overrides both.
TEST_F(PCSControllerTest, TheUnitsGraphsComeFromItsModelsHolder) {
    auto* holder = attacker()->_2dTrans->gameObject()->addComponent<PCSTreeContainer>();
    holder->pcsTreeNormal = tree(R"({"treeHead": 0, "nodes": [
        {"kind": "PCSStart", "psc_id": 0, "children": [1]}, {"kind": "TestProbe", "psc_id": 1, "parent": 0, "children": [2]},
        {"kind": "PCSEnd", "psc_id": 2, "parent": 1}]})");
    holder->pcsTreeSkill = tree(R"({"treeHead": 0, "nodes": [
        {"kind": "PCSStart", "psc_id": 0, "children": [7]}, {"kind": "TestProbe", "psc_id": 7, "parent": 0, "children": [2]},
        {"kind": "PCSEnd", "psc_id": 2, "parent": 7}]})");
    auto* player = attacker()->pcsController();
    player->init(attacker(), attackerModel.get());
    EXPECT_EQ(player->_treeContainer.get(), holder);
    // An empty target dictionary and an empty record list are valid input: with no damage to wait
    // for, the play ends as soon as its end node is reached.
    player->runPCS(std::make_shared<PCSController::AllTargetDict>(), {}, nullptr, onFinish(), onTarget(), false);
    player->runPCS(std::make_shared<PCSController::AllTargetDict>(), {}, nullptr, onFinish(), onTarget(), true);
    // A given graph wins over the holder's.
    auto given = tree(R"({"treeHead": 0, "nodes": [
        {"kind": "PCSStart", "psc_id": 0, "children": [9]}, {"kind": "TestProbe", "psc_id": 9, "parent": 0, "children": [2]},
        {"kind": "PCSEnd", "psc_id": 2, "parent": 9}]})");
    player->runPCS(std::make_shared<PCSController::AllTargetDict>(), {}, nullptr, onFinish(), onTarget(), true, given);
    EXPECT_EQ(*trace, (Strings{"present 1 at 0.00", "finish", "present 7 at 0.00", "finish", "present 9 at 0.00",
                               "finish"}));
}

// The sound cues start only if three things hold: the unit is a hero, the play is a skill, and no
// cut-in node follows the start. The plays below change one of these at a time, and the count must
// stay at the one entry from the first play.
TEST_F(PCSControllerTest, AHerosSkillStartsItsSoundCuesUnlessACutInFollowsTheStart) {
    auto* hero = unit<RecHero>("hero", attackerModel.get());
    const char* plain = R"({"treeHead": 0, "nodes": [
        {"kind": "PCSStart", "psc_id": 0, "children": [1]}, {"kind": "PCSEnd", "psc_id": 1, "parent": 0}]})";
    const char* movie = R"({"treeHead": 0, "nodes": [
        {"kind": "PCSStart", "psc_id": 0, "children": [1]}, {"kind": "TestSkillMovie", "psc_id": 1, "parent": 0, "children": [2]},
        {"kind": "PCSEnd", "psc_id": 2, "parent": 1}]})";
    hero->pcsController()->runPCS(std::make_shared<PCSController::AllTargetDict>(), {}, nullptr, onFinish(), onTarget(),
                                  true, tree(plain));
    EXPECT_EQ(characters->activeSkillSFXPlayed, (std::vector<const Hero*>{hero}));
    hero->pcsController()->runPCS(std::make_shared<PCSController::AllTargetDict>(), {}, nullptr, onFinish(), onTarget(),
                                  true, tree(movie));
    hero->pcsController()->runPCS(std::make_shared<PCSController::AllTargetDict>(), {}, nullptr, onFinish(), onTarget(),
                                  false, tree(plain));
    EXPECT_EQ(characters->activeSkillSFXPlayed.size(), 1u) << "a cut-in plays them itself; normal attacks have none";
    // An enemy skill with a sound cue plays no sound here.
    auto e = enemyModel(3);
    auto* enemy = unit<RecEnemy>("enemy", e.get());
    // The cue text is passed as the last argument, so this shows that even an explicit cue adds
    // nothing to the heroes' list when an enemy plays its skill.
    enemy->pcsController()->runPCS(std::make_shared<PCSController::AllTargetDict>(), {}, nullptr, onFinish(), onTarget(),
                                   true, tree(plain), "0.5:sfx_027");
    EXPECT_EQ(characters->activeSkillSFXPlayed.size(), 1u);
    // All four plays end, whether or not they started any sound.
    EXPECT_EQ(finishes, 4);
}

// The damage is split over two hits of weight 0.5, so a critical effect made per hit would appear
// twice on the view. The one that is found must come from the first hit.
TEST_F(PCSControllerTest, ACriticalTargetGetsTheCriticalEffectOnTheFirstHitOnly) {
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    auto fx = std::make_shared<engine::ParticleEffectAsset>();
    fx->name = "#gfx_0064";
    fx->duration = 0.5f;
    bundles->RegisterAsset("#gfx_0064", {{"type", "fx"}});
    // The effect asset is put into the cache beforehand so that the controller finds it by name
    // during the play, with no bundle to load.
    bundles->AddCache("#gfx_0064", fx, true);
    auto e = enemyModel(1);
    auto* v = unit("e", e.get());
    views[e.get()] = v;
    auto t = tree(R"({"treeHead": 0, "nodes": [
        {"kind": "PCSStart", "psc_id": 0, "children": [1]},
        {"kind": "PCSShowDamage", "psc_id": 1, "parent": 0, "children": [2], "weight": 0.5, "order": 1, "skill_id": 1},
        {"kind": "PCSShowDamage", "psc_id": 2, "parent": 1, "children": [3], "weight": 0.5, "order": 2, "skill_id": 1},
        {"kind": "PCSEnd", "psc_id": 3, "parent": 2}]})");
    play(t, {record(1, {{e, 10}}, true)});
    EXPECT_EQ(finishes, 1);
    int effects = 0;
    // The effects are counted as child objects of the target's view. No step has run since the
    // play started, so an effect with a duration of 0.5 s has had no time to end.
    for (auto* child : v->_2dTrans->children())
        if (auto* f = child->gameObject()->getComponent<FXLManager>()) {
            ++effects;
            EXPECT_EQ(f->fxId(), "GFX0064");
        }
    EXPECT_EQ(effects, 1);
}

// Effect routines must run even if no trigger node starts them, because the battle's results may
// hang on them. Here only key 1 has a trigger that the play reaches. The routines for 2 and 5 are
// caught up after the last target report, in key order, and the finish waits for them.
TEST_F(PCSControllerTest, UnstartedEffectRoutinesRunAfterTheLastReportAndBeforeTheEnd) {
    auto e = enemyModel(1);
    views[e.get()] = unit("e", e.get());
    // The trigger of id 2 is cut off; key 5 has no trigger and moves to the last group.
    auto t = tree(R"({"treeHead": 0, "nodes": [
        {"kind": "PCSStart", "psc_id": 0, "children": [1]},
        {"kind": "PCSSkillEffectTrigger", "psc_id": 1, "parent": 0, "children": [2], "skill_id": 1},
        {"kind": "PCSShowDamage", "psc_id": 2, "parent": 1, "children": [3], "weight": 1, "order": 1, "skill_id": 1},
        {"kind": "PCSEnd", "psc_id": 3, "parent": 2},
        {"kind": "PCSSkillEffectTrigger", "psc_id": 4, "skill_id": 2}]})");
    auto effects = std::make_shared<PCSController::EffectFuncDict>();
    (*effects)[1] = marks(trace, {"effect 1"});
    (*effects)[2] = marks(trace, {"effect 2a", "effect 2b"});
    (*effects)[5] = marks(trace, {"effect 5"});
    play(t, {record(1, {{e, 10}})}, effects, true);
    EXPECT_EQ(*trace, (Strings{"effect 1", "before 1 0", "hit e -10 first last", "after 1 0", "target e", "effect 2a",
                               "effect 2b", "effect 5", "finish"}));
    EXPECT_TRUE(logs.contains("was started by no node of PCSTree:test_tree", engine::LogLevel::Warning));
}

// The same graph is played at normal and at instant pace, and the two traces must be equal: the
// instant pace may drop the waiting but no call and no change of order.
TEST_F(PCSControllerTest, AtTheInstantPaceASampleGraphEndsInTheFrameItStartsWithTheSameCalls) {
    auto runOnce = [this](bool instant) {
        // The scope object holds the pace for the whole run, including the stepping below, so it
        // must live until the lambda returns.
        PresentationPace::Scope pace(instant);
        trace->clear();
        finishes = 0;
        auto e = enemyModel(1);
        auto* v = unit("e", e.get());
        v->hitSeconds = 0.4f;
        // The keys are raw pointers to the model of the previous run, so the old entry is dropped
        // before the new model is added.
        views.clear();
        views[e.get()] = v;
        auto t = tree(R"({"treeHead": 0, "nodes": [
            {"kind": "PCSStart", "psc_id": 0, "delay": 0.3, "children": [1]},
            {"kind": "PCSShowDamage", "psc_id": 1, "delay": 0.2, "parent": 0, "children": [2], "weight": 0.3, "order": 1, "skill_id": 1},
            {"kind": "PCSSkillEffectTrigger", "psc_id": 2, "delay": 0.1, "parent": 1, "children": [3], "skill_id": 1},
            {"kind": "PCSShowDamage", "psc_id": 3, "delay": 0.2, "parent": 2, "children": [4], "weight": 0.7, "order": 2, "skill_id": 1},
            {"kind": "PCSEnd", "psc_id": 4, "delay": 0.5, "parent": 3}]})");
        auto effects = std::make_shared<PCSController::EffectFuncDict>();
        (*effects)[1] = marks(trace, {"effect 1"}, 0.3f);
        const int frame = engine::Time::frameCount();
        play(t, {record(1, {{e, 100}})}, effects, true);
        int frames = 0;
        // At the instant pace the finish has already been reported inside play(), so this loop is
        // not entered and the frame count stays the same. The limit of 1000 keeps a play that
        // never ends from hanging the test.
        while (finishes == 0 && frames < 1000) {
            step(1, 0.05f);
            ++frames;
        }
        EXPECT_EQ(finishes, 1);
        // The trace is copied into the result, since the next run clears the shared one.
        return std::make_pair(*trace, engine::Time::frameCount() - frame);
    };
    const auto normal = runOnce(false);
    const auto instant = runOnce(true);
    // The 100 damage splits into 100 * 0.3 = 30 and the remaining 70. The effect's trigger sits
    // between the two damage nodes, and so does its line.
    EXPECT_EQ(normal.first, (Strings{"before 1 0", "hit e -30 first", "effect 1", "hit e -70 last", "after 1 0",
                                     "target e", "finish"}));
    EXPECT_EQ(instant.first, normal.first);
    EXPECT_EQ(instant.second, 0) << "no frame passed";
    // The node delays alone add up to 0.3 + 0.2 + 0.1 + 0.2 + 0.5 = 1.3 s, which is 26 steps of
    // 0.05 s, so more than 20 frames must pass.
    EXPECT_GT(normal.second, 20);
}

// A flat dictionary holds one view per model, while a play needs the targets grouped by the skill
// id of their record. The split follows the records: a null record is skipped, and a record whose
// models have no view still gets its own, empty entry.
TEST_F(PCSControllerTest, OneViewPerModelIsSplitIntoEachRecordsTargets) {
    auto e1 = enemyModel(1);
    auto e2 = enemyModel(2);
    auto e3 = enemyModel(3);
    auto* v1 = unit("e1", e1.get());
    auto* v2 = unit("e2", e2.get());
    PCSController::TargetDict flat{{e1.get(), engine::Ref<BattleUnit>(v1)}, {e2.get(), engine::Ref<BattleUnit>(v2)}};
    // The record for id 2 names e2 before e1, the reverse of the flat dictionary, so the check on
    // the first entry can tell which of the two orders was kept.
    auto all = PCSController::targetsByRecord(flat, {record(2, {{e2, 1}, {e1, 1}}), record(1, {{e3, 1}}), nullptr});
    ASSERT_EQ(all->size(), 2u);
    ASSERT_EQ(all->at(2)->size(), 2u);
    EXPECT_EQ(all->at(2)->begin()->first, e2) << "in the record's order";
    EXPECT_EQ(all->at(2)->get(e1)->get(), v1);
    EXPECT_TRUE(all->at(1)->empty()) << "a model without a view is left out";
    // Played through the older calling form, the hits reach the views.
    auto t = tree(R"({"treeHead": 0, "nodes": [
        {"kind": "PCSStart", "psc_id": 0, "children": [1]},
        {"kind": "PCSShowDamage", "psc_id": 1, "parent": 0, "children": [2], "weight": 1, "order": 1, "skill_id": 1},
        {"kind": "PCSEnd", "psc_id": 2, "parent": 1}]})");
    // This overload takes the flat dictionary and has to split it by record itself before playing.
    attacker()->pcsController()->runPCS(std::make_shared<PCSController::TargetDict>(flat),
                                        PCSController::DamageDataList{record(1, {{e1, 4}})}, nullptr, onFinish(),
                                        onTarget(), false, t);
    EXPECT_EQ(*trace, (Strings{"before 1 0", "hit e1 -4 first last", "after 1 0", "target e1", "finish"}));
}

// Fixed positions are looked up by side and number, with true for the hero side. Whatever cannot
// be resolved gives the zero vector instead of failing: a number with no spawn point, an enum
// value outside the range on either end, or a centre without a board or tiles.
TEST_F(PCSControllerTest, FixedPositionsAreTheZoneCentreAndTheSpawnPoints) {
    characters->spawnPositions[{true, 2}] = engine::Vector3(4.5f, -0.5f, -2);
    characters->spawnPositions[{false, 3}] = engine::Vector3(3, -0.5f, 7);
    characters->spawnPositions[{false, 5}] = engine::Vector3(1, -0.5f, 9);
    using F = PCSBase::FixPosition;
    EXPECT_EQ(PCSController::getWorldPosForFixPos(F::Pos_Hero_2), engine::Vector3(4.5f, -0.5f, -2));
    EXPECT_EQ(PCSController::getWorldPosForFixPos(F::Pos_Enemy_3), engine::Vector3(3, -0.5f, 7));
    EXPECT_EQ(PCSController::getWorldPosForFixPos(F::Pos_Enemy_5), engine::Vector3(1, -0.5f, 9));
    EXPECT_EQ(PCSController::getWorldPosForFixPos(F::Pos_Hero_1), engine::Vector3(0, 0, 0));
    EXPECT_EQ(PCSController::getWorldPosForFixPos(static_cast<F>(11)), engine::Vector3(0, 0, 0));
    EXPECT_EQ(PCSController::getWorldPosForFixPos(static_cast<F>(-1)), engine::Vector3(0, 0, 0));
    EXPECT_EQ(PCSController::getWorldPosForFixPos(F::Pos_Center), engine::Vector3(0, 0, 0)) << "no board";
    // The zone is created last because the expectation above needs a scene without a board.
    engine::GameObject::create("zone")->addComponent<ZoneController>();
    EXPECT_EQ(PCSController::getWorldPosForFixPos(F::Pos_Center), engine::Vector3(0, 0, 0)) << "a board without tiles";
}

// The walk goes up the parent links and adds one to the level for each node it passes, except
// listeners. From node 3 it passes 3, the listener 2, then 1 and 0, which gives level 3 and not 4.
// From node 5 it passes 5 and 4 and stops there without a start, so it returns false with level 2.
TEST_F(PCSControllerTest, ANodeIsConnectedWhenItsParentsReachAStartListenersNotCounted) {
    auto t = tree(R"({"treeHead": 0, "nodes": [
        {"kind": "PCSStart", "psc_id": 0, "children": [1]},
        {"kind": "TestProbe", "psc_id": 1, "parent": 0},
        {"kind": "TestListener", "psc_id": 2, "parent": 1, "children": [3]},
        {"kind": "TestProbe", "psc_id": 3, "parent": 2},
        {"kind": "TestProbe", "psc_id": 4},
        {"kind": "TestProbe", "psc_id": 5, "parent": 4}]})");
    struct Case {
        int id;
        bool connected;
        int level;
    };
    for (const Case& c : {Case{0, true, 1}, Case{1, true, 2}, Case{3, true, 3}, Case{4, false, 1}, Case{5, false, 2}}) {
        // The level is added to rather than set, so it has to be zero before a walk begins.
        int32_t level = 0;
        EXPECT_EQ(PCSController::checkIfNodeConectStartNode_recursively(t->findById(c.id), level), c.connected) << c.id;
        EXPECT_EQ(level, c.level) << c.id;
    }
    int32_t level = 0;
    // A null node counts as not connected, which lets a caller pass the result of a failed lookup
    // straight in.
    EXPECT_FALSE(PCSController::checkIfNodeConectStartNode_recursively(nullptr, level));
    EXPECT_TRUE(attacker()->pcsController()->isPCSFinished()) << "before any play";
}


TEST_F(PCSControllerTest, ALongParentChainReachesItsStartAndALongParentCycleEndsTheWalk) {
    // Forty probes, each the parent of the one before, the last under the start.
    const int n = 40;
    // The chain runs downwards in ids: the start's child is node 40, and node 1 lies at the far
    // end, so a walk from node 1 has to climb the whole chain.
    std::string nodes = R"({"kind": "PCSStart", "psc_id": 0, "children": [)" + std::to_string(n) + "]}";
    for (int id = 1; id <= n; ++id) {
        nodes += R"(, {"kind": "TestProbe", "psc_id": )" + std::to_string(id) + R"(, "parent": )" +
                 std::to_string(id == n ? 0 : id + 1);
        if (id > 1) nodes += R"(, "children": [)" + std::to_string(id - 1) + "]";
        nodes += "}";
    }
    auto t = tree(R"({"treeHead": 0, "nodes": [)" + nodes + "]}");
    int32_t level = 0;
    EXPECT_TRUE(PCSController::checkIfNodeConectStartNode_recursively(t->findById(1), level));
    // Forty probes and the start itself make 41.
    EXPECT_EQ(level, n + 1);
    // The same probes closed into a ring, which no loaded graph has: every node is passed once,
    // the first again ends the walk.
    t->findById(n)->parent = t->findById(1);
    // These are the ids of the nodes where the walk begins: one end of the ring, a point inside it
    // and the other end. The result must not depend on where the walk enters.
    for (const int steps : {1, 17, n}) {
        level = 0;
        EXPECT_FALSE(PCSController::checkIfNodeConectStartNode_recursively(t->findById(steps), level)) << steps;
        // The level is again 41, but for another reason: the 40 nodes of the ring, plus the first
        // node counted once more when the walk meets it and stops.
        EXPECT_EQ(level, n + 1) << steps;
    }
}

}  // namespace
