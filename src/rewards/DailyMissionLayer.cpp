/*
 * Runs the screen that hosts a single daily-mission tab and keeps its red dot current. init hands
 * the lobby to the tab's controller and hooks checkRedIcon to its claims, Show selects the tab,
 * and OnHideDone switches it off again. init has to come before Show, because the controller asks
 * for no list until it is initialised.
 */
#include "rewards/DailyMissionLayer.h"

#include "foundation/DebugHelper.h"
#include "foundation/LocalizationHelper.h"
#include "net/Notice.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIToggle.h"
#include "rewards/DailyMissionController.h"
#include "rewards/MissionLayer.h"
#include "shell/LobbySceneController.h"

void DailyMissionLayer::init(std::shared_ptr<LayerInfo> info) {
    DebugHelper::Log("init: " + gameObject()->name());
    layerInfo = std::dynamic_pointer_cast<DailyMissionLayerInfo>(info);
    // With the wrong kind of info the controller stays uninitialised, so it sends no requests.
    if (!layerInfo) {
        DebugHelper::LogError("DailyMissionLayer.init: the open info is no DailyMissionLayerInfo");
        return;
    }
    lobbySceneController = layerInfo->lobbySceneController;
    if (auto* c = dailyMissionController.get()) {
        c->init(lobbySceneController.get());
        engine::Ref<DailyMissionLayer> self(this);
        // The controller stores this callback, so it holds a Ref to the layer and does nothing
        // once the layer is gone.
        c->onClaimRewardCallback = [self] {
            if (auto* s = self.get()) s->checkRedIcon();
        };
    }
}

void DailyMissionLayer::Show() {
    MissionScreenParts::showScreen(this, lobbySceneController.get());
    if (auto* l = tabMissionLabel.get()) l->setText(LocalizationHelper::GetLocalizedString("[[common_daily_mission]]"));
    MissionScreenParts::selectFirst(tabs);
    checkRedIcon();
}

void DailyMissionLayer::Hide() {
    Layer::Hide();
    DebugHelper::Log("child:" + gameObject()->name() + " OnHide");
}

void DailyMissionLayer::OnHideDone() {
    // The tabs go off here and not in Hide, so they stay selected until hiding is done.
    MissionScreenParts::switchOff(tabs);
    Layer::OnHideDone();
}

void DailyMissionLayer::checkRedIcon() {
    DebugHelper::Log("NotificationLayer checkRedIcon");
    // The notice is read anew on every call, so a dot that a claim has settled can go out.
    noticeInfo = MissionScreenParts::readNotice();
    MissionScreenParts::showDot(missionRedIcon, noticeInfo, &Notice::missionAvailable);
    if (auto* lobby = lobbySceneController.get()) lobby->updateLobbyCount();
}

void DailyMissionLayer::buildTemplate(engine::GameObject* root) {
    if (!root->getComponent<gui::UIPanel>()) root->addComponent<gui::UIPanel>();
    auto* layer = root->addComponent<DailyMissionLayer>();
    engine::GameObject* panel = MissionScreenParts::makePanel(root, "DailyMissionPanel");
    DailyMissionController::buildTemplate(panel);
    // The component exists only after the controller's buildTemplate has added it to the panel.
    layer->dailyMissionController = engine::Ref<DailyMissionController>(panel->getComponent<DailyMissionController>());
    auto tab = MissionScreenParts::makeTab(root, "TabMission", kTabGroup, panel);
    layer->tabs = {tab.toggle};
    layer->tabMissionLabel = tab.label;
    layer->missionRedIcon = tab.redIcon;
}

std::shared_ptr<engine::PoolTemplate> DailyMissionLayer::makeTemplate() {
    return engine::PoolTemplate::fromFactory(kTemplateName, [](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::create(kTemplateName, parent);
        buildTemplate(go);
        return go;
    });
}
