/*
 * Holds the cut-scene player and the run without a view to the same result: the same routines in
 * the same order, and one finish. The fixture plays a graph through the controller at normal or
 * instant pace, or runs the bare routine with the same inputs. All of these write to one shared
 * trace, which is cleared before each run and copied into a Play for comparison. The other tests
 * fix the order of the bare run, the fallback for records that would share a damage group, and the
 * reading of effect places from a graph.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "BattleFixture.h"
#include "CutsceneTestKit_test.h"
#include "battle/view/ViewTestKit.h"

using namespace cskit;

namespace {

using Strings = std::vector<std::string>;

class RunWithoutViewTest : public PlayerTest {
protected:
    // What one run leaves behind, in a form that can be compared between the player and the bare
    // routine.
    struct Play {
        Strings routines;  // routine names and target reports, in order
        int finishes = 0;
    };

    // Ids of the damage nodes that pass the player's own start-node check, so an unlinked node
    // gets no record. The set gives each id once, in ascending order.
    std::vector<int> groupIds(const PCSTree& t) {
        std::set<int> ids;
        for (auto* n : t.nodesOf<PCSShowDamage>()) {
            int32_t level = 0;
            if (PCSController::checkIfNodeConectStartNode_recursively(n, level)) ids.insert(n->skill_id);
        }
        return {ids.begin(), ids.end()};
    }
    // There is no start-node check here, unlike in groupIds: each trigger's id gets effect
    // routines, linked or not.
    std::vector<int> triggerIds(const PCSTree& t) {
        std::set<int> ids;
        for (auto* n : t.nodesOf<PCSSkillEffectTrigger>()) ids.insert(n->skill_id);
        return {ids.begin(), ids.end()};
    }
    // Fresh records (two targets each) and effect routines for the tree's ids.
    void inputs(const PCSTree& t, PCSController::DamageDataList& records,
                std::shared_ptr<PCSController::EffectFuncDict>& effects) {
        records.clear();
        // The amounts depend on the id: id 2 gives 102 for e1 and 52 for e2.
        for (int id : groupIds(t)) records.push_back(record(id, {{e1, 100 + id}, {e2, 50 + id}}));
        std::reverse(records.begin(), records.end());  // callers need not sort them
        effects = std::make_shared<PCSController::EffectFuncDict>();
        // Two routines for each id, marked a and b, make their order within the id visible in the
        // trace as well.
        for (int id : triggerIds(t))
            (*effects)[id] = marks(trace, {"effect " + std::to_string(id) + " a", "effect " + std::to_string(id) + " b"});
    }
    // Plays the graph through the attacker's controller and returns the routine and target lines
    // with the number of finishes.
    Play real(const std::shared_ptr<PCSTree>& t, bool instant) {
        // The scope must be a named local: a temporary would be destroyed at the end of this line,
        // before the play has begun.
        PresentationPace::Scope pace(instant);
        trace->clear();
        finishes = 0;
        PCSController::DamageDataList records;
        std::shared_ptr<PCSController::EffectFuncDict> effects;
        inputs(*t, records, effects);
        auto targets = targetsOf(records, {{e1.get(), v1}, {e2.get(), v2}});
        attacker()->pcsController()->runPCS(targets, records, effects, onFinish(), onTarget(), true, t);
        // At most 2000 steps of a sixtieth of a second, about 33 seconds, so a play that never
        // ends fails on its count instead of hanging. The 60 steps after it would let a second
        // finish show.
        for (int i = 0; i < 2000 && finishes == 0; ++i) step(1, 1.0f / 60);
        for (int i = 0; i < 60; ++i) step(1, 1.0f / 60);  // nothing more comes
        Play p;
        // Lines that start with "hit " and the "finish" line have no counterpart in the run
        // without a view, so they are left out before the two are compared.
        for (const auto& line : *trace)
            if (line.rfind("hit ", 0) != 0 && line != "finish") p.routines.push_back(line);
        p.finishes = finishes;
        return p;
    }
    // Runs the same kind of inputs as a plain routine. Of the graph it passes on only the effect
    // places.
    Play without(const std::shared_ptr<PCSTree>& t) {
        trace->clear();
        PCSController::DamageDataList records;
        std::shared_ptr<PCSController::EffectFuncDict> effects;
        inputs(*t, records, effects);
        // The finish callback shares ownership of the result, so the counter stays valid for as
        // long as the routine holds the callback.
        auto p = std::make_shared<Play>();
        Trace tr = trace;
        // The lookup by at throws on a target that is neither e1 nor e2, so an unexpected report
        // cannot pass unnoticed.
        auto names = std::map<const InGame_Character*, std::string>{{e1.get(), "e1"}, {e2.get(), "e2"}};
        auto report = [tr, names](const std::shared_ptr<InGame_Character>& m) {
            tr->push_back("target " + names.at(m.get()));
        };
        attacker()->startRoutine(
            PCSController::runWithoutView(records, effects, report, [p] { ++p->finishes; }, PCSController::effectPlacesOf(*t)));
        // Ten steps are enough because this run has no node delays or hit lengths to wait for.
        for (int i = 0; i < 10 && p->finishes == 0; ++i) step(1, 1.0f / 60);
        p->routines = *trace;
        return *p;
    }
    void SetUp() override {
        PlayerTest::SetUp();
        e1 = enemyModel(1);
        e2 = enemyModel(2);
        v1 = unit("e1", e1.get());
        v2 = unit("e2", e2.get());
        // Hits of the same length: a timed play then ends them in target order.
        v1->hitSeconds = 0.3f;
        v2->hitSeconds = 0.3f;
    }
    std::shared_ptr<InGame_Enemy> e1, e2;
    RecUnit *v1 = nullptr, *v2 = nullptr;
};

// The play at normal pace is the reference, and the instant play and the bare run are each
// compared with it.
TEST_F(RunWithoutViewTest, RunsTheSameRoutinesInTheSameOrderAsThePlayerOnEveryContentGraph) {
    std::vector<std::pair<std::string, std::string>> graphs = qbtest::BattleFixture::cutSceneTrees();
    graphs.emplace_back("views_normal", viewkit::normalTreeText());
    graphs.emplace_back("views_skill", viewkit::skillTreeText());
    graphs.emplace_back("trigger_first", viewkit::skillTreeTriggerFirstText());
    graphs.emplace_back("trigger_last", viewkit::skillTreeTriggerLastText());
    // Two groups side by side: the first's trigger after its last hit, the second's before its first.
    graphs.emplace_back("trigger_last_then_first", R"({"treeHead": 0, "nodes": [
        {"kind": "PCSStart", "psc_id": 0, "children": [1]},
        {"kind": "PCSShowDamage", "psc_id": 1, "parent": 0, "children": [2], "weight": 1, "order": 1, "skill_id": 1},
        {"kind": "PCSSkillEffectTrigger", "psc_id": 2, "delay": 0.1, "parent": 1, "children": [3], "skill_id": 1},
        {"kind": "PCSSkillEffectTrigger", "psc_id": 3, "delay": 0.1, "parent": 2, "children": [4], "skill_id": 2},
        {"kind": "PCSShowDamage", "psc_id": 4, "parent": 3, "children": [5], "weight": 1, "order": 1, "skill_id": 2},
        {"kind": "PCSEnd", "psc_id": 5, "parent": 4}]})");
    // Five graphs are added above, so the content has to supply at least five more. This keeps the
    // loop from passing on a nearly empty set.
    ASSERT_GE(graphs.size(), 10u);
    for (const auto& [name, text] : graphs) {
        auto t = tree(text, name);
        ASSERT_TRUE(t) << name;
        const Play normal = real(t, false);
        const Play instant = real(t, true);
        const Play bare = without(t);
        EXPECT_EQ(normal.finishes, 1) << name;
        EXPECT_EQ(instant.finishes, 1) << name;
        EXPECT_EQ(bare.finishes, 1) << name;
        // Two empty traces would be equal, so the comparisons below mean something only with this
        // check.
        EXPECT_FALSE(normal.routines.empty()) << name;
        EXPECT_EQ(instant.routines, normal.routines) << name;
        EXPECT_EQ(bare.routines, normal.routines) << name;
        EXPECT_FALSE(logs.contains("Error")) << name << logs.dump();
    }
}

TEST_F(RunWithoutViewTest, RecordsInIdOrderEachIdsEffectsOnceAndEffectsOfIdsWithoutARecordLast) {
    auto effects = std::make_shared<PCSController::EffectFuncDict>();
    (*effects)[9] = marks(trace, {"effect 9"});
    (*effects)[2] = marks(trace, {"effect 2"});
    (*effects)[4] = marks(trace, {"effect 4"});
    // The list is out of order and ends in a null record. Id 1 must still come first with its two
    // targets, then id 2 with effect 2 between its before and after routines. The null is skipped,
    // and effects 4 and 9, which have no record, follow in ascending order.
    PCSController::DamageDataList records{record(2, {{e1, 5}}), record(1, {{e1, 3}, {e2, 4}}), nullptr};
    Strings reports;
    bool finished = false;
    // The callbacks refer to locals of this test, which works because the run ends inside
    // startRoutine.
    attacker()->startRoutine(PCSController::runWithoutView(
        records, effects, [&](const std::shared_ptr<InGame_Character>& m) { reports.push_back(m == e1 ? "e1" : "e2"); },
        [&] { finished = true; }));
    EXPECT_TRUE(finished) << "routines that end at once end the run in its frame";
    EXPECT_EQ(*trace, (Strings{"before 1 0", "before 1 1", "after 1 0", "after 1 1", "before 2 0", "effect 2",
                               "after 2 0", "effect 4", "effect 9"}));
    // Record 1 reports e1 and e2, then record 2 reports e1 again: a target is reported once for
    // each record it is in.
    EXPECT_EQ(reports, (Strings{"e1", "e2", "e1"}));
}

// Two records meet a graph with a single damage group. The player must log the error, still run
// the routines of both records and finish once, with the same routine order as the bare run.
TEST_F(RunWithoutViewTest, RecordsThatWouldShareOneDamageGroupPlayWithoutTheGraphSoEveryRecordsRoutinesRun) {
    // One group of one hit; two records: of one id, then of two ids (more records than groups).
    auto t = tree(R"({"treeHead": 0, "nodes": [
        {"kind": "PCSStart", "psc_id": 0, "children": [1]},
        {"kind": "PCSShowDamage", "psc_id": 1, "parent": 0, "children": [2], "weight": 1, "order": 1, "skill_id": 1},
        {"kind": "PCSEnd", "psc_id": 2, "parent": 1}]})");
    ASSERT_TRUE(t);
    for (int secondId : {1, 2}) {
        trace->clear();
        finishes = 0;
        logs.clear();
        PCSController::DamageDataList records{record(1, {{e1, 100}}), record(secondId, {{e2, 50}})};
        // The bare run gets records of its own, so nothing the player does to the first list can
        // affect it.
        PCSController::DamageDataList bareRecords{record(1, {{e1, 100}}), record(secondId, {{e2, 50}})};
        auto targets = targetsOf(records, {{e1.get(), v1}, {e2.get(), v2}});
        attacker()->pcsController()->runPCS(targets, records, nullptr, onFinish(), onTarget(), true, t);
        // The limit is 600 steps, or ten seconds of play.
        for (int i = 0; i < 600 && finishes == 0; ++i) step(1, 1.0f / 60);
        EXPECT_EQ(finishes, 1) << secondId;
        // The trace is copied here because the bare run below clears and refills it.
        const std::vector<std::string> played = *trace;
        EXPECT_EQ(records[1]->skill_id, secondId) << "the caller's records keep their ids";
        EXPECT_TRUE(logs.contains("more damage records than damage groups", engine::LogLevel::Error)) << secondId;

        trace->clear();
        bool finished = false;
        attacker()->startRoutine(PCSController::runWithoutView(
            bareRecords, nullptr,
            [this](const std::shared_ptr<InGame_Character>& m) { trace->push_back(m == e1 ? "target e1" : "target e2"); },
            [&] { finished = true; }));
        EXPECT_TRUE(finished);
        // Each record has one target, so it gives three lines: before, after and the target's
        // report. The second record's lines carry its own id, 1 or 2.
        const std::vector<std::string> expected = {"before 1 0", "after 1 0", "target e1", "before " + std::to_string(secondId) + " 0",
                                                   "after " + std::to_string(secondId) + " 0", "target e2"};
        EXPECT_EQ(*trace, expected);
        std::vector<std::string> routines;
        // Only the routine lines are compared in order. The player's target reports are counted
        // separately below, one for each enemy.
        for (const auto& line : played)
            if (line.rfind("before", 0) == 0 || line.rfind("after", 0) == 0) routines.push_back(line);
        // Positions 2 and 5 of expected are the target lines, which is why they are skipped here.
        EXPECT_EQ(routines, (std::vector<std::string>{expected[0], expected[1], expected[3], expected[4]})) << secondId;
        EXPECT_EQ(std::count(played.begin(), played.end(), "target e1"), 1) << secondId;
        EXPECT_EQ(std::count(played.begin(), played.end(), "target e2"), 1) << secondId;
    }
}


// Each graph differs in where its trigger stands relative to the hits of the same id, and that
// position alone must decide the place.
TEST_F(RunWithoutViewTest, TheEffectPlaceOfEachGroupIsReadFromWhereItsTriggerStands) {
    using Place = PCSController::EffectPlace;
    struct Case {
        const char* what;
        std::string graph;
        PCSController::EffectPlaces expected;
    };
    const Case cases[] = {
        {"first", viewkit::skillTreeTriggerFirstText(), {{1, Place::BeforeFirstHit}}},
        {"between", viewkit::skillTreeText(), {{1, Place::BetweenHits}}},
        {"last", viewkit::skillTreeTriggerLastText(), {{1, Place::AfterLastHit}}},
        // A trigger on a branch of its own, and one whose id has no hits: between, and no place.
        {"branch", R"({"treeHead": 0, "nodes": [
            {"kind": "PCSStart", "psc_id": 0, "children": [1, 3]},
            {"kind": "PCSShowDamage", "psc_id": 1, "parent": 0, "children": [2], "weight": 1, "order": 1, "skill_id": 1},
            {"kind": "PCSEnd", "psc_id": 2, "parent": 1},
            {"kind": "PCSSkillEffectTrigger", "psc_id": 3, "delay": 0.1, "parent": 0, "children": [4], "skill_id": 1},
            {"kind": "PCSSkillEffectTrigger", "psc_id": 4, "parent": 3, "skill_id": 7}]})",
         {{1, Place::BetweenHits}}},
    };
    for (const Case& c : cases) {
        auto t = tree(c.graph, c.what);
        ASSERT_TRUE(t) << c.what;
        // Whole maps are compared, so an extra entry fails too, such as one for id 7 in the branch
        // graph.
        EXPECT_EQ(PCSController::effectPlacesOf(*t), c.expected) << c.what;
        // Id 7 is in none of the expected maps, so this reads the default of placeOf each time.
        EXPECT_EQ(PCSController::placeOf(c.expected, 7), Place::BetweenHits) << "an id without a place";
    }
}

}  // namespace
