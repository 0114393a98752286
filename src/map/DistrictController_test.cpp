// The district-walk scene's holder of built nodes: nothing stored until handed the
// dictionaries, then lookups by key and the gathering under its container; one instance
// lives on across scene loads.
#include "map/DistrictController.h"

#include <gtest/gtest.h>

#include "map/MapSceneTestKit_test.h"

namespace {

using namespace mapscenekit;

// Follows one holder through its whole life: empty, filled, gathered, kept across two scene loads
// and finally destroyed. The steps build on each other, so their order matters.
TEST_F(MapSceneTest, TheDistrictControllerHoldsWhatItIsHandedAndGathersItUnderItsContainer) {
    auto* scene = open(sceneRun(sceneLattice(3), {1}, 1));
    settle(scene);
    DistrictController* holder = DistrictController::GetInstance();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder, parts.districts);
    ASSERT_TRUE(holder->container);
    // The scene stores nothing in it.
    EXPECT_EQ(holder->getDistrict("5"), nullptr);
    EXPECT_EQ(holder->getLink("1|2"), nullptr);

    // The scene's own dictionaries are still read after this, and their references lead to the
    // same objects as the holder's, which is why pointers can be compared.
    holder->saveDistrictsAndLinks(scene->districtNodes(), scene->linkNodes());
    EXPECT_EQ(holder->getDistrict("5"), node(scene, 5));
    EXPECT_EQ(holder->getLink("1|2"), scene->linkNodes().get("1|2")->get());
    // Neither 77 nor a link to it exists in the lattice, so this covers an unknown key, as opposed
    // to the empty holder above.
    EXPECT_EQ(holder->getDistrict("77"), nullptr);
    EXPECT_EQ(holder->getLink("5|77"), nullptr);

    // Makes sure the Null icon seen below comes from the gathering and was not there before.
    ASSERT_EQ(node(scene, 2)->iconType(), SceneIcon::Normal);
    holder->collectDistrictsAndLinks();
    engine::Transform* under = holder->container->transform();
    for (int id : {1, 2, 5, 9}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(node(scene, id)->iconType(), SceneIcon::Null);
        EXPECT_EQ(node(scene, id)->transform()->parent(), under);
    }
    EXPECT_EQ(scene->linkNodes().get("5|6")->get()->transform()->parent(), under);
    // A lattice of side 3 has 9 nodes and 3 * 2 links in each of two directions, 12 in all. The
    // exact count also shows that nothing else sits under the container.
    EXPECT_EQ(under->childCount(), 9 + 12);

    // Loading the scene again keeps the first holder; the new scene's removes itself.
    engine::SceneManager::loadSceneImmediately("MapWalkEmpty");
    step();
    ASSERT_EQ(DistrictController::GetInstance(), holder) << "it lives on across scene loads";
    open(sceneRun(sceneLattice(2), {1}, 1));
    // Gives the new scene's holder the frames it needs to start, find the first one and be
    // removed.
    step(2);
    EXPECT_EQ(DistrictController::GetInstance(), holder);
    EXPECT_EQ(engine::findObjectsOfType<DistrictController>(true).size(), 1u);

    holder->destroy();
    step(2);
    EXPECT_TRUE(engine::findObjectsOfType<DistrictController>(true).empty());
}

TEST_F(MapSceneTest, TheDistrictControllerWithoutAContainerSaysSoAndMovesNothing) {
    auto* scene = open(sceneRun(sceneLattice(2), {1}, 1));
    settle(scene);
    DistrictController* holder = parts.districts;
    ASSERT_NE(holder, nullptr);
    // An empty reference stands for a scene whose container was never set.
    holder->container = engine::Ref<engine::GameObject>();
    holder->saveDistrictsAndLinks(scene->districtNodes(), scene->linkNodes());
    // Taken before the call, so the check below compares against the real starting parent.
    engine::Transform* before = node(scene, 2)->transform()->parent();
    holder->collectDistrictsAndLinks();
    EXPECT_TRUE(logs.contains("DistrictController: no container", engine::LogLevel::Error));
    EXPECT_EQ(node(scene, 2)->transform()->parent(), before);
    EXPECT_EQ(node(scene, 2)->iconType(), SceneIcon::Normal);
}

}  // namespace
