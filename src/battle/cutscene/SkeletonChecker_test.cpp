// The graph validator: its findings on crafted graphs, the model checks over the heroes
// of a content database, the renumbering of hit orders, and the editor bridge's lists.
#include "battle/cutscene/SkeletonChecker.h"

#include <gtest/gtest.h>

#include "StagingTestKit_test.h"

using namespace stagekit;

namespace {

// Gives each test a model and a checker on objects of their own. The cases rely on what this model
// holds: attack01 raises "hit" once, cast01 raises "cast" twice and idle00 raises nothing.
class SkeletonCheckerTest : public StagingTest {
protected:
    void SetUp() override {
        StagingTest::SetUp();
        model = GameObject::create("checked")->addComponent<skeleton::SkeletonAnimation>(
            skeleton::SkeletonData::fromAsset(*heroModel("#hero_c-spine")));
        checker = GameObject::create("SkeletonChecker")->addComponent<SkeletonChecker>();
    }
    // Keeps the text of the error entries in log order. Tests compare the whole list, so an
    // unexpected extra finding fails them just as a missing one does.
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const auto& e : logs.entries())
            if (e.level == engine::LogLevel::Error) out.push_back(e.text);
        return out;
    }
    skeleton::SkeletonAnimation* model = nullptr;
    SkeletonChecker* checker = nullptr;
};

// Damage node text: id, parent (or null), weight, order, skill id.
std::string hit(int id, const std::string& parent, double weight, int order, int skill) {
    // The parent is pasted in as raw JSON, which is why it is a string: "0" becomes a node id and
    // "null" becomes a JSON null, a hit with no parent.
    return R"({"kind": "PCSShowDamage", "psc_id": )" + std::to_string(id) + R"(, "parent": )" + parent +
           R"(, "weight": )" + std::to_string(weight) + R"(, "order": )" + std::to_string(order) + R"(, "skill_id": )" +
           std::to_string(skill) + "}";
}
std::string treeOf(const std::string& nodes) {
    // The start node always has id 0, so the nodes passed in need other ids. They must not be
    // empty either, because a comma is already written before them.
    return R"({"treeHead": 0, "nodes": [{"kind": "PCSStart", "psc_id": 0}, )" + nodes + "]}";
}
// Hangs directly on the start, which keeps the end check quiet in cases about something else. Its
// id of 99 stays clear of the small ids the cases use.
const std::string endAtStart = R"({"kind": "PCSEnd", "psc_id": 99, "parent": 0})";

TEST_F(SkeletonCheckerTest, EachFindingOnCraftedGraphs) {
    // The shared tail of the expected messages. The duplicate-order message has a space before its
    // colon, so that case adds one in front of this text.
    const std::string at = ": Hero_7 tree: pcsTreeNormal";
    struct Case {
        const char* what;
        std::string nodes;
        std::vector<std::string> found;
    };
    // Each case sets off only the findings it lists. The first two have the same weights, 0.5 +
    // 0.4 = 0.9, but in the second no hit reaches the start, so the sum is not reported. With two
    // groups, skill 1 adds up to 1 and skill 2 only to 0.7, which gives one line. Three hits of
    // order 2 also give one line, and their weights pass because each is the only hit of its
    // skill. "boom" is counted 0 times in attack01 and "cast" twice in cast01.
    const std::vector<Case> cases = {
        {"weights of a connected group", hit(1, "0", 0.5, 1, 3) + ", " + hit(2, "1", 0.4, 2, 3) + ", " + endAtStart,
         {"The Sum Of PCSShowDamage NOT = 1" + at}},
        {"the same weights cut off from the start", hit(1, "null", 0.5, 1, 3) + ", " + hit(2, "1", 0.4, 2, 3) + ", " + endAtStart,
         {}},
        {"two groups, one failing", hit(1, "0", 0.5, 1, 1) + ", " + hit(2, "1", 0.5, 2, 1) + ", " + hit(3, "2", 0.7, 3, 2) +
                                        ", " + endAtStart,
         {"The Sum Of PCSShowDamage NOT = 1" + at}},
        {"weights that add up in single precision", hit(1, "0", 0.3, 1, 1) + ", " + hit(2, "1", 0.3, 2, 1) + ", " +
                                                        hit(3, "2", 0.4, 3, 1) + ", " + endAtStart,
         {}},
        {"an order shared by two skills", hit(1, "0", 1, 2, 1) + ", " + hit(2, "1", 1, 2, 2) + ", " + hit(3, "2", 1, 2, 4) +
                                              ", " + endAtStart,
         {"The Order Of PCSShowDamage Is Duplicated " + at}},
        {"a missing and a repeated event",
         R"({"kind": "PCSSkeletonAnimation", "psc_id": 1, "parent": 0, "animationName": "attack01", "eventListenerList": [2]},
            {"kind": "PCSAnimationEvent", "psc_id": 2, "parent": 1, "eventName": "boom"},
            {"kind": "PCSSkeletonAnimation", "psc_id": 3, "parent": 0, "animationName": "cast01", "eventListenerList": [4]},
            {"kind": "PCSAnimationEvent", "psc_id": 4, "parent": 3, "eventName": "cast"}, )" + endAtStart,
         {"The Event: boom is not exist for animation: attack01" + at,
          "The Same Event: cast has more than one for animation: cast01" + at}},
        {"an animation the model lacks",
         R"({"kind": "PCSSkeletonAnimation", "psc_id": 1, "parent": 0, "animationName": "dance", "eventListenerList": [2]},
            {"kind": "PCSAnimationEvent", "psc_id": 2, "parent": 1, "eventName": "hit"}, )" + endAtStart,
         {"The Event: hit is not exist for animation: dance" + at}},
        {"an end under a listener under a listener",
         R"({"kind": "PCSSkeletonAnimation", "psc_id": 1, "parent": 0, "animationName": "attack01", "eventListenerList": [2]},
            {"kind": "PCSAnimationEvent", "psc_id": 2, "parent": 1, "eventName": "hit"},
            {"kind": "PCSAnimationEvent", "psc_id": 3, "parent": 2, "eventName": "hit"},
            {"kind": "PCSEnd", "psc_id": 4, "parent": 3})",
         {}},
        {"an unconnected end", R"({"kind": "PCSEnd", "psc_id": 4, "parent": null})",
         {"The PCSEnd is not connecting with PCSStart" + at}},
        {"no end", hit(1, "0", 1, 1, 1), {"The PCSEnd is not connecting with PCSStart" + at}},
    };
    for (const auto& c : cases) {
        auto t = graph(treeOf(c.nodes), c.what);
        ASSERT_TRUE(t) << c.what;
        // Cleared after the graph is built, so that only lines logged by the check itself are
        // compared.
        logs.clear();
        checker->checkPCSTreeValid("Hero_7", model, "pcsTreeNormal", t.get());
        EXPECT_EQ(errors(), c.found) << c.what;
    }
}

TEST_F(SkeletonCheckerTest, TheEventListOfAnAnimationKeepsDuplicatesAndIsNoneWithoutIt) {
    EXPECT_EQ(SkeletonChecker::getSkeletonModelAnimationEventList(model, "cast01"),
              (std::vector<std::string>{"cast", "cast"}));
    // idle00 exists but has no events, so the result is an empty list; the unknown animation and
    // the null model below give no list at all.
    EXPECT_EQ(SkeletonChecker::getSkeletonModelAnimationEventList(model, "idle00"), std::vector<std::string>{});
    EXPECT_FALSE(SkeletonChecker::getSkeletonModelAnimationEventList(model, "dance"));
    EXPECT_FALSE(SkeletonChecker::getSkeletonModelAnimationEventList(nullptr, "cast01"));
}

TEST_F(SkeletonCheckerTest, ExecuteChecksTheHeroesOfTheContentDatabase) {
    // The content's heroes are hero_001 .. hero_003: one sound model, one without its
    // "Target" bone, one with no model at all.
    engine::AssetBundleWriter w;
    // Only two templates are written. The third hero is in the database without one, which is what
    // leads to its "not found" line.
    addModelTemplate(w, heroModel("#hero_001-spine"), "staging_normal", "staging_skill");
    addModelTemplate(w, heroModel("#hero_002-spine", false), "staging_normal", "staging_skill");
    viewkit::openBundle(w, tempDir() + "/checker", "checker.bundle");
    logs.clear();
    checker->execute();
    // The order follows the run: for hero 2 the bone lookup logs first and the checker after it,
    // then hero 3 stops at its missing template. No graph lines appear, so both staging graphs
    // have to pass every check, also on the model without "Target".
    EXPECT_EQ(errors(), (std::vector<std::string>{"Bone Not Find!. For Target:Hero_2 boneName:Target",
                                                  "Skeleton model is missing a bone: hero_002 bone: Target",
                                                  "Skeleton model not found: hero_003"}))
        << logs.dump();
    // Each checked model stays on screen under an object named after its hero.
    for (const char* name : {"Hero_1", "Hero_2"}) {
        Transform* holder = uiRoot->transform()->find(name);
        ASSERT_TRUE(holder) << name;
        auto* m = holder->gameObject()->getComponentInChildren<skeleton::SkeletonAnimation>(false);
        ASSERT_TRUE(m);
        // Shows that the shader execute obtained from the loader has reached the material of the
        // spawned model.
        EXPECT_EQ(m->gameObject()->getComponent<engine::MeshRenderer>()->sharedMaterial()->shader(),
                  SkeletonLoader::DefaultShaderName);
    }
    // The missing template is noticed before a holder is made, so nothing bears this hero's name.
    EXPECT_FALSE(uiRoot->transform()->find("Hero_3"));
}

TEST_F(SkeletonCheckerTest, ExecuteTwoNumbersTheUnnumberedHitsByTheirPlace) {
    // The hits have orders 0, 5, 0. The first and third take their places 1 and 3, and the 5
    // stays, though it still counts as place 2.
    auto t = graph(treeOf(hit(1, "0", 0.4, 0, 1) + ", " + hit(2, "1", 0.3, 5, 1) + ", " + hit(3, "2", 0.3, 0, 1) +
                          R"(, {"kind": "PCSSkeletonAnimation", "psc_id": 4, "parent": 0, "animationName": "attack01"}, )" +
                          endAtStart));
    // Each instance is handed the same shared graph, so the new orders can be read through t after
    // execute_2 has destroyed its instance.
    engine::Templates::registerTemplate("HeroTemplates/hero_x", [t](GameObject* root) {
        root->addComponent<PCSTreeContainer>()->pcsTreeNormal = t;
    });
    ASSERT_TRUE(checker->execute_2());
    std::vector<int> orders;
    for (auto* d : t->nodesOf<PCSShowDamage>()) orders.push_back(d->order);
    EXPECT_EQ(orders, (std::vector<int>{1, 5, 3}));
    EXPECT_EQ(dynamic_cast<PCSSkeletonAnimation*>(t->findById(4))->animationName, "attack01");
    // The result is true whenever a graph was found, even if there was nothing left to number.
    EXPECT_TRUE(checker->execute_2()) << "a second run changes nothing";
    orders.clear();
    for (auto* d : t->nodesOf<PCSShowDamage>()) orders.push_back(d->order);
    EXPECT_EQ(orders, (std::vector<int>{1, 5, 3}));
}

TEST_F(SkeletonCheckerTest, ExecuteTwoWithoutAHeroTemplateSaysSo) {
    // Registers no template itself, so it holds only if the one registered in the test above does
    // not outlast that test.
    EXPECT_FALSE(checker->execute_2());
    EXPECT_TRUE(logs.contains("SkeletonChecker: no hero template under HeroTemplates/", engine::LogLevel::Error));
}

TEST_F(SkeletonCheckerTest, TheEditorBridgeListsTheModelAndEditsTheTree) {
    // The bridge's references are static and outlive a test. They are cleared here to check the
    // answers without a model, and again at the end so that no later test meets this fixture's
    // model or graph.
    PCSEditorBridge::skeletonRenderer = nullptr;
    PCSEditorBridge::pcsTree = nullptr;
    EXPECT_FALSE(PCSEditorBridge::getSkeletonModelBoneList());
    EXPECT_FALSE(PCSEditorBridge::getSkeletonModelAnimationList());
    EXPECT_FALSE(PCSEditorBridge::getSkeletonModelAnimationEventList("cast01"));
    PCSEditorBridge::skeletonRenderer = engine::Ref<skeleton::SkeletonAnimation>(model);
    // The bridge lists every bone in the skeleton's order, including "Emitter", which is not among
    // the standard bones the checker asks for.
    EXPECT_EQ(PCSEditorBridge::getSkeletonModelBoneList(),
              (std::vector<std::string>{"root", "Ground", "Hitpoint", "Emitter", "Target"}));
    EXPECT_EQ(PCSEditorBridge::getSkeletonModelAnimationList(),
              (std::vector<std::string>{"idle00", "attack01", "cast01"}));
    EXPECT_EQ(PCSEditorBridge::getSkeletonModelAnimationEventList("attack01"), std::vector<std::string>{"hit"});
    PCSEditorBridge::pcsTree = graph(treeOf(endAtStart));
    auto node = std::make_shared<PCSShowDamage>();
    PCSEditorBridge::addNodeToTreeList(node);
    // The start, the end and the added node make three. The local shared pointer keeps the node
    // alive, so its address can still be used for the removal.
    EXPECT_EQ(PCSEditorBridge::pcsTree->treeList.size(), 3u);
    PCSEditorBridge::removeNodeFromTreeList(node.get());
    EXPECT_EQ(PCSEditorBridge::pcsTree->treeList.size(), 2u);
    PCSEditorBridge::pcsTree = nullptr;
    PCSEditorBridge::skeletonRenderer = nullptr;
}

}  // namespace
