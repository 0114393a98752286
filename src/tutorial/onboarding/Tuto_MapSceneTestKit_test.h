#pragma once
// The tutorial map scene's test kit: the tutorial content, the hero and guide models, the
// scene registered with the headless HUD, and helpers that enter it in a phase.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "BundleFixture.h"
#include "EngineFixture.h"
#include "TutorialFixture.h"
#include "battle/InGameData.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/QB_Setting.h"
#include "map/District.h"
#include "map/Map.h"
#include "map/UI_DistrictNode.h"
#include "net/InfoController.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Workers.h"
#include "tutorial/Tuto_Data.h"
#include "tutorial/onboarding/Tuto_MapSceneController.h"

namespace tutomapkit {

inline void cacheModel(const std::string& key) {
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    bundles->RegisterAsset(key, {{"type", "x"}});
    bundles->AddCache(key, qbtest::modelRecord(key, 100, 200, true, 12), true);
}

inline Tuto_MapSceneController* sceneController() {
    return Tuto_MapSceneController::GetInstance()
               ? dynamic_cast<Tuto_MapSceneController*>(Tuto_MapSceneController::GetInstance())
               : nullptr;
}

class TutoMapSceneTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        tutorial = std::make_unique<qbtest::TutorialFixture>(tempDir() + "/db");
        for (const char* key : {"#hero_001-spine", "#hero_002-spine", "#npc_001-spine"}) cacheModel(key);
        engine::SceneManager::registerScene("Tuto_GameScene", [](const engine::Scene&) {});
        engine::SceneManager::registerScene("LobbyScene", [](const engine::Scene&) {});
        Tuto_MapSceneController::registerScene(MapScene::HudKind::Null);
    }

    void setPhase(const std::string& phase, int tutorStep = 0) {
        auto tuto = std::make_shared<Tuto_Data>();
        tuto->tutor_step = tutorStep;
        tuto->current_phase = phase;
        InfoController::GetInstance()->setInstanceInfo(tuto);
    }
    std::string phase() {
        auto t = InfoController::GetInstance()->getInstanceInfo<Tuto_Data>(false);
        return t ? t->current_phase : "";
    }

    // Loads the scene and runs frames until the map is built (or the frames run out).
    Tuto_MapSceneController* enter() {
        engine::SceneManager::loadScene(Tuto_MapSceneController::SceneName);
        step();
        Tuto_MapSceneController* c = nullptr;
        stepUntil(
            [&c] {
                engine::Workers::waitIdle();
                c = sceneController();
                return c && c->inGameData && !c->districtNodes().empty();
            },
            60);
        return sceneController();
    }

    static bool explored(const Tuto_MapSceneController* c, int id) {
        const auto& ids = c->inGameData->exploratedDistrictIdList;
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }

    std::unique_ptr<qbtest::TutorialFixture> tutorial;
};

}  // namespace tutomapkit
