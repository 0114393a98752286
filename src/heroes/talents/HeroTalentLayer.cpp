/*
 * Builds the four-tab talent screen and decides what it shows on opening. buildTemplate makes the
 * widget tree with one controller per panel, and init hands those controllers the screen and the
 * lobby, so it has to run before Show. Show prepares the lobby and goes on to setupUI, which reads
 * the upgrade switch, lets updateTabs pick the tab and only then calls the base Show. A controller
 * that has changed a hero reports through onDataUpdated, which resets its siblings. The screen
 * object is pooled and reopened, so hiding and despawning reset the tabs, while the tab wiring is
 * done once per object.
 */
#include "heroes/talents/HeroTalentLayer.h"

#include "foundation/DebugHelper.h"
#include "foundation/LocalSettingData.h"
#include "foundation/UserDefaultGManager.h"
#include "heroes/growth/TabPanelWiring.h"
#include "heroes/growth/GrowthTips.h"
#include "heroes/talents/HeroInheritController.h"
#include "heroes/talents/HeroRemoveTalentController.h"
#include "heroes/talents/HeroTalentController.h"
#include "heroes/talents/HeroWakeController.h"
#include "net/InfoController.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIGrid.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIToggle.h"
#include "platform/gui/TweenPosition.h"
#include "platform/gui/TweenScale.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Workers.h"
#include "shell/TipsPopupController.h"
#include "ui/PopupGManager.h"
#include "ui/PopupState.h"
#include "shell/GA_Contents.h"
#include "shell/LobbySceneController.h"
#include "ui/BackGroundGManager.h"
#include "ui/WidgetSet.h"

namespace {

// Toggles of one group exclude each other, so turning a tab on turns the previous one off.
constexpr int kHeroTalentTabGroup = 15;

engine::GameObject* heroTalentLayerChild(engine::GameObject* parent, const char* name) {
    return engine::GameObject::create(name, parent->transform());
}

}  // namespace

void HeroTalentLayer::buildTemplate(engine::GameObject* root) {
    if (!root->getComponent<gui::UIPanel>()) root->addComponent<gui::UIPanel>();
    auto* layer = root->addComponent<HeroTalentLayer>();
    engine::GameObject* tabRow = heroTalentLayerChild(root, "Tabs");
    auto* grid = tabRow->addComponent<gui::UIGrid>();
    grid->cellWidth = 160;
    layer->tabGrid = engine::Ref<gui::UIGrid>(grid);
    // In tab order, so that captions[i] is the label of toggle i. Wake comes before remove here,
    // although the header declares those two labels the other way round.
    engine::Ref<gui::UILabel>* captions[kTabCount] = {&layer->tabTalentLabel, &layer->tabInheritLabel,
                                                      &layer->tabWakeLabel, &layer->tabRemoveTalentLabel};
    for (int i = 0; i < kTabCount; ++i) {
        engine::GameObject* tab = heroTalentLayerChild(tabRow, ("Tab" + std::to_string(i)).c_str());
        tab->addComponent<engine::BoxCollider>();
        auto* toggle = tab->addComponent<gui::UIToggle>();
        toggle->group = kHeroTalentTabGroup;
        // Lets the whole group be off until updateTabs has picked a tab and withdraws this again.
        toggle->optionCanBeNone = true;
        layer->tabs.emplace_back(toggle);
        engine::GameObject* caption = heroTalentLayerChild(tab, "Label");
        *captions[i] = engine::Ref<gui::UILabel>(caption->addComponent<gui::UILabel>());
        // Both tweens start disabled, and goToTab disables them again before it sets a caption's
        // scale itself.
        tab->addComponent<gui::TweenPosition>()->setEnabled(false);
        tab->addComponent<gui::TweenScale>()->setEnabled(false);
    }
    engine::GameObject* panels = heroTalentLayerChild(root, "Panels");
    engine::GameObject* upgrade = heroTalentLayerChild(panels, "UpgradePanel");
    engine::GameObject* inherit = heroTalentLayerChild(panels, "InheritPanel");
    engine::GameObject* wake = heroTalentLayerChild(panels, "WakePanel");
    engine::GameObject* remove = heroTalentLayerChild(panels, "RemovePanel");
    // The panels are switched off before their controllers are added, so a controller starts on an
    // inactive object and its tab comes up only once its panel is activated.
    for (engine::GameObject* p : {upgrade, inherit, wake, remove}) p->setActive(false);
    auto* up = upgrade->addComponent<HeroTalentController>();
    HeroTalentController::buildPanel(upgrade, up);
    layer->heroTalentController = engine::Ref<HeroTalentController>(up);
    auto* inh = inherit->addComponent<HeroInheritController>();
    HeroInheritController::buildPanel(inherit, inh);
    layer->heroInheritController = engine::Ref<HeroInheritController>(inh);
    auto* wk = wake->addComponent<HeroWakeController>();
    HeroWakeController::buildPanel(wake, wk);
    layer->heroWakeController = engine::Ref<HeroWakeController>(wk);
    auto* rm = remove->addComponent<HeroRemoveTalentController>();
    HeroRemoveTalentController::buildPanel(remove, rm);
    layer->heroRemoveTalentController = engine::Ref<HeroRemoveTalentController>(rm);
}

std::shared_ptr<engine::PoolTemplate> HeroTalentLayer::makeTemplate(const std::string& name) {
    // The name is captured by value because the factory can run long after this call has returned.
    return engine::PoolTemplate::fromFactory(name, [name](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::create(name, parent);
        buildTemplate(go);
        return go;
    });
}

void HeroTalentLayer::wireTabs() {
    // init can run again on a reused screen object; the flag keeps the panels from being wired to
    // the toggles a second time.
    if (tabsWired_) return;
    tabsWired_ = true;
    // Same order as tabs. A missing controller leaves a null in its place, so the later panels
    // keep their index.
    engine::GameObject* panels[kTabCount] = {
        heroTalentController ? heroTalentController->gameObject() : nullptr,
        heroInheritController ? heroInheritController->gameObject() : nullptr,
        heroWakeController ? heroWakeController->gameObject() : nullptr,
        heroRemoveTalentController ? heroRemoveTalentController->gameObject() : nullptr};
    WireTabPanels(this, tabs, panels, static_cast<size_t>(kTabCount));
}

void HeroTalentLayer::init(std::shared_ptr<LayerInfo> info) {
    // The cast gives null for a null info as well as for one of another kind. In both cases init
    // stops here, with no captions set, no tabs wired and no controller initialised.
    layerInfo = std::dynamic_pointer_cast<HeroTalentLayerInfo>(info);
    if (!layerInfo) {
        engine::Log::error("HeroTalentLayer: init expects a HeroTalentLayerInfo; the screen is not set up");
        return;
    }
    lobbySceneController = layerInfo->lobbySceneController;
    LobbySceneController* lobby = lobbySceneController.get();
    WidgetSet::setLocalizedText(tabTalentLabel, "[[common_upgrade]]");
    WidgetSet::setLocalizedText(tabInheritLabel, "[[common_talent]]");
    WidgetSet::setLocalizedText(tabWakeLabel, "[[common_wake]]");
    WidgetSet::setLocalizedText(tabRemoveTalentLabel, "[[common_remove_talent]]");
    wireTabs();
    // The screen pointer is how a controller gets back to onDataUpdated; HeroWakeController also
    // does nothing on being enabled until it has one.
    if (HeroTalentController* c = heroTalentController.get()) c->init(this, lobby);
    if (HeroInheritController* c = heroInheritController.get()) c->init(this, lobby);
    if (HeroWakeController* c = heroWakeController.get()) c->init(this, lobby);
    if (HeroRemoveTalentController* c = heroRemoveTalentController.get()) c->init(this, lobby);
}

void HeroTalentLayer::Show() {
    LobbySceneController* lobby = lobbySceneController.get();
    AssignTransition(lobby);
    // Without a lobby the fade and the top bar are left alone, but the screen still opens.
    if (lobby) {
        if (gui::UIPanel* fade = lobby->fadePanel.get()) {
            fade->gameObject()->setActive(true);
            fade->setAlpha(1);
        }
        lobby->setTopBarBackBtnEnabled(false, nullptr);
    }
    if (auto* bg = BackGroundGManager::GetInstance()) bg->changeBackground(BGTag::StageMap);
    // Ends with Layer::Show, which is why the base class is not called in this method.
    setupUI();
}

void HeroTalentLayer::setupUI() {
    // The switch is read off the main thread, which waits for it (no frame runs meanwhile).
    auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    int toggle = 0;
    bool failed = false;
    // Capturing the locals by reference relies on the wait: they must outlive the worker's task,
    // so this cannot become a call that returns early.
    engine::Workers::runOnWorkerAndWait([settings, &toggle, &failed] {
        try {
            // Missing settings count as 0 and hide the tab without an error; only an exception is
            // logged.
            toggle = settings ? settings->toggleTalentUpgrade : 0;
        } catch (...) {
            // The exception ends here as a flag, and the caller writes the log after the wait.
            failed = true;
        }
    });
    if (failed) DebugHelper::LogError("HeroTalentLayer: the upgrade switch could not be read; the upgrade tab is hidden");
    // Only the value 1 offers the tab; 0, 2 or a failed read hide it.
    upgradeTabOn = !failed && toggle == 1;
    updateTabs();
    Layer::Show();
}

void HeroTalentLayer::updateTabs() {
    // Everything is switched off first, so the selection at the end is a real change from off to
    // on, even if the same tab was on before. Having none on must be allowed for that.
    for (auto& t : tabs)
        if (gui::UIToggle* toggle = t.get()) {
            toggle->optionCanBeNone = true;
            toggle->setValue(false);
        }
    if (!tabs.empty())
        if (gui::UIToggle* upgrade = tabs[0].get()) upgrade->gameObject()->setActive(upgradeTabOn);
    tabIdx = upgradeTabOn ? 0 : 1;
    // Has to follow the setActive above: with the upgrade tab hidden, the grid moves the inherit
    // tab from x 160 to x 0.
    if (gui::UIGrid* grid = tabGrid.get()) grid->reposition();
    // From here on one tab has to stay on, so tapping the open tab does not clear it.
    for (auto& t : tabs)
        if (gui::UIToggle* toggle = t.get()) toggle->optionCanBeNone = false;
    if (tabIdx < static_cast<int>(tabs.size()))
        if (gui::UIToggle* toggle = tabs[static_cast<size_t>(tabIdx)].get()) toggle->setValue(true);
    auto* settings = UserDefaultGManager::GetInstance();
    // 0 is the default as well as the mark for tips not yet seen. The 1 is saved as soon as the
    // tips open, not when they are closed, so leaving the game with the popup open does not bring
    // them back.
    if (settings->Load<int>(kTipsTag, UserDefaultGManager::FileType::UserDefault, 0, true) == 0) {
        OnTipsButtonClick();
        settings->Save<int>(1, kTipsTag, UserDefaultGManager::FileType::UserDefault);
    }
}

void HeroTalentLayer::OnTipsButtonClick() { growthtips::show(this, kTipId, GA_Contents::LABEL_HERO_TALENT_TIPS); }

void HeroTalentLayer::goToTab(int index) {
    // An index outside the tabs is ignored and the current tab stays.
    if (index < 0 || index >= static_cast<int>(tabs.size())) return;
    gui::UIToggle* toggle = tabs[static_cast<size_t>(index)].get();
    if (!toggle) return;
    toggle->setValue(true);
    // The tweens are stopped, on inactive children too, so that none of them animates over the
    // caption scale set below.
    for (auto* c : toggle->gameObject()->getComponentsInChildren<gui::TweenPosition>(true)) c->setEnabled(false);
    for (auto* c : toggle->gameObject()->getComponentsInChildren<gui::TweenScale>(true)) c->setEnabled(false);
    // Indexed by tab. The range check above covers this array too, because buildTemplate adds
    // exactly kTabCount toggles.
    engine::Ref<gui::UILabel> captions[kTabCount] = {tabTalentLabel, tabInheritLabel, tabWakeLabel, tabRemoveTalentLabel};
    if (gui::UILabel* l = captions[index].get()) l->transform()->setLocalScale(engine::Vector3(1.1f, 1.1f, 0));
}

void HeroTalentLayer::onDataUpdated(engine::Component* controller) {
    // The changing tab is spared because it may still be showing its result, as the awake tab
    // does. A null argument equals none of the four controllers, which is how reset() reaches them
    // all.
    if (HeroTalentController* c = heroTalentController.get(); c && c != controller) c->reset();
    if (HeroInheritController* c = heroInheritController.get(); c && c != controller) c->reset();
    if (HeroWakeController* c = heroWakeController.get(); c && c != controller) c->reset();
    if (HeroRemoveTalentController* c = heroRemoveTalentController.get(); c && c != controller) c->reset();
}

void HeroTalentLayer::reset() { onDataUpdated(nullptr); }

void HeroTalentLayer::Hide() {
    // Comes before the base Hide, so that the tabs have dropped their state before the closing
    // begins.
    reset();
    Layer::Hide();
}

void HeroTalentLayer::OnHideDone() {
    // The toggles are cleared only when the closing is over, so the open tab stays drawn until
    // then. activeTab() gives -1 afterwards.
    for (auto& t : tabs)
        if (gui::UIToggle* toggle = t.get()) {
            toggle->optionCanBeNone = true;
            toggle->setValue(false);
        }
    Layer::OnHideDone();
}

void HeroTalentLayer::onDespawned() {
    DebugHelper::Log("OnDespawned:" + gameObject()->name());
    // Covers a despawn that did not pass through Hide; after a Hide it is simply a second reset.
    reset();
}

void HeroTalentLayer::onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton) {
    auto* tips = dynamic_cast<TipsPopupController*>(popupController);
    if (!tips) return;
    // The popup is still open or on its way out, so its return to the pool is tied to the end of
    // the closing.
    if (tips->getPopStatus() != PopupState::INACTIVE) {
        growthtips::despawnWhenClosed(tips);
        return;
    }
    // Already closed (a close without animation ends before the answer): its did-close
    // handler would never run, so it goes back to the pool on the next frame.
    engine::Ref<TipsPopupController> ref(tips);
    engine::MainThread::post([ref] {
        // The captured ref is const inside this lambda, so a local copy is handed on. By the next
        // frame the popup may be gone or shown again; the check below leaves it alone in both
        // cases.
        engine::Ref<TipsPopupController> owner = ref;
        if (owner && owner->getPopStatus() == PopupState::INACTIVE) PopupGManager::DespawnPopup(owner);
    });
}

int HeroTalentLayer::activeTab() const {
    for (size_t i = 0; i < tabs.size(); ++i)
        if (gui::UIToggle* t = tabs[i].get(); t && t->value()) return static_cast<int>(i);
    return -1;
}
