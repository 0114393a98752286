#pragma once
// A lobby scene for the screen and popup tests of this folder: the UI root, a settings
// cache with a few themes, a finished tutorial, and a started lobby with the home screen,
// the screens that page messages and the options screen open, and the real options screen
// (with the tips screen behind it).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/HeroData.h"
#include "foundation/LocalSettingData.h"
#include "foundation/Map.h"
#include "foundation/QB_Setting.h"
#include "foundation/Theme.h"
#include "missions/MainMissionLayer.h"
#include "net/InfoController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Time.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIRoot.h"
#include "shell/BotBarController.h"
#include "shell/DownloadPopupController.h"
#include "shell/LobbyLayer.h"
#include "shell/LobbySceneController.h"
#include "shell/OptionLayer.h"
#include "shell/TipsLayer.h"
#include "shell/TopBarController.h"
#include "shop/BuyGiftPackLayer.h"
#include "shop/store/BuyQuorvelAnLayer.h"
#include "shop/summon/HeroSummonLayer.h"
#include "shop/Shop2Layer.h"
#include "social/NotificationLayer.h"
#include "tutorial/Tuto_Data.h"
#include "tutorial/onboarding/Tuto_Part2Controller.h"
#include "ui/LayerController.h"

namespace lobbyworld {

template <typename T>
std::shared_ptr<engine::PoolTemplate> screenTemplate(const std::string& name) {
    return engine::PoolTemplate::fromFactory(name, [name](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::create(name, parent);
        go->addComponent<gui::UIPanel>();
        go->addComponent<T>();
        return go;
    });
}

// The guided tour's template the lobby spawns while the tutorial is open; none unless a test
// sets it. The worlds' profile block leaves the checkpoint mask at 1, and a tour would
// otherwise teach its lessons over the screens those tests are about.
inline std::shared_ptr<engine::PoolTemplate>& tourTemplate() {
    static std::shared_ptr<engine::PoolTemplate> tpl;
    return tpl;
}

inline Layer* current() { return LayerController::GetInstance()->getCurrentLayer(); }

// The settings cache the lobby reads; the caller may add to it before storing.
inline std::shared_ptr<LocalSettingData> lobbySettings() {
    auto s = std::make_shared<LocalSettingData>();
    s->gameFeatureUnlockedDict = std::make_shared<Value>(Value::object());
    s->mapList = std::make_shared<std::vector<std::shared_ptr<Map>>>();
    s->themeList = std::make_shared<std::vector<std::shared_ptr<Theme>>>();
    for (int id : {3, 12}) {
        auto t = std::make_shared<Theme>();
        t->theme_id = id;
        t->type = static_cast<int>(MissionThemeType::Normal);
        s->themeList->push_back(t);
    }
    s->heroDataList = std::make_shared<std::vector<std::shared_ptr<HeroData>>>();
    return s;
}

inline void storeFinishedTutorial() {
    auto t = std::make_shared<Tuto_Data>();
    t->tutor_step = LobbySceneController::TutoStep::All;
    t->current_phase = "7";
    InfoController::GetInstance()->setInstanceInfo(t);
}

// Builds and starts the lobby; the caller steps until it settles.
inline LobbySceneController* makeLobby() {
    engine::GameObject* go = engine::GameObject::create("Lobby");
    auto* l = go->addComponent<LobbySceneController>();
    engine::GameObject* fade = engine::GameObject::create("Fade", go->transform());
    l->fadePanel = engine::Ref<gui::UIPanel>(fade->addComponent<gui::UIPanel>());
    fade->setActive(false);
    l->topBarTemplate = engine::PoolTemplate::fromFactory("TopBar", [](engine::Transform* p) {
        engine::GameObject* b = engine::GameObject::create("TopBar", p);
        b->addComponent<TopBarController>();
        return b;
    });
    l->botBarTemplate = engine::PoolTemplate::fromFactory("BotBar", [](engine::Transform* p) {
        engine::GameObject* b = engine::GameObject::create("BotBar", p);
        b->addComponent<gui::UIPanel>();
        b->addComponent<BotBarController>();
        return b;
    });
    l->tuto_Part2ControllerTemplate = tourTemplate();
    l->lobbyLayerTemplate = screenTemplate<LobbyLayer>("LobbyLayer");
    l->mainMissionLayerTemplate = screenTemplate<MainMissionLayer>("MainMissionLayer");
    l->heroSummonLayerTemplate = screenTemplate<HeroSummonLayer>("HeroSummonLayer");
    l->notificationLayerTemplate = screenTemplate<NotificationLayer>("NotificationLayer");
    l->shopLayerTemplate = screenTemplate<Shop2Layer>("Shop2Layer");
    l->buyQuorvelAnLayerTemplate = screenTemplate<BuyQuorvelAnLayer>("BuyQuorvelAnLayer");
    l->buyGiftPackLayerTemplate = screenTemplate<BuyGiftPackLayer>("BuyGiftPackLayer");
    // optionLayerTemplate is left to the lobby, which builds the real options screen.
    return l;
}

}  // namespace lobbyworld
