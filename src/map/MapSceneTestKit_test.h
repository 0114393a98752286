/*
 * Gives tests of the district walk a small world to run in. A test makes a map with sceneLattice,
 * wraps it in a run with sceneRun and passes that to MapSceneTest::open, which stores the run in
 * InfoController before MapScene::build creates the scene. The controller it builds logs its hooks
 * as they are called, so a test can check their order and timing afterwards. SetUp stores the
 * tutorial state and the default hero's model before a test opens a scene.
 */
#pragma once
// The district-walk scene's test kit: lattice maps, run states, a scene that records its
// virtual slots, and the fixture that stores a run state and builds the scene.
#include "map/MapSceneController.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include "BattleFixture.h"
#include "BundleFixture.h"
#include "EngineFixture.h"
#include "battle/InGame_Hero.h"
#include "battle/InGame_Team.h"
#include "battle/view/HUD.h"
#include "battle/view/NullHUD.h"
#include "board/Element.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/QB_Setting.h"
#include "map/BossZone.h"
#include "map/District.h"
#include "map/Link.h"
#include "map/Map.h"
#include "map/MapScene.h"
#include "map/MapWalk.h"
#include "net/InfoController.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Camera.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/gui/UIAtlas.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/tween/Tweens.h"
#include "tutorial/Tuto_Data.h"

namespace mapscenekit {

using SceneType = District::DistrictType;
using SceneIcon = UI_DistrictNode::DistrictIconType;

// A scene that records its virtual slots.
class RecordingMapWalkScene : public MapSceneController {
public:
    // One entry per recorded slot in call order, for example "arrive 5" and then "battle".
    std::vector<std::string> calls;
    // Engine time of each arrival; entry i belongs to the i-th "arrive" entry in calls.
    std::vector<double> arrivals;
    bool ownStart = false;
    void reachedEndDistrict() override {
        // Logged before the base call, so a slot that the base method calls in turn is listed
        // after this one.
        calls.push_back("end");
        MapSceneController::reachedEndDistrict();
    }
    void preloadGameScene() override {
        calls.push_back("preload");
        MapSceneController::preloadGameScene();
    }
    // Does not call the base, so a fight shows up in calls without the controller's own battle
    // code running.
    void goBattle() override { calls.push_back("battle"); }
    // A plain function that passes on the base routine, so time and entry are taken at the call,
    // not as the routine advances. A null node is logged as 0, an id the lattice never uses.
    engine::Routine doOnDistrictMoveDone(engine::Ref<UI_DistrictNode> node) override {
        arrivals.push_back(engine::Time::time());
        calls.push_back("arrive " + std::to_string(node ? node->district->districtId : 0));
        return MapSceneController::doOnDistrictMoveDone(node);
    }
    using MapSceneController::getSkeletonObjSize;

protected:
    void startScene() override {
        // With ownStart the base start is skipped entirely; without it nothing is logged here.
        if (ownStart) {
            calls.push_back("own start");
            return;
        }
        MapSceneController::startScene();
    }
};

inline std::shared_ptr<District> sceneDistrict(int id, SceneType type, std::vector<int32_t> neighbours) {
    auto d = std::make_shared<District>();
    d->districtId = id;
    d->type = type;
    d->neighbourDistrictId = std::move(neighbours);
    d->ground_image = "A01_ground";
    d->ground_imageCenterX = 200;
    d->ground_imageCenterY = 100;
    return d;
}

// An n x n lattice map (ids row by row, neighbours right, down, left, up), 1 the start,
// n * n the end, each district linked to its right and lower neighbour.
inline std::shared_ptr<Map> sceneLattice(int n) {
    auto map = std::make_shared<Map>();
    map->map_id = 31;
    map->map_size = n;
    map->start_district_id = 1;
    map->end_district_id_List = {n * n};
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            // For n = 3, r = 1 and c = 2 give id 6, whose neighbours come out as 9, 5, 3.
            const int id = r * n + c + 1;
            std::vector<int32_t> nb;
            // The order matters: planAutoMove takes the first unexplored neighbour in the list, so
            // from district 1 it tries 2 before 1 + n.
            if (c + 1 < n) nb.push_back(id + 1);
            if (r + 1 < n) nb.push_back(id + n);
            if (c > 0) nb.push_back(id - 1);
            if (r > 0) nb.push_back(id - n);
            // Start is tested first, so a lattice of size 1 has a single district of type start.
            SceneType type = id == 1 ? SceneType::start : id == n * n ? SceneType::end : SceneType::vacant;
            // The key must be the plain text of the id, since the walk's graph skips districts
            // keyed any other way.
            map->districtDict[std::to_string(id)] = sceneDistrict(id, type, nb);
            // Both links of a district share this object, so changing one changes the other.
            auto link = std::make_shared<Link>();
            link->ground_image = "A01_link";
            if (c + 1 < n) map->linkDict[std::to_string(id) + "|" + std::to_string(id + 1)] = link;
            if (r + 1 < n) map->linkDict[std::to_string(id) + "|" + std::to_string(id + n)] = link;
        }
    return map;
}

// The current district is not added to explored; the caller must list it, or a walk from it to
// another district finds no path.
inline std::shared_ptr<InGameData> sceneRun(std::shared_ptr<Map> map, std::vector<int32_t> explored, int current,
                                     const std::string& heroAsset = "hero_a") {
    auto run = std::make_shared<InGameData>();
    auto h = std::make_shared<InGame_Hero>(1000, 0.0f, 100, 0.0f, 0, 0.0f, 0.0f, 0.0f, 1, 0, 1.0f, 1.0f,
                                           Element(Element::Type::Fire), heroAsset, 1, 1);
    h->pos = InGame_Character::Hero_Pos::Leader;
    run->inGameHeroList = {h};
    InGame_Team::setupInGameTeam(run->inGameHeroList);
    run->map = std::move(map);
    run->exploratedDistrictIdList = std::move(explored);
    run->currentDistrictId = current;
    run->userGameId = 900;
    return run;
}

inline void sceneCacheAsset(const std::string& key, std::shared_ptr<engine::Asset> asset) {
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    bundles->RegisterAsset(key, {{"type", "x"}});
    bundles->AddCache(key, std::move(asset), true);
}

class MapSceneTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        auto tuto = std::make_shared<Tuto_Data>();
        tuto->tutor_step = Tuto_Data::AllTutorSteps;
        InfoController::GetInstance()->setInstanceInfo(tuto);
        sceneCacheAsset("#hero_a-spine", qbtest::modelRecord("#hero_a-spine", 100, 200, true, 12));
        engine::SceneManager::registerScene("MapWalkEmpty", [](const engine::Scene&) {});
    }

    RecordingMapWalkScene* open(std::shared_ptr<InGameData> run, bool ownStart = false,
                                std::shared_ptr<engine::AssetBundle> atlases = nullptr) {
        // A null run stores nothing and leaves InfoController as the test prepared it.
        if (run) InfoController::GetInstance()->setInstanceInfo(run);
        parts = MapScene::build(
            MapScene::HudKind::Null,
            [ownStart](engine::GameObject* go) {
                auto* s = go->addComponent<RecordingMapWalkScene>();
                s->ownStart = ownStart;
                return s;
            },
            atlases);
        // The unchecked cast relies on the callback above having added exactly this type.
        auto* scene = static_cast<RecordingMapWalkScene*>(parts.controller);
        step();
        return scene;
    }
    // The start transition ends with input on.
    void settle(MapSceneController* scene) {
        // A failed ASSERT leaves only this function, so the calling test carries on unless it
        // checks for the failure.
        ASSERT_TRUE(stepUntil([scene] { return scene->isInputEnabled(); }, 600)) << logs.dump();
    }
    static UI_DistrictNode* node(MapSceneController* s, int id) { return s->districtNode(id); }

    MapScene::Parts parts;
};

}  // namespace mapscenekit
