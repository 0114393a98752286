/*
 * Builds and runs the three-tab mission screen, along with the helper steps that other mission
 * screens can share. A tab's toggle switches its panel on or off, and the newbie panel's
 * controller, shown below, reacts to that by asking for its list or dropping its rows, so
 * selecting tabs is what drives loading and cleanup. The order is buildTemplate, init, Show and
 * finally OnHideDone: init hands the lobby to the controllers, which must happen before Show
 * selects the first tab. The red dots come from the stored Notice, read again on Show and whenever
 * a daily or achievement claim calls back.
 */
#include "rewards/MissionLayer.h"

#include "foundation/DebugHelper.h"
#include "foundation/LocalizationHelper.h"
#include "net/InfoController.h"
#include "net/Notice.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIToggle.h"
#include "rewards/AchievementController.h"
#include "rewards/DailyMissionController.h"
#include "rewards/NewbieMissionController.h"
#include "shell/LobbySceneController.h"
#include "ui/BackGroundGManager.h"

// --- shared by both mission screens ------------------------------------------------------------

MissionScreenParts::Tab MissionScreenParts::makeTab(engine::GameObject* root, const std::string& name, int group,
                                                    engine::GameObject* panel) {
    Tab tab;
    engine::GameObject* o = engine::GameObject::create(name, root->transform());
    o->addComponent<engine::BoxCollider>()->size = engine::Vector3(200, 80, 1);
    auto* toggle = o->addComponent<gui::UIToggle>();
    toggle->group = group;
    engine::Ref<gui::UIToggle> t(toggle);
    engine::Ref<engine::GameObject> content(panel);
    // This callback is the only link between tab and panel: whatever changes the toggle's value, a
    // tap or setValue, also shows or hides the content. It holds Refs and tests both, so it does
    // nothing once either one is empty.
    gui::EventDelegate::add(toggle->onChange, gui::EventDelegate([t, content] {
                                if (t && content) content->setActive(t->value());
                            }));
    tab.toggle = t;
    tab.label = engine::Ref<gui::UILabel>(engine::GameObject::create("Label", o->transform())->addComponent<gui::UILabel>());
    engine::GameObject* dot = engine::GameObject::create("RedIcon", o->transform());
    tab.redIcon = engine::Ref<gui::UISprite>(dot->addComponent<gui::UISprite>());
    tab.redIcon->setSpriteName("RedIcon");
    // Dots start hidden. checkRedIcon later drives the daily and achievement ones, while the
    // newbie dot stays off.
    dot->setActive(false);
    return tab;
}

engine::GameObject* MissionScreenParts::makePanel(engine::GameObject* root, const std::string& name) {
    engine::GameObject* panel = engine::GameObject::create(name, root->transform());
    panel->setActive(false);
    return panel;
}

void MissionScreenParts::showScreen(Layer* layer, LobbySceneController* lobby) {
    layer->AssignTransition(lobby);
    // The qualified call runs the base class's Show directly. A plain layer->Show() would dispatch
    // to MissionLayer::Show, which calls this helper, and so recurse without end.
    layer->Layer::Show();
    DebugHelper::Log("child:" + layer->gameObject()->name() + " OnShow");
    if (auto* bg = BackGroundGManager::GetInstance()) bg->changeBackground(BGTag::StageMap);
    if (lobby) {
        // The back button's action outlives this call, so it keeps a Ref and looks the lobby up
        // again at each press instead of holding the raw pointer.
        engine::Ref<LobbySceneController> l(lobby);
        lobby->setTopBarBackBtnEnabled(true, [l] {
            if (auto* c = l.get()) c->onTopBarBackBtnClick();
        });
    }
}

void MissionScreenParts::selectFirst(const std::vector<engine::Ref<gui::UIToggle>>& tabs) {
    for (const auto& tab : tabs)
        if (auto* t = tab.get()) t->optionCanBeNone = false;
    // Switching the first toggle on fires its onChange, which activates its panel and so starts
    // that list's request. An empty list of tabs selects nothing.
    if (!tabs.empty())
        if (auto* t = tabs.front().get()) t->setValue(true);
}

void MissionScreenParts::switchOff(const std::vector<engine::Ref<gui::UIToggle>>& tabs) {
    for (const auto& tab : tabs)
        if (auto* t = tab.get()) {
            // The group must be allowed to have no selection before the value is cleared. While
            // optionCanBeNone is false, the selected tab would stay on and its panel would keep
            // its rows.
            t->optionCanBeNone = true;
            t->setValue(false);
        }
}

std::shared_ptr<Notice> MissionScreenParts::readNotice() {
    return InfoController::GetInstance()->getInstanceInfo<Notice>(true);
}

void MissionScreenParts::showDot(const engine::Ref<gui::UISprite>& dot, const std::shared_ptr<Notice>& notice,
                                 int32_t Notice::*counter) {
    // The counter is picked through a member pointer, so one helper serves every badge. A missing
    // notice hides the dot, and so does any value other than 1: a counter of 2 gives false.
    if (auto* d = dot.get()) d->gameObject()->setActive(notice && (*notice).*counter == 1);
}

// --- the three-tab screen ------------------------------------------------------------------------

void MissionLayer::init(std::shared_ptr<LayerInfo> info) {
    DebugHelper::Log("init: " + gameObject()->name());
    // The cast yields null for a null info as well as for another kind. In both cases init returns
    // before any controller is set up, and layerInfo no longer holds an earlier visit's info.
    layerInfo = std::dynamic_pointer_cast<MissionLayerInfo>(info);
    if (!layerInfo) {
        DebugHelper::LogError("MissionLayer.init: the open info is no MissionLayerInfo");
        return;
    }
    lobbySceneController = layerInfo->lobbySceneController;
    LobbySceneController* lobby = lobbySceneController.get();
    engine::Ref<MissionLayer> self(this);
    // Claims finish later, so the callback checks that the layer is still there before it
    // refreshes the dots.
    auto badges = [self] {
        if (auto* s = self.get()) s->checkRedIcon();
    };
    if (auto* c = dailyMissionController.get()) {
        c->init(lobby);
        c->onClaimRewardCallback = badges;
    }
    if (auto* c = newbieMissionController.get()) c->init(lobby);
    if (auto* c = achievementController.get()) {
        c->init(lobby);
        c->onClaimRewardCallback = badges;
    }
}

void MissionLayer::Show() {
    MissionScreenParts::showScreen(this, lobbySceneController.get());
    if (auto* l = tabMissionLabel.get()) l->setText(LocalizationHelper::GetLocalizedString("[[common_daily_mission]]"));
    if (auto* l = tabNewbieLabel.get()) l->setText(LocalizationHelper::GetLocalizedString("[[common_newbie_mission]]"));
    if (auto* l = tabAchiLabel.get()) l->setText(LocalizationHelper::GetLocalizedString("[[common_achi_reward]]"));
    // Selection comes after init has given the controllers their requests; the newbie controller,
    // for one, ignores being enabled before that.
    MissionScreenParts::selectFirst(tabs);
    checkRedIcon();
}

void MissionLayer::Hide() {
    Layer::Hide();
    DebugHelper::Log("child:" + gameObject()->name() + " OnHide");
}

void MissionLayer::OnHideDone() {
    // The tabs go off only when the hide is done, not in Hide, so the open panel keeps its rows
    // until then. This also leaves every toggle off for the next showing, where selecting the
    // first one is again a real change.
    MissionScreenParts::switchOff(tabs);
    Layer::OnHideDone();
}

void MissionLayer::checkRedIcon() {
    DebugHelper::Log("NotificationLayer checkRedIcon");
    // Read anew each time, because a claim's reply may have changed the stored counters since the
    // last check.
    noticeInfo = MissionScreenParts::readNotice();
    MissionScreenParts::showDot(missionRedIcon, noticeInfo, &Notice::missionAvailable);
    MissionScreenParts::showDot(achiRedIcon, noticeInfo, &Notice::achieveAvailable);
    if (auto* lobby = lobbySceneController.get()) lobby->updateLobbyCount();
}

void MissionLayer::buildTemplate(engine::GameObject* root) {
    if (!root->getComponent<gui::UIPanel>()) root->addComponent<gui::UIPanel>();
    auto* layer = root->addComponent<MissionLayer>();
    // Each panel is created inactive before its controller is added, and all three exist before
    // the tabs, since makeTab needs the panel it will switch.
    engine::GameObject* dailyPanel = MissionScreenParts::makePanel(root, "DailyMissionPanel");
    DailyMissionController::buildTemplate(dailyPanel);
    layer->dailyMissionController = engine::Ref<DailyMissionController>(dailyPanel->getComponent<DailyMissionController>());
    engine::GameObject* newbiePanel = MissionScreenParts::makePanel(root, "NewbieMissionPanel");
    NewbieMissionController::buildTemplate(newbiePanel);
    layer->newbieMissionController = engine::Ref<NewbieMissionController>(newbiePanel->getComponent<NewbieMissionController>());
    engine::GameObject* achiPanel = MissionScreenParts::makePanel(root, "AchievementPanel");
    AchievementController::buildTemplate(achiPanel);
    layer->achievementController = engine::Ref<AchievementController>(achiPanel->getComponent<AchievementController>());

    auto daily = MissionScreenParts::makeTab(root, "TabMission", kTabGroup, dailyPanel);
    auto newbie = MissionScreenParts::makeTab(root, "TabNewbie", kTabGroup, newbiePanel);
    auto achi = MissionScreenParts::makeTab(root, "TabAchi", kTabGroup, achiPanel);
    // The order matters: selectFirst opens the front entry, so the daily tab has to stay first.
    layer->tabs = {daily.toggle, newbie.toggle, achi.toggle};
    layer->tabMissionLabel = daily.label;
    layer->tabNewbieLabel = newbie.label;
    layer->tabAchiLabel = achi.label;
    layer->missionRedIcon = daily.redIcon;
    layer->newbieRedIcon = newbie.redIcon;
    layer->achiRedIcon = achi.redIcon;
}

std::shared_ptr<engine::PoolTemplate> MissionLayer::makeTemplate() {
    return engine::PoolTemplate::fromFactory(kTemplateName, [](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::create(kTemplateName, parent);
        buildTemplate(go);
        return go;
    });
}
