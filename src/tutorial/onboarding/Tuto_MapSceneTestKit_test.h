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
#include "tutorial/Tuto_Templates.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/HeroData.h"
#include "platform/engine/Assets.h"
#include "ui/LayerController.h"

namespace tutomapkit {

// A hero row of the start-hero candidates' content (the battle content's columns).
inline Value heroRow(int id, int element) {
    char key[32];
    std::snprintf(key, sizeof key, "hero_%03d", id);
    return Value{{"hero_id", id}, {"name", "[[hero_" + std::to_string(id) + "_name]]"}, {"asset_key", key},
                 {"rarity", 3}, {"race", 1}, {"element", element}, {"type", 1}, {"max_level", 50}, {"exp_type", 1},
                 {"attribute_curve_type", 1}, {"base_attack", 100}, {"base_hp", 500}, {"base_critical", 10},
                 {"base_critical_chance", 0.05}, {"max_attack", 1000}, {"max_hp", 5000}, {"max_critical", 100},
                 {"max_critical_chance", 0.2}, {"max_absorb_attack", 50}, {"max_absorb_hp", 200},
                 {"max_absorb_critical", 5}, {"leader_skill_id", 5}, {"active_skill_id", 9}, {"awoken_skill_id", 12},
                 {"swallow_group", 1}, {"swallow_require_group", "[1,2]"}, {"swallow_cost", 300},
                 {"supplement_attack", 3}, {"supplement_hp", 9}, {"supplement_critical", 1},
                 {"supplement_active_skill_exp", 10}, {"sell_price", 200}, {"paper_doll", 1}, {"merge_label", ""},
                 {"cv", ""}, {"sound_asset_key_list", "[]"}, {"sound_asset_bundle_info", "{}"},
                 {"show_ts", "2017-01-01 00:00:00"}};
}

// A texture in the bundle manager's cache under the key.
inline void addPicture(const std::string& key, int width, int height) {
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    auto tex = std::make_shared<engine::TextureAsset>();
    tex->name = key;
    tex->width = width;
    tex->height = height;
    bundles->RegisterAsset(key, {{"type", "texture"}});
    bundles->AddCache(key, tex, true);
}

// The screen of type T on the stack, or none.
template <typename T>
T* layerOnStack() {
    auto* stack = LayerController::GetInstance();
    return stack ? stack->GetLayer<T>() : nullptr;
}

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
        // The finger and panels, and the onboarding's screens (a test may put its own
        // screens under the same names afterwards).
        Tuto_Templates::registerTemplates();
        Tuto_MapSceneController::registerScreenTemplates();
    }

    // The hero table with these (id, element) rows, on top of the battle content's heroes.
    void heroTable(const std::vector<std::pair<int, int>>& rows) {
        std::vector<Value> list;
        for (int id = 1; id <= 4; ++id) list.push_back(heroRow(id, id));
        for (const auto& [id, element] : rows)
            if (id > 4) list.push_back(heroRow(id, element));
            else list[static_cast<size_t>(id - 1)] = heroRow(id, element);
        tutorial->battle().content().rows("tbl_hero", list);
        DatabaseGManager::GetInstance()->SetDBFileNames(tutorial->battle().content().fileNames());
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
