/*
 * Runs the talent removal tab: the user picks a hero and one of its talents, sees the credit
 * price, confirms in a popup, and the removal request is sent. Setup runs as a routine that loads
 * the hero list and then marks the tab ready, while reset() makes a running setup stale and allows
 * a new one. Selection flows from hero to button to price, and priceKnown_ is the shared gate that
 * both the popup and the request check. A successful reply updates the stored hero and teams, then
 * a second routine plays the effect and selects the hero again.
 */
#include "heroes/talents/HeroRemoveTalentController.h"
#include "heroes/talents/TalentHeroPicker.h"

#include "battle/cutscene/FXLManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/LocalSettingData.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/TagsConversionHelper.h"
#include "heroes/HeroSingleSelectorPopupController.h"
#include "heroes/talents/HeroTalentLayer.h"
#include "heroes/talents/TalentButtonDetail.h"
#include "heroes/talents/TalentTabParts.h"
#include "heroes/talents/UI_HeroTalentButton_v2.h"
#include "heroes/talents/UI_HeroTalentEditNode_v3.h"
#include "net/ActionTalentRemove.h"
#include "net/InfoController.h"
#include "net/User.h"
#include "net/UserHero.h"
#include "net/UserHeroTalentData.h"
#include "net/UserHeroTeam.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/rx/Observable.h"
#include "platform/rx/Observables.h"
#include "shell/LobbySceneController.h"
#include "shop/ShopManager.h"
#include "ui/GeneralPopupController.h"
#include "ui/PopupGManager.h"
#include "ui/PopupName.h"
#include "ui/SoundGManager.h"
#include "ui/WidgetSet.h"

namespace {

}  // namespace

// Needed before the tab is enabled: onEnable starts no setup while _heroTalentLayer is empty. The
// lobby is used later for the credit check and for refreshing the top bar.
void HeroRemoveTalentController::init(HeroTalentLayer* screen, LobbySceneController* lobby) {
    _heroTalentLayer = engine::Ref<HeroTalentLayer>(screen);
    _lobbySceneController = engine::Ref<LobbySceneController>(lobby);
}

void HeroRemoveTalentController::onEnable() {
    // Lowered ahead of the early return below, so the blocking panel is taken down on enable even
    // when no setup follows.
    if (engine::GameObject* b = blockPanel.get()) b->setActive(false);
    if (!_heroTalentLayer) return;
    // Both flags are needed: _is_ui_setup covers a finished setup, setupRunning_ one still waiting
    // for its load. With only the first, enabling the tab twice during the load would start two
    // setups.
    if (!_is_ui_setup && !setupRunning_) startRoutine("setupUI", setupUI(engine::Ref<HeroRemoveTalentController>(this)));
}

void HeroRemoveTalentController::onDisable() { despawnPopups(); }

void HeroRemoveTalentController::despawnPopups() {
    PopupGManager::DespawnPopup(_heroSingleSelectorPopupController);
    PopupGManager::DespawnPopup(_confirmRemovePopupController);
}

// Takes a Ref rather than using this, because the controller may be destroyed while the routine is
// suspended. After each co_await the pointer is fetched from self again and tested before any
// member is touched.
engine::Routine HeroRemoveTalentController::setupUI(engine::Ref<HeroRemoveTalentController> self) {
    if (!self) co_return;
    self->setupRunning_ = true;
    // Snapshot that detects a reset() during the waits. If setup starts at generation 4 and a
    // reset raises the counter to 5, then 4 != 5 and this run drops its result.
    const int generation = self->setupGeneration_;
    WidgetSet::setText(self->okLabel, LocalizationHelper::GetLocalizedString("[[common_remove_talent]]"));
    WidgetSet::setText(self->changeLabel, LocalizationHelper::GetLocalizedString("[[common_change]]"));
    WidgetSet::setText(self->stoneLabel, LocalizationHelper::GetLocalizedString("[[common_required_stone_talent]]"));
    WidgetSet::setText(self->talentDetailLabel2, "");
    if (UI_HeroTalentEditNode_v3* p = self->heroTalentEditNode3.get()) {
        // The callbacks may outlive the controller, so they capture a Ref and test it on each call
        // instead of capturing a raw pointer.
        engine::Ref<HeroRemoveTalentController> me = self;
        p->init([me](UI_HeroTalentEditNode_v3* n) { if (me) me->onSelectRemoveHero(n); },
                [me](UI_HeroTalentButton_v2* b) { if (me) me->onSelectRemoveTalent(b); },
                [me](UI_HeroTalentEditNode_v3* n) { if (me) me->onClearRemoveTalentEditNode(n); });
    }
    // The stored list itself: the worker only hands it over.
    auto heroes = InfoController::GetInstance()->getInstanceInfo<ModelList<UserHero>>(false);
    // The result is delivered on the main thread, where the code after the wait goes on to touch
    // widgets and members.
    auto load = rx::startOnWorker([heroes] { return heroes; }).observeOnMainThread().toYieldInstruction();
    auto wait = engine::waitFor(load);
    co_await wait;
    HeroRemoveTalentController* c = self.get();
    if (!c) co_return;
    // The loaded list belongs to a state that was since reset. The flag is cleared before the
    // restart, and an inactive tab is left for its next onEnable to set up.
    if (generation != c->setupGeneration_) {
        c->setupRunning_ = false;
        if (c->gameObject()->activeInHierarchy()) c->startRoutine("setupUI", setupUI(self));
        co_return;
    }
    // _is_ui_setup stays false after a failed load, so enabling the tab again retries.
    if (load->hasError() || !load->hasResult()) {
        c->setupRunning_ = false;
        DebugHelper::LogError("HeroRemoveTalentController: the removal tab could not load the heroes");
        co_return;
    }
    c->_userHeroList = load->result();
    engine::NextFrame next;
    co_await next;
    c = self.get();
    if (!c) co_return;
    c->setupRunning_ = false;
    if (generation != c->setupGeneration_) co_return;
    // Set only here, after the list is stored and the frame wait has passed; an earlier exit
    // leaves the tab open to another setup.
    c->_is_ui_setup = true;
    WidgetSet::setButtonEnabled(c->confirmButton, false);
    c->selectedRemoveTalentButton_ = nullptr;
    WidgetSet::setText(c->creditValueLabel, "0");
}

// Returns the tab to its state before setup. It starts no new setup itself: that is left to the
// next onEnable or to the caller, as actionSuccess does.
void HeroRemoveTalentController::reset() {
    ++setupGeneration_;
    stopAllRoutines();
    // A routine stopped by the line above can no longer clear this flag itself, and a leftover
    // true would keep onEnable from ever starting setup again.
    setupRunning_ = false;
    if (UI_HeroTalentEditNode_v3* p = heroTalentEditNode3.get()) p->reset();
    WidgetSet::setText(talentDetailLabel2, "");
    _creditCost = 0;
    priceKnown_ = false;
    if (gui::UILabel* l = creditValueLabel.get()) {
        l->setText("0");
        l->setColor(engine::Color(1, 1, 1, 1));
    }
    if (engine::GameObject* c = changeBtn.get()) c->setActive(false);
    if (engine::GameObject* b = blockPanel.get()) b->setActive(false);
    selectedRemoveTalentButton_ = nullptr;
    _is_ui_setup = false;
    despawnPopups();
}

// Remembers the node before opening the picker, since the choice arrives later through
// onPopupBtnClick and selectHero works on the remembered node. The node's current hero, or null,
// is handed to the picker.
void HeroRemoveTalentController::onSelectRemoveHero(UI_HeroTalentEditNode_v3* node) {
    _selectedTalentEditNode = engine::Ref<UI_HeroTalentEditNode_v3>(node);
    OfferTalentHeroes(_heroSingleSelectorPopupController, this, _userHeroList, node ? node->userHero() : nullptr, "HeroRemoveTalentController");
}

// Shared callback of both popups, told apart by comparing pointers. Any button other than RIGHT
// changes nothing here.
void HeroRemoveTalentController::onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) {
    if (!popupController || popupButton != PopupButton::RIGHT) return;
    if (popupController == _heroSingleSelectorPopupController.get()) {
        if (auto picked = _heroSingleSelectorPopupController->selectedHero) {
            selectHero(picked, nullptr);
            if (engine::GameObject* c = changeBtn.get()) c->setActive(true);
        }
        return;
    }
    if (popupController == _confirmRemovePopupController.get()) postRemoveTalentAPI();
}

void HeroRemoveTalentController::showNoTalent() {
    WidgetSet::setText(talentDetailLabel2, LocalizationHelper::GetLocalizedString("[[common_talent_warning]]"));
    WidgetSet::setText(creditValueLabel, "0");
    // Clearing this blocks showConfirmRemovePopup and postRemoveTalentAPI even if one of them is
    // reached while the button is disabled.
    priceKnown_ = false;
    WidgetSet::setButtonEnabled(confirmButton, false);
}

// Does nothing unless _selectedTalentEditNode is set. The hero is taken by value, so it stays
// alive through node->reset() even when the caller passes the node's own hero, as playRemoveResult
// does.
void HeroRemoveTalentController::selectHero(std::shared_ptr<UserHero> hero, UI_HeroTalentButton_v2* button) {
    UI_HeroTalentEditNode_v3* node = _selectedTalentEditNode.get();
    if (!node) return;
    if (node->isHeroSelected()) node->reset();
    node->selectHero(std::move(hero), button);
    // The talent shown first is whatever the node has in preSelectBtn1 after selectHero, not
    // necessarily the button passed in. A missing, empty or sealed one means there is nothing to
    // remove.
    UI_HeroTalentButton_v2* chosen = node->preSelectBtn1.get();
    if (!chosen || chosen->isEmpty() || chosen->isSealed()) {
        showNoTalent();
        return;
    }
    selectedRemoveTalentButton_ = engine::Ref<UI_HeroTalentButton_v2>(chosen);
    onSelectRemoveTalent(chosen);
}

void HeroRemoveTalentController::onSelectRemoveTalent(UI_HeroTalentButton_v2* button) {
    if (!button || button->isEmpty() || button->isSealed()) return;
    UI_HeroTalentEditNode_v3* node = heroTalentEditNode3.get();
    WidgetSet::setText(talentDetailLabel2, getTalentDetailFromButton(button));
    // Zero-based slot, or -1 without a node. The request and talentDict count from one, so slot 2
    // is sent and erased as 3.
    _removeTalentSlot = node ? node->getUpgradeTalentButtonIndex(button) : -1;
    if (button->currentTalent()) {
        if (node) node->clearToggle();
        button->tweenBorder(true);
        selectedRemoveTalentButton_ = engine::Ref<UI_HeroTalentButton_v2>(button);
        calculateRemoveCost();
        return;
    }
    WidgetSet::setButtonEnabled(confirmButton, false);
    WidgetSet::setText(talentDetailLabel2, "");
    if (node) node->clearToggle();
}

// Looks up the price by the talent's rate, used as a string key because JSON object keys are
// strings. With an entry "3": {"credit": 500}, a talent of rate 3 costs 500. Without a talent or
// its data the rate is 0, and key "0" is looked up.
void HeroRemoveTalentController::calculateRemoveCost() {
    // Cleared first, so that the price of a previously selected talent cannot count for this one
    // if the lookup fails.
    priceKnown_ = false;
    UI_HeroTalentButton_v2* b = selectedRemoveTalentButton_.get();
    const auto talent = b ? b->currentTalent() : nullptr;
    auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    const Value* requirement = settings && settings->heroTalentRemoveRequirementDict ? settings->heroTalentRemoveRequirementDict.get() : nullptr;
    const int rate = talent && talent->heroTalentData ? talent->rate() : 0;
    std::optional<int> price;
    if (requirement && requirement->is_object()) {
        auto entry = requirement->find(std::to_string(rate));
        if (entry != requirement->end() && entry->is_object()) {
            auto credit = entry->find("credit");
            if (credit != entry->end()) try {
                    // A value that cannot be converted throws; the handler leaves price empty,
                    // which leads to the same refusal as a missing entry.
                    price = ObjectExtensions::ToInt(*credit);
                } catch (const std::exception&) {
                }
        }
    }
    if (!price) {
        // A rate without a price cannot be removed: nothing may be sent for an unknown price.
        DebugHelper::LogError("HeroRemoveTalentController: \"hero_talent_remove_requirement\" has no credit price for rate " +
                              std::to_string(rate) + "; the removal is refused");
        _creditCost = 0;
        if (gui::UILabel* l = creditValueLabel.get()) {
            l->setText(kNoPrice);
            l->setColor(engine::Color(1, 1, 1, 1));
        }
        WidgetSet::setButtonEnabled(confirmButton, false);
        return;
    }
    _creditCost = *price;
    // Separates a real price of 0 from an unknown one, as _creditCost is 0 in both cases.
    priceKnown_ = true;
    auto user = InfoController::GetInstance()->getInstanceInfo<User>();
    if (gui::UILabel* l = creditValueLabel.get()) {
        l->setText(std::to_string(_creditCost));
        // Too little credit only changes the colour: at a price of 500 a user with 400 sees red,
        // and so does a missing user. The button stays enabled, and showConfirmRemovePopup does
        // the actual credit check.
        l->setColor(user && user->credit >= _creditCost ? engine::Color(1, 1, 1, 1) : _redColor);
    }
    WidgetSet::setButtonEnabled(confirmButton, true);
}

// Stops before the popup when the price is unknown or the shop's credit check fails. The popup is
// created on first use and then shown again, with its answer coming back through onPopupBtnClick.
void HeroRemoveTalentController::showConfirmRemovePopup() {
    if (!priceKnown_) return;
    auto* shop = ShopManager::GetInstance();
    if (!shop || !shop->checkUserCredit(_creditCost, _lobbySceneController.get())) return;
    if (!_confirmRemovePopupController) {
        auto* p = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
        if (!p) {
            DebugHelper::LogError("HeroRemoveTalentController: no \"GeneralPopup\" template");
            return;
        }
        p->popupName = PopupName::POPUP_GENERAL_CONFIRM;
        p->popupCallBack = this;
        p->setTitle(LocalizationHelper::GetLocalizedString("[[popup_title]]"));
        p->setDescription(LocalizationHelper::GetLocalizedString("[[popup_remove_talent]]"));
        _confirmRemovePopupController = engine::Ref<GeneralPopupController>(p);
    }
    PopupGManager::ShowPopUp(_confirmRemovePopupController.get(), true);
}

// Checks the price again, because the selection may have changed between opening the popup and
// confirming it. The action is kept in a member, so it is still referenced after this method
// returns.
void HeroRemoveTalentController::postRemoveTalentAPI() {
    UI_HeroTalentEditNode_v3* node = heroTalentEditNode3.get();
    if (!node || !node->userHero() || !priceKnown_) return;
    _actionTalentRemove = std::make_shared<ActionTalentRemove>();
    _actionTalentRemove->setCallback(engine::Ref<HeroRemoveTalentController>(this));
    _actionTalentRemove->setParams(node->userHero()->userHeroId, _removeTalentSlot + 1);
    _actionTalentRemove->send();
}

// Only switches the button off; calculateRemoveCost is what enables it, once a price is known.
void HeroRemoveTalentController::updateRemoveConfirmButton() {
    WidgetSet::setButtonEnabled(confirmButton, false);
}

// Applies the removal locally once the server has accepted it. The order matters: check that the
// hero is still stored, note the rate, erase the talent, refresh teams and top bar, then start the
// effect.
void HeroRemoveTalentController::actionSuccess(ActionBase& action) {
    if (action.actionName() != ActionName::ACTION_TALENT_REMOVE) return;
    auto* store = InfoController::GetInstance();
    UI_HeroTalentEditNode_v3* node = heroTalentEditNode3.get();
    std::shared_ptr<UserHero> hero = node ? node->userHero() : nullptr;
    _userHeroList = store->getInstanceInfo<ModelList<UserHero>>(false);
    bool stored = false;
    // Compares shared pointers, not ids: a hero reloaded as a new object counts as gone, since
    // changing the old object would not reach the store.
    if (hero && _userHeroList)
        for (const auto& h : *_userHeroList)
            if (h == hero) stored = true;
    if (!stored) {
        DebugHelper::LogError("HeroRemoveTalentController: the removal reply is for hero " +
                              std::to_string(hero ? hero->userHeroId : 0) + ", which the store no longer holds; the tab starts again");
        // reset() must come before startRoutine, because it stops all routines and would end the
        // new setup as well.
        reset();
        if (gameObject()->activeInHierarchy()) startRoutine("setupUI", setupUI(engine::Ref<HeroRemoveTalentController>(this)));
        return;
    }
    UI_HeroTalentButton_v2* b = selectedRemoveTalentButton_.get();
    // Read before the talent is erased, because playRemoveResult picks its effect from this rate
    // afterwards. 0 stands for no talent data.
    removedRate_ = b && b->currentTalent() && b->currentTalent()->heroTalentData ? b->currentTalent()->rate() : 0;
    hero->talentDict.erase(_removeTalentSlot + 1);
    if (auto teams = store->getInstanceInfo<ModelList<UserHeroTeam>>(true)) {
        for (const auto& t : *teams)
            if (t) t->updateTeamMemberIfNeeded({hero->userHeroId});
        store->setInstanceInfo(teams);
    }
    if (LobbySceneController* lobby = _lobbySceneController.get()) lobby->updateTopBar();
    startRoutine("playRemoveResult", playRemoveResult(engine::Ref<HeroRemoveTalentController>(this)));
}

// Keeps the block panel up for the 0.9 seconds of the effect, then selects the same hero again so
// that node, slot and price reflect the removal.
engine::Routine HeroRemoveTalentController::playRemoveResult(engine::Ref<HeroRemoveTalentController> self) {
    HeroRemoveTalentController* c = self.get();
    if (!c) co_return;
    if (engine::GameObject* b = c->blockPanel.get()) b->setActive(true);
    if (UI_HeroTalentButton_v2* b = c->selectedRemoveTalentButton_.get())
        if (const char* fx = talenttab::rateEffect(c->removedRate_))
            FXLManager::playGFX(fx, b->gameObject(), engine::Layers::nameToLayer("FX_Beyond"));
    SoundGManager::Play("#sfx_022", false);
    engine::WaitForSeconds wait(0.9f);
    co_await wait;
    c = self.get();
    if (!c) co_return;
    UI_HeroTalentEditNode_v3* node = c->heroTalentEditNode3.get();
    if (node && node->userHero()) {
        // selectHero returns early without a remembered node, which is the case when the hero was
        // not chosen through the picker.
        if (!c->_selectedTalentEditNode) c->_selectedTalentEditNode = engine::Ref<UI_HeroTalentEditNode_v3>(node);
        c->selectHero(node->userHero(), c->selectedRemoveTalentButton_.get());
    }
    // Written after selectHero, which fills the same label with the detail of the next talent or
    // the no-talent warning and would overwrite this message.
    WidgetSet::setText(c->talentDetailLabel2, LocalizationHelper::GetLocalizedString("[[common_talent_removed]]"));
    if (engine::GameObject* b = c->blockPanel.get()) b->setActive(false);
    if (HeroTalentLayer* screen = c->_heroTalentLayer.get()) screen->onDataUpdated(c);
}

// Puts the slot buttons back to bright and unselected; slots without a button are skipped.
void HeroRemoveTalentController::onClearRemoveTalentEditNode(UI_HeroTalentEditNode_v3* node) {
    if (!node) return;
    for (int i = 0; i < UI_HeroTalentEditNode_v3::kSlotCount; ++i)
        if (UI_HeroTalentButton_v2* b = node->getUpgradeTalentButton(i)) {
            b->toggleBrightness(true);
            b->isSelected(false);
        }
}

// Differs from getTalentDetailWithColorFromButton only in the flag passed to TalentButtonDetail.
std::string HeroRemoveTalentController::getTalentDetailFromButton(const UI_HeroTalentButton_v2* button) {
    return TalentButtonDetail(button, false, "HeroRemoveTalentController");
}

std::string HeroRemoveTalentController::getTalentDetailWithColorFromButton(const UI_HeroTalentButton_v2* button) {
    return TalentButtonDetail(button, true, "HeroRemoveTalentController");
}

std::vector<int> HeroRemoveTalentController::FindUserHeroIdsInTeam() { return UserHeroTeam::GetUserHeroIdsFromTeam(); }

// Creates the tab's widgets under root and stores them in c. The edit node gets its callbacks
// later, in setupUI; only the two button clicks are wired here.
void HeroRemoveTalentController::buildPanel(engine::GameObject* root, HeroRemoveTalentController* c) {
    auto child = [](engine::GameObject* parent, const char* name) { return engine::GameObject::create(name, parent->transform()); };
    auto label = [&child](engine::GameObject* parent, const char* name) {
        return engine::Ref<gui::UILabel>(child(parent, name)->addComponent<gui::UILabel>());
    };
    engine::GameObject* hero = child(root, "HeroPanel");
    auto* node = hero->addComponent<UI_HeroTalentEditNode_v3>();
    UI_HeroTalentEditNode_v3::buildTemplate(hero, node);
    c->heroTalentEditNode3 = engine::Ref<UI_HeroTalentEditNode_v3>(node);
    c->talentDetailLabel2 = label(root, "TalentDetail");
    c->creditValueLabel = label(root, "CreditValue");
    c->stoneLabel = label(root, "PriceCaption");
    engine::GameObject* ok = child(root, "ConfirmButton");
    ok->addComponent<engine::BoxCollider>();
    c->confirmButton = engine::Ref<gui::UIButton>(ok->addComponent<gui::UIButton>());
    c->okLabel = label(ok, "Label");
    engine::GameObject* change = child(root, "ChangeButton");
    change->addComponent<engine::BoxCollider>();
    auto* changeButton = change->addComponent<gui::UIButton>();
    c->changeLabel = label(change, "Label");
    // Hidden until a hero has been confirmed in the picker; reset() hides it again.
    change->setActive(false);
    c->changeBtn = engine::Ref<engine::GameObject>(change);
    engine::GameObject* block = child(root, "BlockPanel");
    // The block panel carries just a collider and starts inactive; playRemoveResult switches it
    // on.
    block->addComponent<engine::BoxCollider>();
    block->setActive(false);
    c->blockPanel = engine::Ref<engine::GameObject>(block);
    engine::Ref<HeroRemoveTalentController> self(c);
    gui::EventDelegate::set(c->confirmButton->onClick, gui::EventDelegate(c, "showConfirmRemovePopup", [self] {
                                if (self) self->showConfirmRemovePopup();
                            }));
    // Held as a Ref and tested at click time, so a click after the node is destroyed does nothing.
    engine::Ref<UI_HeroTalentEditNode_v3> nodeRef(node);
    gui::EventDelegate::set(changeButton->onClick, gui::EventDelegate(c, "change", [self, nodeRef] {
                                if (self && nodeRef) self->onSelectRemoveHero(nodeRef.get());
                            }));
}
