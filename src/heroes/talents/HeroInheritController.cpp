/*
 * Runs the tab that copies talents from a source hero, which is consumed, to a target hero.
 * setupUI loads the data, the selector popup fills the two panels, and a tap on an empty target
 * slot followed by one on a source talent makes a pair. Changes to the pairs recompute the price
 * and the confirm button. After confirmation the request goes out; actionSuccess updates the
 * stored heroes before the result presentation starts. The steps share _overrideTalentPairs, whose
 * slot numbers start at 1, and _optionType: 0 nothing to send, 1 send directly, 2 check the
 * credits first.
 */
#include "heroes/talents/HeroInheritController.h"

#include <algorithm>
#include <map>
#include <set>

#include "battle/cutscene/FXLManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/Item.h"
#include "foundation/LocalSettingData.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/StringFormat.h"
#include "heroes/HeroSingleSelectorPopupController.h"
#include "heroes/UI_StoneRequireIconNode.h"
#include "heroes/talents/HeroTalentLayer.h"
#include "heroes/talents/TalentButtonDetail.h"
#include "heroes/talents/TalentTabParts.h"
#include "heroes/talents/UI_HeroTalentButton_v2.h"
#include "heroes/talents/UI_HeroTalentEditNode_v2.h"
#include "heroes/talents/UI_HeroTalentIcon_v2.h"
#include "net/ActionTalentInherit.h"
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
#include "platform/gui/UIButton.h"
#include "platform/gui/UIGrid.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "platform/rx/Observable.h"
#include "platform/rx/Observables.h"
#include "shell/LobbySceneController.h"
#include "shop/ShopManager.h"
#include "ui/GeneralPopupController.h"
#include "ui/PopupGManager.h"
#include "ui/PopupName.h"
#include "ui/SoundGManager.h"
#include "ui/WidgetHelper.h"
#include "ui/WidgetSet.h"

namespace {

// A missing talent, or one without its data row, gives group -1 here and rate 0 in the next
// helper, so callers can pass a button's talent without a null test.
int inheritGroup(const std::shared_ptr<UserHeroTalentData>& t) { return t && t->heroTalentData ? t->group() : -1; }
int inheritRate(const std::shared_ptr<UserHeroTalentData>& t) { return t && t->heroTalentData ? t->rate() : 0; }

// Rates 1 to 5 pick GFX0202 to GFX0206, so rate 3 gives GFX0204. Any other rate, including the 0
// of a missing talent, gives null, and the caller then plays no effect.
const char* inheritTargetEffect(int rate) {
    static const char* const effects[] = {"GFX0202", "GFX0203", "GFX0204", "GFX0205", "GFX0206"};
    return rate >= 1 && rate <= 5 ? effects[rate - 1] : nullptr;
}

// The source panel's hero icon, its caption and the icon's tap area.
void inheritSourceIcon(UI_HeroTalentEditNode_v2* source, bool shown) {
    if (!source) return;
    if (gui::UISprite* s = source->iconSprite.get()) s->gameObject()->setActive(shown);
}
void inheritSourceCaption(UI_HeroTalentEditNode_v2* source, bool shown) {
    if (!source) return;
    if (gui::UILabel* l = source->selectLabel.get()) l->gameObject()->setActive(shown);
}
// Switches the icon's collider, not the icon itself, so the picture can stay visible while taps on
// it are off.
void inheritSourceTapArea(UI_HeroTalentEditNode_v2* source, bool on) {
    gui::UISprite* s = source ? source->iconSprite.get() : nullptr;
    if (!s) return;
    if (auto* c = s->gameObject()->getComponent<engine::BoxCollider>()) c->setEnabled(on);
}

// What the set-up worker hands back. It travels in a shared pointer from the worker to the main
// thread, where setupUI moves its content into the controller.
struct InheritSetupLoad {
    std::vector<std::shared_ptr<Item>> stones;
};

}  // namespace

// Gives the tab its screen; until this has run, onEnable leaves the set-up alone. The stone
// template is fetched once and kept on later calls. Without settings the price is built from a
// null table.
void HeroInheritController::init(HeroTalentLayer* screen, LobbySceneController* lobby) {
    _heroTalentLayer = engine::Ref<HeroTalentLayer>(screen);
    _lobbySceneController = engine::Ref<LobbySceneController>(lobby);
    _overrideTalentPairs.clear();
    _requireStones.clear();
    _inSufficientStoneIds.clear();
    if (!stoneIconNode) stoneIconNode = UI_StoneRequireIconNode::poolTemplate();
    auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    price_ = TalentInheritPrice(settings ? settings->heroTalentInheritRequirementDict.get() : nullptr);
}

void HeroInheritController::onEnable() {
    WidgetSet::setActive(blockPanel, false);
    if (!_heroTalentLayer) return;  // not yet given its screen
    if (!_is_ui_setup) {
        // Hiding and showing the tab while the first set-up still waits for its data must not
        // start a second one, hence the flag.
        if (!setupRunning_) startRoutine("setupUI", setupUI(engine::Ref<HeroInheritController>(this)));
        return;  // the set-up pre-selects when it ends
    }
    PreSelectUserHeroToInherit();
}

void HeroInheritController::onDisable() {
    despawnPopups();
    // Hiding the tab stops the result presentation: its end is applied at once, so the
    // consumed hero never stays on the panel.
    if (resultRunning_) finishInheritResult();
}

void HeroInheritController::despawnPopups() {
    PopupGManager::DespawnPopup(_heroSingleSelectorPopupController);
    PopupGManager::DespawnPopup(_confirmPopupController);
}

// Works through a reference instead of this, because the controller can be destroyed while the
// routine is suspended. After each co_await the reference is read again before any member is
// touched.
engine::Routine HeroInheritController::setupUI(engine::Ref<HeroInheritController> self) {
    if (!self) co_return;
    self->setupRunning_ = true;
    // Remembers which reset the set-up belongs to. reset raises the counter, so a different value
    // after a wait means that the panels were cleared in the meantime.
    const int generation = self->setupGeneration_;
    WidgetSet::setText(self->okLabel, LocalizationHelper::GetLocalizedString("[[common_talent]]"));
    WidgetSet::setText(self->coinLabel, LocalizationHelper::GetLocalizedString("[[common_required_coin]]"));
    WidgetSet::setText(self->stoneLabel_inherit, LocalizationHelper::GetLocalizedString("[[common_required_stone_inherit]]"));
    WidgetSet::setText(self->talentDetailLabel, "");
    WidgetSet::setText(self->talentDetailLabel2, "");
    {
        engine::Ref<HeroInheritController> me = self;
        // Both panels open the same hero selector, but their talent taps differ: a tap on the
        // source picks the talent to give, one on the target picks the slot to fill or to free.
        // The source gets no clear callback, as clearing belongs to the target.
        if (UI_HeroTalentEditNode_v2* p = self->heroTalentEditNode1.get())
            p->init([me](UI_HeroTalentEditNode_v2* n) { if (me) me->onSelectHero(n); },
                    [me](UI_HeroTalentButton_v2* b) { if (me) me->onSelectTalent(b); }, nullptr);
        if (UI_HeroTalentEditNode_v2* p = self->heroTalentEditNode2.get())
            p->init([me](UI_HeroTalentEditNode_v2* n) { if (me) me->onSelectHero(n); },
                    [me](UI_HeroTalentButton_v2* b) { if (me) me->onOverrideTalent(b); },
                    [me](UI_HeroTalentEditNode_v2* n) { if (me) me->onClearTalentEditNode(n); });
    }
    // The stored hero list itself; the items a copy. The worker reads only the settings cache.
    auto* store = InfoController::GetInstance();
    auto settings = store->getInstanceInfo<LocalSettingData>();
    auto heroes = store->getInstanceInfo<ModelList<UserHero>>(false);
    // The lambda holds the settings by shared pointer, so they stay alive for the length of the
    // load whatever the store does with its own pointer.
    auto load = rx::startOnWorker([settings] {
                    auto out = std::make_shared<InheritSetupLoad>();
                    if (settings) out->stones = talenttab::stonesOf(*settings);
                    return out;
                })
                    .observeOnMainThread()
                    .toYieldInstruction();
    auto wait = engine::waitFor(load);
    co_await wait;
    HeroInheritController* c = self.get();
    if (!c) co_return;
    // A reset came during the load, so the result is dropped. The set-up starts over if the tab is
    // showing; if not, the next onEnable starts it, which is why setupRunning_ is lowered first.
    if (generation != c->setupGeneration_) {
        c->setupRunning_ = false;
        if (c->gameObject()->activeInHierarchy()) c->startRoutine("setupUI", setupUI(self));
        co_return;
    }
    if (load->hasError() || !load->hasResult() || !load->result()) {
        // _is_ui_setup stays false here, so showing the tab again makes another attempt.
        c->setupRunning_ = false;
        DebugHelper::LogError("HeroInheritController: the inherit tab could not load its data");
        co_return;
    }
    c->_itemList = load->result()->stones;
    c->_userHeroList = heroes;
    c->_userItemList = talenttab::ownedItems();
    c->_optionType = 0;
    c->calculateInheritCost();
    c->refreshConfirmButton();
    engine::NextFrame next;
    co_await next;
    c = self.get();
    if (!c) co_return;
    c->setupRunning_ = false;
    // The same test for a reset that fell in this one frame. No restart happens here: both flags
    // are down, so the next onEnable runs the set-up.
    if (generation != c->setupGeneration_) co_return;
    c->_is_ui_setup = true;
    ++c->setups;
    WidgetSet::setButtonEnabled(c->clearSelectedSwallowTalentBtn, false);
    // Comes last, because it searches _userHeroList and may replace the button states written just
    // above.
    c->PreSelectUserHeroToInherit();
}

// Takes the tab back to its state before the set-up and makes running routines harmless to it:
// they are stopped, and the raised generation marks any load still under way as outdated. The
// stone icons return to their pool before the cost fields are cleared.
void HeroInheritController::reset() {
    ++resets;
    // Lowered without calling finishInheritResult, so an onDisable that follows does not apply the
    // end of a presentation that has been dropped.
    resultRunning_ = false;
    ++setupGeneration_;
    stopAllRoutines();
    setupRunning_ = false;
    enableArrow(false);
    UI_HeroTalentEditNode_v2* source = heroTalentEditNode1.get();
    if (source) source->dimNode1Icon(false);
    clickedPlusBtn = false;
    if (source) source->reset();
    if (UI_HeroTalentEditNode_v2* target = heroTalentEditNode2.get()) target->reset();
    inheritSourceIcon(source, false);
    inheritSourceCaption(source, false);
    inheritSourceTapArea(source, false);
    WidgetSet::setActive(changeBtnA, false);
    WidgetSet::setActive(changeBtnB, false);
    WidgetSet::setActive(blockPanel, false);
    releaseStoneIcons();
    _overrideTalentPairs.clear();
    _selectedTalentButton = nullptr;
    _selectedEmptyTalentButton = nullptr;
    heroInUse_Node1.reset();
    heroInUse_Node2.reset();
    _creditCost = 0;
    _inSufficientStoneIds.clear();
    _optionType = 0;
    // Makes the next onEnable run setupUI again. inheritUserHero is not cleared in this method, so
    // a hero waiting to be pre-selected is still there for that set-up.
    _is_ui_setup = false;
    despawnPopups();
}

// The icons belong to the UI pool and go back to it. A reference whose icon is already gone reads
// as null and is passed over, and the list is emptied in either case.
void HeroInheritController::releaseStoneIcons() {
    for (auto& r : _requireStones)
        if (UI_StoneRequireIconNode* icon = r.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, icon->gameObject());
    _requireStones.clear();
}

// ---------------------------------------------------------------- heroes

bool HeroInheritController::bothHeroesShown() const {
    const UI_HeroTalentEditNode_v2* s = heroTalentEditNode1.get();
    const UI_HeroTalentEditNode_v2* t = heroTalentEditNode2.get();
    return s && t && s->isHeroSelected() && t->isHeroSelected();
}

std::vector<int> HeroInheritController::targetGroups() const {
    // Hands out a copy, so callers may keep it while the panel changes. An empty result covers a
    // missing panel, a missing list and an empty list alike, and callers then skip the filtering
    // by group.
    const UI_HeroTalentEditNode_v2* t = heroTalentEditNode2.get();
    return t && t->node2TalentGroupList ? *t->node2TalentGroupList : std::vector<int>();
}

// Compares pointers and not ids: once the store has replaced its list, a new object with the same
// userHeroId gives false.
bool HeroInheritController::storeHolds(const std::shared_ptr<UserHero>& hero) const {
    if (!hero) return false;
    auto heroes = InfoController::GetInstance()->getInstanceInfo<ModelList<UserHero>>(false);
    if (!heroes) return false;
    // The very object: the copied talents are written into it.
    return std::any_of(heroes->begin(), heroes->end(), [&hero](const auto& h) { return h == hero; });
}

// Opens the selector for either panel. _selectedTalentEditNode records which panel asked, and
// onPopupBtnClick reads it to decide between chooseSource and chooseTarget. The popup is created
// once and then reused, so everything that depends on the panel is written again on each call.
void HeroInheritController::onSelectHero(UI_HeroTalentEditNode_v2* node) {
    if (!node) return;
    _selectedTalentEditNode = engine::Ref<UI_HeroTalentEditNode_v2>(node);
    if (!_heroSingleSelectorPopupController) {
        auto* p = PopupGManager::Create<HeroSingleSelectorPopupController>(HeroSingleSelectorPopupController::kTemplateName);
        if (!p) {
            DebugHelper::LogError("HeroInheritController: no \"HeroSingleSelectorPopup\" template");
            return;
        }
        p->popupName = PopupName::POPUP_HERO_SELECTOR;
        p->popupCallBack = this;
        _heroSingleSelectorPopupController = engine::Ref<HeroSingleSelectorPopupController>(p);
    }
    HeroSingleSelectorPopupController* p = _heroSingleSelectorPopupController.get();
    const bool forSource = node == heroTalentEditNode1.get();
    // Left over from a previous opening for the source, these ids would otherwise also block team
    // members as targets, which may receive talents.
    p->heroesInUse.clear();
    p->enableLock = forSource;
    if (forSource) {
        // Neither locked heroes nor team members may be consumed.
        for (int id : UserHeroTeam::GetUserHeroIdsFromTeam())
            if (std::find(p->heroesInUse.begin(), p->heroesInUse.end(), id) == p->heroesInUse.end()) p->heroesInUse.push_back(id);
    }
    const UI_HeroTalentEditNode_v2* source = heroTalentEditNode1.get();
    const UI_HeroTalentEditNode_v2* target = heroTalentEditNode2.get();
    // -1 stands for an empty panel. A hero already in either panel is offered to neither, so with
    // source 12 and target 30 both are left out; this also keeps a hero from being its own source.
    const int sourceId = source && source->userHero() ? source->userHero()->userHeroId : -1;
    const int targetId = target && target->userHero() ? target->userHero()->userHeroId : -1;
    auto offered = std::make_shared<UserHeroList>();
    if (_userHeroList)
        for (const auto& h : *_userHeroList) {
            if (!h || h->talentSlot <= 0) continue;
            if (h->userHeroId == sourceId || h->userHeroId == targetId) continue;
            // A source needs at least one talent to give, while a target with opened slots and no
            // talents is a valid choice.
            if (forSource && h->talentDict.empty()) continue;
            offered->push_back(h);
        }
    // The list has to be in place before rebuild, which is called to lay the popup out for the new
    // choice.
    p->userHeroList = offered;
    p->rebuild();
    PopupGManager::ShowPopUp(p, true);
}

// Puts a hero in the target panel and brings the source panel in line with it. The pairs made for
// the former target are not cleared here: both callers do that straight afterwards and then
// recompute the cost and the confirm button.
void HeroInheritController::chooseTarget(const std::shared_ptr<UserHero>& hero) {
    UI_HeroTalentEditNode_v2* source = heroTalentEditNode1.get();
    UI_HeroTalentEditNode_v2* target = heroTalentEditNode2.get();
    if (!target) return;
    if (target->isHeroSelected()) target->reset();
    inheritSourceIcon(source, true);
    WidgetSet::setActive(changeBtnA, true);
    target->selectHero(hero);
    // Kept beside the panel's own hero, because chooseSource resets the target panel and needs
    // this to fill it again.
    heroInUse_Node2 = hero;
    if (source)
        for (int i = 0; i < UI_HeroTalentEditNode_v2::kSlotCount; ++i)
            if (UI_HeroTalentButton_v2* b = source->getTalentButton(i)) {
                // Talents dimmed or marked for the former target become selectable again, since
                // none of them is paired with the new one.
                b->toggleBrightness(true);
                b->isSelected(false);
            }
    if (gui::UILabel* w = warningLabel.get()) w->gameObject()->setActive(false);
    WidgetSet::setText(talentDetailLabel, "");
    WidgetSet::setText(talentDetailLabel2, "");
    // With a source on show its icon becomes the way to change it, and the caption goes. Without
    // one the caption appears as the place to tap, and the icon's tap area is off.
    if (source && source->isHeroSelected()) {
        inheritSourceCaption(source, false);
        inheritSourceTapArea(source, true);
        dimmingPass(3);
    } else {
        inheritSourceCaption(source, true);
        inheritSourceTapArea(source, false);
        dimmingPass(1);
    }
}

// Puts a hero in the source panel and rebuilds the target from heroInUse_Node2. Resetting both
// drops the talents that earlier pairs had laid over target slots, which is why
// clearSelectedSwallowTalent calls this with the hero already chosen. Clearing the pair list
// itself is left to the caller.
void HeroInheritController::chooseSource(const std::shared_ptr<UserHero>& hero) {
    UI_HeroTalentEditNode_v2* source = heroTalentEditNode1.get();
    UI_HeroTalentEditNode_v2* target = heroTalentEditNode2.get();
    if (source) source->reset();
    if (target) target->reset();
    WidgetSet::setActive(changeBtnB, true);
    if (gui::UILabel* w = warningLabel.get()) w->gameObject()->setActive(false);
    inheritSourceCaption(source, false);
    inheritSourceTapArea(source, true);
    if (source) source->selectSwallowHero(hero);
    heroInUse_Node1 = hero;
    if (target && heroInUse_Node2) target->selectHero(heroInUse_Node2);
    WidgetSet::setText(talentDetailLabel, "");
    WidgetSet::setText(talentDetailLabel2, "");
    dimmingPass(3);
}

// Shows which source talents can still be given. Type 1 is used when there is a target but no
// source, type 3 when a hero was just chosen and a source is there, and type 2 after a pair was
// made. Types 1 and 3 also redo the arrow and the hint texts; type 2 leaves both, so the detail of
// the slot just filled stays readable.
void HeroInheritController::dimmingPass(int type) {
    UI_HeroTalentEditNode_v2* source = heroTalentEditNode1.get();
    UI_HeroTalentEditNode_v2* target = heroTalentEditNode2.get();
    if (type == 1 || type == 3) enableArrow(false);
    if (source) source->dimNode1Icon(false);
    int empty = -1;
    // As long as the target has an empty slot, the talents are sorted by its groups, and the whole
    // source is dimmed only when none can be used. Without an empty slot nothing can be given, so
    // the code below dims the source and shows a different hint.
    if (target && target->tryGetEmptyTalentSlot(empty)) {
        const std::vector<int> groups = targetGroups();
        if (source && !groups.empty()) source->dimAllUnusedTalentRateIcon(groups);
        if (source && source->Node1TalentAvailable()) {
            if (type == 1 || type == 3) enableArrow(true);
            if (type == 3)
                WidgetSet::setText(talentDetailLabel, LocalizationHelper::GetLocalizedString("[[common_talent_warning_3]]"));
        } else {
            if (source) source->dimNode1Icon(true);
            if (type == 1 || type == 3)
                WidgetSet::setText(talentDetailLabel2, LocalizationHelper::GetLocalizedString("[[common_talent_warning]]"));
        }
        return;
    }
    if (source) source->dimNode1Icon(true);
    if (type == 1 || type == 3)
        WidgetSet::setText(talentDetailLabel, LocalizationHelper::GetLocalizedString("[[common_talent_warning_2]]"));
}

// Can be called repeatedly: switching on keeps an arrow that already exists, and switching off
// without one does nothing.
void HeroInheritController::enableArrow(bool on) {
    if (!on) {
        FXLManager* fx = _gfx0228.get();
        // The reference is emptied before the effect is despawned, so the member no longer points
        // at it once it is gone.
        _gfx0228 = nullptr;
        if (fx) fx->despanwnFXImmediately();
        return;
    }
    if (_gfx0228) return;
    engine::GameObject* anchor = arrowObj.get();
    if (!anchor) return;
    // Started on the anchor's own layer, and further down moved to the anchor's position.
    FXLManager* fx = FXLManager::playGFX(kArrowEffect, anchor, anchor->layer());
    if (!fx) return;
    fx->playFX(FXLManager::PlayType::Loop);
    if (engine::ParticleSystem* head = fx->ps_head()) head->playOnAwake = true;
    fx->transform()->setPosition(anchor->transform()->position());
    _gfx0228 = engine::Ref<FXLManager>(fx);
}

// Receives the buttons of both popups and tells them apart by pointer. Only the right button acts;
// any other leaves the state as it is.
void HeroInheritController::onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) {
    if (!popupController || popupButton != PopupButton::RIGHT) return;
    if (popupController == _heroSingleSelectorPopupController.get()) {
        clickedPlusBtn = false;
        _selectedEmptyTalentButton = nullptr;
        auto picked = _heroSingleSelectorPopupController->selectedHero;
        UI_HeroTalentEditNode_v2* node = _selectedTalentEditNode.get();
        if (picked && node) {
            if (node == heroTalentEditNode1.get())
                chooseSource(picked);
            else if (node == heroTalentEditNode2.get())
                chooseTarget(picked);
            // Old pairs name slots of the hero that was just replaced, so they go before the cost
            // is computed below.
            _overrideTalentPairs.clear();
            _selectedTalentButton = nullptr;
            WidgetSet::setButtonEnabled(clearSelectedSwallowTalentBtn, false);
        }
        calculateInheritCost();
        _optionType = 0;
        refreshConfirmButton();
        return;
    }
    if (popupController != _confirmPopupController.get()) return;
    if (_optionType == 1) {
        sendInherit();
        return;
    }
    // Option 2 means that stones are short. The request goes out only if the shop confirms that
    // the user can pay _creditCost.
    if (_optionType == 2) {
        auto* shop = ShopManager::GetInstance();
        if (shop && shop->checkUserCredit(_creditCost, _lobbySceneController.get())) sendInherit();
    }
}

// ---------------------------------------------------------------- pairing

void HeroInheritController::onOverrideTalent(UI_HeroTalentButton_v2* button) {
    // Handles a tap on a target slot. An empty slot is armed and waits for a source talent, and a
    // slot already filled by a pair gives its talent back. Sealed slots stop early, and without
    // both heroes the tap shows the detail and the border but changes no pair.
    WidgetSet::setButtonEnabled(clearSelectedSwallowTalentBtn, !_overrideTalentPairs.empty());
    UI_HeroTalentEditNode_v2* source = heroTalentEditNode1.get();
    UI_HeroTalentEditNode_v2* target = heroTalentEditNode2.get();
    if (!button || !target || !target->isHeroSelected()) return;
    if (button->isSealed()) {
        WidgetSet::setText(talentDetailLabel, "");
        return;
    }
    clickedPlusBtn = false;
    WidgetSet::setText(talentDetailLabel, button->isEmpty()
                                               ? std::string()
                                               : TalentButtonDetail(button, false, "HeroInheritController"));
    // Any slot armed earlier is released first, so at most one target slot waits for a talent.
    _selectedEmptyTalentButton = nullptr;
    target->unTweenAllButton();
    button->tweenBorder(true);
    if (!bothHeroesShown()) return;
    if (button->isEmpty() && source && source->Node1TalentAvailable()) {
        clickedPlusBtn = true;
        WidgetSet::setButtonEnabled(clearSelectedSwallowTalentBtn, false);
        // onSelectTalent fills this slot with the next suitable source talent. The clear button is
        // off while the slot waits and comes back on when the pair is made.
        _selectedEmptyTalentButton = engine::Ref<UI_HeroTalentButton_v2>(button);
        WidgetSet::setText(talentDetailLabel2, "");
        source->updateNode1Toggle(true);
        const std::vector<int> groups = targetGroups();
        if (!groups.empty()) source->toggleArrowFalseForSameTalentGroup(groups);
        return;
    }
    if (source) source->updateNode1Toggle(false);
    if (button->isEmpty())
        WidgetSet::setText(talentDetailLabel2, LocalizationHelper::GetLocalizedString("[[common_talent_warning]]"));
    else if (button->isOverrided())
        removePair(target->getTalentButtonIndex(button));
}

// Handles a tap on a source talent. Its detail is shown first, then it becomes the selected
// talent, and only with an armed target slot does it go on to form a pair. Sealed or empty source
// slots are ignored.
void HeroInheritController::onSelectTalent(UI_HeroTalentButton_v2* button) {
    UI_HeroTalentEditNode_v2* source = heroTalentEditNode1.get();
    UI_HeroTalentEditNode_v2* target = heroTalentEditNode2.get();
    if (!button || !source || button->isSealed() || !button->currentTalent()) return;
    // Dimmed talents can be read while no target slot is armed, but with one waiting they are
    // refused.
    if (_selectedEmptyTalentButton && UI_HeroTalentEditNode_v2::isDimmed(button)) return;
    WidgetSet::setText(talentDetailLabel2, TalentButtonDetail(button, false, "HeroInheritController"));
    const int index = source->getTalentButtonIndex(button);
    if (source->node1UnusedTalentSlotList) {
        const auto& unused = *source->node1UnusedTalentSlotList;
        const std::string warning = LocalizationHelper::GetLocalizedString("[[common_talent_warning_4]]");
        if (std::find(unused.begin(), unused.end(), index) != unused.end()) {
            // The warning shares its label with other texts. The branch below therefore clears the
            // label only if it still holds exactly this warning, so a slot's detail is not wiped
            // by a tap on a usable talent.
            WidgetSet::setText(talentDetailLabel, warning);
            if (target) target->unTweenAllButton();
        } else if (gui::UILabel* l = talentDetailLabel.get(); l && l->text() == warning) {
            l->setText("");
        }
    }
    if (!bothHeroesShown()) return;
    if (UI_HeroTalentButton_v2* previous = _selectedTalentButton.get()) previous->isSelected(false);
    // recordPair reads this member, so it must be set before the pair is recorded. The former
    // selection has already lost its mark at this point.
    _selectedTalentButton = engine::Ref<UI_HeroTalentButton_v2>(button);
    button->isSelected(true);
    int empty = -1;
    UI_HeroTalentButton_v2* slot = _selectedEmptyTalentButton.get();
    // target needs no null test, because bothHeroesShown was true above. Without an armed slot the
    // tap ends here, with the talent merely selected.
    if (!target->tryGetEmptyTalentSlot(empty) || !slot) return;
    UI_HeroTalentButton_v2* holder = nullptr;
    // The target may hold one talent of a group, so a group already present there is refused.
    // holder is just the output the call asks for.
    if (target->tryGetButtonWithTalentGroup(inheritGroup(button->currentTalent()), holder)) return;
    const int targetIndex = target->getTalentButtonIndex(slot);
    const auto talent = button->currentTalent();
    // A refused pair leaves the target slot as it was.
    if (!recordPair(index, targetIndex)) return;
    slot->overrideTalent(talent);
    // Has to follow overrideTalent: the cost is read from the talents laid over the target slots,
    // so the new one would be missed before that.
    calculateInheritCost();
    // The first pair turns "nothing to send" into a direct send. This comes before
    // refreshConfirmButton, which keeps the button disabled for option 0.
    if (_optionType == 0) _optionType = 1;
    refreshConfirmButton();
    WidgetSet::setButtonEnabled(clearSelectedSwallowTalentBtn, true);
    // As size_t a negative index becomes a huge number, so the single comparison with the list
    // size rejects it too.
    const size_t t = static_cast<size_t>(targetIndex);
    if (t < target->talentButtonLvContainerList.size())
        if (engine::GameObject* lv = target->talentButtonLvContainerList[t].get()) lv->setActive(true);
    if (t < target->swallowHeroTalentLvList.size())
        if (gui::UILabel* l = target->swallowHeroTalentLvList[t].get())
            l->setText(UI_HeroTalentEditNode_v2::levelCaption(talent->talent_lv));
    target->enablePlusSprite(targetIndex, false);
    WidgetSet::setText(talentDetailLabel, TalentButtonDetail(slot, false, "HeroInheritController"));
    dimmingPass(2);
    source->updateNode1Toggle(false);
    _selectedEmptyTalentButton = nullptr;
    clickedPlusBtn = false;
    target->syncAllOverrideTalentBtn();
}

// Adds a pair in slot numbers, which start at 1 while button indexes start at 0: source index 2
// onto target index 0 is stored as (3, 1). The numbers are later used as keys of talentDict. A
// source slot that is already in a pair, or no selected talent, is logged and refused with nothing
// changed.
bool HeroInheritController::recordPair(int sourceIndex, int targetIndex) {
    const int sourceSlot = sourceIndex + 1;
    const bool known = std::any_of(_overrideTalentPairs.begin(), _overrideTalentPairs.end(),
                                   [sourceSlot](const auto& p) { return p.first == sourceSlot; });
    UI_HeroTalentButton_v2* chosen = _selectedTalentButton.get();
    if (known || !chosen) {
        DebugHelper::LogError("Fail to overrideTalent slot");
        return false;
    }
    _overrideTalentPairs.emplace_back(sourceSlot, targetIndex + 1);
    // The talent given away is darkened and loses its selection, which shows that it is used up
    // until the pair is removed.
    chosen->toggleBrightness(false);
    chosen->isSelected(false);
    _selectedTalentButton = nullptr;
    return true;
}

// Undoes the pair of one target slot. With pairs (3, 1) and (2, 4), target index 0 looks for slot
// 1, removes (3, 1) and gives source index 2 back. A slot without a pair changes nothing.
void HeroInheritController::removePair(int targetIndex) {
    const int targetSlot = targetIndex + 1;
    auto it = std::find_if(_overrideTalentPairs.begin(), _overrideTalentPairs.end(),
                           [targetSlot](const auto& p) { return p.second == targetSlot; });
    if (it == _overrideTalentPairs.end()) return;
    // Copied now, because the iterator is no longer valid after the erase below.
    const int sourceSlot = it->first;
    UI_HeroTalentEditNode_v2* source = heroTalentEditNode1.get();
    UI_HeroTalentEditNode_v2* target = heroTalentEditNode2.get();
    if (target) target->removeNode2OverrideTalent(targetIndex);
    _overrideTalentPairs.erase(it);
    // Receives the list without the removed pair, so the source panel works from the pairs that
    // remain. The erase must therefore come first.
    UI_HeroTalentButton_v2* back =
        source ? source->removeNode1SwallowTalent(sourceSlot - 1, _overrideTalentPairs, targetGroups()) : nullptr;
    WidgetSet::setText(talentDetailLabel, "");
    WidgetSet::setText(talentDetailLabel2, TalentButtonDetail(back, false, "HeroInheritController"));
    calculateInheritCost();
    refreshConfirmButton();
    if (source) source->dimNode1Icon(false);
    if (_overrideTalentPairs.empty()) WidgetSet::setButtonEnabled(clearSelectedSwallowTalentBtn, false);
}

// The target panel's clear callback. It makes the source talents selectable again and then drops
// the pairs; the panel passed in is not needed, since setupUI registers this for the target alone.
void HeroInheritController::onClearTalentEditNode(UI_HeroTalentEditNode_v2*) {
    if (UI_HeroTalentEditNode_v2* source = heroTalentEditNode1.get())
        for (int i = 0; i < UI_HeroTalentEditNode_v2::kSlotCount; ++i)
            if (UI_HeroTalentButton_v2* b = source->getTalentButton(i)) {
                b->toggleBrightness(true);
                b->isSelected(false);
            }
    dropAllPairs();
}

// Forgets the pairs, both half-made choices and the send option. The pairs go before the cost is
// computed and the option before the button is refreshed, as each of those calls reads them.
void HeroInheritController::dropAllPairs() {
    _overrideTalentPairs.clear();
    _selectedTalentButton = nullptr;
    _selectedEmptyTalentButton = nullptr;
    _optionType = 0;
    calculateInheritCost();
    refreshConfirmButton();
}

void HeroInheritController::clearSelectedSwallowTalent() {
    clickedPlusBtn = false;
    // No source shown (none chosen yet, or the one just consumed): only the pairs go.
    if (heroInUse_Node1) chooseSource(heroInUse_Node1);
    _overrideTalentPairs.clear();
    WidgetSet::setButtonEnabled(clearSelectedSwallowTalentBtn, false);
    _optionType = 0;
    calculateInheritCost();
    refreshConfirmButton();
}

// Enables the confirm button for two shown heroes, at least one pair and option 1. Callers set
// _optionType and the pairs beforehand, since both are only read here.
void HeroInheritController::refreshConfirmButton() {
    if (bothHeroesShown() && !_overrideTalentPairs.empty()) {
        if (_optionType == 1) WidgetSet::setButtonEnabled(confirmButton, true);
        // With option 2 the button keeps its present state instead of being disabled: the player
        // has already reached the confirm popup and may open it again.
        if (_optionType == 1 || _optionType == 2) return;
    }
    WidgetSet::setButtonEnabled(confirmButton, false);
}

// Works out the price of the current pairs and lays out one icon for each stone it needs. It
// starts by giving the old icons back and clearing the old result, so an early return leaves no
// trace of the former price. It must run after each change to the pairs or to the talents laid
// over the target.
void HeroInheritController::calculateInheritCost() {
    _creditCost = 0;
    releaseStoneIcons();
    _inSufficientStoneIds.clear();
    UI_HeroTalentEditNode_v2* target = heroTalentEditNode2.get();
    std::vector<int> rates;
    if (target)
        for (const auto& [from, to] : _overrideTalentPairs) {
            // Pair numbers start at 1 and button indexes at 0. A slot whose talent is not laid
            // over the target yet adds no rate to the price.
            UI_HeroTalentButton_v2* b = target->getTalentButton(to - 1);
            if (!b || !b->isOverrided()) continue;
            rates.push_back(inheritRate(b->overrideTalent()));
        }
    const HeroData* row = target && target->userHero() ? target->userHero()->heroData.get() : nullptr;
    std::map<int, int> owned;
    // One entry per item id; if an id came twice, the later quantity would replace the earlier one
    // instead of being added.
    for (const auto& u : _userItemList)
        if (u) owned[u->itemId] = u->qty;
    std::set<int> stoneRows;
    for (const auto& i : _itemList)
        if (i) stoneRows.insert(i->item_id);
    // The target's element takes part in the price, and 0 stands in when no hero or no hero data
    // is there. The result names the stones, the ones the user is short of and the credit amount.
    const TalentInheritPrice::Cost cost = price_.cost(rates, row ? row->element : 0, owned, stoneRows);
    _creditCost = cost.credit;
    _inSufficientStoneIds = cost.inSufficientStoneIds;
    if (cost.stones.empty()) return;
    gui::UIGrid* grid = stoneGrid.get();
    for (const TalentInheritPrice::Stone& s : cost.stones) {
        std::shared_ptr<Item> item;
        for (const auto& i : _itemList)
            if (i && i->item_id == s.itemId) item = i;
        engine::Transform* t = stoneIconNode ? PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, stoneIconNode) : nullptr;
        auto* icon = t ? t->gameObject()->getComponent<UI_StoneRequireIconNode>() : nullptr;
        if (!icon) {
            // A spawned object without the expected component goes straight back to the pool, and
            // the loop carries on with the next stone.
            if (t) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
            DebugHelper::LogError("HeroInheritController: the stone icon template gives no stone icon");
            continue;
        }
        icon->init(item, s.amount);
        // Set to white for every stone first, since a pooled icon may still be red from an earlier
        // use. The test below then colours the missing ones.
        if (gui::UILabel* l = icon->stoneRequireLabel.get()) l->setColor(engine::Color(1, 1, 1, 1));
        if (std::find(_inSufficientStoneIds.begin(), _inSufficientStoneIds.end(), s.itemId) != _inSufficientStoneIds.end()) {
            if (gui::UITexture* tex = icon->stoneTexture.get()) tex->setColor(engine::Color(0.5f, 0.5f, 0.5f, 1));
            if (gui::UILabel* l = icon->stoneRequireLabel.get()) l->setColor(_redColor);
        }
        if (gui::UILabel* l = icon->stoneCountLabel.get()) l->gameObject()->setActive(false);
        if (gui::UILabel* l = icon->stoneCountValueLabel.get()) l->gameObject()->setActive(false);
        if (grid) WidgetHelper::AddChild(grid->gameObject(), icon->gameObject());
        _requireStones.emplace_back(icon);
    }
    // Done once after the loop, so the grid is arranged with all new icons in it.
    if (grid) grid->reposition();
}

// ---------------------------------------------------------------- confirmation and result

void HeroInheritController::onInheritTalent() {
    // Opens the confirm popup, and nothing is sent from here: the answer comes back through
    // onPopupBtnClick. The popup is created once with its title, while the description is written
    // each time because it depends on the option and the price.
    if (!bothHeroesShown() || _overrideTalentPairs.empty()) return;
    // calculateInheritCost filled this list for the present pairs. One missing stone is enough to
    // switch to the option that checks credits, and the text below then names _creditCost.
    if (!_inSufficientStoneIds.empty()) _optionType = 2;
    if (!_confirmPopupController) {
        auto* p = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
        if (!p) {
            DebugHelper::LogError("HeroInheritController: no \"GeneralPopup\" template");
            return;
        }
        p->popupName = PopupName::POPUP_GENERAL_CONFIRM;
        p->popupCallBack = this;
        p->setTitle(LocalizationHelper::GetLocalizedString("[[popup_title]]"));
        _confirmPopupController = engine::Ref<GeneralPopupController>(p);
    }
    GeneralPopupController* p = _confirmPopupController.get();
    if (_optionType == 2)
        p->setDescription(StringFormat::format(LocalizationHelper::GetLocalizedString("[[popup_inherit_talent_4]]"), _creditCost));
    else
        p->setDescription(LocalizationHelper::GetLocalizedString("[[popup_inherit_talent_3]]"));
    PopupGManager::ShowPopUp(p, true);
}

// Tests heroes and pairs again, because the popup sits between the confirm button and this call
// and the panels may have been cleared since. The same test covers the null pointers, so both
// panels can be used directly below.
void HeroInheritController::sendInherit() {
    UI_HeroTalentEditNode_v2* source = heroTalentEditNode1.get();
    UI_HeroTalentEditNode_v2* target = heroTalentEditNode2.get();
    if (!bothHeroesShown() || _overrideTalentPairs.empty()) return;
    _actionTalentInherit = std::make_shared<ActionTalentInherit>();
    _actionTalentInherit->setCallback(engine::Ref<HeroInheritController>(this));
    // The hero who receives comes first and the one consumed second; swapping the two ids would
    // consume the wrong hero.
    _actionTalentInherit->setParams(target->userHero()->userHeroId, source->userHero()->userHeroId, _overrideTalentPairs,
                                    _optionType);
    _actionTalentInherit->send();
}

// Carries an accepted request over into the local data: talents to the target, the source out of
// the hero list, teams refreshed. All of this is finished before the presentation starts, so
// hiding the tab halfway loses no data.
void HeroInheritController::actionSuccess(ActionBase& action) {
    if (action.actionName() != ActionName::ACTION_TALENT_INHERIT) return;
    auto* store = InfoController::GetInstance();
    UI_HeroTalentEditNode_v2* sourceNode = heroTalentEditNode1.get();
    UI_HeroTalentEditNode_v2* targetNode = heroTalentEditNode2.get();
    std::shared_ptr<UserHero> source = sourceNode ? sourceNode->userHero() : nullptr;
    std::shared_ptr<UserHero> target = targetNode ? targetNode->userHero() : nullptr;
    // The target must still be the store's own object, otherwise the talents would be written into
    // a hero that nobody reads any more. In that case the tab is cleared and set up again from the
    // store.
    if (!storeHolds(target) || !source) {
        DebugHelper::LogError("HeroInheritController: the inherit reply is for hero " +
                              std::to_string(target ? target->userHeroId : 0) +
                              ", which the store no longer holds; the tab starts again");
        reset();
        if (gameObject()->activeInHierarchy()) startRoutine("setupUI", setupUI(engine::Ref<HeroInheritController>(this)));
        return;
    }
    // Read again after the request, so the next price is compared with the quantities held now.
    _userItemList = talenttab::ownedItems();
    // The talent map always exists, so a target with opened slots and no talents simply
    // gains its first entries.
    for (const auto& [from, to] : _overrideTalentPairs) {
        // Pair (3, 1) puts the source's talent of slot 3 into slot 1 of the target, replacing an
        // entry already there. A source slot without a talent is skipped.
        auto it = source->talentDict.find(from);
        if (it == source->talentDict.end() || !it->second) continue;
        target->talentDict[to] = it->second;
    }
    // Removed from the stored list itself, so other users of that list no longer see the hero
    // either. The local shared pointer keeps the object alive until this method ends, and null
    // entries are left in place.
    if (auto heroes = store->getInstanceInfo<ModelList<UserHero>>(false)) {
        const int sourceId = source->userHeroId;
        heroes->erase(std::remove_if(heroes->begin(), heroes->end(),
                                     [sourceId](const auto& h) { return h && h->userHeroId == sourceId; }),
                      heroes->end());
    }
    _userHeroList = store->getInstanceInfo<ModelList<UserHero>>(false);
    // The teams are fetched, updated for the target, whose talents have changed, and then written
    // back to the store.
    if (auto teams = store->getInstanceInfo<ModelList<UserHeroTeam>>(true)) {
        for (const auto& t : *teams)
            if (t) t->updateTeamMemberIfNeeded({target->userHeroId});
        store->setInstanceInfo(teams);
    }
    // The routine gets the pairs as its own value, because the member can be cleared while the
    // presentation is still running.
    startRoutine("playInheritResult", playInheritResult(engine::Ref<HeroInheritController>(this), _overrideTalentPairs));
}

// Shows the result in three steps: effects on each paired slot at once, the source panel emptied
// after 0.9 s, and the final state 1.0 s later. blockPanel is up for the whole time, and
// resultRunning_ lets onDisable finish early.
engine::Routine HeroInheritController::playInheritResult(engine::Ref<HeroInheritController> self,
                                                         std::vector<std::pair<int, int>> pairs) {
    HeroInheritController* c = self.get();
    if (!c) co_return;
    c->resultRunning_ = true;
    WidgetSet::setActive(c->blockPanel, true);
    if (LobbySceneController* lobby = c->_lobbySceneController.get()) lobby->updateTopBar();
    const int layer = engine::Layers::nameToLayer("FX_Beyond");
    // These two plain pointers are used only before the first wait; after it the panels are read
    // again from the controller.
    UI_HeroTalentEditNode_v2* source = c->heroTalentEditNode1.get();
    UI_HeroTalentEditNode_v2* target = c->heroTalentEditNode2.get();
    for (const auto& [from, to] : pairs) {
        // Both ends of a pair get an effect chosen by the talent's rate, from different sets for
        // source and target. A slot without a talent has rate 0; on the target side that means no
        // effect.
        if (UI_HeroTalentButton_v2* b = source ? source->getTalentButton(from - 1) : nullptr)
            if (const char* fx = talenttab::rateEffect(inheritRate(b->currentTalent())))
                FXLManager::playGFX(fx, b->gameObject(), layer);
        if (UI_HeroTalentButton_v2* b = target ? target->getTalentButton(to - 1) : nullptr)
            if (const char* fx = inheritTargetEffect(inheritRate(b->overrideTalent()))) FXLManager::playGFX(fx, b->gameObject(), layer);
    }
    if (FXLManager* fx = FXLManager::playGFX(kResultEffect, c->gameObject(), layer)) {
        c->_gfx0209 = engine::Ref<FXLManager>(fx);
        for (engine::Transform* child : fx->transform()->children()) {
            // The effect nests two objects of the same name, and it is the inner one that is
            // moved. If the outer one is missing, nothing changes.
            if (!child || child->gameObject()->name() != kResultChild) continue;
            for (engine::Transform* inner : child->children())
                if (inner && inner->gameObject()->name() == kResultChild)
                    inner->setLocalPosition(engine::Vector3(-3.60025f, 254, 0));
        }
    }
    SoundGManager::Play("#sfx_022", false);
    engine::WaitForSeconds first(0.9f);
    co_await first;
    c = self.get();
    if (!c) co_return;
    // The consumed hero leaves the panel here, while the effects are still on show; the remaining
    // clean-up waits for finishInheritResult.
    if (UI_HeroTalentEditNode_v2* s = c->heroTalentEditNode1.get()) s->reset();
    engine::WaitForSeconds second(1.0f);
    co_await second;
    c = self.get();
    if (!c) co_return;
    c->finishInheritResult();
}

// Brings the panels to their state after the transfer, either at the end of the presentation or
// from onDisable when it is cut short. It touches no stored hero, since actionSuccess has already
// done that. The target stays chosen, so another source can follow.
void HeroInheritController::finishInheritResult() {
    resultRunning_ = false;
    UI_HeroTalentEditNode_v2* source = heroTalentEditNode1.get();
    UI_HeroTalentEditNode_v2* target = heroTalentEditNode2.get();
    if (source) source->updateTalentButtons();
    if (target) target->updateTalentButtons();
    _overrideTalentPairs.clear();
    WidgetSet::setText(talentDetailLabel2, "");
    WidgetSet::setActive(changeBtnB, false);
    enableArrow(false);
    inheritSourceCaption(source, true);
    // The consumed hero is gone: nothing may show or send it again.
    heroInUse_Node1.reset();
    _selectedTalentButton = nullptr;
    // heroInUse_Node1 is already empty here, so clearSelectedSwallowTalent cannot bring the
    // consumed hero back into the panel that this clears.
    if (source) source->reset();
    WidgetSet::setButtonEnabled(clearSelectedSwallowTalentBtn, false);
    inheritSourceTapArea(source, false);
    if (source) source->dimNode1Icon(false);
    // Runs after the pairs were cleared, so it no longer charges for the finished transfer and the
    // old stone icons go back to the pool.
    calculateInheritCost();
    _optionType = 0;
    refreshConfirmButton();
    WidgetSet::setActive(blockPanel, false);
    // Told last, when the panels, the price and the buttons are settled, so a reaction of the
    // screen meets the final state.
    if (HeroTalentLayer* screen = _heroTalentLayer.get()) screen->onDataUpdated(this);
}

// Uses the hero another part of the program left in inheritUserHero as the target. It needs the
// list loaded by setupUI, so onEnable calls it directly only once the set-up is done. A null hero
// or an id of 0 or below is ignored.
void HeroInheritController::PreSelectUserHeroToInherit() {
    if (!inheritUserHero || inheritUserHero->userHeroId <= 0) return;
    std::shared_ptr<UserHero> found;
    // Matched by id, because the hero passed in may be a different object. The one taken is from
    // the stored list, as storeHolds later insists on that very object.
    if (_userHeroList)
        for (const auto& h : *_userHeroList)
            if (h && h->userHeroId == inheritUserHero->userHeroId) found = h;
    if (found) {
        clickedPlusBtn = false;
        chooseTarget(found);
        _overrideTalentPairs.clear();
        _selectedTalentButton = nullptr;
        _selectedEmptyTalentButton = nullptr;
        WidgetSet::setButtonEnabled(clearSelectedSwallowTalentBtn, false);
        calculateInheritCost();
        _optionType = 0;
        refreshConfirmButton();
    } else {
        DebugHelper::Log("HeroInheritController: the hero to pre-select, " + std::to_string(inheritUserHero->userHeroId) +
                         ", is no longer owned; it is ignored");
    }
    // Used up whether it was found or not, so showing the tab again does not override what the
    // player has chosen since.
    inheritUserHero.reset();
}

// ---------------------------------------------------------------- template

void HeroInheritController::buildPanel(engine::GameObject* root, HeroInheritController* c) {
    // Builds the widget tree of the tab and connects its buttons. Texts and the panels' own
    // callbacks are not set here but in setupUI, and the parts that depend on a chosen hero start
    // hidden.
    auto child = [](engine::GameObject* parent, const char* name) { return engine::GameObject::create(name, parent->transform()); };
    auto label = [&child](engine::GameObject* parent, const char* name) {
        return engine::Ref<gui::UILabel>(child(parent, name)->addComponent<gui::UILabel>());
    };
    auto button = [&child](engine::GameObject* parent, const char* name) {
        engine::GameObject* go = child(parent, name);
        // The collider is the button's tap area, as it is for the source icon.
        go->addComponent<engine::BoxCollider>();
        return go->addComponent<gui::UIButton>();
    };
    engine::GameObject* sourceRoot = child(root, "SourcePanel");
    auto* source = sourceRoot->addComponent<UI_HeroTalentEditNode_v2>();
    UI_HeroTalentEditNode_v2::buildTemplate(sourceRoot, source, UI_HeroTalentEditNode_v2::kSource);
    c->heroTalentEditNode1 = engine::Ref<UI_HeroTalentEditNode_v2>(source);
    engine::GameObject* targetRoot = child(root, "TargetPanel");
    auto* target = targetRoot->addComponent<UI_HeroTalentEditNode_v2>();
    UI_HeroTalentEditNode_v2::buildTemplate(targetRoot, target, UI_HeroTalentEditNode_v2::kTarget);
    c->heroTalentEditNode2 = engine::Ref<UI_HeroTalentEditNode_v2>(target);
    // The source's hero icon and caption show once a target is chosen; the caption is where
    // the player taps to choose the first source.
    if (gui::UISprite* s = source->iconSprite.get()) s->gameObject()->setActive(false);
    // Stays null if the source panel has no caption label, and the click handler further down is
    // then left out.
    gui::UIButton* sourceCaption = nullptr;
    if (gui::UILabel* l = source->selectLabel.get()) {
        l->gameObject()->addComponent<engine::BoxCollider>();
        sourceCaption = l->gameObject()->addComponent<gui::UIButton>();
        l->gameObject()->setActive(false);
    }
    c->talentDetailLabel = label(root, "TalentDetail");
    c->talentDetailLabel2 = label(root, "TalentDetail2");
    engine::GameObject* arrow = child(root, "Arrow");
    c->arrowObj = engine::Ref<engine::GameObject>(arrow);
    c->okLabel = label(root, "OkCaption");
    c->coinLabel = label(root, "CoinCaption");
    c->stoneLabel_inherit = label(root, "StoneCaption");
    c->warningLabel = label(root, "Warning");
    gui::UIButton* changeA = button(root, "ChangeA");
    changeA->gameObject()->setActive(false);
    c->changeBtnA = engine::Ref<engine::GameObject>(changeA->gameObject());
    gui::UIButton* changeB = button(root, "ChangeB");
    changeB->gameObject()->setActive(false);
    c->changeBtnB = engine::Ref<engine::GameObject>(changeB->gameObject());
    c->clearSelectedSwallowTalentBtn = engine::Ref<gui::UIButton>(button(root, "ClearPairs"));
    c->confirmButton = engine::Ref<gui::UIButton>(button(root, "Confirm"));
    engine::GameObject* block = child(root, "BlockPanel");
    block->addComponent<engine::BoxCollider>();
    // Hidden until playInheritResult raises it; finishInheritResult, reset and onEnable lower it
    // again.
    block->setActive(false);
    c->blockPanel = engine::Ref<engine::GameObject>(block);
    c->stoneGrid = engine::Ref<gui::UIGrid>(child(root, "StoneGrid")->addComponent<gui::UIGrid>());
    // The click handlers hold references instead of plain pointers and test them, so a click that
    // arrives after the tab or a panel is gone does nothing.
    engine::Ref<HeroInheritController> self(c);
    engine::Ref<UI_HeroTalentEditNode_v2> sourceRef(source), targetRef(target);
    // A changes the target, B the source.
    gui::EventDelegate::set(changeA->onClick, gui::EventDelegate(c, "changeTarget", [self, targetRef] {
                                if (self && targetRef) self->onSelectHero(targetRef.get());
                            }));
    if (sourceCaption)
        gui::EventDelegate::set(sourceCaption->onClick, gui::EventDelegate(c, "chooseSource", [self, sourceRef] {
                                    if (self && sourceRef) self->onSelectHero(sourceRef.get());
                                }));
    gui::EventDelegate::set(changeB->onClick, gui::EventDelegate(c, "changeSource", [self, sourceRef] {
                                if (self && sourceRef) self->onSelectHero(sourceRef.get());
                            }));
    gui::EventDelegate::set(c->clearSelectedSwallowTalentBtn->onClick, gui::EventDelegate(c, "clearSelectedSwallowTalent", [self] {
                                if (self) self->clearSelectedSwallowTalent();
                            }));
    gui::EventDelegate::set(c->confirmButton->onClick, gui::EventDelegate(c, "onInheritTalent", [self] {
                                if (self) self->onInheritTalent();
                            }));
}
