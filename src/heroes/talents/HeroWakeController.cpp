/*
 * Runs the tab in which a hero tries to open the next talent slot, with a chance that failures and
 * bought boosts raise. onEnable starts setupUI, which reads the costs on a worker thread and then
 * asks the server for the current bonuses; selectWakeHero redraws the tab for a chosen hero.
 * Attempts, purchases and bonus requests answer in actionSuccess, and a purchase is followed by a
 * bonus request before the new chance is shown. _is_ui_setup tells whether the loaded data may be
 * used, setupGeneration_ makes a setup overtaken by a reset void, and _callingApi admits one
 * purchase at a time. init has to come before the tab is enabled.
 */
#include "heroes/talents/HeroWakeController.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "battle/cutscene/FXLManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/LocalSettingData.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "foundation/StringFormat.h"
#include "heroes/HeroSingleSelectorPopupController.h"
#include "heroes/UI_HeroTalentDetailNode.h"
#include "heroes/talents/HeroTalentLayer.h"
#include "heroes/talents/TalentAwakeChance.h"
#include "heroes/talents/UI_HeroTalentButton.h"
#include "heroes/talents/UI_HeroTalentEditNode.h"
#include "net/ActionBuyProduct.h"
#include "net/ActionGetTalentAwakeBonus.h"
#include "net/ActionTalentAwake.h"
#include "net/InfoController.h"
#include "net/ShopProduct.h"
#include "net/User.h"
#include "net/UserHero.h"
#include "net/UserHeroTalentData.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIGrid.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIToggle.h"
#include "platform/rx/Observable.h"
#include "platform/rx/Observables.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/ValueTween.h"
#include "shell/LobbySceneController.h"
#include "shop/ShopManager.h"
#include "ui/GeneralCheckBoxPopupController.h"
#include "ui/PopupGManager.h"
#include "ui/PopupName.h"
#include "ui/SoundGManager.h"
#include "ui/WidgetHelper.h"
#include "ui/WidgetSet.h"

namespace {

// Drawn in place of a price that is not known, and for the fill-up option once the chance has
// reached 100.
constexpr const char* kWakeNoValue = "---";

void wakeGradient(const engine::Ref<gui::UILabel>& label, const engine::Color& top, const engine::Color& bottom) {
    if (gui::UILabel* l = label.get()) {
        l->applyGradient = true;
        l->gradientTop = top;
        l->gradientBottom = bottom;
    }
}

// The integer of a loose value, or none.
std::optional<int> wakeInt(const Value* v) {
    if (!v) return std::nullopt;
    try {
        return ObjectExtensions::ToInt(*v);
    } catch (const std::exception&) {
        // A value that cannot be converted counts like a missing one, so the cost in setupUI stays
        // at -1.
        return std::nullopt;
    }
}

// What the worker hands back to the main thread. A cost of -1 means not configured, which keeps it
// apart from a real cost of 0.
struct WakeSetupLoad {
    int awakeCost = -1;
    int enhanceCost = -1;
    std::shared_ptr<ShopProduct> product;
};

}  // namespace

void HeroWakeController::init(HeroTalentLayer* screen, LobbySceneController* lobby) {
    // Only stores the references and clears the leftovers of an earlier opening; the loading waits
    // for onEnable, which refuses to run without the screen.
    _heroTalentLayer = engine::Ref<HeroTalentLayer>(screen);
    _lobbySceneController = engine::Ref<LobbySceneController>(lobby);
    WidgetSet::setText(wakeTip1Label, LocalizationHelper::GetLocalizedString("[[common_wake_tips1]]"));
    _callingApi = false;
    _enhance_idx = 0;
    if (!talentLineTemplate) talentLineTemplate = UI_HeroTalentDetailNode::poolTemplate();
}

void HeroWakeController::onEnable() {
    // The tab may have been switched off while an awake effect still held the block.
    if (engine::GameObject* b = blockPanel.get()) b->setActive(false);
    if (!_heroTalentLayer) return;  // not yet given its screen
    // The loaded data is still good: the tab is redrawn from it, and a hero requested from outside
    // is picked up without another load.
    if (_is_ui_setup) {
        refreshAll();
        PreSelectUserHeroToWake();
        return;
    }
    // setupRunning_ keeps a second enabling from starting another load while the first is still
    // awaited.
    if (!setupRunning_) startRoutine("setupUI", setupUI(engine::Ref<HeroWakeController>(this)));
}

void HeroWakeController::onDisable() {
    // Both popups report to this tab through popupCallBack, so they do not stay open without it.
    despawnPopups();
    gui::UIPanel* container = enhanceOptionContainer.get();
    // The running slide is completed, not just cut off, so the options do not stay halfway between
    // two rows.
    if (container) tween::Tweens::kill(tween::TweenId(container), true);
    // Turning the toggle off here must not start the closing slide.
    hiding_ = true;
    if (gui::UIToggle* t = enhanceToggle.get()) t->setValue(false);
    hiding_ = false;
    // Set by hand because hiding_ has suppressed the fade that normally goes with switching the
    // toggle off.
    if (container) container->setAlpha(0);
}

void HeroWakeController::despawnPopups() {
    PopupGManager::DespawnPopup(_heroSingleSelectorPopupController);
    PopupGManager::DespawnPopup(_enhanceSuccessChancPopupController);
}

engine::Routine HeroWakeController::setupUI(engine::Ref<HeroWakeController> self) {
    // The routine takes a ref instead of using this, so that after the wait it can tell whether
    // the controller still exists.
    if (!self) co_return;
    self->setupRunning_ = true;
    // reset() raises the counter. If it is 3 here and 4 after the wait, the load belongs to a
    // state that was dropped.
    const int generation = self->setupGeneration_;
    // Gives the tab a drawn state for the time of the loading; it is drawn again once the costs
    // are known.
    self->refreshAll();
    if (UI_HeroTalentEditNode* p = self->heroTalentEditNode.get()) {
        engine::Ref<HeroWakeController> me = self;
        p->init([me](UI_HeroTalentEditNode* n) { if (me) me->onSelectHero(n); }, nullptr, nullptr);
    }
    // The data objects are fetched here on the calling thread, and the worker only reads the ones
    // it has captured.
    auto* store = InfoController::GetInstance();
    auto settings = store->getInstanceInfo<LocalSettingData>();
    auto heroes = store->getInstanceInfo<ModelList<UserHero>>(false);
    auto products = store->getInstanceInfo<ModelList<ShopProduct>>(false);
    auto load = rx::startOnWorker([settings, products] {
                    auto out = std::make_shared<WakeSetupLoad>();
                    if (settings && settings->heroTalentAwakeRequirementDict &&
                        settings->heroTalentAwakeRequirementDict->is_object()) {
                        auto coin = settings->heroTalentAwakeRequirementDict->find("coin");
                        if (coin != settings->heroTalentAwakeRequirementDict->end())
                            if (auto v = wakeInt(&*coin)) out->awakeCost = *v;
                    }
                    if (products)
                        for (const auto& p : *products) {
                            if (!p) continue;
                            int id = 0;
                            // The product id is text, so entries that are no number are passed
                            // over. The first match is taken.
                            if (!ObjectExtensions::tryParseInt32(p->product_ID, id) || id != kBoostProductId) continue;
                            out->product = p;
                            break;
                        }
                    // The price of a single boost unit; the prices of larger amounts are multiples
                    // of it.
                    if (out->product && out->product->requirementDict && out->product->requirementDict->is_object()) {
                        auto credit = out->product->requirementDict->find("credit");
                        if (credit != out->product->requirementDict->end())
                            if (auto v = wakeInt(&*credit)) out->enhanceCost = *v;
                    }
                    return out;
                })
                    .observeOnMainThread()
                    .toYieldInstruction();
    auto wait = engine::waitFor(load);
    co_await wait;
    // The controller may have been destroyed during the wait, so the pointer is fetched anew.
    HeroWakeController* c = self.get();
    if (!c) co_return;
    c->setupRunning_ = false;
    // A reset came in between: the result is discarded, and a fresh setup starts only if the tab
    // is still visible. Otherwise the next onEnable does it.
    if (generation != c->setupGeneration_) {
        if (c->gameObject()->activeInHierarchy()) c->startRoutine("setupUI", setupUI(self));
        co_return;
    }
    // _is_ui_setup stays false and setupRunning_ is already cleared, so enabling the tab again
    // retries the load.
    if (load->hasError() || !load->hasResult() || !load->result()) {
        DebugHelper::LogError("HeroWakeController: the awake tab could not load its data");
        co_return;
    }
    c->_userHeroList = heroes;
    c->_awakeCost = load->result()->awakeCost;
    c->_enhanceSuccessProduct = load->result()->product;
    // A price counts only together with its product; -1 is what keeps the boosts unavailable in
    // the label, button and purchase code.
    c->_enhanceCost = c->_enhanceSuccessProduct ? load->result()->enhanceCost : -1;
    if (c->_awakeCost < 0) DebugHelper::LogError("HeroWakeController: \"hero_talent_awake_requirement\" has no \"coin\"");
    if (!c->_enhanceSuccessProduct)
        DebugHelper::LogError("HeroWakeController: no shop product 11; boosts cannot be bought");
    // The reply comes later and redraws the chance by itself; the setup does not wait for it.
    c->getTalentAwakeBonus();
    c->_is_ui_setup = true;
    ++c->setups;
    c->refreshAll();
    // Comes last because it looks the hero up in the list stored above and draws prices from the
    // loaded costs.
    c->PreSelectUserHeroToWake();
}

// Puts the tab back to its state before setup, so the next onEnable loads afresh. A hero requested
// through wakeUserHero is kept for that setup.
void HeroWakeController::reset() {
    ++resets;
    // Makes a setupUI that is still waiting throw its result away, should it go on after this.
    ++setupGeneration_;
    stopAllRoutines();
    setupRunning_ = false;
    if (UI_HeroTalentEditNode* p = heroTalentEditNode.get()) p->reset();
    resetTalentDetail();
    _selectedUserHero.reset();
    _failureRate = 0;
    _startRate = 0;
    _creditBonus = 0;
    // A purchase or bonus request still under way answers a tab that starts afresh; it must
    // not keep later boosts refused.
    _callingApi = false;
    // Normally the end of the effect in playAwakeResult lifts the block; a reset does not wait for
    // it.
    if (engine::GameObject* b = blockPanel.get()) b->setActive(false);
    despawnPopups();
    _is_ui_setup = false;
}

// ---------------------------------------------------------------- numbers and controls

float HeroWakeController::finalSuccessRate() const {
    // The two bonuses are in percent, while the start rate is a fraction. With 5, 12 and 0.35 the
    // result is 52.
    return TalentAwakeChance::finalSuccessRate(_failureRate, _creditBonus, _startRate);
}

int HeroWakeController::enhanceCount() const { return TalentAwakeChance::enhanceCount(_enhance_idx, finalSuccessRate()); }

void HeroWakeController::refreshAll() {
    // Has to run first: it sets _startRate, and the fill-up price and the button states of the
    // next two calls depend on the total made from it.
    updateAwakeRate();
    updateButtonLabel();
    updateButtonState();
}

void HeroWakeController::updateAwakeRate() {
    // Cleared first, so that without a hero or without a table entry only the bonuses are left in
    // the total.
    _startRate = 0;
    const UserHero* hero = _selectedUserHero.get();
    // A hero with every slot opened is treated like no hero: there is no next slot to give a
    // chance for.
    if (hero && hero->talentSlot < kMaxSlots) {
        auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
        const Value* pool = settings && settings->heroTalentAwakePoolDict ? settings->heroTalentAwakePoolDict.get() : nullptr;
        const HeroData* row = hero->heroData.get();
        bool found = false;
        if (pool && pool->is_object() && row) {
            // The table is keyed by rarity and then by the number of the slot to be opened, both
            // as text. Slots count from 1 there, so a hero with 2 opened slots reads the entry
            // "3".
            auto byRarity = pool->find(std::to_string(row->rarity));
            if (byRarity != pool->end() && byRarity->is_object()) {
                auto chance = byRarity->find(std::to_string(hero->talentSlot + 1));
                if (chance != byRarity->end() && chance->is_number()) {
                    const double value = chance->get<double>();
                    _startRate = static_cast<float>(value);
                    // The label is formatted from the double, 0.35 giving "35.0%", while the float
                    // in _startRate goes into the total.
                    WidgetSet::setText(startRateValueLabel, TalentAwakeChance::F1(value * 100) + "%");
                    found = true;
                }
            }
        }
        // The gap is logged and shown as 0.0%, so an incomplete table does not leave the previous
        // hero's chance on the screen.
        if (!found) {
            DebugHelper::LogError("HeroWakeController: \"hero_talent_awake_pool\" has no chance for rarity " +
                                  std::to_string(row ? row->rarity : 0) + ", slot " + std::to_string(hero->talentSlot + 1) +
                                  "; it counts as 0");
            WidgetSet::setText(startRateValueLabel, TalentAwakeChance::F1(0) + "%");
        }
    } else {
        WidgetSet::setText(startRateValueLabel, "-");
        WidgetSet::setButtonEnabled(awakeButton, false);
    }
    // takeBonuses keeps the credit bonus in whole percents, so 1 is the least that colours the
    // total as paid.
    const bool paid = _creditBonus >= 1;
    for (const auto* l : {&totalRateValueLabel, &totalRatePercentLabel})
        wakeGradient(*l, paid ? paidTopColor : defaultTopColor, paid ? paidBottomColor : defaultBottomColor);
    WidgetSet::setText(failRateValueLabel, "+" + TalentAwakeChance::F1(_failureRate) + "%");
    // A negative total, which a negative bonus could give, is drawn as 0.0.
    WidgetSet::setText(totalRateValueLabel, TalentAwakeChance::F1(std::max(finalSuccessRate(), 0.0f)));
}

void HeroWakeController::updateButtonLabel() {
    // A negative cost means that none was loaded, so it must not be printed as a price.
    WidgetSet::setText(coinValueLabel,
                        _awakeCost < 0 ? std::string(kWakeNoValue) : std::to_string(_awakeCost));
    const float total = finalSuccessRate();
    std::string prices[3];
    if (_enhanceCost < 0) {
        for (auto& p : prices) p = kWakeNoValue;
    } else {
        prices[0] = std::to_string(_enhanceCost);
        prices[1] = std::to_string(10 * _enhanceCost);
        // The remainder to 100 is rounded up to whole units, as in enhanceCount(). With a total of
        // 97.5 and a unit price of 20 that is 3 units, 60 in all. From 100 on there is nothing
        // left to buy.
        prices[2] = total >= 100 ? std::string(kWakeNoValue)
                                 : std::to_string(static_cast<int>(std::ceil(100.0f - total)) * _enhanceCost);
    }
    // Limited by both the label list and the three prices, so a shorter list is no problem.
    for (size_t i = 0; i < enhanceCostValueLabel.size() && i < 3; ++i)
        WidgetSet::setText(enhanceCostValueLabel[i], prices[i]);
    // The boost control itself carries the price of one unit.
    WidgetSet::setText(creditValueLabel, prices[0]);
}

void HeroWakeController::updateButtonState() {
    const UserHero* hero = _selectedUserHero.get();
    // Everything starts as off and stays so without a hero or when all slots are opened.
    bool awake = false, boost = false, options[3] = {false, false, false};
    if (hero && hero->talentSlot < kMaxSlots) {
        auto user = InfoController::GetInstance()->getInstanceInfo<User>();
        // Without user data the player counts as having no money.
        const int coin = user ? user->coin : 0;
        const int credit = user ? user->credit : 0;
        const float total = finalSuccessRate();
        awake = coin >= _awakeCost;
        // Without the boost product nothing can be bought, whatever the credit.
        const bool buyable = total < 100 && _enhanceSuccessProduct && _enhanceCost >= 0;
        // The boost control opens the list, so it is usable exactly when the cheapest option is.
        boost = options[0] = buyable && credit >= _enhanceCost;
        options[1] = buyable && credit >= 10 * _enhanceCost;
        // The same rounding as in updateButtonLabel, so the button follows the price it shows. As
        // the total is below 100 whenever this counts, at least one unit is meant.
        options[2] = buyable && credit >= _enhanceCost * static_cast<int>(std::ceil(100.0f - total));
    }
    WidgetSet::setButtonEnabled(awakeButton, awake);
    WidgetSet::setButtonEnabled(enhanceButton, boost);
    for (size_t i = 0; i < enhanceOptionList.size() && i < 3; ++i)
        WidgetSet::setButtonEnabled(enhanceOptionList[i], options[i]);
}

// ---------------------------------------------------------------- heroes

void HeroWakeController::onSelectHero(UI_HeroTalentEditNode*) {
    // The selector is created on first use and kept in the ref, so the fields set below are filled
    // on each opening.
    if (!_heroSingleSelectorPopupController) {
        auto* p = PopupGManager::Create<HeroSingleSelectorPopupController>(HeroSingleSelectorPopupController::kTemplateName);
        if (!p) {
            DebugHelper::LogError("HeroWakeController: no \"HeroSingleSelectorPopup\" template");
            return;
        }
        p->popupName = PopupName::POPUP_HERO_SELECTOR;
        // This brings the player's answer back to onPopupBtnClick.
        p->popupCallBack = this;
        _heroSingleSelectorPopupController = engine::Ref<HeroSingleSelectorPopupController>(p);
    }
    HeroSingleSelectorPopupController* p = _heroSingleSelectorPopupController.get();
    // The popup may be a reused one, so what an earlier use left behind is cleared before the list
    // is built.
    p->heroesInUse.clear();
    p->enableLock = false;
    // A new list without null entries. The hero objects are shared with the store, not copied,
    // which the pointer comparison in actionSuccess relies on.
    auto offered = std::make_shared<UserHeroList>();
    if (_userHeroList)
        for (const auto& h : *_userHeroList)
            if (h) offered->push_back(h);
    p->userHeroList = offered;
    p->rebuild();
    PopupGManager::ShowPopUp(p, true);
}

void HeroWakeController::markNextSlot() {
    UI_HeroTalentEditNode* node = heroTalentEditNode.get();
    // talentSlot is the number of opened slots and therefore also the zero-based index of the next
    // one: with 2 opened, button 2 is the third. With all slots opened there is nothing to mark.
    if (!node || !_selectedUserHero || _selectedUserHero->talentSlot > kMaxSlots - 1) return;
    if (UI_HeroTalentButton* b = node->getTalentButton(_selectedUserHero->talentSlot))
        if (gui::UISprite* s = b->animSlot.get()) s->gameObject()->setActive(true);
}

void HeroWakeController::selectWakeHero(const std::shared_ptr<UserHero>& hero) {
    // The argument can be a reference to _selectedUserHero itself, as in the failure callback of
    // onClickAwake; the assignment then changes nothing.
    _selectedUserHero = hero;
    if (UI_HeroTalentEditNode* node = heroTalentEditNode.get()) node->selectHero(hero);
    // Switches on a sprite of the edit node, so it comes after the node has taken over the hero.
    markNextSlot();
    showTalentDetail();
    refreshAll();
}

void HeroWakeController::PreSelectUserHeroToWake() {
    if (!wakeUserHero) return;
    std::shared_ptr<UserHero> found;
    // Looked up by id, so that the object selected is the one in the current list; actionSuccess
    // later compares heroes by pointer and would reject an older copy.
    if (wakeUserHero->userHeroId > 0 && _userHeroList)
        for (const auto& h : *_userHeroList)
            if (h && h->userHeroId == wakeUserHero->userHeroId) found = h;
    if (found)
        selectWakeHero(found);
    else
        DebugHelper::Log("HeroWakeController: the hero to pre-select, " + std::to_string(wakeUserHero->userHeroId) +
                         ", is no longer owned; it is ignored");
    // The request is used up whether or not the hero was found, so enabling the tab again does not
    // override the player's own choice.
    wakeUserHero.reset();
}

void HeroWakeController::resetTalentDetail() {
    // The lines belong to the pool and are given back; dropping only the refs would leave them
    // spawned.
    for (auto& r : _talentLines)
        if (UI_HeroTalentDetailNode* line = r.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, line->gameObject());
    _talentLines.clear();
}

void HeroWakeController::showTalentDetail() {
    // The list is built from scratch each time, so without a hero this call just empties it.
    resetTalentDetail();
    gui::UIGrid* grid = talentGrid.get();
    if (!_selectedUserHero || !talentLineTemplate) return;
    // Limits the lines to the slots the tab knows, even if the hero's count is higher.
    const int slots = std::min(_selectedUserHero->talentSlot, kMaxSlots);
    for (int slot = 1; slot <= slots; ++slot) {
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, talentLineTemplate);
        auto* line = t ? t->gameObject()->getComponent<UI_HeroTalentDetailNode>() : nullptr;
        if (!line) {
            // An object without the expected component still came from the pool and has to go back
            // there.
            if (t) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
            DebugHelper::LogError("HeroWakeController: the talent line template gives no talent line");
            return;
        }
        if (grid) WidgetHelper::AddChild(grid->gameObject(), line->gameObject());
        // talentDict is keyed by slot number from 1. An opened slot without an entry still gets
        // its line, which is then given null.
        auto it = _selectedUserHero->talentDict.find(slot);
        line->showTalentDetail(it != _selectedUserHero->talentDict.end() ? it->second : nullptr);
        _talentLines.emplace_back(line);
    }
    // Done once after the loop, when every line has been added to the grid.
    if (grid) grid->reposition();
}

// ---------------------------------------------------------------- attempts

void HeroWakeController::onClickAwake() {
    // A hero with every slot opened has nothing to try (the button is off then).
    if (!_selectedUserHero || _selectedUserHero->talentSlot >= kMaxSlots) return;
    _actionTalentAwake = std::make_shared<ActionTalentAwake>();
    // A successful reply arrives in actionSuccess, which tells the requests apart by their action
    // name.
    _actionTalentAwake->setCallback(engine::Ref<HeroWakeController>(this));
    // A reply the request could not apply may still have opened the slot in the store: the
    // panel is redrawn from it, and the error is shown as usual.
    engine::Ref<HeroWakeController> self(this);
    _actionTalentAwake->actionFailCallback = [self](ActionBase& a, const std::string&, const std::string& msg) {
        // The same hero is selected again just to redraw it from the store's data.
        if (HeroWakeController* c = self.get(); c && c->_selectedUserHero) c->selectWakeHero(c->_selectedUserHero);
        a.ShowError(ErrorType::SKIP, msg, a.shared_from_this());
    };
    // Only the hero's id is sent; whether the attempt worked comes back in the reply.
    _actionTalentAwake->setParams(_selectedUserHero->userHeroId);
    _actionTalentAwake->send();
}

void HeroWakeController::takeBonuses(float failureBonus, float creditBonus) {
    // If either number is infinite or no number at all, both are refused, so the total does not
    // mix new and old bonuses.
    if (!std::isfinite(failureBonus) || !std::isfinite(creditBonus)) {
        DebugHelper::LogError("HeroWakeController: the awake bonuses of the reply are no numbers; the previous ones stay");
        return;
    }
    // The reply holds fractions: a credit bonus of 0.125 is kept as 12 and a failure bonus of 0.05
    // as 5.
    _creditBonus = TalentAwakeChance::creditBonus(creditBonus);
    _failureRate = failureBonus * 100.0f;
}

void HeroWakeController::actionSuccess(ActionBase& action) {
    auto* store = InfoController::GetInstance();
    switch (action.actionName()) {
    case ActionName::ACTION_TALENT_AWAKE: {
        // The action name determines the concrete type, which is what allows the static cast here
        // and in the bonus case.
        auto& reply = static_cast<ActionTalentAwake&>(action);
        if (LobbySceneController* lobby = _lobbySceneController.get()) lobby->updateTopBar();
        // Fetched again because the list kept since setup may no longer be the one the store
        // holds.
        _userHeroList = store->getInstanceInfo<ModelList<UserHero>>(false);
        if (_selectedUserHero) {
            // Compared by pointer: an object that the store has replaced no longer receives its
            // updates, even if the id is the same.
            const bool held = _userHeroList && std::any_of(_userHeroList->begin(), _userHeroList->end(),
                                                          [this](const auto& h) { return h == _selectedUserHero; });
            if (!held) {
                DebugHelper::LogError("HeroWakeController: the awake reply is for hero " +
                                      std::to_string(_selectedUserHero->userHeroId) +
                                      ", which the store no longer holds; the tab starts again");
                // Also drops the selection and raises the generation. The new setup is started
                // only for a visible tab; a hidden one gets it from onEnable.
                reset();
                if (gameObject()->activeInHierarchy()) startRoutine("setupUI", setupUI(engine::Ref<HeroWakeController>(this)));
                return;
            }
            // Redraws the slots from the updated hero. The next slot is not marked yet:
            // playAwakeResult does that after the effect.
            if (UI_HeroTalentEditNode* node = heroTalentEditNode.get()) {
                node->reset();
                node->selectHero(_selectedUserHero);
            }
        }
        _enhance_idx = 0;
        // The reply brings the new bonuses along, so no separate bonus request follows an attempt.
        // They are drawn when playAwakeResult refreshes the tab.
        takeBonuses(reply.failureBonus, reply.creditBonus);
        // Passing this spares the own tab, whose reset would drop the hero that the routine
        // started next needs.
        if (HeroTalentLayer* screen = _heroTalentLayer.get()) screen->onDataUpdated(this);
        startRoutine("playAwakeResult", playAwakeResult(engine::Ref<HeroWakeController>(this), reply.success));
        return;
    }
    case ActionName::ACTION_BUY_PRODUCT:
        if (LobbySceneController* lobby = _lobbySceneController.get()) lobby->updateTopBar();
        // The purchase reply is not used for the bonus; it is requested from the server.
        // _callingApi stays set until that answer, so the next purchase is counted from the new
        // total.
        getTalentAwakeBonus();
        return;
    case ActionName::ACTION_GET_TALENT_AWAKE_BONUS: {
        auto& reply = static_cast<ActionGetTalentAwakeBonus&>(action);
        bonusPending_ = false;
        takeBonuses(reply.failureBonus, reply.creditBonus);
        refreshAll();
        // Lifted only after the new bonuses are in place and drawn.
        _callingApi = false;
        return;
    }
    default:
        return;
    }
}

engine::Routine HeroWakeController::playAwakeResult(engine::Ref<HeroWakeController> self, bool success) {
    HeroWakeController* c = self.get();
    if (!c) co_return;
    UI_HeroTalentEditNode* node = c->heroTalentEditNode.get();
    const int slots = c->_selectedUserHero ? c->_selectedUserHero->talentSlot : 0;
    // On success talentSlot already includes the new slot, on failure it does not. For a third
    // slot being tried, success gives 3 - 1 and failure gives 2, so both point to button 2.
    const int index = success ? slots - 1 : slots;
    UI_HeroTalentButton* button = node && c->_selectedUserHero ? node->getTalentButton(index) : nullptr;
    if (button) {
        // Lies over the tab and catches taps while the effect runs.
        if (engine::GameObject* b = c->blockPanel.get()) b->setActive(true);
        if (FXLManager* fx = FXLManager::playGFX(success ? "GFX0207" : "GFX0208", button->gameObject(),
                                                 engine::Layers::nameToLayer("FX_Beyond"))) {
            // The end of the effect lifts the block, not this routine, so the callback holds its
            // own ref and checks it.
            fx->playFX(FXLManager::PlayType::Default, [self](FXLManager*) {
                if (HeroWakeController* me = self.get())
                    if (engine::GameObject* b = me->blockPanel.get()) b->setActive(false);
            });
        } else if (engine::GameObject* b = c->blockPanel.get()) {
            b->setActive(false);  // no effect to wait for
        }
        SoundGManager::Play("#sfx_015", false);
        // A fixed wait, independent of the length of the effect. The new talent line and the next
        // slot's mark appear only after it.
        engine::WaitForSeconds wait(4.0f);
        co_await wait;
        c = self.get();
        if (!c) co_return;
        // Does nothing if the slot just opened was the last one.
        c->markNextSlot();
        c->showTalentDetail();
    }
    // Also reached when there was no button to play on, so the rates and buttons follow the reply
    // in either case.
    c->refreshAll();
}

// ---------------------------------------------------------------- boosts

void HeroWakeController::onShowEnhanceOptions() {
    // onDisable switches the toggle off itself, and that change arrives here as well.
    if (hiding_) return;
    gui::UIPanel* container = enhanceOptionContainer.get();
    gui::UIToggle* toggle = enhanceToggle.get();
    if (!container || !toggle) return;
    const float duration = QB_Setting::transitionDurtaion;
    engine::Ref<gui::UIPanel> ref(container);
    auto fade = [ref, duration](float to) {
        // Getter and setter check the ref because the panel may be destroyed while the tween is
        // still running.
        auto t = tween::to<float>([ref] { return ref ? ref->alpha() : 0.0f; },
                                  [ref](const float& a) {
                                      if (ref) ref->setAlpha(a);
                                  },
                                  to, duration);
        t->setTarget(ref.get());
        return t;
    };
    // Stopped without completing, so after a quick second tap the fade goes on from the alpha it
    // had reached.
    tween::Tweens::kill(tween::TweenId(container), false);
    auto s = tween::Sequence::create();
    if (toggle->value()) {
        container->gameObject()->setActive(true);
        // Without a grid all options share one row and the slide has no distance.
        const float cell = enhanceGrid ? enhanceGrid->cellHeight : 0;
        for (size_t i = 0; i < enhanceOptionList.size(); ++i)
            if (gui::UIButton* b = enhanceOptionList[i].get()) {
                b->gameObject()->setActive(true);
                engine::Vector3 p = b->transform()->localPosition();
                b->transform()->setLocalPosition(engine::Vector3(p.x, static_cast<float>(i) * cell, p.z));
            }
        if (gui::UIGrid* g = enhanceGrid.get()) g->reposition();
        // Credit or the total may have changed since the options were last open.
        updateButtonLabel();
        updateButtonState();
        bool first = true;
        for (size_t i = 0; i < enhanceOptionList.size(); ++i)
            if (gui::UIButton* b = enhanceOptionList[i].get()) {
                // Each option slides up from the bottom row to its own.
                const float row = static_cast<float>(i) * cell;
                engine::Vector3 p = b->transform()->localPosition();
                b->transform()->setLocalPosition(engine::Vector3(p.x, 0, p.z));
                // With a cell height of 90 the three options end at y 0, 90 and 180.
                auto move = tween::localMoveY(b->transform(), row, duration);
                // The first move is appended and the others join it, so all of them run at the
                // same time.
                if (first) s->append(move); else s->join(move);
                first = false;
            }
        // Without a single option there is nothing to join, so the fade becomes the first step
        // itself.
        if (first) s->append(fade(1)); else s->join(fade(1));
    } else {
        bool first = true;
        for (auto& r : enhanceOptionList)
            if (gui::UIButton* b = r.get()) {
                // Closing starts from wherever the option stands, which may be halfway if the
                // opening was cut short.
                auto move = tween::localMoveY(b->transform(), 0, duration);
                if (first) s->append(move); else s->join(move);
                first = false;
            }
        if (first) s->append(fade(0)); else s->join(fade(0));
    }
    // The container serves as the id under which onDisable and the next toggle change find this
    // sequence and stop it.
    s->setId(tween::TweenId(container));
}

void HeroWakeController::onSelectEnhanceOption(gui::UIButton* button) {
    // The option is recognised by its button. With a null or unknown button the earlier choice
    // stays in force.
    for (size_t i = 0; button && i < enhanceOptionList.size(); ++i)
        if (enhanceOptionList[i].get() == button) _enhance_idx = static_cast<int>(i);
    onEnhanceSuccessChance();
}

void HeroWakeController::onEnhanceSuccessChance() {
    if (!_enhanceSuccessProduct || _enhanceCost < 0) return;
    // With a unit price of 20, option 1 costs 200; option 2 at a total of 97.5 costs 60.
    const int price = _enhanceCost * enhanceCount();
    auto* shop = ShopManager::GetInstance();
    // Checked before the confirmation, so the player is not asked about a purchase that the credit
    // does not cover.
    if (!shop || !shop->checkUserCredit(price, _lobbySceneController.get())) return;
    const auto& hidden = QB_Setting::hiddenPopups;
    // The player has ticked the box not to be asked again, so the purchase starts at once.
    if (std::find(hidden.begin(), hidden.end(), kAwakeSuccessChanceTag) != hidden.end()) {
        enhanceSuccessChance();
        return;
    }
    showEnhanceSuccessChancePopup(price);
}

void HeroWakeController::showEnhanceSuccessChancePopup(int price) {
    if (!_enhanceSuccessChancPopupController) {
        auto* p = PopupGManager::Create<GeneralCheckBoxPopupController>("GeneralCheckBoxPopup");
        if (!p) {
            DebugHelper::LogError("HeroWakeController: no \"GeneralCheckBoxPopup\" template");
            return;
        }
        p->popupName = PopupName::POPUP_GENERAL_CONFIRM;
        p->popupCallBack = this;
        p->setTitle(LocalizationHelper::GetLocalizedString("[[popup_title]]"));
        p->setCheckBoxLabel(LocalizationHelper::GetLocalizedString("[[popup_not_show_again]]"));
        // Cleared only when the popup is created; later openings of the same popup keep the state
        // of the box.
        if (gui::UIToggle* box = p->checkBox.get()) box->setValue(false);
        _enhanceSuccessChancPopupController = engine::Ref<GeneralCheckBoxPopupController>(p);
    }
    GeneralCheckBoxPopupController* p = _enhanceSuccessChancPopupController.get();
    // Set on each opening because the price changes with the option and the total.
    p->setDescription(StringFormat::format(LocalizationHelper::GetLocalizedString("[[popup_buy_awake_chance]]"), price));
    PopupGManager::ShowPopUp(p, true);
}

void HeroWakeController::onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) {
    // RIGHT is the confirming button; any other answer has no effect here.
    if (!popupController || popupButton != PopupButton::RIGHT) return;
    if (popupController == _heroSingleSelectorPopupController.get()) {
        // Confirming without a chosen hero leaves the current selection.
        if (auto picked = _heroSingleSelectorPopupController->selectedHero) selectWakeHero(picked);
        return;
    }
    if (popupController == _enhanceSuccessChancPopupController.get()) {
        auto& hidden = QB_Setting::hiddenPopups;
        // The box counts only together with a confirmation, and the tag is entered once at most.
        if (_enhanceSuccessChancPopupController->isChecked() &&
            std::find(hidden.begin(), hidden.end(), kAwakeSuccessChanceTag) == hidden.end())
            hidden.push_back(kAwakeSuccessChanceTag);
        enhanceSuccessChance();
    }
}

void HeroWakeController::enhanceSuccessChance() {
    if (_callingApi) {
        DebugHelper::Log("HeroWakeController: a boost purchase is under way; this one is refused");
        return;
    }
    if (!_enhanceSuccessProduct) return;
    // Set before the request is sent and lifted by a failure, a lost connection, a reset or the
    // bonus reply that follows the purchase.
    _callingApi = true;
    engine::Ref<HeroWakeController> self(this);
    _actionBuyProduct = std::make_shared<ActionBuyProduct>();
    _actionBuyProduct->setCallback(self);
    // A failed purchase must not keep every later boost refused.
    _actionBuyProduct->actionFailCallback = [self](ActionBase& a, const std::string&, const std::string& msg) {
        if (HeroWakeController* c = self.get()) c->_callingApi = false;
        a.ShowError(ErrorType::SKIP, msg, a.shared_from_this());
    };
    // A lost connection comes through its own callback, so the flag has to be lifted here as well.
    _actionBuyProduct->networkDisconnectedCallback = [self](ActionBase& a, const std::string& msg) {
        if (HeroWakeController* c = self.get()) c->_callingApi = false;
        a.ShowError(ErrorType::NETWORK_DISCONNECTED, msg, a.shared_from_this());
    };
    // The quantity is worked out from the chosen option and the current total, the same values the
    // price was made from.
    _actionBuyProduct->setParams(*_enhanceSuccessProduct, enhanceCount());
    _actionBuyProduct->send();
}

void HeroWakeController::getTalentAwakeBonus() {
    engine::Ref<HeroWakeController> self(this);
    _actionGetTalentAwakeBonus = std::make_shared<ActionGetTalentAwakeBonus>();
    _actionGetTalentAwakeBonus->setCallback(self);
    _actionGetTalentAwakeBonus->actionFailCallback = [self](ActionBase& a, const std::string&, const std::string& msg) {
        // After a purchase _callingApi is still set at this point, and the end of this request is
        // what lifts it, so a failure has to clear both flags.
        if (HeroWakeController* c = self.get()) c->_callingApi = c->bonusPending_ = false;
        a.ShowError(ErrorType::SKIP, msg, a.shared_from_this());
    };
    _actionGetTalentAwakeBonus->networkDisconnectedCallback = [self](ActionBase& a, const std::string& msg) {
        if (HeroWakeController* c = self.get()) c->_callingApi = c->bonusPending_ = false;
        a.ShowError(ErrorType::NETWORK_DISCONNECTED, msg, a.shared_from_this());
    };
    _actionGetTalentAwakeBonus->setParams();
    // Set before send, so that a callback running from within that call clears the flag last.
    bonusPending_ = true;
    _actionGetTalentAwakeBonus->send();
}

// ---------------------------------------------------------------- template

void HeroWakeController::buildPanel(engine::GameObject* root, HeroWakeController* c) {
    // Builds the widgets and stores each one in the controller; the helpers below all create their
    // object under the given parent.
    auto child = [](engine::GameObject* parent, const char* name) { return engine::GameObject::create(name, parent->transform()); };
    auto label = [&child](engine::GameObject* parent, const char* name) {
        return engine::Ref<gui::UILabel>(child(parent, name)->addComponent<gui::UILabel>());
    };
    auto button = [&child](engine::GameObject* parent, const std::string& name) {
        engine::GameObject* go = child(parent, name.c_str());
        go->addComponent<engine::BoxCollider>();
        return go->addComponent<gui::UIButton>();
    };
    engine::GameObject* heroRoot = child(root, "HeroPanel");
    auto* node = heroRoot->addComponent<UI_HeroTalentEditNode>();
    UI_HeroTalentEditNode::buildTemplate(heroRoot, node);
    c->heroTalentEditNode = engine::Ref<UI_HeroTalentEditNode>(node);
    c->talentGrid = engine::Ref<gui::UIGrid>(child(root, "TalentGrid")->addComponent<gui::UIGrid>());
    c->wakeTip1Label = label(root, "Tip");
    c->coinValueLabel = label(root, "CoinValue");
    c->creditValueLabel = label(root, "CreditValue");
    c->startRateValueLabel = label(root, "StartRate");
    c->failRateValueLabel = label(root, "FailRate");
    c->totalRateValueLabel = label(root, "TotalRate");
    c->totalRatePercentLabel = label(root, "TotalPercent");
    // The percent sign has a label of its own, which updateAwakeRate colours together with the
    // number.
    c->totalRatePercentLabel->setText("%");
    c->awakeButton = engine::Ref<gui::UIButton>(button(root, "Awake"));
    c->enhanceButton = engine::Ref<gui::UIButton>(button(root, "Enhance"));
    engine::GameObject* block = child(root, "BlockPanel");
    // The collider is what makes the otherwise empty object catch taps.
    block->addComponent<engine::BoxCollider>();
    block->setActive(false);
    c->blockPanel = engine::Ref<engine::GameObject>(block);
    // The toggle sits on the boost control: a tap opens and closes the options.
    engine::GameObject* enhance = c->enhanceButton->gameObject();
    auto* toggle = enhance->addComponent<gui::UIToggle>();
    c->enhanceToggle = engine::Ref<gui::UIToggle>(toggle);
    engine::GameObject* options = child(root, "EnhanceOptions");
    auto* panel = options->addComponent<gui::UIPanel>();
    // The options start out invisible; the opening fade in onShowEnhanceOptions brings the alpha
    // to 1.
    panel->setAlpha(0);
    c->enhanceOptionContainer = engine::Ref<gui::UIPanel>(panel);
    // The grid only gives the options' spacing: the options slide themselves.
    auto* grid = child(root, "EnhanceGrid")->addComponent<gui::UIGrid>();
    grid->cellHeight = 90;
    c->enhanceGrid = engine::Ref<gui::UIGrid>(grid);
    // The handlers share this ref and check it, so an event that arrives after the controller is
    // gone does nothing.
    engine::Ref<HeroWakeController> self(c);
    // Three options, matching the three prices and states that the update methods work out. Their
    // order in the list is the meaning of _enhance_idx.
    for (int i = 0; i < 3; ++i) {
        gui::UIButton* option = button(options, "Option" + std::to_string(i));
        c->enhanceOptionList.emplace_back(option);
        c->enhanceCostValueLabel.push_back(label(option->gameObject(), "Price"));
        engine::Ref<gui::UIButton> optionRef(option);
        gui::EventDelegate::set(option->onClick, gui::EventDelegate(c, "onSelectEnhanceOption", [self, optionRef] {
                                    if (self) self->onSelectEnhanceOption(optionRef.get());
                                }));
    }
    gui::EventDelegate::set(c->awakeButton->onClick, gui::EventDelegate(c, "onClickAwake", [self] {
                                if (self) self->onClickAwake();
                            }));
    // Runs for changes made in code as well as for taps, which is why onDisable needs its hiding_
    // flag.
    gui::EventDelegate::set(toggle->onChange, gui::EventDelegate(c, "onShowEnhanceOptions", [self] {
                                if (self) self->onShowEnhanceOptions();
                            }));
}
