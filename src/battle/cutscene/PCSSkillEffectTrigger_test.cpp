/*
 * Checks how skill effect routines are matched to the trigger nodes of a tree and then played. The
 * first test passes a routine map through initSkillEffectFuncDict, which repairs map and tree in
 * place, and plays the result with runPCS; the second steps a clock to check the timing. Routines
 * made by mark write their names to the shared trace, so the trace is the record of what ran and
 * in which order.
 */
#include <gtest/gtest.h>

#include "CutsceneTestKit_test.h"

using namespace cskit;

namespace {

using Strings = std::vector<std::string>;

class EffectTriggerTest : public PlayerTest {
protected:
    // A graph whose start has one trigger child per id given, one after another.
    std::shared_ptr<PCSTree> triggerTree(const std::vector<int>& ids) {
        std::string nodes = R"({"kind": "PCSStart", "psc_id": 0, "children": [1]})";
        for (size_t i = 0; i < ids.size(); ++i) {
            const int id = static_cast<int>(i) + 1;
            nodes += R"(, {"kind": "PCSSkillEffectTrigger", "psc_id": )" + std::to_string(id) + R"(, "parent": )" +
                     std::to_string(id - 1) + R"(, "children": [)" + std::to_string(id + 1) + R"(], "skill_id": )" +
                     std::to_string(ids[i]) + "}";
        }
        // With no ids the end node gets id 1 and parent 0, which is the child the start node
        // already names, so the graph stays connected.
        const int end = static_cast<int>(ids.size()) + 1;
        nodes += R"(, {"kind": "PCSEnd", "psc_id": )" + std::to_string(end) + R"(, "parent": )" + std::to_string(end - 1) + "}";
        return tree(R"({"treeHead": 0, "nodes": [)" + nodes + "]}", "triggers");
    }
    // key -> routine names, in the map's order.
    static std::vector<std::pair<int, Strings>> contents(const PCSController::EffectFuncDict& dict,
                                                        const std::map<const void*, std::string>& names) {
        std::vector<std::pair<int, Strings>> out;
        for (const auto& [key, list] : dict) {
            Strings s;
            for (const auto& r : *list)
                for (const auto& [p, n] : names)
                    if (r.sameAs(*static_cast<const OneShotRoutine*>(p))) s.push_back(n);
            out.push_back({key, s});
        }
        return out;
    }
};

TEST_F(EffectTriggerTest, RoutineGroupsAreMatchedToTriggerNodesAndRepaired) {
    struct Case {
        const char* what;
        std::vector<int> triggers;
        std::vector<std::pair<int, Strings>> routines;
        std::vector<std::pair<int, Strings>> after;
        std::vector<int> triggersAfter;
        bool error;
        Strings played;  // what the graph runs
    };
    // For triggers 1 and 1 with keys 1 and 2, b joins key 1 behind a, so the first node plays both
    // and the second finds them ended: the trace has a and b once each. With key 2 alone, one of
    // the two nodes is changed to id 2 instead, and the map stays as it was.
    const std::vector<Case> cases = {
        {"matched", {1, 2}, {{1, {"a"}}, {2, {"b"}}}, {{1, {"a"}}, {2, {"b"}}}, {1, 2}, false, {"a", "b"}},
        {"a third key joins the last group", {1, 2}, {{1, {"a"}}, {2, {"b"}}, {3, {"c", "d"}}},
         {{1, {"a"}}, {2, {"b", "c", "d"}}}, {1, 2}, true, {"a", "b", "c", "d"}},
        {"two nodes of one id, two keys", {1, 1}, {{1, {"a"}}, {2, {"b"}}}, {{1, {"a", "b"}}}, {1, 1}, true,
         {"a", "b"}},
        {"a spare node takes the key", {1, 1}, {{2, {"b"}}}, {{2, {"b"}}}, {1, 2}, true, {"b"}},
        {"no trigger node: the routines move to 1 and run before the end", {}, {{5, {"e"}}}, {{1, {"e"}}}, {}, true,
         {"e"}},
        {"a key without routines", {1}, {{1, {}}}, {{1, {}}}, {1}, false, {}},
    };
    for (const auto& c : cases) {
        // Log, trace and finish count are shared by the whole fixture, so what one case left
        // behind would count in the next.
        logs.clear();
        trace->clear();
        finishes = 0;
        auto t = triggerTree(c.triggers);
        auto dict = std::make_shared<PCSController::EffectFuncDict>();
        std::vector<OneShotRoutine> keep;
        std::map<const void*, std::string> names;
        // names holds pointers into keep, so keep must not reallocate while it is filled; 16 is
        // well above the four routines of the largest case.
        keep.reserve(16);
        for (const auto& [key, list] : c.routines) {
            auto l = std::make_shared<OneShotRoutine::List>();
            for (const auto& n : list) {
                keep.push_back(mark(trace, n));
                l->push_back(keep.back());
                names[&keep.back()] = n;
            }
            (*dict)[key] = l;
        }
        auto same = PCSController::initSkillEffectFuncDict(*t, dict);
        // The very map passed in comes back, changed in place, which is why the checks below can
        // read dict.
        EXPECT_EQ(same, dict) << c.what;
        EXPECT_EQ(contents(*dict, names), c.after) << c.what;
        std::vector<int> ids;
        for (auto* n : t->nodesOf<PCSSkillEffectTrigger>()) ids.push_back(n->skill_id);
        EXPECT_EQ(ids, c.triggersAfter) << c.what;
        EXPECT_EQ(logs.contains("initSkillEffectFuncDict Error: skillEffectTriggerDict and effectTriggerFuncDict do "
                                "not match with each other in PCSTree:triggers"),
                  c.error)
            << c.what;
        // Played: every routine runs once, in the order listed.
        attacker()->pcsController()->runPCS(std::make_shared<PCSController::AllTargetDict>(), {}, dict, onFinish(),
                                            onTarget(), true, t);
        // No step has been taken, so the whole graph has to end within runPCS; these routines are
        // made without a duration.
        EXPECT_EQ(finishes, 1) << c.what;
        Strings played = *trace;
        played.pop_back();  // "finish"
        EXPECT_EQ(played, c.played) << c.what;
    }
}

// Both triggers have skill id 1 and so share one routine list. Node 1 starts it at once, while
// node 2 comes 2 s later, after the list has ended.
TEST_F(EffectTriggerTest, ANodeRunsItsRoutinesOneAfterAnotherAndALaterNodeFindsThemEnded) {
    auto t = tree(R"({"treeHead": 0, "nodes": [
        {"kind": "PCSStart", "psc_id": 0, "children": [1, 2]},
        {"kind": "PCSSkillEffectTrigger", "psc_id": 1, "parent": 0, "children": [3], "skill_id": 1},
        {"kind": "PCSSkillEffectTrigger", "psc_id": 2, "delay": 2, "parent": 0, "children": [4], "skill_id": 1},
        {"kind": "TestProbe", "psc_id": 3, "parent": 1},
        {"kind": "TestProbe", "psc_id": 4, "parent": 2, "children": [5]},
        {"kind": "PCSEnd", "psc_id": 5, "parent": 4}]})");
    auto dict = std::make_shared<PCSController::EffectFuncDict>();
    (*dict)[1] = std::make_shared<OneShotRoutine::List>();
    (*dict)[1]->push_back(mark(trace, "first", 0.5f));
    (*dict)[1]->push_back(mark(trace, "second", 0.5f));
    attacker()->pcsController()->runPCS(std::make_shared<PCSController::AllTargetDict>(), {}, dict, onFinish(),
                                        onTarget(), true, t);
    // Thirty steps of 0.1 s make 3 s, enough for the delay of 2 s and whatever follows it.
    for (int i = 0; i < 30; ++i) step(1, 0.1f);
    // Two routines of 0.5 s one after another bring probe 3 to 1.00; side by side they would give
    // 0.50. Probe 4 comes at 2.00 and not 3.00, because node 2 does not play the ended routines
    // again.
    EXPECT_EQ(*trace, (Strings{"first", "second", "present 3 at 1.00", "present 4 at 2.00", "finish"}));
    // Without a routine map every trigger node finishes at once.
    trace->clear();
    attacker()->pcsController()->runPCS(std::make_shared<PCSController::AllTargetDict>(), {}, nullptr, onFinish(),
                                        onTarget(), false, t);
    for (int i = 0; i < 30; ++i) step(1, 0.1f);
    // The clock runs on from the first play, so this one starts at 3.00. Probe 3 follows at once,
    // and probe 4 waits only for the delay: 3 + 2 = 5.
    EXPECT_EQ(*trace, (Strings{"present 3 at 3.00", "present 4 at 5.00", "finish"}));
}

}  // namespace
