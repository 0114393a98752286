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
#include "foundation/SerializationGManager.h"
#include "ui/DialogPopup.h"
#include "ui/DialogPopupController.h"
#include "ui/PopupQueueController.h"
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
        for (const char* key : {"#npc_001-spine", "#enemy_2001-spine", "#enemy_2002-spine"}) cacheModel(key);
        // Every hero of the content gets a model.
        for (int id = 1; id <= 200; ++id) {
            char key[32];
            std::snprintf(key, sizeof key, "#hero_%03d-spine", id);
            cacheModel(key);
        }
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

    void TearDown() override {
        if (HasFailure())
            for (const auto& e : logs.entries())
                if (e.level == engine::LogLevel::Error || e.level == engine::LogLevel::Exception)
                    std::fprintf(stderr, "logged: %s\n", e.text.c_str());
        SerializationGManager::waitForInGameDataSaves();
        InfoController::GetInstance()->resetInstanceInfo<InGameData>();
        EngineTest::TearDown();
    }

    // Closes the story dialog on screen, as the player's last tap does; false without one.
    static bool closeDialog() {
        auto* queue = PopupQueueController::GetInstance();
        auto* d = queue ? dynamic_cast<DialogPopupController*>(queue->getCurrentPopup()) : nullptr;
        auto payload = d ? std::dynamic_pointer_cast<DialogPopup>(d->popupObject) : nullptr;
        if (!payload || !payload->onDialogClose) return false;
        payload->onDialogClose();
        return true;
    }
    // Steps 0.05 s frames until a story dialog shows, then closes it; false when none came.
    bool closeDialogWhenShown(int frames = 400) {
        auto* queue = PopupQueueController::GetInstance();
        if (!stepUntil([&] { return queue && dynamic_cast<DialogPopupController*>(queue->getCurrentPopup()); },
                       frames, 0.05f))
            return false;
        return closeDialog();
    }
    bool logged(const std::string& part) const {
        for (const auto& e : logs.entries())
            if (e.text.find(part) != std::string::npos) return true;
        return false;
    }

    static bool explored(const InGameData& data, int id) {
        const auto& ids = data.exploratedDistrictIdList;
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
    static bool explored(const Tuto_MapSceneController* c, int id) { return explored(*c->inGameData, id); }

    std::unique_ptr<qbtest::TutorialFixture> tutorial;
};

}  // namespace tutomapkit
