#include "LobbyScene.h"

#include "constellation/ConstellationLayer.h"
#include "constellation/SelectConstellationLayer.h"
#include "constellation/CoordinatePopupController.h"
#include "constellation/ExtractInvitationPopupController.h"
#include "constellation/ExtractOptionsPopupController.h"
#include "constellation/FriendExtractLayer.h"
#include "constellation/ExtractionLayer.h"
#include "heroes/growth/HeroMergeLayer.h"
#include "heroes/growth/HeroUpgradeLayer.h"
#include "heroes/talents/HeroTalentLayer.h"
#include "heroes/HeroFirstTimeAppearPopupController.h"
#include "heroes/HeroLimitPopupController.h"
#include "map/MissionCompleteLayer.h"
#include "missions/LockedMissionLayer.h"
#include "missions/MainMissionLayer.h"
#include "missions/MissionBonusPopupController.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/SceneManager.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIRoot.h"
#include "rewards/AchievementController.h"
#include "rewards/DailyMissionController.h"
#include "rewards/DailyMissionLayer.h"
#include "rewards/DrawDailyRewardLayer.h"
#include "rewards/LoginBonusPopupController.h"
#include "rewards/MailBoxPopupController.h"
#include "rewards/MissionLayer.h"
#include "rewards/NewbieMissionController.h"
#include "rewards/SideMissionLayer.h"
#include "rewards/UI_DailyRewardDrawer.h"
#include "shell/BotBarController.h"
#include "shell/LobbyLayer.h"
#include "shell/LobbySceneController.h"
#include "shell/TopBarController.h"
#include "shop/BuyGiftPackLayer.h"
#include "shop/Shop2Layer.h"
#include "shop/ShopLayer.h"
#include "shop/store/BuyQuorvelAnLayer.h"
#include "shop/store/BuyQuorvelAndroidPopupController.h"
#include "shop/summon/HeroSummonLayer.h"
#include "social/AddFriendLayer.h"
#include "social/FriendListLayer.h"
#include "social/InviteFriendLayer.h"
#include "social/NotificationLayer.h"
#include "social/SearchFriendLayer.h"
#include "tutorial/onboarding/Tuto_Part2Controller.h"

namespace qbclient {

namespace {

// A screen template from the screen's own builder of its object tree.
std::shared_ptr<engine::PoolTemplate> built(const std::string& name, void (*build)(engine::GameObject*)) {
    return engine::PoolTemplate::fromFactory(name, [name, build](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::create(name, parent);
        build(go);
        return go;
    });
}

}  // namespace

void registerLobbyScene() {
    engine::SceneManager::registerScene("LobbyScene", [](const engine::Scene&) {
        engine::GameObject* root = engine::GameObject::create("UI Root");
        root->addComponent<gui::UIRoot>();
        auto* camera = root->addComponent<gui::UICamera>();
        // The UI's own camera, as on a device: touches reach the widgets through it and the
        // star map's joystick places its marks with it. The star map's sky has its own.
        auto* view = root->addComponent<engine::Camera>();
        view->orthographic = true;
        view->cullingMask = engine::Camera::kEverything & ~(1u << engine::Layers::nameToLayer("Constellation"));
        view->depth = 10;
        engine::GameObject* go = engine::GameObject::create("LobbySceneController");
        auto* lobby = go->addComponent<LobbySceneController>();
        engine::GameObject* fade = engine::GameObject::create("FadePanel", root->transform());
        lobby->fadePanel = engine::Ref<gui::UIPanel>(fade->addComponent<gui::UIPanel>());
        fade->setActive(false);
        lobby->uiCamera = engine::Ref<gui::UICamera>(camera);
        // Every screen the lobby routes to, from the screens' own templates.
        lobby->topBarTemplate = built("TopBar", &TopBarController::buildTemplate);
        lobby->botBarTemplate = built("BotBar", &BotBarController::buildTemplate);
        // The guided tour, which the lobby makes while a tutorial checkpoint is open.
        lobby->tuto_Part2ControllerTemplate = Tuto_Part2Controller::poolTemplate();
        // The home screen's mission and daily-mission buttons open the real mission screens.
        auto missionLayerTemplate = MissionLayer::makeTemplate();
        auto dailyMissionTemplate = DailyMissionLayer::makeTemplate();
        lobby->lobbyLayerTemplate =
            engine::PoolTemplate::fromFactory("LobbyLayer", [missionLayerTemplate, dailyMissionTemplate](engine::Transform* parent) {
                engine::GameObject* go = engine::GameObject::create("LobbyLayer", parent);
                LobbyLayer::buildTemplate(go);
                auto* home = go->getComponent<LobbyLayer>();
                home->missionLayerTemplate = missionLayerTemplate;
                home->dailyMissionTemplate = dailyMissionTemplate;
                return go;
            });
        lobby->friendListLayerTemplate = FriendListLayer::buildTemplate();
        lobby->searchFriendLayerTemplate = SearchFriendLayer::buildTemplate();
        lobby->inviteFriendLayerTemplate = InviteFriendLayer::buildTemplate();
        lobby->notificationLayerTemplate = NotificationLayer::buildTemplate();
        lobby->constellationLayerTemplate = engine::PoolTemplate::fromFactory("ConstellationLayer", [](engine::Transform* p) {
            engine::GameObject* screen = engine::GameObject::create("ConstellationLayer", p);
            ConstellationLayer::buildTemplate(screen);
            // Its cells open the star map.
            screen->getComponent<ConstellationLayer>()->selectConstellationLayerTemplate =
                SelectConstellationLayer::screenTemplate();
            return screen;
        });
        // The star map's coordinate popup; the overview's reward notice uses the built-in
        // "GeneralImagePopup".
        CoordinatePopupController::registerTemplate();
        // The friends' extraction requests screen (its two pages and rows are its own) and
        // the extraction screen's invitation popup.
        lobby->friendExtractLayerTemplate = FriendExtractLayer::makeTemplate();
        // The extraction screen: sky view, star, grade star and companion templates are its own.
        lobby->extractionLayerTemplate = ExtractionLayer::screenTemplate();
        ExtractInvitationPopupController::registerTemplate();
        // The options popup of the star map's extraction panel ("more").
        ExtractOptionsPopupController::registerTemplate();
        lobby->heroUpgradeLayerTemplate = HeroUpgradeLayer::makeTemplate();
        lobby->shopLayerTemplate = Shop2Layer::buildTemplate();
        // The older shop screen, for the go-to-shop buttons to take by name.
        ShopLayer::registerTemplate();
        lobby->heroSummonLayerTemplate = HeroSummonLayer::buildTemplate();
        lobby->buyGiftPackLayerTemplate = BuyGiftPackLayer::buildTemplate();
        lobby->buyQuorvelAnLayerTemplate = BuyQuorvelAnLayer::buildTemplate();
        BuyQuorvelAndroidPopupController::registerTemplate();
        lobby->heroMergeLayerTemplate = HeroMergeLayer::makeTemplate();
        lobby->heroTalentLayerTemplate = HeroTalentLayer::makeTemplate();
        // The mission selection screen with the popups it shows.
        lobby->mainMissionLayerTemplate = MainMissionLayer::buildTemplate();
        // The locked-theme mission screen (its unlock popups are general popups).
        lobby->lockedMissionLayerTemplate = LockedMissionLayer::buildTemplate();
        HeroLimitPopupController::registerTemplate();
        MissionBonusPopupController::registerTemplate();
        // The task detail popup and the task rows the mission screens take from the pool.
        MailBoxPopupController::registerTemplate();
        // The login bonus calendar the home screen's box opens.
        LoginBonusPopupController::registerTemplate();
        // The lucky-draw screen and the lobby's drawer, for an opener to take by name
        // (nothing in the lobby opens the screen or sets the drawer up).
        DrawDailyRewardLayer::registerTemplate();
        UI_DailyRewardDrawer::registerTemplate();
        DailyMissionController::registerRowTemplates();
        NewbieMissionController::registerRowTemplates();
        AchievementController::registerRowTemplates();
        // The side mission's screen, for an opener to take by name (nothing in the lobby
        // opens it).
        SideMissionLayer::registerTemplate();
        // The mission result screen after a won mission, with the screens it may lead to.
        HeroFirstTimeAppearPopupController::registerTemplate();
        auto homeTemplate = lobby->lobbyLayerTemplate;
        auto addFriendTemplate = AddFriendLayer::buildTemplate();  // the add-friend screen with its row
        lobby->missionCompleteLayerTemplate = engine::PoolTemplate::fromFactory(
            "MissionCompleteLayer", [homeTemplate, addFriendTemplate](engine::Transform* parent) {
                engine::GameObject* screen = engine::GameObject::create("MissionCompleteLayer", parent);
                MissionCompleteLayer::buildTemplate(screen);
                auto* layer = screen->getComponent<MissionCompleteLayer>();
                layer->lobbyLayerTemplate = homeTemplate;
                layer->addFriendLayerTemplate = addFriendTemplate;
                return screen;
            });
    });
}

}  // namespace qbclient
