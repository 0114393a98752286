/*
 * Checks how PCSController::initShowDamageDataDict deals the damage of each record out to the hit
 * nodes of a tree. The tests build a tree and records, make the call, and then read the returned
 * table, the list of playing node ids, the logged errors and any skill ids the call has rewritten.
 * Where nodes and records do not match, the repair changes the caller's tree or records in place,
 * so those objects are part of the result. The last test covers moveToNextMakeDamageData, which
 * PCSShowDamage calls on a group's last hit.
 */
#include <gtest/gtest.h>

#include <limits>

#include "CutsceneTestKit_test.h"

using namespace cskit;

namespace {

class DistributionTest : public PlayerTest {
protected:
    // A graph of one connected group with the weights (orders 1, 2, ...).
    std::shared_ptr<PCSTree> groupTree(const std::vector<float>& weights, int skillId = 1) {
        // The nodes form one chain in which each id is one more than its parent's: two weights
        // give start 0, hits 1 and 2, and end 3.
        std::string nodes = R"({"kind": "PCSStart", "psc_id": 0, "children": [1]})";
        // std::to_string writes six decimals, so 0.3f goes into the JSON as 0.300000 and is read
        // back as the same float. A weight with more decimals would not survive the trip.
        for (size_t i = 0; i < weights.size(); ++i) {
            const int id = static_cast<int>(i) + 1;
            nodes += R"(, {"kind": "PCSShowDamage", "psc_id": )" + std::to_string(id) + R"(, "parent": )" +
                     std::to_string(id - 1) + R"(, "children": [)" + std::to_string(id + 1) + R"(], "weight": )" +
                     std::to_string(weights[i]) + R"(, "order": )" + std::to_string(id) + R"(, "skill_id": )" +
                     std::to_string(skillId) + "}";
        }
        // One past the last hit, the id that this hit already names as its child. With no weights
        // it is 1, the child named by the start node.
        const int end = static_cast<int>(weights.size()) + 1;
        nodes += R"(, {"kind": "PCSEnd", "psc_id": )" + std::to_string(end) + R"(, "parent": )" + std::to_string(end - 1) + "}";
        return tree(R"({"treeHead": 0, "nodes": [)" + nodes + "]}");
    }
    // Lists the values in the order nodesOf gives the nodes. A node without a share is left out,
    // so the result can be shorter than the node list; a share without a value for the target
    // shows as -1.
    std::vector<int> valuesFor(const PCSController::ShowDamageDataDict& shares, const PCSTree& t,
                               const std::shared_ptr<InGame_Character>& target) {
        std::vector<int> out;
        for (auto* node : t.nodesOf<PCSShowDamage>()) {
            auto it = shares.find(node);
            if (it == shares.end()) continue;
            const int32_t* v = it->second->damageValueDict->get(target);
            out.push_back(v ? *v : -1);
        }
        return out;
    }
};

TEST_F(DistributionTest, SharesAreSinglePrecisionProductsRoundedHalfToEvenAndTheLastTakesTheRest) {
    struct Case {
        std::vector<float> weights;
        int value;
        std::vector<int> shown;
    };
    // The last node takes the total minus what was shown before it, not its own product. 1001 at
    // 0.3 gives 300.3, so 300 twice, then 1001 - 600 = 401. Four weights of 0.25 on 10 give 2
    // three times, then 10 - 6 = 4. Weight 1.5 on 3 gives 4.5, shown as 4, which leaves 3 - 4 =
    // -1.
    const std::vector<Case> cases = {
        {{0.3f, 0.3f, 0.3f}, 1001, {300, 300, 401}},
        {{0.3f, 0.3f, 0.4f}, 100, {30, 30, 40}},
        {{0.5f, 0.5f}, 5, {2, 3}},  // 2.5 goes to 2
        {{0.5f, 0.5f}, 7, {4, 3}},  // 3.5 goes to 4
        {{0.2f, 0.2f, 0.2f}, 100, {20, 20, 60}},
        {{0.3f}, 1001, {1001}},  // one node shows the whole value whatever its weight
        {{0.0f}, 77, {77}},
        {{0.5f, 0.5f}, 0, {0, 0}},
        {{0.25f, 0.25f, 0.25f, 0.25f}, 10, {2, 2, 2, 4}},  // 2.5 three times
        {{1.5f, 0.5f}, 3, {4, -1}},  // weights above 1: the rest may be negative
    };
    for (const auto& c : cases) {
        auto t = groupTree(c.weights);
        auto e = enemyModel(1);
        // Id 1 is the default skill id of groupTree, so record and group match and no repair takes
        // place.
        auto r = record(1, {{e, c.value}});
        std::vector<int32_t> playing;
        auto shares = PCSController::initShowDamageDataDict(*t, {r}, playing);
        ASSERT_TRUE(shares);
        EXPECT_EQ(valuesFor(*shares, *t, e), c.shown) << c.value;
        // First and last hit flags, the record's attack data, and the playing list.
        const auto nodes = t->nodesOf<PCSShowDamage>();
        // A group of one node has to carry both flags: with one node, i == 0 and i + 1 == 1 hold
        // together.
        for (size_t i = 0; i < nodes.size(); ++i) {
            const auto& share = shares->at(nodes[i]);
            EXPECT_EQ(share->isFirstHit, i == 0);
            EXPECT_EQ(share->isLastHit, i + 1 == nodes.size());
            EXPECT_EQ(share->inGameAttackData, r->inGameAttackData);
        }
        // Nodes of weight 0 are on the playing list too.
        EXPECT_EQ(playing.size(), nodes.size());
    }
    // shareOf knows nothing of the rest: it gives the plain rounded product for any node, where
    // the table above gives the last one 401.
    EXPECT_EQ(PCSShowDamage::shareOf(1001, 0.3f), 300);
    EXPECT_EQ(PCSShowDamage::shareOf(5, 0.5f), 2);
    EXPECT_EQ(PCSShowDamage::shareOf(7, 0.5f), 4);
    // -2.5 lies halfway between -3 and -2 and goes to the even -2, so the sign makes no difference
    // to the rule.
    EXPECT_EQ(PCSShowDamage::shareOf(-5, 0.5f), -2);
    // 16777217 is not a single-precision number: it is taken as 16777216.
    EXPECT_EQ(PCSShowDamage::shareOf(16777217, 1.0f), 16777216);
    // The product is 6000000000, past the 32-bit range, and is held at the maximum.
    EXPECT_EQ(PCSShowDamage::shareOf(2000000000, 3.0f), std::numeric_limits<int32_t>::max()) << "kept in range";
}

// Node 1 comes first in the graph but has order 2, so position and order disagree and the test can
// tell which one sorts the group. Node 5 has no parent and no node names it as a child.
TEST_F(DistributionTest, EachTargetGetsItsOwnSharesAndGroupsWithoutARecordGetNone) {
    auto t = tree(R"({"treeHead": 0, "nodes": [
        {"kind": "PCSStart", "psc_id": 0, "children": [1]},
        {"kind": "PCSShowDamage", "psc_id": 1, "parent": 0, "children": [2], "weight": 0.5, "order": 2, "skill_id": 1},
        {"kind": "PCSShowDamage", "psc_id": 2, "parent": 1, "children": [3], "weight": 0.2, "order": 1, "skill_id": 1},
        {"kind": "PCSShowDamage", "psc_id": 3, "parent": 2, "children": [4], "weight": 1, "order": 1, "skill_id": 3},
        {"kind": "PCSShowDamage", "psc_id": 5, "weight": 1, "order": 1, "skill_id": 1},
        {"kind": "PCSEnd", "psc_id": 4, "parent": 3}]})");
    auto a = enemyModel(1);
    auto b = enemyModel(2);
    auto r1 = record(1, {{a, 100}, {b, 11}});
    auto r3 = record(3, {{a, 9}});
    // Starts with an id already in it, to show that the call appends to the list and does not
    // clear it.
    std::vector<int32_t> playing{7};
    auto shares = PCSController::initShowDamageDataDict(*t, {r1, r3}, playing);
    ASSERT_TRUE(shares);
    auto* n1 = dynamic_cast<PCSShowDamage*>(t->findById(1));
    auto* n2 = dynamic_cast<PCSShowDamage*>(t->findById(2));
    auto* n3 = dynamic_cast<PCSShowDamage*>(t->findById(3));
    // Sorted by order: node 2 (weight 0.2) is the first hit, node 1 the last.
    EXPECT_TRUE(shares->at(n2)->isFirstHit);
    EXPECT_TRUE(shares->at(n1)->isLastHit);
    EXPECT_EQ(*shares->at(n2)->damageValueDict->get(a), 20);
    // The rest is worked out for each target alone: 100 - 20 = 80 for a, and 11 - 2 = 9 for b.
    EXPECT_EQ(*shares->at(n1)->damageValueDict->get(a), 80);
    EXPECT_EQ(*shares->at(n2)->damageValueDict->get(b), 2);  // 2.2
    EXPECT_EQ(*shares->at(n1)->damageValueDict->get(b), 9);
    EXPECT_EQ(*shares->at(n3)->damageValueDict->get(a), 9);
    EXPECT_EQ(shares->count(dynamic_cast<PCSShowDamage*>(t->findById(5))), 0u) << "unconnected";
    // Group 1 comes in hit order, node 2 before node 1, then group 3 with its node 3. The
    // unconnected node 5 is missing, though its skill id has a record.
    EXPECT_EQ(playing, (std::vector<int32_t>{7, 2, 1, 3}));
    EXPECT_FALSE(logs.contains("initShowDamageNode Error"));

    // A group whose id has no record gets no share, and its node is not waited for.
    std::vector<int32_t> playing2;
    auto only1 = PCSController::initShowDamageDataDict(*t, {record(1, {{a, 10}})}, playing2);
    EXPECT_EQ(only1->count(n3), 0u);
    EXPECT_EQ(playing2, (std::vector<int32_t>{2, 1}));
}

// Three ways to end up with no table: no records, records but no hit node, and a hit node that is
// not linked to the start. The first is a normal play and stays silent; each of the others has its
// own message.
TEST_F(DistributionTest, NothingToShareGivesNoTableWithTheErrorsOfEachCase) {
    auto e = enemyModel(1);
    std::vector<int32_t> playing;
    auto noDamage = tree(R"({"treeHead": 0, "nodes": [{"kind": "PCSStart", "psc_id": 0}]})", "plain");
    EXPECT_EQ(PCSController::initShowDamageDataDict(*noDamage, {}, playing), nullptr);
    // Has to come before the next call, which logs an error into the same log.
    EXPECT_EQ(logs.countLevel(engine::LogLevel::Error), 0) << "no records: nothing logged";
    EXPECT_EQ(PCSController::initShowDamageDataDict(*noDamage, {record(1, {{e, 5}})}, playing), nullptr);
    EXPECT_TRUE(logs.contains("initShowDamageNode Error: Do not have any show damage node in PCSTree:plain"));
    auto unlinked = tree(R"({"treeHead": 0, "nodes": [{"kind": "PCSStart", "psc_id": 0},
        {"kind": "PCSShowDamage", "psc_id": 1, "weight": 1}]})", "cut");
    EXPECT_EQ(PCSController::initShowDamageDataDict(*unlinked, {record(1, {{e, 5}})}, playing), nullptr);
    EXPECT_TRUE(logs.contains("initShowDamageNode Error: Do not have any VALID show damage node in PCSTree:cut"));
    // The three calls shared this list, so none of them has added an id before giving up.
    EXPECT_TRUE(playing.empty());
}

// One node cannot serve two groups, so here the records give way: record 2 is moved to the node's
// id 1, which leaves two records with the same id.
TEST_F(DistributionTest, FewerNodesThanRecordsMovesTheRecordsToTheLastNodesId) {
    auto t = groupTree({1.0f});
    t->name = "one_node";
    auto e = enemyModel(1);
    auto r1 = record(1, {{e, 10}});
    auto r2 = record(2, {{e, 20}});
    std::vector<int32_t> playing;
    auto shares = PCSController::initShowDamageDataDict(*t, {r1, r2}, playing);
    EXPECT_TRUE(logs.contains(
        "initShowDamageNode Error: MakeDamageData exist but related group of ShowDamageNode is not exists, PCSTree:one_node"));
    EXPECT_TRUE(logs.contains("initShowDamageNode Error: makeDamageDataList and PCSShowDamage do not match with each "
                              "other in PCSTree:one_node"));
    EXPECT_EQ(r2->skill_id, 1) << "the caller's record is rewritten";
    ASSERT_TRUE(shares);
    auto* node = t->nodesOf<PCSShowDamage>().front();
    EXPECT_EQ(shares->at(node)->inGameAttackData, r1->inGameAttackData) << "only the first record of id 1 is shown";
    // The first record's 10, neither the second's 20 nor the sum of 30.
    EXPECT_EQ(*shares->at(node)->damageValueDict->get(e), 10);
}

// There are as many nodes as records, so each record can have a node and the tree is changed
// instead of the records. Both nodes start in group 1; the one with the highest order leaves it
// for record 2.
TEST_F(DistributionTest, OtherwiseAGroupGivesItsLastNodeToTheRecordAndTheTreeKeepsTheNewId) {
    auto t = tree(R"({"treeHead": 0, "nodes": [
        {"kind": "PCSStart", "psc_id": 0, "children": [1]},
        {"kind": "PCSShowDamage", "psc_id": 1, "parent": 0, "children": [2], "weight": 0.5, "order": 2, "skill_id": 1},
        {"kind": "PCSShowDamage", "psc_id": 2, "parent": 1, "children": [3], "weight": 0.5, "order": 1, "skill_id": 1},
        {"kind": "PCSEnd", "psc_id": 3, "parent": 2}]})");
    auto e = enemyModel(1);
    auto r1 = record(1, {{e, 10}});
    auto r2 = record(2, {{e, 20}});
    std::vector<int32_t> playing;
    auto shares = PCSController::initShowDamageDataDict(*t, {r1, r2}, playing);
    EXPECT_TRUE(logs.contains("do not match with each other"));
    auto* higher = dynamic_cast<PCSShowDamage*>(t->findById(1));  // order 2
    auto* lower = dynamic_cast<PCSShowDamage*>(t->findById(2));
    EXPECT_EQ(higher->skill_id, 2) << "the tree's own node";
    EXPECT_EQ(lower->skill_id, 1);
    EXPECT_EQ(r2->skill_id, 2);
    ASSERT_TRUE(shares);
    // Each group is one node showing its record's whole damage.
    EXPECT_TRUE(shares->at(lower)->isFirstHit && shares->at(lower)->isLastHit);
    EXPECT_EQ(*shares->at(lower)->damageValueDict->get(e), 10);
    // Weight 0.5 would give 10, but the node is now alone in its group and, as its last hit, takes
    // the whole 20.
    EXPECT_EQ(*shares->at(higher)->damageValueDict->get(e), 20);
    // A later play of the same tree matches without a repair.
    logs.clear();
    std::vector<int32_t> again;
    // The records are new but the tree is the repaired one, so a silent log shows that the changed
    // skill id was kept in it.
    PCSController::initShowDamageDataDict(*t, {record(1, {{e, 1}}), record(2, {{e, 2}})}, again);
    EXPECT_FALSE(logs.contains("initShowDamageNode Error"));
}

TEST_F(DistributionTest, TheRepairTakesFromAGroupNoRecordCarriesAndANewGroupTakesItsPlace) {
    // Groups 7 (one node) and 1 (one node); records 1 and 2: group 7 gives its node to 2.
    auto t = tree(R"({"treeHead": 0, "nodes": [
        {"kind": "PCSStart", "psc_id": 0, "children": [1]},
        {"kind": "PCSShowDamage", "psc_id": 1, "parent": 0, "children": [2], "weight": 1, "order": 1, "skill_id": 7},
        {"kind": "PCSShowDamage", "psc_id": 2, "parent": 1, "children": [3], "weight": 1, "order": 1, "skill_id": 1},
        {"kind": "PCSEnd", "psc_id": 3, "parent": 2}]})");
    auto e = enemyModel(1);
    std::vector<int32_t> playing;
    auto r1 = record(1, {{e, 10}});
    auto r2 = record(2, {{e, 20}});
    auto shares = PCSController::initShowDamageDataDict(*t, {r1, r2}, playing);
    // Group 7 gives up its only node, since no record needs that group.
    EXPECT_EQ(dynamic_cast<PCSShowDamage*>(t->findById(1))->skill_id, 2);
    ASSERT_TRUE(shares);
    EXPECT_EQ(shares->size(), 2u);
    // Groups are visited by their place in the tree and not by id: node 1, now of group 2, still
    // comes before node 2 of group 1.
    EXPECT_EQ(playing, (std::vector<int32_t>{1, 2})) << "the new group 2 visited where group 7 stood";
    // No group can give a node: the record stays without one and is not shown.
    auto single = groupTree({1.0f});
    std::vector<int32_t> p2;
    auto r3 = record(3, {{e, 5}});
    auto s2 = PCSController::initShowDamageDataDict(*single, {record(1, {{e, 5}}), r3}, p2);
    // One valid node, two records: the first path moves the record instead.
    EXPECT_EQ(r3->skill_id, 1);
    EXPECT_EQ(s2->size(), 1u);
}

TEST_F(DistributionTest, MovingToTheNextRecordFollowsTheSortedListAndWrapsToOne) {
    auto* player = attacker()->pcsController();
    auto e = enemyModel(1);
    // The gap between 2 and 4 matters: the step from 2 has to land on 4, which shows that the next
    // record in the list is taken and not the id plus one.
    player->_makeDamageDataList = {record(1, {{e, 1}}), record(2, {{e, 1}}), record(4, {{e, 1}})};
    player->_currentSkillId = 1;
    player->moveToNextMakeDamageData();
    EXPECT_EQ(player->_currentSkillId, 2);
    player->moveToNextMakeDamageData();
    EXPECT_EQ(player->_currentSkillId, 4);
    player->moveToNextMakeDamageData();
    EXPECT_EQ(player->_currentSkillId, 1);
    // An id in the gap: it lies between two records but belongs to neither, so there is no place
    // in the list to move on from.
    player->_currentSkillId = 3;
    player->moveToNextMakeDamageData();
    EXPECT_EQ(player->_currentSkillId, 3) << "no record of the current id: nothing changes";
    // An empty list leaves the id alone as well, and does not reset it to 1.
    player->_makeDamageDataList.clear();
    player->moveToNextMakeDamageData();
    EXPECT_EQ(player->_currentSkillId, 3);
}

}  // namespace
