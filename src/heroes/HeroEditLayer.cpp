/*
 * Builds, opens and closes the four-tab hero screen. A fresh opening goes through init, which
 * takes the info, wires the tabs and hands the shared table to the box and sell controllers, and
 * then Show, which prepares the lobby and starts setUpRoutine; that loads the lists, waits a
 * frame, builds the icons, turns on the requested tab and ends in the base Show. Hide goes
 * straight to the base unless team edits are pending, in which case WaitTeamEditFinish hides later
 * or cancelPendingHide calls the leave off. OnHideDone and onDespawned both end in resetScreen,
 * which returns the icons and resets three of the tabs.
 */
#include "heroes/HeroEditLayer.h"

#include <algorithm>

#include "foundation/DebugHelper.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/StringFormat.h"
#include "heroes/HeroDictionaryController.h"
#include "heroes/HeroSellController.h"
#include "heroes/HeroTableViewController.h"
#include "heroes/HeroWarehouseController.h"
#include "heroes/TabBlocker.h"
#include "heroes/TeamEditController.h"
#include "heroes/UI_HeroIconNode.h"
#include "heroes/UI_HeroMultipleSelectorTableCell.h"
#include "heroes/UI_ShowDetail.h"
#include "net/InfoController.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UITable.h"
#include "platform/gui/UIToggle.h"
#include "shell/BotBarController.h"
#include "shell/LobbySceneController.h"
#include "ui/BackGroundGManager.h"
#include "ui/GeneralPopupController.h"
#include "ui/LayerController.h"
#include "ui/PopupGManager.h"
#include "ui/PopupName.h"
#include "ui/SoundGManager.h"
#include "ui/WidgetSet.h"

namespace {

// The four toggles made in buildTemplate share this number, which makes them one group.
constexpr int kHeroEditTabGroup = 15;
// Position of the sell tab in the tab loop. It has to agree with captions[2] and with the third
// entry of parts in wireTabs.
constexpr int kHeroEditSellTab = 2;

engine::GameObject* heroEditChild(engine::GameObject* parent, const std::string& name) {
    return engine::GameObject::create(name, parent->transform());
}

engine::Ref<gui::UILabel> heroEditLabel(engine::GameObject* parent, const char* name) {
    return engine::Ref<gui::UILabel>(heroEditChild(parent, name)->addComponent<gui::UILabel>());
}

}  // namespace

// Without a lobby the bot bar reference stays empty; init and Show test the lobby for null before
// they use it.
HeroEditLayer::HeroEditLayerInfo::HeroEditLayerInfo(LobbySceneController* lobby) : LobbyScreenInfo(lobby) {
    if (lobby) botBarController = engine::Ref<BotBarController>(lobby->GetBotBarController());
}

// --- template ------------------------------------------------------------------------------

void HeroEditLayer::buildTemplate(engine::GameObject* root) {
    // A root that already carries a panel keeps it, so no second one is added.
    if (!root->getComponent<gui::UIPanel>()) root->addComponent<gui::UIPanel>();
    auto* layer = root->addComponent<HeroEditLayer>();
    engine::GameObject* tabRow = heroEditChild(root, "Tabs");
    std::vector<engine::Ref<gui::UILabel>> captions;
    for (int i = 0; i < kTabCount; ++i) {
        engine::GameObject* tab = heroEditChild(tabRow, "Tab" + std::to_string(i));
        auto* collider = tab->addComponent<engine::BoxCollider>();
        auto* toggle = tab->addComponent<gui::UIToggle>();
        toggle->group = kHeroEditTabGroup;
        // No tab is on while the screen is closed. Show withdraws this permission and OnHideDone
        // gives it back before it turns the tabs off.
        toggle->optionCanBeNone = true;
        layer->tabs.emplace_back(toggle);
        captions.push_back(heroEditLabel(tab, "Label"));
        // The sell tab has two colliders, its own and that of the lock above it. init enables the
        // first when the feature is unlocked and activates the lock when it is not, so one of the
        // two takes the tap.
        if (i == kHeroEditSellTab) {
            layer->heroSellTabCollider = engine::Ref<engine::BoxCollider>(collider);
            engine::GameObject* lock = heroEditChild(tab, "SellLock");
            lock->addComponent<engine::BoxCollider>();
            lock->addComponent<gui::UIEventTrigger>();
            layer->heroSellLock = engine::Ref<engine::GameObject>(lock);
            layer->heroSellLockLabel = heroEditLabel(lock, "LockLabel");
        }
    }
    // The captions were pushed in loop order, so a caption's index is its tab's index.
    layer->tabTeamLabel = captions[0];
    layer->tabWarehouseLabel = captions[1];
    layer->tabSellLabel = captions[2];
    layer->tabDictionaryLabel = captions[3];

    // The shared hero table; the hero box and sell tabs move it into their own containers.
    HeroTableViewController* table = HeroTableViewController::build(heroEditChild(root, "HeroSelectTable"));
    layer->tableViewController = engine::Ref<HeroTableViewController>(table);
    // Remembered apart from the controller, so that buildIcons can point the controller back at
    // this table at the next showing.
    layer->heroSelectTable = table->tableView;
    layer->heroIconNodeTemplate = UI_HeroIconNode::poolTemplate();

    engine::GameObject* panels = heroEditChild(root, "Panels");
    engine::GameObject* teamPanel = heroEditChild(panels, "TeamPanel");
    engine::GameObject* boxPanel = heroEditChild(panels, "WarehousePanel");
    engine::GameObject* sellPanel = heroEditChild(panels, "SellPanel");
    engine::GameObject* dictionaryPanel = heroEditChild(panels, "DictionaryPanel");
    // Inactive before their parts are added: a tab's part builds itself when its tab turns on.
    for (engine::GameObject* p : {teamPanel, boxPanel, sellPanel, dictionaryPanel}) p->setActive(false);
    // The controller is added before buildPanel runs, because buildPanel receives it along with
    // the panel.
    auto* teams = teamPanel->addComponent<TeamEditController>();
    TeamEditController::buildPanel(teamPanel, teams);
    layer->teamEditController = engine::Ref<TeamEditController>(teams);
    // The blockers lie over the other tabs while team edits wait.
    for (int i = 1; i < kTabCount; ++i) {
        // Counting starts at 1 because the teams tab needs no blocker. tabBlockers[0] therefore
        // covers tab 1, and the last entry covers tab 3.
        engine::GameObject* b = heroEditChild(tabRow, "TabBlocker" + std::to_string(i));
        b->addComponent<engine::BoxCollider>();
        b->addComponent<gui::UIEventTrigger>();
        b->setActive(false);
        auto blocker = std::make_shared<TabBlocker>();
        blocker->tabBlock = engine::Ref<engine::GameObject>(b);
        // The blocker knows the tab beneath it, so the teams controller can turn that tab on once
        // the save was taken.
        blocker->tab = layer->tabs[static_cast<size_t>(i)];
        teams->tabBlockers.push_back(blocker);
    }
    auto* box = boxPanel->addComponent<HeroWarehouseController>();
    HeroWarehouseController::buildPanel(boxPanel, box);
    layer->wareHouseController = engine::Ref<HeroWarehouseController>(box);
    auto* sell = sellPanel->addComponent<HeroSellController>();
    HeroSellController::buildPanel(sellPanel, sell);
    layer->heroSellController = engine::Ref<HeroSellController>(sell);
    auto* dictionary = dictionaryPanel->addComponent<HeroDictionaryController>();
    HeroDictionaryController::buildPanel(dictionaryPanel, dictionary);
    layer->heroDictionaryController = engine::Ref<HeroDictionaryController>(dictionary);
}

std::shared_ptr<engine::PoolTemplate> HeroEditLayer::makeTemplate(const std::string& name) {
    // The name is captured by value because the factory can run after this call, when the
    // reference parameter is no longer valid.
    return engine::PoolTemplate::fromFactory(name, [name](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::create(name, parent);
        buildTemplate(go);
        return go;
    });
}

void HeroEditLayer::wireTabs() {
    // init runs at each fresh opening of the same object. Without this flag, add would append a
    // second set of callbacks to the toggles.
    if (tabsWired_) return;
    tabsWired_ = true;
    // Same order as the tabs: parts[i] is the controller whose panel tab i shows.
    engine::Component* parts[kTabCount] = {teamEditController.get(), wareHouseController.get(), heroSellController.get(),
                                           heroDictionaryController.get()};
    // Bounded by both sizes, since parts has exactly kTabCount entries whatever the length of
    // tabs.
    for (size_t i = 0; i < tabs.size() && i < static_cast<size_t>(kTabCount); ++i) {
        gui::UIToggle* toggle = tabs[i].get();
        if (!toggle || !parts[i]) continue;
        // The callback holds references instead of raw pointers and tests them when it runs, so it
        // does nothing once the toggle or the panel is gone.
        engine::Ref<gui::UIToggle> t(toggle);
        engine::Ref<engine::GameObject> panel(parts[i]->gameObject());
        // The panel follows the toggle both ways: turning the tab off runs the same callback and
        // deactivates the panel. The index in the name keeps the four callbacks apart.
        gui::EventDelegate::add(toggle->onChange, gui::EventDelegate(this, "showTabPanel" + std::to_string(i), [t, panel] {
                                    if (t && panel) panel->setActive(t->value());
                                }));
    }
    if (engine::GameObject* lock = heroSellLock.get()) {
        engine::Ref<HeroEditLayer> self(this);
        gui::EventDelegate::set(lock->getOrAddComponent<gui::UIEventTrigger>()->onClick, gui::EventDelegate([self] {
                                    if (self) self->onHeroSellLockClick();
                                }));
    }
}

// --- opening -------------------------------------------------------------------------------

void HeroEditLayer::init(std::shared_ptr<LayerInfo> info) {
    // A null info or one of another type leaves layerInfo null, and Show tests that to take its
    // error path.
    layerInfo = std::dynamic_pointer_cast<HeroEditLayerInfo>(info);
    if (!layerInfo) {
        engine::Log::error("HeroEditLayer: init expects a HeroEditLayerInfo");
        return;
    }
    tabIdx = layerInfo->tabIdx;
    lobbySceneController = layerInfo->lobbySceneController;
    botBarController = layerInfo->botBarController;
    LobbySceneController* lobby = lobbySceneController.get();
    wireTabs();
    // Asked afresh at each init, so a feature unlocked in the meantime opens the tab at the next
    // opening. Without a lobby the tab counts as locked.
    const bool sellOpen = lobby && lobby->isFeatureUnlocked("hero_sell");
    if (gui::UILabel* l = heroSellLockLabel.get())
        l->setText(lobby ? lobby->getMapNameToUnlockFeature("hero_sell").value_or("") : "");
    if (engine::BoxCollider* c = heroSellTabCollider.get()) c->setEnabled(sellOpen);
    if (engine::GameObject* lock = heroSellLock.get()) lock->setActive(!sellOpen);
    if (TeamEditController* c = teamEditController.get()) c->init(this, botBarController.get());
    // The hero box and the sell tab get the same table; there is one shared instance, not a copy
    // for each.
    if (HeroWarehouseController* c = wareHouseController.get()) c->init(this, lobby, heroSelectTable.get());
    if (HeroSellController* c = heroSellController.get()) c->init(this, lobby, heroSelectTable.get());
}

void HeroEditLayer::Show() {
    // Without an info the base Show still runs, but no list is loaded, no icon is built and no tab
    // is turned on.
    if (!layerInfo) {
        engine::Log::error("HeroEditLayer: shown without an open info; nothing is set up");
        Layer::Show();
        return;
    }
    LobbySceneController* lobby = lobbySceneController.get();
    AssignTransition(lobby);
    // The fade panel is made fully opaque before the routine starts, as the icons and the tab are
    // not ready until a frame later.
    if (gui::UIPanel* fade = lobby ? lobby->fadePanel.get() : nullptr) {
        fade->gameObject()->setActive(true);
        fade->setAlpha(1);
    }
    if (lobby) lobby->setTopBarBackBtnEnabled(false, nullptr);
    if (auto* bg = BackGroundGManager::GetInstance()) bg->changeBackground(BGTag::StageMap);
    // Tested first so that a track already playing is not started again.
    if (auto* sound = SoundGManager::GetInstance(); sound && !sound->checkIfBGMIsPlaying("#bgm_2"))
        SoundGManager::PlayBGM("#bgm_2");
    // From here on the group must keep a tab on, so tapping the current tab cannot leave the
    // screen without a panel.
    for (auto& t : tabs)
        if (gui::UIToggle* toggle = t.get()) toggle->optionCanBeNone = false;
    WidgetSet::setLocalizedText(tabTeamLabel, "[[common_hero_team]]");
    WidgetSet::setLocalizedText(tabWarehouseLabel, "[[common_hero_warehouse]]");
    WidgetSet::setLocalizedText(tabSellLabel, "[[common_hero_sell]]");
    WidgetSet::setLocalizedText(tabDictionaryLabel, "[[common_hero_dictionary]]");
    // The base Show is not called here; the routine calls it once the content is in place.
    startRoutine("setUpRoutine", setUpRoutine(engine::Ref<HeroEditLayer>(this)));
}

engine::Routine HeroEditLayer::setUpRoutine(engine::Ref<HeroEditLayer> self) {
    // The routine is static and holds a reference, because the screen can go away while it is
    // suspended. It therefore tests self here and again after the wait.
    if (!self) co_return;
    // The store is read here on the main thread (a worker reading it while frames run would
    // race the frames' writers); the build still waits one frame as the screen always has.
    auto* store = InfoController::GetInstance();
    self->shopProductList = store->getInstanceInfo<ModelList<ShopProduct>>();
    self->userHeroList = store->getInstanceInfo<UserHeroList>();
    // The argument true asks for a copy: team edits must not reach the store before the server has
    // accepted them. The two lists above are the store's own objects.
    self->userHeroTeamList = store->getInstanceInfo<UserHeroTeamList>(true);
    engine::NextFrame next;
    co_await next;
    if (!self) co_return;
    // The icons come before the tab, because setValue runs the callback that activates the panel,
    // and the tab's controller sets itself up at that moment.
    self->buildIcons();
    // A negative index or one past the last tab turns nothing on.
    if (self->tabIdx >= 0 && static_cast<size_t>(self->tabIdx) < self->tabs.size())
        if (gui::UIToggle* toggle = self->tabs[static_cast<size_t>(self->tabIdx)].get()) toggle->setValue(true);
    // Named through the base class on purpose: a plain Show() would start this routine again.
    self->Layer::Show();
}

void HeroEditLayer::buildIcons() {
    HeroTableViewController* table = tableViewController.get();
    // Icons of an earlier build go back to the pool first, so building twice leaves no duplicates.
    for (const auto& r : heroIconNodes)
        if (UI_HeroIconNode* i = r.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, i->gameObject());
    heroIconNodes.clear();
    if (!table) return;
    table->tableView = heroSelectTable;
    // One cell holds the icons of the whole list. It is made before the list is looked at, so a
    // player without heroes gets one empty cell.
    table->InitWithNumCells(1);
    auto* cell = table->GetCell<UI_HeroMultipleSelectorTableCell>(0);
    if (!cell || !userHeroList) return;
    for (const auto& hero : *userHeroList) {
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, heroIconNodeTemplate);
        auto* icon = t ? t->gameObject()->getComponent<UI_HeroIconNode>() : nullptr;
        // The icons share one template, so a template without the component would fail for the
        // remaining heroes too. The spawned object is returned and the loop ends; icons built so
        // far stay.
        if (!icon) {
            DebugHelper::LogError("HeroEditLayer: the hero icon template has no UI_HeroIconNode");
            if (t) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
            return;
        }
        icon->init(hero, true);
        cell->AddIconNode(t);
        // Appended in list order, which keeps position i matched to userHeroList[i].
        heroIconNodes.emplace_back(icon);
        if (UI_ShowDetail* d = icon->uiShowDetail.get()) d->userHero = hero;
    }
}

// --- leaving -------------------------------------------------------------------------------

void HeroEditLayer::Hide() {
    TeamEditController* teams = teamEditController.get();
    // With pending edits the base Hide is put off: this call returns with the screen still up, and
    // the routine finishes the hide.
    if (teams && teams->RequireUpdate()) {
        // One wait at a time: a second leave while the save runs waits for the same save.
        if (!waitingForTeamSave_) {
            // Set before the routine starts, since the routine's wait ends as soon as it finds the
            // flag cleared.
            waitingForTeamSave_ = true;
            startRoutine("WaitTeamEditFinish", WaitTeamEditFinish(engine::Ref<HeroEditLayer>(this)));
        }
        return;
    }
    Layer::Hide();
}

engine::Routine HeroEditLayer::WaitTeamEditFinish(engine::Ref<HeroEditLayer> self) {
    if (!self) co_return;
    if (TeamEditController* c = self->teamEditController.get()) c->PostUpdateTeamRequest();
    // The wait ends when the save request is over, but also when the screen or its controller is
    // gone or cancelPendingHide has cleared the flag.
    auto done = engine::WaitUntil([self] {
        TeamEditController* c = self ? self->teamEditController.get() : nullptr;
        return !self || !self->waitingForTeamSave_ || !c || !c->callingUpdateApi();
    });
    co_await done;
    if (!self || !self->waitingForTeamSave_) co_return;  // called off: the save failed
    self->waitingForTeamSave_ = false;
    // The base Hide is called directly, so the pending-edits test in Hide is not run a second
    // time.
    self->Layer::Hide();
}

void HeroEditLayer::cancelPendingHide() {
    // A failed save that was started by a tapped tab blocker has no leave to call off, so nothing
    // changes then.
    if (!waitingForTeamSave_) return;
    waitingForTeamSave_ = false;
    // The screen stack went on when it asked this screen to hide: its continuation is
    // dropped, the screen it was about to show is let go, and this screen is current again.
    HideDoneEvent.clear();
    auto* stack = LayerController::GetInstance();
    Layer* next = stack->currentLayer.get();
    // The next screen is dropped while it is still inactive; one that is already active stays in
    // the stack.
    if (next && next != this && !next->gameObject()->activeSelf()) {
        auto& list = stack->layers;
        // Taken off the stack before it goes back to the pool, so the stack keeps no entry for a
        // pooled object.
        list.erase(std::remove_if(list.begin(), list.end(), [next](const engine::Ref<Layer>& l) { return l.get() == next; }),
                   list.end());
        PoolHelper::QuickDespawn(PoolHelper::PoolType::Layer, next->gameObject());
    }
    stack->currentLayer = engine::Ref<Layer>(this);
    const int idx = stack->GetLayerIndex(this);
    // The previous screen is worked out again from the position in the stack: at index 2 it is
    // layers[1], and at index 0 or when not found it is empty.
    stack->previousLayer = idx > 0 ? stack->layers[static_cast<size_t>(idx - 1)] : engine::Ref<Layer>();
    DebugHelper::Log("HeroEditLayer: the team save failed; the screen stays");
}

void HeroEditLayer::OnHideDone() {
    resetScreen();
    for (auto& t : tabs)
        if (gui::UIToggle* toggle = t.get()) {
            // Permission to have no tab on must come before the tabs are turned off. Turning them
            // off also deactivates their panels, so the next opening activates the wanted one
            // afresh.
            toggle->optionCanBeNone = true;
            toggle->setValue(false);
        }
    Layer::OnHideDone();
}

void HeroEditLayer::onDespawned() {
    DebugHelper::Log("OnDespawned: " + gameObject()->name());
    // Covers a despawn without a finished hide. After a normal hide the icon list is already empty
    // and its loop does nothing.
    resetScreen();
}

void HeroEditLayer::resetScreen() {
    // The controllers let go first, then the icons return to the pool, then the table is reset.
    // The dictionary is left out because it keeps its build for the life of the screen.
    if (TeamEditController* c = teamEditController.get()) c->reset();
    if (HeroWarehouseController* c = wareHouseController.get()) c->reset();
    if (HeroSellController* c = heroSellController.get()) c->reset();
    for (const auto& r : heroIconNodes)
        if (UI_HeroIconNode* i = r.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, i->gameObject());
    heroIconNodes.clear();
    if (HeroTableViewController* t = tableViewController.get()) t->reset();
    despawnAllPopups();
}

// --- keeping the tabs in step --------------------------------------------------------------

void HeroEditLayer::onDataUpdated(engine::Component* caller) {
    TeamEditController* teams = teamEditController.get();
    // When the teams tab itself reports the change it keeps its team copy and its pages. For
    // another caller, or none, the copy is replaced before the reset, so the next build reads the
    // new teams.
    if (!caller || caller != teams) {
        userHeroTeamList = InfoController::GetInstance()->getInstanceInfo<UserHeroTeamList>(true);
        if (teams) teams->reset();
    }
    if (HeroWarehouseController* c = wareHouseController.get(); c && c != caller) c->reset();
    if (HeroSellController* c = heroSellController.get(); c && c != caller) c->reset();
}

void HeroEditLayer::onUserHeroUpdated(engine::Component* caller, const std::shared_ptr<UserHero>&) {
    // Which hero changed does not matter, as the other tabs are reset as a whole.
    onDataUpdated(caller);
}

void HeroEditLayer::onHeroSellLockClick() {
    engine::GameObject* lock = heroSellLock.get();
    // A click that arrives when the lock is no longer shown opens no popup.
    if (lock && lock->activeSelf()) showFeatureLockedPopup("hero_sell");
}

void HeroEditLayer::showFeatureLockedPopup(const std::string& feature) {
    // The popup is created when there is none and then reused; its title is set once, its
    // description at each call.
    if (!_lockedSpecialMissionPopupController) {
        auto* popup = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
        if (!popup) return;
        popup->popupName = PopupName::POPUP_GENERAL_OK;
        popup->setTitle(LocalizationHelper::GetLocalizedString("[[popup_title]]"));
        _lockedSpecialMissionPopupController = engine::Ref<GeneralPopupController>(popup);
    }
    LobbySceneController* lobby = lobbySceneController.get();
    const std::string mapName = lobby ? lobby->getMapNameToUnlockFeature(feature).value_or("") : "";
    const std::string format = LocalizationHelper::GetLocalizedString("[[popup_feature_locked]]");
    std::string description;
    // A translated text with a malformed placeholder makes format throw. The player then sees the
    // raw text instead of the exception ending the call.
    try {
        description = StringFormat::format(format, mapName);
    } catch (const std::exception& e) {
        engine::Log::error(std::string("HeroEditLayer: the locked-feature text is no format: ") + e.what());
        description = format;
    }
    _lockedSpecialMissionPopupController->setDescription(description);
    PopupGManager::ShowPopUp(_lockedSpecialMissionPopupController.get(), true);
}

void HeroEditLayer::despawnAllPopups() {
    if (_lockedSpecialMissionPopupController) PopupGManager::DespawnPopup(_lockedSpecialMissionPopupController);
}
