/*
 * Checks the tree loader in three steps: a good graph with its links and settings, a table of
 * texts that must be refused, and the two components that load trees by asset name. The first two
 * work on JSON text directly, while the third writes a bundle file and feeds its assets to the
 * bundle manager. Error cases look at the log as well as the result, because callers of load get
 * only a null tree.
 */
#include <gtest/gtest.h>

#include "CutsceneTestKit_test.h"
#include "foundation/AssetBundleManager.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/Files.h"

using namespace cskit;

namespace {

// The ids start at 10 and so differ from the list positions, which makes a mix-up of the two fail.
// Nodes 12, 13 and 14 leave out the delay, and node 14 has no links at all. The title "anything"
// and the skill id 0 are values that do not survive enabling.
const char* kSample = R"({"treeHead": 10, "multiTarget": true, "nodes": [
    {"kind": "PCSStart", "psc_id": 10, "delay": 0.5, "parent": null, "children": [11, 12],
     "windowRect": [1, 2, 30, 40], "windowTitle": "anything"},
    {"kind": "PCSShowDamage", "psc_id": 11, "delay": 0.25, "parent": 10, "children": [13],
     "weight": 0.3, "order": 2, "skill_id": 0},
    {"kind": "PCSSkillEffectTrigger", "psc_id": 12, "parent": 10, "skill_id": 4},
    {"kind": "PCSEnd", "psc_id": 13, "parent": 11},
    {"kind": "PCSShowDamage", "psc_id": 14, "weight": 1, "order": 1, "skill_id": 3}]})";

// An empty subclass, which gives these tests a suite name of their own on the shared fixture.
class TreeLoaderTest : public PlayerTest {};

TEST_F(TreeLoaderTest, SampleTreeLoadsWithItsLinksSettingsAndCaptions) {
    auto t = tree(kSample, "sample");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->name, "sample");
    EXPECT_TRUE(t->multiTarget);
    ASSERT_EQ(t->treeList.size(), 5u);
    std::vector<int> ids;
    for (const auto& n : t->treeList) ids.push_back(n->psc_id);
    EXPECT_EQ(ids, (std::vector<int>{10, 11, 12, 13, 14}));
    auto* start = t->treeHead;
    // The head must be the very node in the list, not a second object with the same id.
    ASSERT_EQ(start, t->treeList[0].get());
    EXPECT_FLOAT_EQ(start->delay, 0.5f);
    EXPECT_EQ(start->parent, nullptr);
    // Compares pointers in order, so the ids 11 and 12 must have been resolved to the nodes at
    // positions 1 and 2.
    EXPECT_EQ(start->children, (std::vector<PCSBase*>{t->treeList[1].get(), t->treeList[2].get()}));
    EXPECT_FLOAT_EQ(start->windowRect.width, 30);
    // The enable hook sets the captions and marks; a stored skill id 0 becomes 1.
    EXPECT_EQ(start->windowTitle, "Start");
    EXPECT_TRUE(start->hideAndDontSave);
    auto* hit = dynamic_cast<PCSShowDamage*>(t->treeList[1].get());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->windowTitle, "Show Damage");
    EXPECT_FLOAT_EQ(hit->weight, 0.3f);
    EXPECT_EQ(hit->order, 2);
    EXPECT_EQ(hit->skill_id, 1);
    EXPECT_FLOAT_EQ(hit->delay, 0.25f);
    EXPECT_EQ(hit->parent, start);
    auto* trigger = dynamic_cast<PCSSkillEffectTrigger*>(t->treeList[2].get());
    ASSERT_TRUE(trigger);
    EXPECT_EQ(trigger->skill_id, 4);
    EXPECT_EQ(trigger->windowTitle, "Skill Effect Trigger");
    EXPECT_EQ(t->treeList[3]->windowTitle, "End");
    EXPECT_EQ(t->treeList[3]->parent, hit);
    // Node 14 names no parent and no node names it as a child, yet it stays in the list. The count
    // of damage nodes below includes it: ids 11 and 14 make two.
    EXPECT_EQ(t->treeList[4]->parent, nullptr);
    EXPECT_EQ(t->nodesOf<PCSShowDamage>().size(), 2u);
    EXPECT_EQ(t->findById(13), t->treeList[3].get());

    // A copy keeps the settings and the links into the tree, and runs the enable hook.
    auto copy = hit->clone();
    EXPECT_NE(copy.get(), hit);
    EXPECT_EQ(copy->className(), "PCSShowDamage");
    EXPECT_EQ(copy->children, hit->children);
    EXPECT_EQ(copy->parent, start);
    EXPECT_FLOAT_EQ(dynamic_cast<PCSShowDamage*>(copy.get())->weight, 0.3f);
}

TEST_F(TreeLoaderTest, MalformedTreesAreRefusedWithALoggedError) {
    // start has node 1 as its child, so a text that uses it needs a node 1 to get through the link
    // pass. Cases refused in the first pass, such as the duplicate id, can do without one.
    const std::string start = R"({"kind": "PCSStart", "psc_id": 0, "children": [1]})";
    const std::string end = R"({"kind": "PCSEnd", "psc_id": 1, "parent": 0})";
    // reason is a fragment of the expected message. It ties a case to the check it is about, which
    // a null tree alone could not do.
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    };
    // Some cases depend on exact values. 4294967296 is 2 to the power of 32, which cut to 32 bits
    // would be 0 and match the head. In the children cycle the search goes from 0 to 1 to 2 and
    // finds 1 still open, so the message names node 1. In the parent cycle node 0 passes, and the
    // walk from node 1 is the one that fails.
    const std::vector<Case> cases = {
        {"not JSON", "{\"treeHead\": 0, \"nodes\": [", "not a JSON object"},
        {"a list", "[]", "not a JSON object"},
        {"no nodes", R"({"treeHead": 0})", "no \"nodes\" list"},
        {"unknown kind", R"({"treeHead": 0, "nodes": [)" + start + R"(, {"kind": "PCSTeleport", "psc_id": 1}]})",
         "unknown kind PCSTeleport"},
        {"no kind", R"({"treeHead": 0, "nodes": [)" + start + R"(, {"psc_id": 1}]})", "has no \"kind\""},
        {"duplicate id", R"({"treeHead": 0, "nodes": [)" + start + R"(, {"kind": "PCSEnd", "psc_id": 0}]})",
         "repeats the psc_id 0"},
        {"id not an integer", R"({"treeHead": 0, "nodes": [{"kind": "PCSStart", "psc_id": "a"}]})", "psc_id"},
        {"id beyond 32 bits", R"({"treeHead": 0, "nodes": [{"kind": "PCSStart", "psc_id": 4294967296}]})", "psc_id"},
        {"dangling child", R"({"treeHead": 0, "nodes": [{"kind": "PCSStart", "psc_id": 0, "children": [7]}]})",
         "names a child that is not in the tree"},
        {"dangling parent", R"({"treeHead": 0, "nodes": [)" + start + R"(, {"kind": "PCSEnd", "psc_id": 1, "parent": 9}]})",
         "names a parent that is not in the tree"},
        {"dangling head", R"({"treeHead": 5, "nodes": [)" + start + "," + end + "]}", "\"treeHead\" names no node"},
        {"no head", R"({"nodes": [)" + start + "," + end + "]}", "\"treeHead\" names no node"},
        {"parent cycle", R"({"treeHead": 0, "nodes": [)" + start +
                             R"(, {"kind": "PCSEnd", "psc_id": 1, "parent": 2}, {"kind": "PCSEnd", "psc_id": 2, "parent": 1}]})",
         "form a cycle"},
        {"self parent", R"({"treeHead": 0, "nodes": [)" + start + R"(, {"kind": "PCSEnd", "psc_id": 1, "parent": 1}]})",
         "form a cycle"},
        {"children cycle", R"({"treeHead": 0, "nodes": [)" + start +
                               R"(, {"kind": "PCSEnd", "psc_id": 1, "parent": 0, "children": [2]},
                               {"kind": "PCSEnd", "psc_id": 2, "parent": 1, "children": [1]}]})",
         "children links through node 1 form a cycle"},
        {"own child", R"({"treeHead": 0, "nodes": [{"kind": "PCSStart", "psc_id": 0, "children": [0]}]})",
         "form a cycle"},
        {"head not a start", R"({"treeHead": 1, "nodes": [)" + start + "," + end + "]}", "the head is not a PCSStart"},
        {"weight not a number",
         R"({"treeHead": 0, "nodes": [)" + start + R"(, {"kind": "PCSShowDamage", "psc_id": 1, "weight": "half"}]})",
         "\"weight\" is not a number"},
        {"negative delay", R"({"treeHead": 0, "nodes": [{"kind": "PCSStart", "psc_id": 0, "delay": -1}]})",
         "delay"},
        {"a delay of millions of seconds", R"({"treeHead": 0, "nodes": [{"kind": "PCSStart", "psc_id": 0, "delay": 5e6}]})",
         "node 0 has a delay of 5000000 s, longer than the longest a node may wait (60 s)"},
        {"a delay just beyond the longest", R"({"treeHead": 0, "nodes": [)" + start +
                                                R"(, {"kind": "PCSEnd", "psc_id": 1, "parent": 0, "delay": 60.5}]})",
         "node 1 has a delay of 60.5 s"},
        {"children not a list", R"({"treeHead": 0, "nodes": [{"kind": "PCSStart", "psc_id": 0, "children": 1}]})",
         "malformed children"},
        {"trigger id not an integer",
         R"({"treeHead": 0, "nodes": [)" + start + R"(, {"kind": "PCSSkillEffectTrigger", "psc_id": 1, "skill_id": 1.5}]})",
         "\"skill_id\""},
    };
    for (const auto& c : cases) {
        // The log is emptied and error is new for each case, so a message from an earlier case
        // cannot satisfy the checks.
        logs.clear();
        std::string error;
        EXPECT_FALSE(PCSTreeLoader::parse(c.text, "bad_tree", &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        // The tree's name has to be in the message, as it is what leads from a log line back to
        // the asset.
        EXPECT_NE(error.find("bad_tree"), std::string::npos) << c.what;
        EXPECT_TRUE(logs.contains("tree bad_tree refused", engine::LogLevel::Error)) << c.what;
    }
    // The same text with its faults mended loads; two parents' links to one child are no cycle.
    EXPECT_TRUE(PCSTreeLoader::parse(R"({"treeHead": 0, "nodes": [)" + start + "," + end + "]}", "good"));
    // A delay of exactly 60 is accepted, since the limit refuses only greater values.
    EXPECT_TRUE(PCSTreeLoader::parse(
        R"({"treeHead": 0, "nodes": [{"kind": "PCSStart", "psc_id": 0, "delay": 60, "children": [1]}, )" + end + "]}",
        "the longest delay"));
    // Node 3 is a child of both 1 and 2. The search finishes it by way of 1 and marks it done, so
    // meeting it again from 2 is no loop. Its parent field can name just one of the two.
    EXPECT_TRUE(PCSTreeLoader::parse(R"({"treeHead": 0, "nodes": [
        {"kind": "PCSStart", "psc_id": 0, "children": [1, 2]},
        {"kind": "PCSEnd", "psc_id": 1, "parent": 0, "children": [3]}, {"kind": "PCSEnd", "psc_id": 2, "parent": 0, "children": [3]},
        {"kind": "PCSEnd", "psc_id": 3, "parent": 1}]})",
                                     "diamond"));
}

TEST_F(TreeLoaderTest, HoldersLoadTheirTreesFromTheContentOnceEach) {
    engine::AssetBundleWriter w;
    w.addText("tree_normal", kSample);
    // This text is cut off after its first brace: it loads as an asset and fails only when parsed.
    w.addText("tree_broken", "{");
    const std::string dir = tempDir() + "/bundles";
    engine::files::createDirectories(dir);
    const std::string path = engine::files::combine(dir, "trees.bundle");
    ASSERT_TRUE(w.writeToFile(path));
    auto bundle = engine::AssetBundle::loadFromFile(path);
    ASSERT_TRUE(bundle);
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    // The loader asks the manager by name, so each asset of the bundle is registered and put in
    // its cache. The name tree_missing is not among them.
    for (const auto& name : bundle->allAssetNames()) {
        bundles->RegisterAsset(name, {{"type", "tree"}});
        bundles->AddCache(name, bundle->loadAsset(name, engine::AssetKind::Text), true);
    }
    auto* go = engine::GameObject::create("model");
    auto* container = go->addComponent<PCSTreeContainer>();
    // One good and one broken name in the same call show that the slots are filled independently.
    container->loadTrees("tree_normal", "tree_broken");
    ASSERT_TRUE(container->pcsTreeNormal);
    EXPECT_EQ(container->pcsTreeNormal->name, "tree_normal");
    EXPECT_EQ(container->pcsTreeSkill, nullptr) << "a broken tree is refused";
    EXPECT_TRUE(logs.contains("tree tree_broken refused", engine::LogLevel::Error));
    // A second holder of the same asset shares the tree (and what repairs write into it).
    auto* helper = go->addComponent<PCSTreeHelper>();
    helper->loadTree("tree_normal");
    // Comparing shared pointers compares addresses, so an equal but separately parsed tree would
    // fail. The match needs the manager to return the same asset record both times, because the
    // loader's cache is keyed by its address.
    EXPECT_EQ(helper->skillTree, container->pcsTreeNormal);
    // The helper holds a tree at this point, so the null below shows that a failed load replaces
    // it.
    helper->loadTree("tree_missing");
    EXPECT_EQ(helper->skillTree, nullptr);
    // This load ends before any parsing, which is why its message differs from that of a refused
    // tree.
    EXPECT_TRUE(logs.contains("tree tree_missing is not a text asset", engine::LogLevel::Error));
}

}  // namespace
