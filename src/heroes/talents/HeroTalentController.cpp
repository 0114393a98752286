/*
 * Runs the talent upgrade tab. A hero comes from the picker, one of its talents is chosen, the
 * target level is stepped up or down, and each step prices the way from current_level to
 * target_level in stones and credit. Confirming sends the request; its reply writes the new level
 * into the stored hero, plays the result and selects the same talent again. Setup and result are
 * routines with waits in them, so they look the controller up again after each wait.
 * _upgradeTalentSlot counts from 0, the request and talentDict from 1. While
 * _cachedTalentDetailText holds text, the caption pulse repaints the detail label with it.
 */
#include "heroes/talents/HeroTalentController.h"
#include "heroes/talents/TalentHeroPicker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "battle/cutscene/FXLManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/Item.h"
#include "foundation/LocalSettingData.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/StringFormat.h"
#include "foundation/TagsConversionHelper.h"
#include "heroes/HeroSingleSelectorPopupController.h"
#include "heroes/UI_StoneRequireIconNode.h"
#include "heroes/talents/HeroTalentLayer.h"
#include "heroes/talents/TalentButtonDetail.h"
#include "heroes/talents/TalentTabParts.h"
#include "heroes/talents/UI_HeroTalentButton_v2.h"
#include "heroes/talents/UI_HeroTalentEditNode_v3.h"
#include "net/ActionTalentUpgrade.h"
#include "net/InfoController.h"
#include "net/UserHero.h"
#include "net/UserHeroTalentData.h"
#include "net/UserHeroTeam.h"
#include "net/UserItem.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/TweenAlpha.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UIGrid.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UITexture.h"
#include "platform/rx/Observable.h"
#include "platform/rx/Observables.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tweens.h"
#include "shell/LobbySceneController.h"
#include "shop/ShopManager.h"
#include "ui/GeneralPopupController.h"
#include "ui/PopupGManager.h"
#include "ui/PopupName.h"
#include "ui/SoundGManager.h"
#include "ui/TweenHelper.h"
#include "ui/UI_KeepPressingButton.h"
#include "ui/WidgetHelper.h"
#include "ui/WidgetSet.h"

namespace {

const engine::Color kTalentUpgradeWhite{1, 1, 1, 1};
const engine::Color kTalentUpgradeGreen{0, 1, 0, 1};

// The rate of a button's talent; 0 without a talent or its row.
int talentUpgradeRate(const UI_HeroTalentButton_v2* b) {
    // A staged override goes before the current talent. Because the other branch is nullptr, the
    // conditional makes a temporary shared_ptr, which the const reference keeps alive to the end
    // of the function.
    const auto& t = b ? (b->overrideTalent() ? b->overrideTalent() : b->currentTalent()) : nullptr;
    return t && t->heroTalentData ? t->rate() : 0;
}

// What the worker hands to the main thread. Without settings it comes back in its default form, so
// the setup still finishes, with no stone rows and a default price table.
struct TalentUpgradeSetupLoad {
    std::vector<std::shared_ptr<Item>> stones;
    TalentUpgradePrice price;
};

}  // namespace

UI_HeroTalentEditNode_v3* HeroTalentController::panel() const { return heroTalentEditNode3.get(); }

// Does not start the setup: onEnable does, and it returns early while there is no screen. This
// therefore has to run before the enable that is meant to load the tab. A stone template that is
// already set is kept.
void HeroTalentController::init(HeroTalentLayer* screen, LobbySceneController* lobby) {
    _heroTalentLayer = engine::Ref<HeroTalentLayer>(screen);
    _lobbySceneController = engine::Ref<LobbySceneController>(lobby);
    _upgradeRequireStones.clear();
    _inSufficientUpgradeStoneIds.clear();
    if (!stoneIconNode) stoneIconNode = UI_StoneRequireIconNode::poolTemplate();
}

void HeroTalentController::onEnable() {
    if (engine::GameObject* b = blockPanel.get()) b->setActive(false);
    if (!_heroTalentLayer) return;  // not yet given its screen
    // setupRunning_ keeps a second enable from starting the setup twice while the first load is
    // under way. Once it has finished, _is_ui_setup holds further loads back until reset() clears
    // it.
    if (!_is_ui_setup && !setupRunning_) startRoutine("setupUI", setupUI(engine::Ref<HeroTalentController>(this)));
}

// Only the popups go. The chosen hero, the levels and the finished setup are left as they are.
void HeroTalentController::onDisable() { despawnPopups(); }

// Works in three stages: captions and callbacks are set at once, the tables are loaded on a
// worker, and the results are taken over on the main thread. _is_ui_setup is set one frame after
// that, so a setup that breaks off earlier leaves it false.
engine::Routine HeroTalentController::setupUI(engine::Ref<HeroTalentController> self) {
    if (!self) co_return;
    self->setupRunning_ = true;
    // reset() raises the counter, so a load begun before a reset can be recognised. Started at 3
    // and finding 4 after the wait, the routine drops what it loaded.
    const int generation = self->setupGeneration_;
    WidgetSet::setText(self->okLabel, LocalizationHelper::GetLocalizedString("[[common_upgrade]]"));
    WidgetSet::setText(self->changeLabel, LocalizationHelper::GetLocalizedString("[[common_change]]"));
    WidgetSet::setText(self->coinLabel, LocalizationHelper::GetLocalizedString("[[common_required_coin]]"));
    WidgetSet::setText(self->stoneLabel, LocalizationHelper::GetLocalizedString("[[common_required_stone_talent]]"));
    WidgetSet::setText(self->stoneLabel_inherit, LocalizationHelper::GetLocalizedString("[[common_required_stone_inherit]]"));
    WidgetSet::setText(self->talentDetailLabel2, "");
    WidgetSet::setText(self->talentOriginalDetailLabel, "");
    self->_cachedTalentDetailText.clear();
    if (UI_HeroTalentEditNode_v3* p = self->panel()) {
        // The panel keeps these callbacks after the routine has ended, so they hold a Ref and test
        // it before each use.
        engine::Ref<HeroTalentController> me = self;
        p->init([me](UI_HeroTalentEditNode_v3* n) { if (me) me->onSelectUpgradeHero(n); },
                [me](UI_HeroTalentButton_v2* b) { if (me) me->onSelectUpgradeTalent(b); },
                [me](UI_HeroTalentEditNode_v3* n) { if (me) me->onClearUpgradeTalentEditNode(n); });
    }
    // The stored hero list itself; the item list a copy. The worker reads only the settings
    // cache, which nothing writes while the lobby runs.
    auto* store = InfoController::GetInstance();
    auto settings = store->getInstanceInfo<LocalSettingData>();
    auto heroes = store->getInstanceInfo<ModelList<UserHero>>(false);
    // The worker captures the settings and nothing else. It fills an object of its own, and the
    // controller's fields are written after the wait, on the main thread.
    auto load = rx::startOnWorker([settings] {
                    auto out = std::make_shared<TalentUpgradeSetupLoad>();
                    if (!settings) return out;
                    out->stones = talenttab::stonesOf(*settings);
                    if (settings->heroTalentLevelDataList) out->price = TalentUpgradePrice(*settings->heroTalentLevelDataList);
                    return out;
                })
                    .observeOnMainThread()
                    .toYieldInstruction();
    auto wait = engine::waitFor(load);
    co_await wait;
    HeroTalentController* c = self.get();
    if (!c) co_return;
    if (generation != c->setupGeneration_) {
        c->setupRunning_ = false;
        // The dropped load is replaced by a new one if the tab is showing. A hidden tab is left to
        // onEnable, which starts the setup because _is_ui_setup is still false.
        if (c->gameObject()->activeInHierarchy()) c->startRoutine("setupUI", setupUI(self));
        co_return;
    }
    if (load->hasError() || !load->hasResult() || !load->result()) {
        // With the running flag cleared and _is_ui_setup still false, the next enable tries the
        // load again.
        c->setupRunning_ = false;
        DebugHelper::LogError("HeroTalentController: the upgrade tab could not load its data");
        co_return;
    }
    c->_itemList = load->result()->stones;
    c->price_ = load->result()->price;
    c->_userHeroList = heroes;
    c->_userItemList = talenttab::ownedItems();
    c->_upgradeOptionType = 1;
    engine::NextFrame next;
    co_await next;
    c = self.get();
    if (!c) co_return;
    c->setupRunning_ = false;
    // A reset may also fall into the one-frame wait, hence the second comparison. Without it the
    // tab would be marked as set up after it was emptied.
    if (generation != c->setupGeneration_) co_return;
    c->_is_ui_setup = true;
    // Nothing has been chosen yet, so there is nothing to confirm; choosing a talent below the top
    // level enables the button.
    WidgetSet::setButtonEnabled(c->confirmUpgradeButton, false);
    // Holding the button repeats the same lvUp() that a click calls, so limits, cost and texts are
    // handled in one place for both.
    if (UI_KeepPressingButton* up = c->continueLvUpBtnScript.get())
        up->OnUpgradeTick = [self] { if (self) self->lvUp(); };
    if (UI_KeepPressingButton* down = c->continueLvDownBtnScript.get())
        down->OnUpgradeTick = [self] { if (self) self->lvDown(); };
    c->selectedUpgradeTalentButton_ = nullptr;
}

// Brings the tab back to its state before the setup and does not load it again: the next enable or
// the caller has to do that. The counter is raised first, which makes any load still on its way
// outdated.
void HeroTalentController::reset() {
    ++setupGeneration_;
    // This also ends a result that is playing or a pulse that is about to start. The result
    // routine is what normally lifts the input block, so the block is lifted by hand further down.
    stopAllRoutines();
    setupRunning_ = false;
    if (UI_HeroTalentEditNode_v3* p = panel()) p->reset();
    WidgetSet::setText(talentDetailLabel2, "");
    WidgetSet::setText(talentOriginalDetailLabel, "");
    _cachedTalentDetailText.clear();
    if (engine::GameObject* c = changeBtn.get()) c->setActive(false);
    enableArrow(false);
    releaseStoneIcons();
    _inSufficientUpgradeStoneIds.clear();
    _upgradeCreditCost = 0;
    selectedUpgradeTalentButton_ = nullptr;
    current_level = target_level = 0;
    if (engine::GameObject* b = blockPanel.get()) b->setActive(false);
    _is_ui_setup = false;
    despawnPopups();
}

void HeroTalentController::despawnPopups() {
    PopupGManager::DespawnPopup(_heroSingleSelectorPopupController);
    PopupGManager::DespawnPopup(_confirmUpgradePopupController);
}

// Gives the icons back to the UI pool and then forgets them. It runs before each new pricing,
// because the icons are spawned anew for every target level.
void HeroTalentController::releaseStoneIcons() {
    for (auto& r : _upgradeRequireStones)
        if (UI_StoneRequireIconNode* icon = r.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, icon->gameObject());
    _upgradeRequireStones.clear();
}

// ---------------------------------------------------------------- choosing

void HeroTalentController::onSelectUpgradeHero(UI_HeroTalentEditNode_v3* node) {
    // The popup answers later, through onPopupBtnClick, so the node to fill is remembered here for
    // selectHero.
    _selectedTalentEditNode = engine::Ref<UI_HeroTalentEditNode_v3>(node);
    OfferTalentHeroes(_heroSingleSelectorPopupController, this, _userHeroList, node ? node->userHero() : nullptr, "HeroTalentController");
}

// Both popups of the tab answer here and are told apart by their pointers. Only RIGHT acts; any
// other button leaves hero and level untouched.
void HeroTalentController::onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) {
    if (!popupController) return;
    if (popupController == _heroSingleSelectorPopupController.get()) {
        if (popupButton != PopupButton::RIGHT) return;
        if (auto picked = _heroSingleSelectorPopupController->selectedHero) {
            selectHero(picked, nullptr);
            if (engine::GameObject* c = changeBtn.get()) c->setActive(true);
        }
        _upgradeOptionType = 1;
        return;
    }
    if (popupController == _confirmUpgradePopupController.get()) {
        if (popupButton != PopupButton::RIGHT) return;
        // Type 2 pays with credit because stones are short. The request goes out only if the shop
        // exists and its credit check passes; type 1 goes straight to the request.
        if (_upgradeOptionType == 2) {
            auto* shop = ShopManager::GetInstance();
            if (!shop || !shop->checkUserCredit(_upgradeCreditCost, _lobbySceneController.get())) return;
        }
        postUpgradeTalentAPI();
    }
}

// Fills the remembered node and does nothing without one. Levels, icons, cost and the confirm
// button are cleared before the new talent is looked at, so a hero with no usable talent cannot
// keep the price of the one before.
void HeroTalentController::selectHero(std::shared_ptr<UserHero> hero, UI_HeroTalentButton_v2* preSelected) {
    UI_HeroTalentEditNode_v3* node = _selectedTalentEditNode.get();
    if (!node) return;
    if (node->isHeroSelected()) node->reset();
    node->selectHero(std::move(hero), preSelected);
    resetLv();
    releaseStoneIcons();
    _upgradeCreditCost = 0;
    WidgetSet::setButtonEnabled(confirmUpgradeButton, false);
    // The node settles which button is chosen while it takes the hero over, so this can be read
    // only after node->selectHero.
    UI_HeroTalentButton_v2* chosen = node->preSelectBtn1.get();
    if (!chosen || chosen->isEmpty() || chosen->isSealed()) {
        const std::string warning = LocalizationHelper::GetLocalizedString("[[common_talent_warning]]");
        WidgetSet::setText(talentDetailLabel2, warning);
        WidgetSet::setText(talentOriginalDetailLabel, warning);
        // The caption pulse repaints the detail label from this text. Left filled, it would write
        // the old talent's details over the warning.
        _cachedTalentDetailText.clear();
        return;
    }
    onSelectUpgradeTalent(chosen);
}

void HeroTalentController::PreSelectHero(std::shared_ptr<UserHero> hero) {
    selectHero(std::move(hero), nullptr);
    _upgradeOptionType = 1;
}

// Makes a talent the one to upgrade and offers its next level at once: below the top level, a
// talent at level 3 is shown as going from 3 to 4. A tap on an empty or sealed slot returns before
// anything changes, so the earlier choice stays.
void HeroTalentController::onSelectUpgradeTalent(UI_HeroTalentButton_v2* button) {
    if (!button || button->isEmpty() || button->isSealed()) return;
    UI_HeroTalentEditNode_v3* node = panel();
    _cachedTalentDetailText.clear();
    const std::string detail = getTalentDetailFromButton(button);
    WidgetSet::setText(talentDetailLabel2, detail);
    WidgetSet::setText(talentOriginalDetailLabel, detail);
    _upgradeTalentSlot = node ? node->getUpgradeTalentButtonIndex(button) : -1;
    const auto& talent = button->currentTalent();
    if (!talent || !node || !node->userHero()) return;
    if (!talent->heroTalentData) {
        DebugHelper::LogError("HeroTalentController: talent " + std::to_string(talent->talent_id) +
                              " has no content row; it cannot be upgraded");
        return;
    }
    node->clearToggle();
    button->tweenBorder(true);
    // The texts do not change with the target level: made once per choice, not per step.
    plainDetail_ = detail;
    colouredDetail_ = getTalentDetailWithColorFromButton(button);
    upgradeTalent_rate = talent->rate();
    const auto& row = node->userHero()->heroData;
    // The element takes part in the pricing; 0 stands in when the hero has no content row.
    upgradeHeroType = row ? row->element : 0;
    selectedUpgradeTalentButton_ = engine::Ref<UI_HeroTalentButton_v2>(button);
    // Both levels start equal, which means nothing to buy. The lvUp() further down then raises the
    // target by one.
    current_level = target_level = talent->talent_lv;
    WidgetSet::setText(targetLvText, UI_HeroTalentEditNode_v3::levelCaption(target_level));
    showTarget(false);
    // A pulse still waiting for its 0.3 s belongs to the previous choice. If it were left, it
    // would start on this talent's caption in addition to the new one.
    stopRoutine("waitToTween");
    node->resetAllLvLabelTweening();
    WidgetSet::setActive(decreaseLvBtn, false);
    // At the top level there is no step to offer, so both step buttons are hidden and confirming
    // is off. The pricing still runs, with equal levels, because it also removes the previous
    // talent's stone icons.
    if (current_level >= kMaxLevel) {
        WidgetSet::setActive(increaseLvBtn, false);
        WidgetSet::setButtonEnabled(confirmUpgradeButton, false);
        calculateUpgradeCost();
        enableArrow(false);
        return;
    }
    WidgetSet::setActive(increaseLvBtn, true);
    startRoutine("waitToTween", waitToTween(engine::Ref<HeroTalentController>(this)));
    lvUp();
    WidgetSet::setButtonEnabled(confirmUpgradeButton, true);
}

// Undoes the dimming and the selection on all slot buttons. The hero, the levels and the cost are
// left alone.
void HeroTalentController::onClearUpgradeTalentEditNode(UI_HeroTalentEditNode_v3* node) {
    if (node)
        for (auto& r : node->talentButtons())
            if (UI_HeroTalentButton_v2* b = r.get()) {
                b->toggleBrightness(true);
                b->isSelected(false);
            }
    _upgradeOptionType = 1;
}

// ---------------------------------------------------------------- stepping

void HeroTalentController::showTarget(bool raised) {
    gui::UILabel* l = targetLvText.get();
    if (!l) return;
    auto* pulse = l->gameObject()->getComponent<gui::TweenAlpha>();
    // The pulse runs and the label is green while the target lies above the current level; at the
    // current level it is white and still.
    if (pulse) pulse->setEnabled(raised);
    l->setColor(raised ? kTalentUpgradeGreen : kTalentUpgradeWhite);
}

bool HeroTalentController::targetPulseOn() const {
    gui::UILabel* l = targetLvText.get();
    auto* pulse = l ? l->gameObject()->getComponent<gui::TweenAlpha>() : nullptr;
    return pulse && pulse->enabled();
}

// Raises the target by one level and does nothing at the top level. Click, held button and the
// choice of a talent all come through here.
void HeroTalentController::lvUp() {
    if (target_level > kMaxLevel - 1) return;
    ++target_level;
    WidgetSet::setText(targetLvText, UI_HeroTalentEditNode_v3::levelCaption(target_level));
    showTarget(true);
    if (target_level >= kMaxLevel) {
        WidgetSet::setActive(increaseLvBtn, false);
        // The button was hidden just now, perhaps under the player's finger, so its pressed state
        // is ended here and does not wait for a release.
        if (UI_KeepPressingButton* up = continueLvUpBtnScript.get()) up->pressed = false;
    }
    WidgetSet::setActive(decreaseLvBtn, true);
    WidgetSet::setButtonEnabled(confirmUpgradeButton, true);
    // The filled text also switches on the repainting in tweeningLVvalue, which makes the detail
    // label fade along with the level caption.
    _cachedTalentDetailText = colouredDetail_;
    WidgetSet::setText(talentDetailLabel2, _cachedTalentDetailText);
    enableArrow(true);
    calculateUpgradeCost();
}

void HeroTalentController::lvDown() {
    // The current level is the floor, since a talent cannot be upgraded to a level below the one
    // it has.
    if (target_level <= current_level) return;
    --target_level;
    WidgetSet::setText(targetLvText, UI_HeroTalentEditNode_v3::levelCaption(target_level));
    const bool atCurrent = target_level == current_level;
    showTarget(!atCurrent);
    if (atCurrent) WidgetSet::setActive(decreaseLvBtn, false);
    if (target_level < kMaxLevel) WidgetSet::setActive(increaseLvBtn, true);
    // Back at the current level there is nothing to buy. From current 3 and target 4, one step
    // down ends here: confirming and the arrow go off, and the plain text replaces the coloured
    // one.
    if (atCurrent) {
        WidgetSet::setButtonEnabled(confirmUpgradeButton, false);
        if (UI_KeepPressingButton* down = continueLvDownBtnScript.get()) down->pressed = false;
        // Emptied before the plain text is set, because the running pulse would otherwise paint
        // the coloured text over it again.
        _cachedTalentDetailText.clear();
        WidgetSet::setText(talentDetailLabel2, plainDetail_);
        enableArrow(false);
    } else {
        WidgetSet::setButtonEnabled(confirmUpgradeButton, true);
        _cachedTalentDetailText = colouredDetail_;
        WidgetSet::setText(talentDetailLabel2, _cachedTalentDetailText);
    }
    calculateUpgradeCost();
}

// The blank state between two choices: no level text and both levels at 0. onSelectUpgradeTalent
// fills them again if the new hero has a usable talent.
void HeroTalentController::resetLv() {
    WidgetSet::setText(targetLvText, "");
    current_level = target_level = 0;
    enableArrow(false);
    showTarget(false);
}

// Prices the whole way from current_level to target_level, not just the last step, and rebuilds
// the stone icons. The stones found short are collected in _inSufficientUpgradeStoneIds, from
// which showConfirmUpgradePopup decides between stones and credit.
void HeroTalentController::calculateUpgradeCost() {
    _upgradeCreditCost = 0;
    releaseStoneIcons();
    _inSufficientUpgradeStoneIds.clear();
    const TalentUpgradePrice::Cost cost = price_.cost(upgradeTalent_rate, upgradeHeroType, current_level, target_level);
    _upgradeCreditCost = cost.credit;
    // A cost without stones leaves the list of short stones empty, so confirming uses type 1.
    if (cost.stones.empty()) return;
    gui::UIGrid* grid = upgradeStoneGrid.get();
    for (const TalentUpgradePrice::Stone& s : cost.stones) {
        std::shared_ptr<Item> row;
        for (const auto& i : _itemList)
            if (i && i->item_id == s.itemId) row = i;
        if (!row) {
            // Without its stone row no icon can show the stone: it counts as short, so the
            // step is priced in credit.
            DebugHelper::LogError("HeroTalentController: the level table asks for stone " + std::to_string(s.itemId) +
                                  ", which has no stone row; the step is priced in credit");
            _inSufficientUpgradeStoneIds.push_back(s.itemId);
            continue;
        }
        std::shared_ptr<UserItem> owned;
        for (const auto& u : _userItemList)
            if (u && u->itemId == s.itemId) owned = u;
        engine::Transform* t = stoneIconNode ? PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, stoneIconNode) : nullptr;
        auto* icon = t ? t->gameObject()->getComponent<UI_StoneRequireIconNode>() : nullptr;
        if (!icon) {
            // An object was spawned but carries no stone icon, so it goes back to the pool here;
            // it never enters the list that releaseStoneIcons works through.
            if (t) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
            DebugHelper::LogError("HeroTalentController: the stone icon template gives no stone icon");
            continue;
        }
        icon->init(row, s.amount);
        // A stone the player has no entry for counts as short, just like too few: with 5 required,
        // 4 are short and 5 are enough. A short stone is shown half grey with its amount in red.
        if (!owned || owned->qty < s.amount) {
            if (gui::UITexture* tex = icon->stoneTexture.get()) tex->setColor(engine::Color(0.5f, 0.5f, 0.5f, 1));
            if (gui::UILabel* l = icon->stoneRequireLabel.get()) l->setColor(_redColor);
            _inSufficientUpgradeStoneIds.push_back(s.itemId);
        }
        if (gui::UILabel* l = icon->stoneCountLabel.get()) l->gameObject()->setActive(false);
        if (gui::UILabel* l = icon->stoneCountValueLabel.get()) l->gameObject()->setActive(false);
        if (grid) WidgetHelper::AddChild(grid->gameObject(), icon->gameObject());
        _upgradeRequireStones.emplace_back(icon);
    }
    // The grid is laid out once, after all the icons have been added.
    if (grid) grid->reposition();
}

// ---------------------------------------------------------------- caption pulse

gui::UILabel* HeroTalentController::levelCaption() const {
    UI_HeroTalentEditNode_v3* node = panel();
    // The slot is -1 when no panel could name it, and the caption list may be shorter than the
    // slot number. Both give null, and the callers then do nothing or report no pulse.
    if (!node || _upgradeTalentSlot < 0 || _upgradeTalentSlot >= static_cast<int>(node->heroTalentLvList.size())) return nullptr;
    return node->heroTalentLvList[static_cast<size_t>(_upgradeTalentSlot)].get();
}

engine::Routine HeroTalentController::waitToTween(engine::Ref<HeroTalentController> self) {
    // The pulse begins 0.3 s after the choice. onSelectUpgradeTalent stops this routine by its
    // name when another talent is chosen within that time.
    engine::WaitForSeconds wait(0.3f);
    co_await wait;
    if (self) self->tweeningLVvalue();
}

bool HeroTalentController::captionPulseRunning() const {
    gui::UILabel* l = levelCaption();
    // The label's pointer serves as the tween's id, so the answer is about the caption of the slot
    // chosen now.
    return l && tween::Tweens::isTweening(tween::TweenId(l));
}

// Replaces the green tag by the given colour and wraps every percent sign in a colour tag of its
// own. With opaque white, "[00FF00FF]12[-]%" becomes "[FFFFFFFF]12[-][FFFFFFFF]%[-]". Other tags
// and all other characters are copied unchanged.
std::string HeroTalentController::recolourDetail(const std::string& text, const engine::Color& colour) {
    const TweenHelper::Color32 c = TweenHelper::Color32::of(colour);
    const std::string tag = StringFormat::format("[{0:X2}{1:X2}{2:X2}{3:X2}]", static_cast<int>(c.r), static_cast<int>(c.g),
                                                 static_cast<int>(c.b), static_cast<int>(c.a));
    std::string out;
    out.reserve(text.size() + 16);
    static const std::string green = "[00FF00FF]";
    for (size_t i = 0; i < text.size();) {
        if (text.compare(i, green.size(), green) == 0) {
            out += tag;
            // Steps over the whole tag, so that its characters are not copied after the
            // replacement.
            i += green.size();
        } else if (text[i] == '%') {
            out += tag + "%[-]";
            ++i;
        } else {
            out += text[i++];
        }
    }
    return out;
}

// Lets the chosen slot's caption fade in and out, showing the target and the current level in
// turn. The levels are read from the controller at every change, so stepping the target needs no
// new tween.
void HeroTalentController::tweeningLVvalue() {
    gui::UILabel* caption = levelCaption();
    if (!caption) return;
    engine::Ref<HeroTalentController> self(this);
    engine::Ref<gui::UILabel> label(caption);
    auto seq = TweenHelper::FadeInOutV2(caption, 0.7f, 0.2f, 0.3f, [self, label](int loops) {
        HeroTalentController* c = self.get();
        gui::UILabel* l = label.get();
        if (!c || !l) return;
        // The colour is changed in the middle of a fade, so the present alpha is carried over;
        // otherwise the caption would jump to full strength.
        const float alpha = l->color().a;
        // Even loops show the target level in green, odd ones the current level in white.
        if (loops % 2 == 0) {
            l->setColor(engine::Color(0, 1, 0, alpha));
            l->setText(UI_HeroTalentEditNode_v3::levelCaption(c->target_level));
        } else {
            l->setColor(engine::Color(1, 1, 1, alpha));
            l->setText("Lv." + std::to_string(c->current_level));
        }
    });
    if (!seq) return;
    seq->onUpdate([self, label] {
        HeroTalentController* c = self.get();
        gui::UILabel* l = label.get();
        // An empty text means that the detail label is in other hands, such as a warning, a plain
        // text or the result, and the pulse leaves it alone.
        if (!c || !l || c->_cachedTalentDetailText.empty()) return;
        engine::Color colour = l->color();
        // The caption's present alpha goes into the colour tags, so the numbers in the detail text
        // fade in step with it.
        colour.a = l->alpha();
        WidgetSet::setText(c->talentDetailLabel2, recolourDetail(c->_cachedTalentDetailText, colour));
    });
}

// ---------------------------------------------------------------- confirming

void HeroTalentController::showConfirmUpgradePopup() {
    // Type 1 pays with the stones. A single short stone turns the whole upgrade into type 2, paid
    // with credit.
    _upgradeOptionType = _inSufficientUpgradeStoneIds.empty() ? 1 : 2;
    // The popup is created once and then used again. Its text is set on every call, since type and
    // cost may have changed in between.
    if (!_confirmUpgradePopupController) {
        auto* p = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
        if (!p) {
            DebugHelper::LogError("HeroTalentController: no \"GeneralPopup\" template");
            return;
        }
        p->popupName = PopupName::POPUP_GENERAL_CONFIRM;
        p->popupCallBack = this;
        p->setTitle(LocalizationHelper::GetLocalizedString("[[popup_title]]"));
        _confirmUpgradePopupController = engine::Ref<GeneralPopupController>(p);
    }
    std::string text;
    if (_upgradeOptionType == 2) {
        const std::string format = LocalizationHelper::GetLocalizedString("[[popup_upgrade_talent_2]]");
        // The format comes from the localised texts, so a broken one is possible. It is then
        // logged and shown as it stands, and the popup still opens.
        try {
            text = StringFormat::format(format, _upgradeCreditCost);
        } catch (const std::exception& e) {
            DebugHelper::LogError(std::string("HeroTalentController: the credit upgrade text is no format: ") + e.what());
            text = format;
        }
    } else {
        text = LocalizationHelper::GetLocalizedString("[[popup_upgrade_talent]]");
    }
    _confirmUpgradePopupController->setDescription(text);
    PopupGManager::ShowPopUp(_confirmUpgradePopupController.get(), true);
}

// Sends the hero's id, the slot, the level to reach and the way of paying. The slot counts from 1
// there, so button 2 goes out as 3, and the level is the target itself, not the number of steps.
void HeroTalentController::postUpgradeTalentAPI() {
    UI_HeroTalentEditNode_v3* node = panel();
    if (!node || !node->userHero()) return;
    _actionTalentUpgrade = std::make_shared<ActionTalentUpgrade>();
    _actionTalentUpgrade->setCallback(engine::Ref<HeroTalentController>(this));
    _actionTalentUpgrade->setParams(node->userHero()->userHeroId, _upgradeTalentSlot + 1, target_level, _upgradeOptionType);
    _actionTalentUpgrade->send();
}

// Takes a successful upgrade into the stored data. The new level is not read from the reply: it is
// the target_level still set from the request. The item list is read again, because the upgrade
// may have used stones.
void HeroTalentController::actionSuccess(ActionBase& action) {
    if (action.actionName() != ActionName::ACTION_TALENT_UPGRADE) return;
    auto* store = InfoController::GetInstance();
    _userItemList = talenttab::ownedItems();
    UI_HeroTalentEditNode_v3* node = panel();
    std::shared_ptr<UserHero> hero = node ? node->userHero() : nullptr;
    _userHeroList = store->getInstanceInfo<ModelList<UserHero>>(false);
    bool stored = false;
    if (hero && _userHeroList)
        for (const auto& h : *_userHeroList)
            if (h == hero) stored = true;
    auto talent = hero ? hero->talentDict.find(_upgradeTalentSlot + 1) : decltype(hero->talentDict.end()){};
    // The order of the tests matters. Without a hero, stored is false, so neither the empty
    // iterator nor hero->talentDict is touched.
    if (!stored || talent == hero->talentDict.end() || !talent->second) {
        DebugHelper::LogError("HeroTalentController: the upgrade reply is for a hero or talent the store no longer holds (hero " +
                              std::to_string(hero ? hero->userHeroId : 0) + ", slot " + std::to_string(_upgradeTalentSlot + 1) +
                              "); the tab starts again");
        reset();
        // reset() has stopped all routines, so the setup is started only after it. If the tab is
        // hidden, onEnable does this later.
        if (gameObject()->activeInHierarchy()) startRoutine("setupUI", setupUI(engine::Ref<HeroTalentController>(this)));
        return;
    }
    // The panel's hero was just found in the stored list, so this writes to the stored talent
    // itself.
    talent->second->talent_lv = target_level;
    if (auto teams = store->getInstanceInfo<ModelList<UserHeroTeam>>(true)) {
        for (const auto& t : *teams)
            if (t) t->updateTeamMemberIfNeeded({hero->userHeroId});
        store->setInstanceInfo(teams);
    }
    if (LobbySceneController* lobby = _lobbySceneController.get()) lobby->updateTopBar();
    // The level bought becomes the new starting point: after going from 3 to 4, both levels are 4
    // until the talent is selected again.
    current_level = target_level;
    WidgetSet::setText(targetLvText, UI_HeroTalentEditNode_v3::levelCaption(current_level));
    showTarget(false);
    WidgetSet::setActive(decreaseLvBtn, false);
    releaseStoneIcons();
    startRoutine("playUpgradeResult", playUpgradeResult(engine::Ref<HeroTalentController>(this)));
}

// Plays the effect and the sound, waits 1.5 s and then selects the same talent again, so the
// player can go on from the new level. Input is blocked from the start until the wait is over.
engine::Routine HeroTalentController::playUpgradeResult(engine::Ref<HeroTalentController> self) {
    HeroTalentController* c = self.get();
    if (!c) co_return;
    if (engine::GameObject* b = c->blockPanel.get()) b->setActive(true);
    // Emptied before the label is, because the pulse may still be running and would paint the old
    // text back.
    c->_cachedTalentDetailText.clear();
    WidgetSet::setText(c->talentDetailLabel2, "");
    if (UI_HeroTalentButton_v2* b = c->selectedUpgradeTalentButton_.get())
        if (const char* fx = talenttab::rateEffect(talentUpgradeRate(b)))
            FXLManager::playGFX(fx, b->gameObject(), engine::Layers::nameToLayer("FX_Beyond"));
    SoundGManager::Play("#sfx_022", false);
    engine::WaitForSeconds wait(1.5f);
    co_await wait;
    c = self.get();
    if (!c) co_return;
    // Looked up again after the wait, since the button may have changed or gone in the meantime.
    UI_HeroTalentButton_v2* chosen = c->selectedUpgradeTalentButton_.get();
    WidgetSet::setText(c->talentOriginalDetailLabel, getTalentDetailFromButton(chosen));
    if (UI_HeroTalentEditNode_v3* node = c->panel()) node->resetAllLvLabelTweening();
    c->_upgradeRequireStones.clear();
    c->_upgradeOptionType = 1;
    if (engine::GameObject* b = c->blockPanel.get()) b->setActive(false);
    if (HeroTalentLayer* screen = c->_heroTalentLayer.get()) screen->onDataUpdated(c);
    if (c->target_level >= kMaxLevel) {
        WidgetSet::setActive(c->increaseLvBtn, false);
        c->_cachedTalentDetailText.clear();
        WidgetSet::setText(c->talentDetailLabel2, getTalentDetailFromButton(chosen));
        WidgetSet::setButtonEnabled(c->confirmUpgradeButton, false);
    }
    UI_HeroTalentEditNode_v3* node = c->panel();
    if (node && node->userHero()) {
        // selectHero works on the remembered node and returns without one, so the panel is put in
        // its place if none is remembered.
        if (!c->_selectedTalentEditNode) c->_selectedTalentEditNode = engine::Ref<UI_HeroTalentEditNode_v3>(node);
        c->selectHero(node->userHero(), chosen);
    }
}

void HeroTalentController::enableArrow(bool on) {
    if (!on) {
        FXLManager* fx = _gfx0228.get();
        // The member is cleared before the effect is despawned, so it does not refer to an effect
        // that is already back in the pool.
        _gfx0228 = nullptr;
        if (fx) fx->despanwnFXImmediately();
        return;
    }
    // Every lvUp() asks for the arrow. One that is already running is kept, so the loop does not
    // start over at each step.
    if (_gfx0228) return;
    engine::GameObject* anchor = arrowObj.get();
    if (!anchor) return;
    FXLManager* fx = FXLManager::playGFX(kArrowEffect, anchor, anchor->layer());
    if (!fx) return;
    fx->playFX(FXLManager::PlayType::Loop);
    if (engine::ParticleSystem* head = fx->ps_head()) head->playOnAwake = true;
    fx->transform()->setLocalPosition(engine::Vector3(-1, -2.6f, 0));
    _gfx0228 = engine::Ref<FXLManager>(fx);
}

std::string HeroTalentController::getTalentDetailFromButton(const UI_HeroTalentButton_v2* button) {
    return TalentButtonDetail(button, false, "HeroTalentController");
}

std::string HeroTalentController::getTalentDetailWithColorFromButton(const UI_HeroTalentButton_v2* button) {
    return TalentButtonDetail(button, true, "HeroTalentController");
}

// ---------------------------------------------------------------- template

void HeroTalentController::buildPanel(engine::GameObject* root, HeroTalentController* c) {
    auto child = [](engine::GameObject* parent, const char* name) { return engine::GameObject::create(name, parent->transform()); };
    auto label = [&child](engine::GameObject* parent, const char* name) {
        return engine::Ref<gui::UILabel>(child(parent, name)->addComponent<gui::UILabel>());
    };
    auto button = [&child](engine::GameObject* parent, const char* name) {
        engine::GameObject* go = child(parent, name);
        // The collider is what receives taps, and the block panel uses the same helper to catch
        // input.
        go->addComponent<engine::BoxCollider>();
        return go;
    };
    engine::GameObject* hero = child(root, "HeroPanel");
    auto* node = hero->addComponent<UI_HeroTalentEditNode_v3>();
    UI_HeroTalentEditNode_v3::buildTemplate(hero, node);
    node->skipMAX = true;  // the upgrade tab pre-selects a talent that can still rise
    c->heroTalentEditNode3 = engine::Ref<UI_HeroTalentEditNode_v3>(node);
    c->talentDetailLabel2 = label(root, "TalentDetail");
    c->talentOriginalDetailLabel = label(root, "TalentOriginalDetail");
    c->coinLabel = label(root, "CoinCaption");
    c->stoneLabel = label(root, "StoneCaption");
    c->stoneLabel_inherit = label(root, "StoneInheritCaption");
    engine::GameObject* ok = button(root, "ConfirmButton");
    c->confirmUpgradeButton = engine::Ref<gui::UIButton>(ok->addComponent<gui::UIButton>());
    c->okLabel = label(ok, "Label");
    engine::GameObject* change = button(root, "ChangeButton");
    auto* changeButton = change->addComponent<gui::UIButton>();
    c->changeLabel = label(change, "Label");
    // Hidden until a hero has been picked; onPopupBtnClick shows it.
    change->setActive(false);
    c->changeBtn = engine::Ref<engine::GameObject>(change);
    engine::GameObject* block = button(root, "BlockPanel");
    block->setActive(false);
    c->blockPanel = engine::Ref<engine::GameObject>(block);
    engine::GameObject* target = child(root, "TargetLevel");
    c->targetLvText = engine::Ref<gui::UILabel>(target->addComponent<gui::UILabel>());
    auto* pulse = target->addComponent<gui::TweenAlpha>();
    pulse->from = 1;
    pulse->to = 0.3f;
    pulse->duration = 0.5f;
    pulse->style = gui::UITweener::Style::PingPong;
    // Off until showTarget(true) runs. It then swings between full strength and 0.3, half a second
    // each way.
    pulse->setEnabled(false);
    // Builds one step button and hands it out through two references, the button and its repeater.
    // The collider is added first, by button(), so that the repeater can be linked to it.
    auto stepper = [&](const char* name, engine::Ref<gui::UIButton>& b, engine::Ref<UI_KeepPressingButton>& repeater) {
        engine::GameObject* go = button(root, name);
        auto* ui = go->addComponent<gui::UIButton>();
        auto* keep = go->addComponent<UI_KeepPressingButton>();
        keep->uiButton = engine::Ref<gui::UIButton>(ui);
        keep->boxCollider = engine::Ref<engine::BoxCollider>(go->getComponent<engine::BoxCollider>());
        keep->eventTrigger = engine::Ref<gui::UIEventTrigger>(go->addComponent<gui::UIEventTrigger>());
        // Both step buttons stay hidden until a talent is chosen, since there is no level to step
        // before that.
        go->setActive(false);
        b = engine::Ref<gui::UIButton>(ui);
        repeater = engine::Ref<UI_KeepPressingButton>(keep);
        return ui;
    };
    gui::UIButton* up = stepper("IncreaseButton", c->increaseLvBtn, c->continueLvUpBtnScript);
    gui::UIButton* down = stepper("DecreaseButton", c->decreaseLvBtn, c->continueLvDownBtnScript);
    engine::GameObject* grid = child(root, "StoneGrid");
    auto* g = grid->addComponent<gui::UIGrid>();
    g->cellWidth = 90;
    c->upgradeStoneGrid = engine::Ref<gui::UIGrid>(g);
    c->arrowObj = engine::Ref<engine::GameObject>(child(root, "ArrowAnchor"));
    // The click handlers live in the panel's buttons, so they hold a Ref and test it on each
    // click.
    engine::Ref<HeroTalentController> self(c);
    gui::EventDelegate::set(ok->getComponent<gui::UIButton>()->onClick, gui::EventDelegate(c, "showConfirmUpgradePopup", [self] {
                                if (self) self->showConfirmUpgradePopup();
                            }));
    // A click takes one step. Repeating while held is set up separately, through OnUpgradeTick in
    // setupUI, so it works only once the setup has finished.
    gui::EventDelegate::set(up->onClick, gui::EventDelegate(c, "lvUp", [self] { if (self) self->lvUp(); }));
    gui::EventDelegate::set(down->onClick, gui::EventDelegate(c, "lvDown", [self] { if (self) self->lvDown(); }));
    engine::Ref<UI_HeroTalentEditNode_v3> nodeRef(node);
    gui::EventDelegate::set(changeButton->onClick, gui::EventDelegate(c, "change", [self, nodeRef] {
                                if (self && nodeRef) self->onSelectUpgradeHero(nodeRef.get());
                            }));
}
