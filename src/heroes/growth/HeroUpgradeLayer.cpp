/*
 * Builds the hero growth screen in code and runs its life cycle: a row of four toggles, four
 * panels and a controller on each panel. buildTemplate creates the tree with the panels switched
 * off; init then joins toggles to panels and hands the layer and the lobby to the controllers that
 * need them. Show selects the tab that init stored, so init has to come first for a requested tab
 * to open. Hide may hold the screen until the upgrade controller's requests are answered, and
 * OnHideDone resets the controllers and toggles for the next use. A controller that changes hero
 * data reports it through onUserHeroUpdated or onDataUpdated, which reset the other controllers.
 */
#include "heroes/growth/HeroUpgradeLayer.h"

#include <algorithm>

#include "foundation/DebugHelper.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/StringFormat.h"
#include "heroes/growth/TabPanelWiring.h"
#include "heroes/FilterBaseController.h"
#include "heroes/HeroTableViewController.h"
#include "heroes/UI_HeroIconNode.h"
#include "heroes/growth/HeroEvolutionController.h"
#include "heroes/growth/HeroGrowthFilter.h"
#include "heroes/growth/HeroSwallowControllerV2.h"
#include "heroes/growth/HeroUpgradeController.h"
#include "heroes/growth/StoneInventoryController.h"
#include "heroes/growth/UI_UpgradeHero.h"
#include "net/InfoController.h"
#include "net/UserHero.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIProgressBar.h"
#include "platform/gui/UIToggle.h"
#include "shell/LobbySceneController.h"
#include "ui/BackGroundGManager.h"
#include "ui/GeneralPopupController.h"
#include "ui/PopupGManager.h"
#include "ui/PopupName.h"
#include "ui/SoundGManager.h"

namespace {

constexpr int kHeroUpgradeTabGroup = 14;
constexpr float kHeroUpgradeFeedExtraDelay = 0.1f;

// Position is the link: entry i labels toggle i, which wireTabs joins to panel i, so a new order
// has to be made in the panel array and in the index 2 test of buildTemplate as well. Raising
// kTabCount without adding a key here would leave a null pointer at the end of the array.
const char* const kHeroUpgradeTabKeys[HeroUpgradeLayer::kTabCount] = {
    "[[common_upgrade]]", "[[common_evolve]]", "[[common_merge_hero_button]]", "[[common_stone_inventory]]"};

// The parent must not be null, since its transform is read at once.
engine::GameObject* heroUpgradeLayerChild(engine::GameObject* parent, const char* name) {
    return engine::GameObject::create(name, parent->transform());
}

engine::Ref<gui::UILabel> heroUpgradeLayerLabel(engine::GameObject* parent, const char* name) {
    return engine::Ref<gui::UILabel>(heroUpgradeLayerChild(parent, name)->addComponent<gui::UILabel>());
}

// The factory captures nothing, so the template does not depend on the panel or the controller
// that is being built.
std::shared_ptr<engine::PoolTemplate> heroUpgradeIconTemplate() {
    return engine::PoolTemplate::fromFactory("HeroUpgradeHeroIcon", [](engine::Transform* parent) {
        // The shared icon with its parts and its tap, which selects the hero.
        engine::GameObject* go = engine::GameObject::create("HeroIcon", parent);
        UI_HeroIconNode::buildTemplate(go);
        return go;
    });
}

// Fills the upgrade controller's widget fields while the tree is created. The tabs vector must
// already hold kTabCount toggles, because the blocker loop indexes it without a check.
void buildUpgradePanel(engine::GameObject* panel, HeroUpgradeController* c, const std::vector<engine::Ref<gui::UIToggle>>& tabs) {
    engine::GameObject* table = heroUpgradeLayerChild(panel, "HeroTable");
    // The hero table scrolls: its scroll view, table layout and drag area.
    c->tableViewController = engine::Ref<HeroTableViewController>(HeroTableViewController::build(table));
    c->filter = engine::Ref<FilterBaseController>(heroUpgradeLayerChild(panel, "Filter")->addComponent<FilterBaseController>());
    c->sortButtonLabel = heroUpgradeLayerLabel(panel, "SortLabel");
    c->heroIconNodeTemplate = heroUpgradeIconTemplate();
    c->heroModelContainer = engine::Ref<engine::GameObject>(heroUpgradeLayerChild(panel, "HeroModel"));
    c->heroNameLabel = heroUpgradeLayerLabel(panel, "HeroName");
    c->hpLabel = heroUpgradeLayerLabel(panel, "Hp");
    c->attackLabel = heroUpgradeLayerLabel(panel, "Attack");
    c->criticalLabel = heroUpgradeLayerLabel(panel, "Critical");
    c->hpBonusLabel = heroUpgradeLayerLabel(panel, "HpBonus");
    c->attackBonusLabel = heroUpgradeLayerLabel(panel, "AttackBonus");
    c->criticalBonusLabel = heroUpgradeLayerLabel(panel, "CriticalBonus");
    engine::GameObject* coins = heroUpgradeLayerChild(panel, "Coin");
    c->coinContainer = engine::Ref<engine::GameObject>(coins);
    c->coinLabel = heroUpgradeLayerLabel(coins, "CoinLabel");
    c->coinCaptionLabel = heroUpgradeLayerLabel(coins, "CoinCaption");
    c->expBar = engine::Ref<gui::UIProgressBar>(heroUpgradeLayerChild(panel, "ExpBar")->addComponent<gui::UIProgressBar>());
    engine::GameObject* feed = heroUpgradeLayerChild(panel, "UpgradeButton");
    feed->addComponent<engine::BoxCollider>();
    c->upgradeButton = engine::Ref<gui::UIButton>(feed->addComponent<gui::UIButton>());
    auto* press = feed->addComponent<UI_UpgradeHero>();
    press->extraUpgradeDelay = kHeroUpgradeFeedExtraDelay;
    // The press handler and the controller share this one button, so a change to its state is seen
    // by both.
    press->uiButton = c->upgradeButton;
    c->uiUpgradeHero = engine::Ref<UI_UpgradeHero>(press);
    c->upgradeButtonLabel = heroUpgradeLayerLabel(feed, "Label");
    engine::GameObject* evolve = heroUpgradeLayerChild(panel, "EvolveButton");
    evolve->addComponent<engine::BoxCollider>();
    c->evolveButton = engine::Ref<gui::UIButton>(evolve->addComponent<gui::UIButton>());
    evolve->setActive(false);
    engine::GameObject* tips = heroUpgradeLayerChild(panel, "TipsButton");
    tips->addComponent<engine::BoxCollider>();
    c->tipsButton = engine::Ref<gui::UIButton>(tips->addComponent<gui::UIButton>());
    c->effectContainer = engine::Ref<engine::GameObject>(heroUpgradeLayerChild(panel, "Effects"));
    engine::GameObject* block = heroUpgradeLayerChild(panel, "BlockPanel");
    block->addComponent<engine::BoxCollider>();
    // Its collider would cover the panel from the start if the object were left active.
    block->setActive(false);
    c->blockPanel = engine::Ref<engine::GameObject>(block);
    // The blockers lie over the other tabs: evolution first.
    engine::GameObject* blockers = heroUpgradeLayerChild(panel, "TabBlockers");
    // Starts at 1 because tab 0 is this panel's own tab and needs no blocker. The blocker of tab i
    // therefore lands at index i - 1: with four tabs, evolution is 0, swallow 1 and stones 2.
    for (int i = 1; i < HeroUpgradeLayer::kTabCount; ++i) {
        engine::GameObject* b = heroUpgradeLayerChild(blockers, ("TabBlocker" + std::to_string(i)).c_str());
        b->addComponent<engine::BoxCollider>();
        b->addComponent<gui::UIEventTrigger>();
        b->setActive(false);
        auto blocker = std::make_shared<TabBlocker>();
        blocker->tabBlock = engine::Ref<engine::GameObject>(b);
        blocker->tab = tabs[static_cast<size_t>(i)];
        c->tabBlockers.push_back(blocker);
    }
}

}  // namespace

void HeroUpgradeLayer::buildTemplate(engine::GameObject* root) {
    // A root that already carries a panel keeps it; adding blindly would give it a second one.
    if (!root->getComponent<gui::UIPanel>()) root->addComponent<gui::UIPanel>();
    auto* layer = root->addComponent<HeroUpgradeLayer>();
    engine::GameObject* tabRow = heroUpgradeLayerChild(root, "Tabs");
    for (int i = 0; i < kTabCount; ++i) {
        engine::GameObject* tab = heroUpgradeLayerChild(tabRow, ("Tab" + std::to_string(i)).c_str());
        auto* collider = tab->addComponent<engine::BoxCollider>();
        auto* toggle = tab->addComponent<gui::UIToggle>();
        // The shared group number makes the toggles exclusive, so selecting one releases the
        // others.
        toggle->group = kHeroUpgradeTabGroup;
        layer->tabs.emplace_back(toggle);
        layer->tabLabels.push_back(heroUpgradeLayerLabel(tab, "Label"));
        // Index 2 is the swallow tab, the one that can be locked. Its collider and its lock object
        // are kept in fields because init switches one on and the other off.
        if (i == 2) {
            layer->heroSwallowTabCollider = engine::Ref<engine::BoxCollider>(collider);
            engine::GameObject* lock = heroUpgradeLayerChild(tab, "SwallowLock");
            lock->addComponent<engine::BoxCollider>();
            lock->addComponent<gui::UIEventTrigger>();
            layer->heroSwallowLock = engine::Ref<engine::GameObject>(lock);
            layer->heroSwallowLockLabel = heroUpgradeLayerLabel(lock, "LockLabel");
        }
    }
    engine::GameObject* panels = heroUpgradeLayerChild(root, "Panels");
    engine::GameObject* upgrade = heroUpgradeLayerChild(panels, "UpgradePanel");
    engine::GameObject* evolution = heroUpgradeLayerChild(panels, "EvolutionPanel");
    engine::GameObject* swallow = heroUpgradeLayerChild(panels, "SwallowPanel");
    engine::GameObject* stones = heroUpgradeLayerChild(panels, "StonePanel");
    // Switched off before the controllers are added, so that no controller is enabled while its
    // widget fields are still empty.
    for (engine::GameObject* p : {upgrade, evolution, swallow, stones}) p->setActive(false);
    auto* up = upgrade->addComponent<HeroUpgradeController>();
    // Has to follow the tab loop, which fills the toggles that the blockers point to.
    buildUpgradePanel(upgrade, up, layer->tabs);
    layer->heroUpgradeController = engine::Ref<HeroUpgradeController>(up);
    auto* evolve = evolution->addComponent<HeroEvolutionController>();
    HeroEvolutionController::buildPanel(evolution, evolve);
    layer->heroEvolutionController = engine::Ref<HeroEvolutionController>(evolve);
    auto* feed = swallow->addComponent<HeroSwallowControllerV2>();
    HeroSwallowControllerV2::buildPanel(swallow, feed);
    layer->heroSwallowControllerV2 = engine::Ref<HeroSwallowControllerV2>(feed);
    auto* stone = stones->addComponent<StoneInventoryController>();
    StoneInventoryController::buildPanel(stones, stone);
    layer->stoneInventoryController = engine::Ref<StoneInventoryController>(stone);
}

std::shared_ptr<engine::PoolTemplate> HeroUpgradeLayer::makeTemplate(const std::string& name) {
    // The name is captured by value because the factory can run after this call has returned, when
    // the caller's string may be gone.
    return engine::PoolTemplate::fromFactory(name, [name](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::create(name, parent);
        buildTemplate(go);
        return go;
    });
}

void HeroUpgradeLayer::wireTabs() {
    // init can run again on the same layer; the flag keeps the handlers from being wired a second
    // time.
    if (tabsWired_) return;
    tabsWired_ = true;
    // A missing controller leaves a null in its slot instead of shortening the array, so the later
    // panels keep the index of their toggles.
    engine::GameObject* panels[kTabCount] = {
        heroUpgradeController ? heroUpgradeController->gameObject() : nullptr,
        heroEvolutionController ? heroEvolutionController->gameObject() : nullptr,
        heroSwallowControllerV2 ? heroSwallowControllerV2->gameObject() : nullptr,
        stoneInventoryController ? stoneInventoryController->gameObject() : nullptr};
    WireTabPanels(this, tabs, panels, static_cast<size_t>(kTabCount));
    if (engine::GameObject* lock = heroSwallowLock.get()) {
        // The handler holds a Ref and tests it at the click, so a click that arrives after the
        // layer is destroyed does nothing.
        engine::Ref<HeroUpgradeLayer> self(this);
        gui::EventDelegate::set(lock->getOrAddComponent<gui::UIEventTrigger>()->onClick, gui::EventDelegate([self] {
                                    if (self) self->onHeroSwallowLockClick();
                                }));
    }
}

void HeroUpgradeLayer::init(std::shared_ptr<LayerInfo> info) {
    // The cast yields null for null or for another kind of info. init then stops before wiring
    // anything, and layerInfo stays null, which Show allows for.
    layerInfo = std::dynamic_pointer_cast<HeroUpgradeLayerInfo>(info);
    if (!layerInfo) {
        engine::Log::error("HeroUpgradeLayer: init expects a HeroUpgradeLayerInfo");
        return;
    }
    lobbySceneController = layerInfo->lobbySceneController;
    LobbySceneController* lobby = lobbySceneController.get();
    wireTabs();
    // Without a lobby there is nothing to ask, so the tab counts as open. Collider and lock are
    // set to opposite states below: when the feature is locked, the tab itself takes no taps and
    // the lock object over it does.
    bool swallowOpen = !lobby || lobby->isFeatureUnlocked("hero_swallow");
    if (gui::UILabel* l = heroSwallowLockLabel.get())
        l->setText(lobby ? lobby->getMapNameToUnlockFeature("hero_swallow").value_or("") : "");
    if (engine::BoxCollider* c = heroSwallowTabCollider.get()) c->setEnabled(swallowOpen);
    if (engine::GameObject* lock = heroSwallowLock.get()) lock->setActive(!swallowOpen);
    if (HeroUpgradeController* c = heroUpgradeController.get()) {
        // Handed over before the controller's init runs; a template that is already set is kept.
        if (!c->teamHeroNodeTemplate && lobby) c->teamHeroNodeTemplate = lobby->teamHeroNodeTemplate;
        c->init(this, lobby);
    }
    if (HeroEvolutionController* c = heroEvolutionController.get()) c->init(this, lobby);
    if (HeroSwallowControllerV2* c = heroSwallowControllerV2.get()) c->init(this, lobby);
    if (StoneInventoryController* c = stoneInventoryController.get()) c->init();
    // Stored unchecked here; Show brings it into range before using it.
    tabIdx = layerInfo->tabIdx;
}

void HeroUpgradeLayer::Show() {
    LobbySceneController* lobby = lobbySceneController.get();
    AssignTransition(lobby);
    DebugHelper::Log("child:" + gameObject()->name() + " OnShow");
    HeroGrowthFilter::ResetFilter(HeroGrowthFilter::HeroUpgrade);
    if (auto* bg = BackGroundGManager::GetInstance()) bg->changeBackground(BGTag::StageMap);
    if (auto* sound = SoundGManager::GetInstance(); sound && !sound->checkIfBGMIsPlaying("#bgm_2"))
        SoundGManager::PlayBGM("#bgm_2");
    if (lobby) lobby->setTopBarBackBtnEnabled(false, nullptr);
    for (auto& t : tabs) {
        if (gui::UIToggle* toggle = t.get()) {
            // While the screen is open one tab must stay selected; OnHideDone lifts this again.
            toggle->optionCanBeNone = false;
            toggle->setValue(false);
        }
    }
    // The test for an empty list also protects the clamp, whose upper bound would be -1, below its
    // lower bound, which is undefined. With four tabs an index of 7 becomes 3 and -1 becomes 0.
    if (!tabs.empty()) {
        tabIdx = std::clamp(tabIdx, 0, static_cast<int>(tabs.size()) - 1);
        if (gui::UIToggle* toggle = tabs[static_cast<size_t>(tabIdx)].get()) toggle->setValue(true);
    }
    for (size_t i = 0; i < tabLabels.size() && i < static_cast<size_t>(kTabCount); ++i)
        if (gui::UILabel* l = tabLabels[i].get()) l->setText(LocalizationHelper::GetLocalizedString(kHeroUpgradeTabKeys[i]));
    // The requested tab counts for one showing. It is cleared in the info object too, so showing
    // again with the same info opens the first tab; whoever shares that object sees the change.
    tabIdx = 0;
    if (layerInfo) layerInfo->tabIdx = 0;
    Layer::Show();
}

// Closes at once when the upgrade controller has no request open. Otherwise it leaves the screen
// up and lets WaitAPICallFinish do the closing later.
void HeroUpgradeLayer::Hide() {
    HeroUpgradeController* c = heroUpgradeController.get();
    if (c && c->RequireAPICall()) {
        startRoutine("WaitAPICallFinish", WaitAPICallFinish(engine::Ref<HeroUpgradeLayer>(this)));
        return;
    }
    Layer::Hide();
}

// Takes the Ref by value so that the coroutine owns its copy across the wait; a reference could
// dangle once the caller has returned.
engine::Routine HeroUpgradeLayer::WaitAPICallFinish(engine::Ref<HeroUpgradeLayer> self) {
    if (!self) co_return;
    // Sends what is still waiting out its delay, so the screen does not have to sit through that
    // time before the replies can come.
    if (HeroUpgradeController* c = self->heroUpgradeController.get()) c->PostAllRequest();
    auto done = engine::WaitUntil([self] {
        HeroUpgradeController* c = self ? self->heroUpgradeController.get() : nullptr;
        // A vanished layer or controller also ends the wait; otherwise the condition could never
        // become true.
        return !c || c->isAPICallDone();
    });
    co_await done;
    // The layer may have been destroyed during the wait, hence the second test. The base version
    // is called directly, so the request check in Hide is not made again.
    if (self) self->Layer::Hide();
}

void HeroUpgradeLayer::OnHideDone() {
    if (HeroUpgradeController* c = heroUpgradeController.get()) c->reset();
    if (HeroEvolutionController* c = heroEvolutionController.get()) c->reset();
    if (HeroSwallowControllerV2* c = heroSwallowControllerV2.get()) c->reset();
    if (StoneInventoryController* c = stoneInventoryController.get()) c->reset();
    for (auto& t : tabs) {
        if (gui::UIToggle* toggle = t.get()) {
            // Must be set before the value: with an empty choice forbidden, the selected toggle of
            // the group could not be relied on to switch off.
            toggle->optionCanBeNone = true;
            toggle->setValue(false);
        }
    }
    Layer::OnHideDone();
    despawnAllPopups();
}

// Carries a hero's lock and new marks into the stored hero list, then has the other controllers
// reset. A null hero skips the copying but still causes the resets.
void HeroUpgradeLayer::onUserHeroUpdated(engine::Component* controller, const std::shared_ptr<UserHero>& userHero) {
    if (userHero) {
        auto* store = InfoController::GetInstance();
        if (auto heroes = store->getInstanceInfo<ModelList<UserHero>>(true)) {
            bool found = false;
            for (auto& h : *heroes) {
                // Matches by userHeroId and copies just these two marks; the stored hero's other
                // fields stay as they are. The loop does not stop at a match, so a duplicate entry
                // is updated as well.
                if (h && h->userHeroId == userHero->userHeroId) {
                    h->locked = userHero->locked;
                    h->isNew = userHero->isNew;
                    found = true;
                }
            }
            // The list is written back only after a match, so an unknown hero causes no store
            // update.
            if (found) store->setInstanceInfo(heroes);
        }
    }
    onDataUpdated(controller);
}

void HeroUpgradeLayer::onDataUpdated(engine::Component* controller) {
    // The sender is skipped because a reset would throw away the state it is working with. Passing
    // null skips nobody, so all four controllers are reset.
    if (HeroUpgradeController* c = heroUpgradeController.get(); c && c != controller) c->reset();
    if (HeroEvolutionController* c = heroEvolutionController.get(); c && c != controller) c->reset();
    if (HeroSwallowControllerV2* c = heroSwallowControllerV2.get(); c && c != controller) c->reset();
    if (StoneInventoryController* c = stoneInventoryController.get(); c && c != controller) c->reset();
}

void HeroUpgradeLayer::onHeroSwallowLockClick() {
    engine::GameObject* lock = heroSwallowLock.get();
    // A click counts only while the lock is really showing; init hides it once the feature is
    // open.
    if (lock && lock->activeInHierarchy()) showFeatureLockedPopup("hero_swallow");
}

void HeroUpgradeLayer::showFeatureLockedPopup(const std::string& feature) {
    // The popup is created at the first need and then reused. Its name and title are set just this
    // once, while the description is set on each call, since it depends on the feature and the
    // map.
    if (!featureLockedPopup_) {
        auto* popup = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
        if (!popup) return;
        popup->popupName = PopupName::POPUP_GENERAL_OK;
        popup->setTitle(LocalizationHelper::GetLocalizedString("[[popup_title]]"));
        featureLockedPopup_ = engine::Ref<GeneralPopupController>(popup);
    }
    LobbySceneController* lobby = lobbySceneController.get();
    std::string mapName = lobby ? lobby->getMapNameToUnlockFeature(feature).value_or("") : "";
    std::string format = LocalizationHelper::GetLocalizedString("[[popup_feature_locked]]");
    std::string description;
    // The pattern comes from the localized texts, so a faulty translation can make the formatting
    // throw. The raw text is then shown, which keeps the popup usable.
    try {
        description = StringFormat::format(format, mapName);
    } catch (const std::exception& e) {
        engine::Log::error(std::string("HeroUpgradeLayer: the locked-feature text is no format: ") + e.what());
        description = format;
    }
    featureLockedPopup_->setDescription(description);
    PopupGManager::ShowPopUp(featureLockedPopup_.get(), true);
}

void HeroUpgradeLayer::despawnAllPopups() {
    GeneralPopupController* popup = featureLockedPopup_.get();
    // The field is cleared before the popup is given back, so nothing can reach a despawned popup
    // through it; the next locked tap creates a new one.
    featureLockedPopup_ = nullptr;
    if (popup) PopupGManager::DespawnPopup(popup);
}
