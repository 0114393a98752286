// The district-walk scene built by MapScene from a stored run state: the board, the boss
// model, taps and walks on exact game time, facing kept across a scene reload, automatic
// mode, drags, the input switch, a subclass with its own scene start, and bad input.
#include "map/MapSceneController.h"

#include <gtest/gtest.h>

#include <limits>

#include "map/MapSceneTestKit_test.h"

namespace {

using namespace mapscenekit;

// The run is stored with district 1 explored and current. Districts count from 1 along the rows,
// while grid points count from 0 on a grid of 2 * 3 - 1 = 5 points a side, with the points between
// two districts included. District 5 is row 1, column 1 of the districts, so its grid point is 2 *
// 5 + 2 = 12.
TEST_F(MapSceneTest, TheBoardHasANodePerDistrictAtItsGridPointAndALinkPerLink) {
    auto* scene = open(sceneRun(sceneLattice(3), {1}, 1));
    ASSERT_EQ(scene->districtNodes().size(), 9u);
    ASSERT_EQ(scene->linkNodes().size(), 12u);
    const glm::vec3 point = MapWalk::gridPoint(12, 3).value();
    UI_DistrictNode* five = node(scene, 5);
    ASSERT_NE(five, nullptr);
    EXPECT_NEAR(five->transform()->localPosition().x, point.x, 1e-3);
    EXPECT_NEAR(five->transform()->localPosition().y, point.y, 1e-3);
    EXPECT_EQ(five->body->depth(), MapWalk::districtDepth(5, 3));
    // The 400 x 300 tile with centre (200, 100) sits at (0, 50) inside its node.
    EXPECT_EQ(five->districtSprite->width(), 400);
    // Half the height less the centre's y gives the shift, 300 / 2 - 100 = 50, and 400 / 2 - 200 =
    // 0 gives none sideways. The touch widget has to carry the same shift as the picture, or taps
    // would be taken 50 units off the tile.
    EXPECT_NEAR(five->districtSprite->transform()->localPosition().y, 50, 1e-3);
    EXPECT_NEAR(five->touchWidget->transform()->localPosition().y, 50, 1e-3);
    EXPECT_EQ(five->districtSprite->spriteName(), "A01_ground");
    // Node 1 (explored) and its neighbours open; links follow their end nodes.
    EXPECT_TRUE(node(scene, 1)->button->isEnabled());
    EXPECT_TRUE(node(scene, 2)->button->isEnabled());
    EXPECT_EQ(node(scene, 2)->iconType(), SceneIcon::Normal);
    EXPECT_FALSE(node(scene, 5)->button->isEnabled());
    // A link is looked up by its two district ids joined with a bar. Link "1|2" has an explored
    // end and an open one; 5 and 6 are neither explored nor next to district 1, so their link
    // stays shut.
    auto linkButton = [&](const std::string& key) {
        return scene->linkNodes().get(key)->get()->gameObject()->getComponent<gui::UIButton>()->isEnabled();
    };
    EXPECT_TRUE(linkButton("1|2"));
    EXPECT_FALSE(linkButton("5|6"));
    EXPECT_EQ(node(scene, 1)->iconType(), SceneIcon::Start);
    EXPECT_EQ(node(scene, 9)->iconType(), SceneIcon::End);
    // The hero model stands on the current district, lowered by its "Ground" bone.
    ASSERT_NE(scene->heroTransform(), nullptr);
    EXPECT_EQ(scene->heroTransform()->localPosition(), node(scene, 1)->transform()->localPosition());
    auto* model = scene->heroTransform()->gameObject()->getComponentInChildren<skeleton::SkeletonAnimation>(true);
    ASSERT_NE(model, nullptr);
    // The model is a child of the hero transform and is lowered by its own local position, which
    // leaves the hero transform exactly on the node. mapSceneGround subtracts the bone's y times
    // the model's y scale, so a bone at 12 with scale 1 moves the model from 0 to -12.
    EXPECT_NEAR(model->transform()->localPosition().y, -12, 1e-3);
    EXPECT_NEAR(scene->getSkeletonObjSize().y, 200, 1e-3);
    // The map is scrolled so that the current district is at the view's origin.
    EXPECT_NEAR(glm::length(node(scene, 1)->transform()->position()), 0, 1e-4);
}

TEST_F(MapSceneTest, SetIconWithTheSameTypeRestartsNothingAndEmptyingStopsTheRocking) {
    auto* scene = open(sceneRun(sceneLattice(2), {1}, 1));
    UI_DistrictNode* n = node(scene, 2);
    ASSERT_EQ(n->iconType(), SceneIcon::Normal);
    engine::Transform* icons = n->iconContainer->transform();
    ASSERT_EQ(icons->childCount(), 1);
    engine::Transform* icon = icons->getChild(0);
    step(60);  // one second of rocking from -5 degrees
    const float angle = icon->localEulerAngles().z;
    n->setIcon(SceneIcon::Normal);
    EXPECT_EQ(icons->childCount(), 1);
    step(60);
    // Both readings are taken 60 steps after a setIcon call or the opening. A tween started afresh
    // by the second call would be back at the first angle by now, so a difference above 0.5
    // degrees shows that the running tween was left alone.
    EXPECT_GT(std::fabs(icon->localEulerAngles().z - angle), 0.5f) << "the same tween goes on";
    EXPECT_EQ(tween::Tweens::find(icon).size(), 1u);
    // A chest: the open icon joins the closed one.
    n->setIcon(SceneIcon::Chest_Close);
    n->setIcon(SceneIcon::Chest_Open);
    EXPECT_EQ(icons->childCount(), 3);
    n->setIcon(SceneIcon::Explorated);
    // One frame passes before the count, and the icon's tween has to be gone along with the icon:
    // a tween left running would go on turning a transform that no longer belongs to the node.
    step();
    EXPECT_EQ(icons->childCount(), 0);
    EXPECT_TRUE(tween::Tweens::find(icon).empty());
}

TEST_F(MapSceneTest, TheBossModelShowsOnlyWhileTheBossIsUnhurt) {
    // The same map is built twice, differing in the killed count alone, so the boss model's
    // presence can depend on nothing else here.
    for (int killed : {0, 1}) {
        auto map = sceneLattice(3);
        map->GetDistrict("5")->type = SceneType::boss;
        map->GetDistrict("6")->type = SceneType::bosszone;
        auto zone = std::make_shared<BossZone>();
        // The zone shares the map's own District objects, so its members and the map's districts 5
        // and 6 are the same. The boss stands on the zone's current district, 5, not on the zone
        // as a whole.
        zone->bossZoneDistrictList = {map->GetDistrict("5"), map->GetDistrict("6")};
        zone->bossHpDivideList = {0.5f, 0.5f};
        zone->currentBossDistrictId = 5;
        zone->bossGetKilledCount = killed;
        zone->displayAssetKey = "boss_a";
        map->bossZoneList = {zone};
        auto* scene = open(sceneRun(map, {1}, 1));
        if (killed == 0) {
            ASSERT_NE(scene->bossTransform(), nullptr) << logs.dump();
            EXPECT_EQ(scene->bossTransform()->localPosition(), node(scene, 5)->transform()->localPosition());
        } else {
            EXPECT_EQ(scene->bossTransform(), nullptr);
        }
        // The scene is replaced by an empty one before the next round, so that the second board
        // isn't opened beside the first one's nodes and controller.
        engine::SceneManager::loadSceneImmediately("MapWalkEmpty");
        step();
    }
}

// In the 3 x 3 lattice, 3 is two steps from 1 and the way along the row leads over 2, which is
// unexplored. A tap on 3 therefore finds no way to walk. It must still record the tapped id, and
// it must not leave the scroll view disabled, since no arrival would come to enable it again.
TEST_F(MapSceneTest, NoWalkOverAnUnexploredMiddleLeavesDraggingOn) {
    auto* scene = open(sceneRun(sceneLattice(3), {1}, 1));
    settle(scene);
    scene->onDistrictNodeBtnClick(node(scene, 3));
    EXPECT_FALSE(scene->isMoving());
    EXPECT_TRUE(parts.scrollView->enabled());
    EXPECT_EQ(scene->clickedDistrictNodeId, 3);
    ASSERT_NE(scene->zoneCursorTransform(), nullptr) << "the cursor stays where the tap put it";
    // 120 steps are two seconds, longer than the 1.3 seconds a two-step walk takes even from a
    // dragged map, so a walk begun late would have arrived by now.
    step(120);
    EXPECT_TRUE(scene->arrivals.empty());
    EXPECT_EQ(scene->inGameData->currentDistrictId, 1);
}

// District 2 is unexplored as well, but it is next to the current district and is the goal itself,
// so one step is allowed. Dragging is off while the hero walks, because the walk drives the scroll
// view's position itself.
TEST_F(MapSceneTest, AnUnexploredNeighbourIsOneStepAndArrivalExploresIt) {
    auto* scene = open(sceneRun(sceneLattice(3), {1}, 1));
    settle(scene);
    scene->onDistrictNodeBtnClick(node(scene, 2));
    EXPECT_TRUE(scene->isMoving());
    EXPECT_FALSE(parts.scrollView->enabled());
    ASSERT_TRUE(stepUntil([&] { return !scene->arrivals.empty(); }, 200));
    // The arrival is noted while its frame is still running; one more step lets the rest of the
    // arrival finish before the run state is read.
    step();
    EXPECT_EQ(scene->calls.back(), "arrive 2");
    EXPECT_FALSE(scene->isMoving());
    EXPECT_EQ(scene->inGameData->currentDistrictId, 2);
    EXPECT_NE(std::find(scene->inGameData->exploratedDistrictIdList.begin(),
                        scene->inGameData->exploratedDistrictIdList.end(), 2),
              scene->inGameData->exploratedDistrictIdList.end());
    EXPECT_EQ(scene->heroTransform()->parent(), parts.scrollView->transform()) << "back on the map";
    EXPECT_GT(scene->inGameData->map->exploration, 0);
}

// The scroll view's expected local position at elapsed time t of a walk over the nodes'
// targets, dragged away first.
glm::vec3 sceneExpectedScroll(const std::vector<glm::vec3>& targets, const glm::vec3& from, double t) {
    // The first 0.2 seconds bring the dragged map back to the hero and the next 0.1 are a pause,
    // the same times as kMapSceneBackToHeroSeconds and kMapSceneBackToHeroPause.
    if (t <= 0.2) return from + (targets[0] - from) * static_cast<float>(t / 0.2);
    if (t <= 0.3) return targets[0];
    double s = t - 0.3;
    // Uses up half a second per step. With three targets and t = 1.05, s starts at 0.75, the first
    // step takes 0.5 of it, and the 0.25 left puts the map halfway between the second and third
    // target.
    for (size_t i = 1; i < targets.size(); ++i) {
        if (s <= 0.5) return targets[i - 1] + (targets[i] - targets[i - 1]) * static_cast<float>(s / 0.5);
        s -= 0.5;
    }
    return targets.back();
}

// Runs the same walk with frames of 1/60 and 0.1 seconds. The path must depend on the time passed
// and not on the number of frames, so a coarse frame may not add its rounding to each stage of the
// walk.
TEST_F(MapSceneTest, ADraggedMapGoesBackInATenthsPauseThenHalfASecondPerStepAtAnyStep) {
    for (float dt : {1.0f / 60.0f, 0.1f}) {
        SCOPED_TRACE(dt);
        auto* scene = open(sceneRun(sceneLattice(3), {1, 2, 3}, 1));
        settle(scene);
        // Dragged away from the hero model.
        engine::Transform* sv = parts.scrollView->transform();
        sv->setLocalPosition(sv->localPosition() + glm::vec3(120, -40, 0));
        const glm::vec3 from = sv->localPosition();
        // A target is the scroll view position that brings a node to the origin of the view's
        // parent: the node's present place in the parent's space is taken off the view's position.
        // The targets are worked out before the tap, while the map is still at rest.
        std::vector<glm::vec3> targets;
        for (int id : {1, 2, 3})
            targets.push_back(from - sv->parent()->inverseTransformPoint(node(scene, id)->transform()->position()));
        const double t0 = engine::Time::time();
        scene->onDistrictNodeBtnClick(node(scene, 3));
        ASSERT_TRUE(scene->isMoving());
        bool onPanel = false;
        // The three-second limit ends the loop if the hero never arrives; the size check after it
        // then reports the failure instead of the test hanging.
        while (scene->arrivals.empty() && engine::Time::time() - t0 < 3) {
            step(1, dt);
            const double t = engine::Time::time() - t0;
            if (scene->arrivals.empty()) {
                const glm::vec3 want = sceneExpectedScroll(targets, from, t);
                ASSERT_NEAR(sv->localPosition().x, want.x, 0.05) << "at " << t;
                ASSERT_NEAR(sv->localPosition().y, want.y, 0.05) << "at " << t;
            }
            // The hero is moved to its own panel once the map is back under it, so it stays put
            // while the map scrolls below. That has to happen within one frame of 0.2 seconds,
            // neither during the way back nor after the pause.
            if (!onPanel && scene->heroTransform()->parent() == parts.heroPanel->transform()) {
                onPanel = true;
                EXPECT_GE(t, 0.2 - 1e-6);
                EXPECT_LT(t, 0.2 + dt + 1e-6);
            }
        }
        ASSERT_EQ(scene->arrivals.size(), 1u);
        // 0.2 back, 0.1 pause and two steps of 0.5 make 1.3 seconds. With frames of 0.1 the
        // arrival may fall up to 1.4, one frame late in total and not one per stage.
        EXPECT_GE(scene->arrivals[0] - t0, 1.3 - 1e-6);
        EXPECT_LT(scene->arrivals[0] - t0, 1.3 + dt + 1e-6);
        EXPECT_TRUE(onPanel);
        engine::SceneManager::loadSceneImmediately("MapWalkEmpty");
        step();
    }
}

// The 2 x 2 lattice has 1 and 2 above 3 and 4, so the way from 1 to 4 goes over the explored 2.
// District 4 is the end district.
TEST_F(MapSceneTest, ATapDuringAWalkIsIgnoredAndTheEndDistrictTapStartsTheEnd) {
    auto* scene = open(sceneRun(sceneLattice(2), {1, 2, 4}, 1));
    settle(scene);
    scene->onDistrictNodeBtnClick(node(scene, 4));
    ASSERT_TRUE(scene->isMoving());
    // Five frames are about 0.08 seconds, well inside the walk. District 3 is next to 1, so the
    // tap would start a walk of its own if it were not ignored.
    step(5);
    scene->onDistrictNodeBtnClick(node(scene, 3));
    EXPECT_EQ(scene->clickedDistrictNodeId, 4) << "ignored";
    ASSERT_TRUE(stepUntil([&] { return scene->inGameData->currentDistrictId == 4 && !scene->isMoving(); }, 300));
    step();
    EXPECT_EQ(scene->calls, (std::vector<std::string>{"arrive 4", "end"})) << "arrival on an end district";
    scene->calls.clear();
    scene->onDistrictNodeBtnClick(node(scene, 4));
    EXPECT_EQ(scene->calls, (std::vector<std::string>{"end"})) << "a tap on the current end district";
    EXPECT_FALSE(scene->isMoving());
    // A fight ahead preloads the battle scene before the walk.
    scene->inGameData->map->GetDistrict("3")->type = SceneType::battle_1;
    scene->calls.clear();
    scene->onDistrictNodeBtnClick(node(scene, 3));
    // No step has run since the tap, so the preload is asked for by the tap itself and has the
    // walk's time to load in.
    EXPECT_EQ(scene->calls, (std::vector<std::string>{"preload"}));
}

TEST_F(MapSceneTest, TheFacingIsStoredAndRestoredWhenTheSceneStartsAgain) {
    engine::SceneManager::registerScene("MapWalkTestScene", [](const engine::Scene&) {
        MapScene::build(MapScene::HudKind::Null);
    });
    // 2 x 2: from 2 (right) to 1 (left of the screen centre).
    InfoController::GetInstance()->setInstanceInfo(sceneRun(sceneLattice(2), {1, 2}, 2));
    // This load takes effect on a later frame, unlike loadSceneImmediately, hence the two steps
    // before the controller is looked up. The run state must be set first, because the new scene
    // reads it when it starts.
    engine::SceneManager::loadScene("MapWalkTestScene");
    step(2);
    MapSceneController* scene = MapSceneController::GetInstance();
    ASSERT_NE(scene, nullptr);
    settle(scene);
    auto model = [](MapSceneController* s) {
        return s->heroTransform()->gameObject()->getComponentInChildren<skeleton::SkeletonAnimation>(true);
    };
    ASSERT_NE(model(scene), nullptr);
    // The sign of the model's x scale holds the facing: positive looks right, negative looks left.
    // The walk to 1 turns it and also sets the flag in the run state, which is what outlives the
    // scene.
    EXPECT_GT(model(scene)->transform()->localScale().x, 0);
    scene->onDistrictNodeBtnClick(scene->districtNode(1));
    ASSERT_TRUE(stepUntil([&] { return !scene->isMoving(); }, 300));
    EXPECT_TRUE(scene->inGameData->mapSceneCharacterFacingLeft);
    EXPECT_LT(model(scene)->transform()->localScale().x, 0);
    // The next entry (after a fight) starts from the run state as the scene saved it.
    InfoController::GetInstance()->setInstanceInfo(scene->inGameData);
    // The Ref goes empty when its object is destroyed. Without that check, the second lookup could
    // return the first controller, whose model already faces left, and the test would pass for the
    // wrong reason.
    engine::Ref<MapSceneController> first(scene);
    engine::SceneManager::loadScene("MapWalkTestScene");
    step(2);
    MapSceneController* again = MapSceneController::GetInstance();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(first) << "the first scene's controller is gone";
    ASSERT_NE(again->heroTransform(), nullptr);
    EXPECT_LT(model(again)->transform()->localScale().x, 0);
    EXPECT_EQ(again->inGameData->currentDistrictId, 1);
    EXPECT_FALSE(again->inGameData->firstTimeInMapScene);
}

// With districts 1 to 8 explored there is a way of four steps to 9, which takes at most 0.3 + 4 *
// 0.5 = 2.3 seconds, well inside the 400 frames allowed.
TEST_F(MapSceneTest, AutoModeAtFullExplorationWalksToTheFirstEndDistrict) {
    auto map = sceneLattice(3);
    map->exploration = 100;
    auto* scene = open(sceneRun(map, {1, 2, 3, 4, 5, 6, 7, 8}, 1));
    settle(scene);
    scene->startAutoMode();
    EXPECT_TRUE(scene->isMoving());
    EXPECT_EQ(scene->clickedDistrictNodeId, 9);
    ASSERT_TRUE(stepUntil([&] { return !scene->arrivals.empty(); }, 400));
    step();
    EXPECT_EQ(scene->calls, (std::vector<std::string>{"arrive 9", "end"}));
}

// The controller keeps its own autoMode beside the one in the run state, and the HUD's toggle
// changes the latter. The first arrival still starts one move, and the next one stops, so there
// are two arrivals. The 600 frames are ten seconds, enough for many more walks if the mode had
// stayed on.
TEST_F(MapSceneTest, SwitchingAutoOffMidWalkStillAllowsOneMoreWalk) {
    auto run = sceneRun(sceneLattice(3), {1}, 1);
    run->autoMode = true;
    auto* scene = open(run);
    settle(scene);
    scene->startAutoMode();
    ASSERT_TRUE(scene->isMoving());
    scene->inGameData->autoMode = false;  // the HUD's toggle, during the walk
    step(600);
    EXPECT_EQ(scene->arrivals.size(), 2u) << "the arrival's own move still happens";
    EXPECT_FALSE(scene->autoMode);
    EXPECT_FALSE(scene->isMoving());
}

TEST_F(MapSceneTest, TheDragPicksTheNearestNodeWithTheCurrentOneCountedDouble) {
    auto* scene = open(sceneRun(sceneLattice(3), {1}, 1));
    settle(scene);
    engine::Transform* sv = parts.scrollView->transform();
    const glm::vec3 p5 = node(scene, 5)->transform()->localPosition();
    const glm::vec3 p6 = node(scene, 6)->transform()->localPosition();
    // The view centre starts on 5 and a drag carries it a third of the way to 6; carried
    // on once more it lands two thirds of the way: 6 is nearer.
    sv->setLocalPosition(-p5);
    scene->onDragStarted();
    // The view moves against the point it shows: a local position of -p puts point p at the
    // centre.
    sv->setLocalPosition(-(p5 + (p6 - p5) / 3.0f));
    scene->onDragFinished();
    ASSERT_NE(scene->_minDistanceNode.get(), nullptr);
    EXPECT_EQ(scene->_minDistanceNode->district->districtId, 6);
    // Now 6 is the centred node and its distance counts double: carried to 0.4 of the way
    // towards 5, 6 counts 0.8 against 5's 0.6.
    sv->setLocalPosition(-p6);
    scene->onDragStarted();
    sv->setLocalPosition(-(p6 + (p5 - p6) * 0.2f));
    scene->onDragFinished();
    // Without the double count 6 would win here, at 0.4 against 0.6, so this is the case that
    // shows the weighting at work.
    EXPECT_EQ(scene->_minDistanceNode->district->districtId, 5);
}

// The switch covers three separate ways in: the map camera's touch and mouse, the back key and the
// panel that blocks the other widgets. They must change together; one left on would let a player
// act during a transition.
TEST_F(MapSceneTest, EnableInputSwitchesTheMapCameraTheBackKeyAndTheBlockPanel) {
    auto* scene = open(sceneRun(sceneLattice(2), {1}, 1));
    settle(scene);
    auto* touch = parts.mapCamera->gameObject()->getComponent<gui::UICamera>();
    ASSERT_NE(touch, nullptr);
    scene->enableInput(false);
    EXPECT_FALSE(touch->useTouch);
    EXPECT_FALSE(touch->useMouse);
    EXPECT_FALSE(HUD::enableBackKey);
    EXPECT_TRUE(parts.blockPanel->gameObject()->activeSelf());
    scene->enableInput(true);
    EXPECT_TRUE(touch->useTouch);
    EXPECT_TRUE(touch->useMouse);
    EXPECT_TRUE(HUD::enableBackKey);
    EXPECT_FALSE(parts.blockPanel->gameObject()->activeSelf());
}

std::shared_ptr<engine::AssetBundle> sceneAtlasBundle(const std::string& dir) {
    // Writes 13 atlases, two for each of seven areas less the one left out. The sprites are in
    // area 1 alone, and the tile's "A01_ground" is in its second atlas, so a look-up that stops at
    // the first atlas of an area fails.
    engine::AssetBundleWriter w;
    for (int area = 1; area <= 7; ++area)
        for (int part = 1; part <= 2; ++part) {
            if (area == 7 && part == 2) continue;  // one missing
            engine::AtlasAsset a;
            a.name = MapScene::atlasName(area, part);
            a.textureName = a.name + "_tex";
            a.textureWidth = 1024;
            a.textureHeight = 1024;
            if (area == 1) a.sprites.push_back({part == 1 ? "A01_other" : "A01_ground", 0, 0, 400, 300});
            w.add(a);
        }
    std::string error;
    const std::string path = dir + "/districts.bundle";
    EXPECT_TRUE(w.writeToFile(path, &error)) << error;
    return engine::AssetBundle::loadFromFile(path, &error);
}

// A subclass that replaces the start gets no board, HUD or run state, but the atlases are there
// already, so loading them can't be a part of the base start.
TEST_F(MapSceneTest, ASubclassWithItsOwnStartRunsNoBaseStartButKeepsTheAtlases) {
    auto bundle = sceneAtlasBundle(tempDir());
    ASSERT_TRUE(bundle);
    auto* scene = open(sceneRun(sceneLattice(2), {1}, 1), true, bundle);
    EXPECT_EQ(scene->calls, (std::vector<std::string>{"own start"}));
    EXPECT_TRUE(scene->districtNodes().empty());
    EXPECT_EQ(scene->hudView(), nullptr);
    EXPECT_EQ(scene->inGameData, nullptr);
    const auto& dict = scene->districtAtlasDict();
    ASSERT_EQ(dict.size(), 7u);
    ASSERT_EQ(dict.at("A01").size(), 2u);
    EXPECT_EQ(dict.at("A01")[0]->atlasName(), "districtAtlas_A01_1");
    EXPECT_EQ(dict.at("A01")[1]->atlasName(), "districtAtlas_A01_2");
    EXPECT_EQ(dict.at("A07").size(), 1u) << "the missing atlas is left out";
    EXPECT_TRUE(logs.contains("districtAtlas_A07_2"));
}

TEST_F(MapSceneTest, TheBaseStartGivesEachTileTheAtlasThatHoldsItsSprite) {
    auto bundle = sceneAtlasBundle(tempDir());
    ASSERT_TRUE(bundle);
    auto* scene = open(sceneRun(sceneLattice(2), {1}, 1), false, bundle);
    ASSERT_NE(node(scene, 1), nullptr);
    ASSERT_NE(node(scene, 1)->districtSprite->atlas(), nullptr);
    // The first atlas of the area holds "A01_other" and is passed over. The sprite's 400 x 300
    // size then comes from the atlas entry.
    EXPECT_EQ(node(scene, 1)->districtSprite->atlas()->atlasName(), "districtAtlas_A01_2");
    EXPECT_EQ(node(scene, 1)->districtSprite->width(), 400);
    EXPECT_EQ(node(scene, 1)->districtSprite->height(), 300);
}

// Two seconds pass before the checks, so a later stage of the set-up that turned input on
// regardless would be noticed.
TEST_F(MapSceneTest, ARunStateWithoutAMapShowsNothingAndKeepsInputOff) {
    auto run = sceneRun(sceneLattice(2), {1}, 1);
    run->map = nullptr;
    auto* scene = open(run);
    step(120);
    EXPECT_TRUE(scene->districtNodes().empty());
    EXPECT_FALSE(scene->isInputEnabled());
    EXPECT_TRUE(parts.blockPanel->gameObject()->activeSelf());
    EXPECT_TRUE(logs.contains("has no map"));
}

// A stored run's map size (a save or a reply read before sizes were checked): a size with a
// grid places the nodes from points computed on demand, however large; one without shows
// nothing, says so and keeps input off.
TEST_F(MapSceneTest, AMapSizeWithoutAGridShowsNothingAndAHugeOneBuildsNoGrid) {
    // A map of size n has a grid of 2n - 1 points a side. At 23170 that is 46339 a side and
    // 2147302921 points, which fits a signed 32-bit integer; 23171 would give 2147488281, which
    // doesn't. The cases stand on both sides of that limit and at the ends of the int range.
    struct Case {
        int size;
        bool shown;
    };
    const Case cases[] = {{3, true},      {5000, true},  {MapWalk::kMaxMapSize, true}, {MapWalk::kMaxMapSize + 1, false},
                          {40000, false}, {0, false},    {-1, false},
                          {std::numeric_limits<int>::max(), false}, {std::numeric_limits<int>::min(), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // The last case's scene goes first and the log is cleared after it, so a message found
        // below belongs to this size.
        engine::SceneManager::loadSceneImmediately("MapWalkEmpty");
        step();
        logs.clear();
        auto map = sceneLattice(3);
        map->map_size = c.size;
        auto* scene = open(sceneRun(map, {1}, 1));
        step(120);
        EXPECT_EQ(logs.contains("has no grid (1 to 23170)", engine::LogLevel::Error), !c.shown) << logs.dump();
        if (!c.shown) {
            EXPECT_TRUE(scene->districtNodes().empty());
            EXPECT_TRUE(scene->linkNodes().empty());
            EXPECT_FALSE(scene->isInputEnabled());
            continue;
        }
        ASSERT_EQ(scene->districtNodes().size(), 9u);
        EXPECT_EQ(scene->linkNodes().size(), 12u);
        EXPECT_FALSE(logs.contains("outside the map")) << logs.dump();
        // District 5 is row 4 / size, column 4 % size of the district grid: grid point twice that.
        const int64_t row = 4 / c.size, column = 4 % c.size;
        // For size 3 this is row 1, column 1 and point 2 * 1 * 5 + 2 = 12; for size 5000 it is row
        // 0, column 4 and point 8. The nine districts then lie in one row, though their links stay
        // as the lattice made them.
        const glm::vec3 point = MapWalk::gridPoint(2 * row * (2 * int64_t{c.size} - 1) + 2 * column, c.size).value();
        EXPECT_NEAR(glm::length(node(scene, 5)->transform()->localPosition() - point), 0, 1e-2);
    }
}

TEST_F(MapSceneTest, BadGraphDataIsLoggedAndSkipped) {
    auto map = sceneLattice(2);
    map->linkDict["2|77"] = std::make_shared<Link>();
    map->GetDistrict("1")->neighbourDistrictId.push_back(88);  // a neighbour without a district
    auto* scene = open(sceneRun(map, {1, 2}, 1));
    settle(scene);
    // The lattice's own four links are built and the fifth, to the absent district 77, is left out
    // with a log line.
    EXPECT_EQ(scene->linkNodes().size(), 4u);
    EXPECT_TRUE(logs.contains("2|77"));
    scene->onDistrictNodeBtnClick(node(scene, 4));  // over 2, the search meets 88
    EXPECT_TRUE(scene->isMoving());
    EXPECT_TRUE(logs.contains("88"));
    // A model without a "Ground" bone stands by its root bone.
    engine::SceneManager::loadSceneImmediately("MapWalkEmpty");
    step();
    sceneCacheAsset("#hero_b-spine", qbtest::modelRecord("#hero_b-spine", 100, 200, false, 7));
    auto* second = open(sceneRun(sceneLattice(2), {1}, 1, "hero_b"));
    ASSERT_NE(second->heroTransform(), nullptr);
    auto* model = second->heroTransform()->gameObject()->getComponentInChildren<skeleton::SkeletonAnimation>(true);
    ASSERT_NE(model, nullptr);
    // With the root bone at 7, mapSceneGround lowers the model from 0 to -7 by the same rule as
    // for a "Ground" bone.
    EXPECT_NEAR(model->transform()->localPosition().y, -7, 1e-3);
}

// From the content rows and the game-start reply the player's client gets.
TEST_F(MapSceneTest, TheGameStartReplysMapIsWalkedFromItsStart) {
    qbtest::BattleFixture battle(tempDir() + "/db");
    Value reply = qbtest::BattleFixture::gameStartReply();
    auto map = battle.mapRow();
    map->parsingMapData(reply["map_data"], reply["enemy_skill_list"]);
    auto* scene = open(sceneRun(map, {1}, 1));
    settle(scene);
    EXPECT_EQ(scene->districtNodes().size(), 8u);
    EXPECT_EQ(scene->linkNodes().size(), 7u);
    EXPECT_EQ(scene->allDistricts().size(), 6u) << "without start and end";
    EXPECT_EQ(node(scene, 2)->iconType(), SceneIcon::Enemy);
    ASSERT_NE(scene->bossTransform(), nullptr) << "the boss on 6, not yet hit";
    scene->onDistrictNodeBtnClick(node(scene, 2));
    // The tap on an enemy district gives "preload" at once; "arrive 2" and "battle" follow when
    // the walk is over, in that order.
    EXPECT_EQ(scene->calls, (std::vector<std::string>{"preload"}));
    ASSERT_TRUE(stepUntil([&] { return !scene->isMoving(); }, 300));
    step();
    EXPECT_EQ(scene->calls, (std::vector<std::string>{"preload", "arrive 2", "battle"}));
}

}  // namespace
