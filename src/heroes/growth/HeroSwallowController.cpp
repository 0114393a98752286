/*
 * Runs the tab in which one chosen hero absorbs other heroes as material. Setup loads the user and
 * the hero list in a coroutine; after that, choices made in two selector popups come back through
 * onPopupBtnClick, which fills the slot icons, works out gains and cost, and refreshes the swallow
 * button. The request is built from those same icons, so swallowHeroesDict is the record of what
 * will be consumed. On success the models are read again and an animation runs that ends by
 * emptying the slots and lifting the block panel. init has to come before the tab is enabled,
 * because onEnable does nothing without a layer.
 */
#include "heroes/growth/HeroSwallowController.h"
#include "heroes/growth/SwallowTabSupport.h"
#include "heroes/growth/GrowthTabSupport.h"
#include "heroes/growth/GrowthTips.h"

#include <algorithm>

#include "battle/cutscene/FXLManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/LocalSettingData.h"
#include "foundation/PoolHelper.h"
#include "foundation/SkillData.h"
#include "foundation/StringFormat.h"
#include "foundation/UserDefaultGManager.h"
#include "heroes/HeroMultipleSelectorPopupController.h"
#include "heroes/HeroSingleSelectorPopupController.h"
#include "heroes/UI_HeroIconNode.h"
#include "heroes/growth/HeroUpgradeLayer.h"
#include "heroes/growth/SwallowMath.h"
#include "heroes/growth/UI_HeroSwallowContainer.h"
#include "net/ActionHeroSwallow.h"
#include "net/ActionName.h"
#include "net/ErrorType.h"
#include "net/InfoController.h"
#include "net/InfoSlot.h"
#include "net/User.h"
#include "net/UserHero.h"
#include "net/UserHeroTeam.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIWidget.h"
#include "platform/rx/Observable.h"
#include "platform/rx/Observables.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"
#include "shell/GA_Contents.h"
#include "shell/GoogleAnalyticsGManager.h"
#include "shell/LobbySceneController.h"
#include "shell/TipsPopupController.h"
#include "shell/TopBarController.h"
#include "ui/PopupGManager.h"
#include "ui/PopupName.h"
#include "ui/SoundGManager.h"
#include "ui/WidgetSet.h"

namespace {

// Bundles both models so the worker can hand them back to the main thread as a single result.
struct FormerSwallowSetupLoad {
    std::shared_ptr<User> user;
    std::shared_ptr<std::vector<std::shared_ptr<UserHero>>> heroes;
};

}  // namespace

// Handlers are attached to the widget references that are already filled, so for a panel made by
// buildPanel this must run afterwards.
void HeroSwallowController::init(HeroUpgradeLayer* layer, LobbySceneController* lobby) {
    heroUpgradeLayer_ = layer;
    lobbySceneController_ = lobby;
    auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    skillDataList = settings ? settings->skillDataList : nullptr;
    // The starting colour is remembered because the blink for too few coins changes it, and both
    // reset and CalculateSwallowResult need to put it back.
    if (gui::UILabel* l = coinValueLabel.get()) coinValueLabelColor = TweenHelper::Color32::of(l->color());
    _is_ui_setup = false;
    HeroSingleSelectorPopupController::registerTemplate();
    HeroMultipleSelectorPopupController::registerTemplate();
    // Created once; a second init keeps the existing template. The collider and the icon component
    // are added here, and onPopupBtnClick relies on finding UI_HeroIconNode on the spawned object.
    if (!heroIconTemplate)
        heroIconTemplate = engine::PoolTemplate::fromFactory("FormerSwallowIcon", [](engine::Transform* parent) {
            engine::GameObject* go = engine::GameObject::create("HeroIcon", parent);
            go->addComponent<engine::BoxCollider>();
            go->addComponent<UI_HeroIconNode>();
            return go;
        });
    // The click handlers capture this Ref and test it before calling, so a click that arrives when
    // the Ref is empty does nothing.
    engine::Ref<HeroSwallowController> self(this);
    if (gui::UIButton* b = swallowButton.get())
        gui::EventDelegate::set(b->onClick, gui::EventDelegate(this, "OnClickSwallow", [self] {
                                    if (self) self->OnClickSwallow();
                                }));
    if (gui::UIButton* b = tipsButton.get())
        gui::EventDelegate::set(b->onClick, gui::EventDelegate(this, "OnTipsButtonClick", [self] {
                                    if (self) self->OnTipsButtonClick();
                                }));
    // The slots share one handler that is not told which slot was clicked. Any of them opens the
    // same popup for the whole material set.
    for (auto& slot : materialNodes)
        if (gui::UIWidget* w = slot.get()) {
            auto* trigger = w->gameObject()->getOrAddComponent<gui::UIEventTrigger>();
            gui::EventDelegate::set(trigger->onClick, gui::EventDelegate(this, "OnSelectMaterial", [self] {
                                        if (self) self->OnSelectMaterial();
                                    }));
        }
}

void HeroSwallowController::showBlock(bool on) {
    if (engine::GameObject* b = blockPanel.get()) b->setActive(on);
}

// The block panel covers the tab until setup has finished. Checking setupRunning_ as well as
// _is_ui_setup stops a quick disable and enable during loading from starting a second load.
void HeroSwallowController::onEnable() {
    if (!heroUpgradeLayer_) return;
    showBlock(!_is_ui_setup);
    if (!_is_ui_setup && !setupRunning_) startRoutine("setupUI", setupUI(engine::Ref<HeroSwallowController>(this)));
}

void HeroSwallowController::onDisable() { despawnPopup(); }

// Works through self instead of this, so the controller can be tested again once the wait is over.
engine::Routine HeroSwallowController::setupUI(engine::Ref<HeroSwallowController> self) {
    if (!self) co_return;
    self->setupRunning_ = true;
    // Remembered before the wait so that a reset in between can be noticed. If this run starts at
    // generation 4 and reset raises it to 5, the comparison below marks the load as outdated.
    const int generation = self->setupGeneration_;
    if (gui::UILabel* l = self->greatSuccessLabel.get()) TweenHelper::FadeInOut(l, 0.5f, 0.2f);
    WidgetSet::setLocalizedText(self->coinHintLabel, "[[common_coin_hint]]");
    WidgetSet::setLocalizedText(self->coinLabel, "[[common_coin_need]]");
    WidgetSet::setLocalizedText(self->materialLabel, "[[common_merge_material]]");
    WidgetSet::setLocalizedText(self->heroNameLabel, "[[common_swallow_hero]]");
    WidgetSet::setLocalizedText(self->sallowBtnLabel, "[[common_merge_hero_button]]");
    WidgetSet::setLocalizedText(self->selectLabel, "[[common_select]]");
    if (gui::UIButton* b = self->swallowButton.get()) b->setIsEnabled(false);
    auto* store = InfoController::GetInstance();
    auto user = store->getInstanceInfo<User>(true);
    auto heroes = store->getInstanceInfo<ModelList<UserHero>>(true);
    // The models are fetched before the worker starts, and the lambda captures just the shared
    // pointers. A null hero list becomes an empty one here, while a null user passes through,
    // which is why later code reads coins as user ? user->coin : 0.
    auto load = rx::startOnWorker([user, heroes] {
                    auto out = std::make_shared<FormerSwallowSetupLoad>();
                    out->user = user;
                    out->heroes = heroes ? heroes : std::make_shared<std::vector<std::shared_ptr<UserHero>>>();
                    return out;
                })
                    .observeOnMainThread()
                    .toYieldInstruction();
    auto wait = engine::waitFor(load);
    co_await wait;
    HeroSwallowController* c = self.get();
    if (!c) co_return;
    // Cleared before the result is judged, so a failed load does not prevent onEnable from
    // starting another.
    c->setupRunning_ = false;
    // When the load is rejected, the models and _is_ui_setup keep their values and the block panel
    // is not lifted by this routine. The lambda starts a new setup run, which records the
    // generation current at that time.
    if (!growth::setupLoadUsable(c, generation != c->setupGeneration_, load,
                                 "HeroSwallowController: the former swallow tab could not load its data",
                                 [&] { c->startRoutine("setupUI", setupUI(self)); }, false))
        co_return;
    c->user = load->result()->user;
    c->userHeroList = load->result()->heroes;
    if (UI_HeroSwallowContainer* panel = c->heroSwallowContainer.get()) {
        engine::Ref<HeroSwallowController> owner = self;
        panel->init([owner](std::shared_ptr<UserHero> h) {
            if (owner) owner->OnSelectHero(std::move(h));
        });
    }
    // Set after the models and the panel callback are in place, since onEnable takes this flag to
    // mean that no further loading is needed.
    c->_is_ui_setup = true;
    c->showBlock(false);
    auto* prefs = UserDefaultGManager::GetInstance();
    // A stored 0, also the default when nothing was saved, opens the tips. Saving 1 straight
    // afterwards makes later setups skip them.
    if (prefs && prefs->Load<int>("tips_3", UserDefaultFileType::UserDefault, 0, true) == 0) {
        c->OnTipsButtonClick();
        prefs->Save(1, "tips_3", UserDefaultFileType::UserDefault);
    }
}

// Returns the tab to its state before setup, so the next onEnable loads again. The generation is
// raised and routines are stopped before the data is dropped, so that no earlier load is taken as
// current. The references and handlers set by init stay in place.
void HeroSwallowController::reset() {
    _is_ui_setup = false;
    ++setupGeneration_;
    stopAllRoutines();
    setupRunning_ = false;
    // Cleared by hand because a stopped PlaySwallowAnimation never reaches its own last line, and
    // a leftover true would keep the swallow button disabled.
    animating_ = false;
    user.reset();
    userHero.reset();
    userHeroActiveSkillData.reset();
    if (UI_HeroSwallowContainer* panel = heroSwallowContainer.get()) panel->reset();
    if (gui::UIButton* b = swallowButton.get()) b->setIsEnabled(false);
    ClearMaterials();
    swallowCost = 0;
    if (gui::UILabel* l = coinValueLabel.get()) {
        // The blink is ended before the colour is restored; a running tween could otherwise write
        // its own colour over it.
        tween::Tweens::kill(l);
        l->setColor(coinValueLabelColor.toColor());
        l->setText("0");
    }
    if (gui::UILabel* l = greatSuccessLabel.get()) tween::Tweens::kill(tween::TweenId(l));
    despawnPopup();
}

void HeroSwallowController::despawnPopup() {
    PopupGManager::DespawnPopup(singleSelector_);
    PopupGManager::DespawnPopup(multipleSelector_);
}

// Finds the first skill entry whose hero_skill_id equals the hero's active skill and returns its
// group. With active skill 12 and an entry of id 12 in group 3, the result is 3. Missing data and
// no match both give nullopt, so callers cannot tell them apart.
std::optional<int> HeroSwallowController::skillGroupOf(const UserHero& hero) const {
    if (!skillDataList || !hero.heroData) return std::nullopt;
    for (const auto& s : *skillDataList)
        if (s && s->hero_skill_id == hero.heroData->active_skill_id) return s->group;
    return std::nullopt;
}

// Reads the heroes back from the slot icons, not from the popup, so the preview, the cost and the
// request agree with what is displayed. Icons that are gone or hold no hero are skipped, and the
// result may be empty.
std::vector<std::shared_ptr<UserHero>> HeroSwallowController::chosenMaterials() const {
    std::vector<std::shared_ptr<UserHero>> out;
    for (const auto& [slot, icon] : swallowHeroesDict)
        if (icon && icon->userHero()) out.push_back(icon->userHero());
    return out;
}

// ---------------------------------------------------------------- choosing

void HeroSwallowController::OnSelectHero(std::shared_ptr<UserHero>) {
    // The popup is created on first use and kept for later openings. Setting popupCallBack is what
    // brings its button presses to onPopupBtnClick.
    if (!singleSelector_) {
        auto* p = PopupGManager::Create<HeroSingleSelectorPopupController>("HeroSingleSelectorPopup");
        if (!p) return;
        p->popupName = PopupName::POPUP_HERO_SELECTOR;
        p->popupCallBack = this;
        engine::Ref<HeroSwallowController> self(this);
        p->userHeroUpdateCallback = [self](std::shared_ptr<UserHero> h) {
            if (self) self->onUserHeroUpdated(std::move(h));
        };
        singleSelector_ = p;
    }
    HeroSingleSelectorPopupController* p = singleSelector_.get();
    // A reused popup still carries its last contents, so the list, the ids in use and the
    // selection are filled in again at each opening.
    p->rebuild();
    p->userHeroList = userHeroList;
    p->heroesInUse.clear();
    p->selectedHero = userHero;
    PopupGManager::ShowPopUp(p, true);
}

// Picking the hero already chosen changes nothing and so keeps the material. A different hero
// drops it, because which heroes qualify depends on the target's required groups and skill group.
void HeroSwallowController::SelectHero(std::shared_ptr<UserHero> hero) {
    if (!hero || hero == userHero) return;
    userHero = hero;
    // Emptied before the search so that a hero without a matching skill entry does not inherit the
    // previous hero's skill; the panel then receives null.
    userHeroActiveSkillData.reset();
    if (skillDataList && hero->heroData)
        for (const auto& s : *skillDataList)
            if (s && s->hero_skill_id == hero->heroData->active_skill_id) {
                userHeroActiveSkillData = s;
                break;
            }
    DebugHelper::Log("Show new Hero to Swallow");
    if (UI_HeroSwallowContainer* panel = heroSwallowContainer.get()) panel->SetHero(hero, userHeroActiveSkillData);
    ClearMaterials();
}

void HeroSwallowController::OnSelectMaterial() {
    if (userHero) ShowMaterialSelectorPopup();
}

// Tapping a filled slot reopens the selector with the current choice marked; it does not remove
// that hero.
void HeroSwallowController::OnHeroSelected(UI_HeroIconNode*) { ShowMaterialSelectorPopup(); }

// Offers the heroes that formerQualifies accepts for the current target. Without a target, its
// hero data or a required group list, no popup opens.
void HeroSwallowController::ShowMaterialSelectorPopup() {
    if (!userHero || !userHero->heroData || !userHero->heroData->swallowRequireGroupList) return;
    if (!multipleSelector_) {
        auto* p = PopupGManager::Create<HeroMultipleSelectorPopupController>("HeroMultipleSelectorPopup");
        if (!p) return;
        p->popupName = PopupName::POPUP_HERO_MULTIPLE_SELECTOR;
        p->popupCallBack = this;
        // No more than the slots can show, and never more than 10.
        p->maxSelection = SwallowMath::formerSelectionLimit(static_cast<int>(materialNodes.size()));
        p->enableLock = true;
        engine::Ref<HeroSwallowController> self(this);
        p->userHeroUpdateCallback = [self](std::shared_ptr<UserHero> h) {
            if (self) self->onUserHeroUpdated(std::move(h));
        };
        multipleSelector_ = p;
    }
    HeroMultipleSelectorPopupController* p = multipleSelector_.get();
    p->rebuild();
    // The current material is passed in as the starting selection, because confirming replaces the
    // whole set instead of adding to it.
    p->selectedHeroList = chosenMaterials();
    // The target and the team members are marked as in use. With target 7 and team 3 and 9 the
    // list becomes 7, 3, 9; a target that is also in the team appears twice.
    p->heroesInUse.clear();
    p->heroesInUse.push_back(userHero->userHeroId);
    for (int32_t id : UserHeroTeam::GetUserHeroIdsFromTeam()) p->heroesInUse.push_back(id);
    // Allocated even if userHeroList is null, so the popup then gets an empty list, not a null
    // one.
    auto offered = std::make_shared<std::vector<std::shared_ptr<UserHero>>>();
    const std::vector<int>& groups = *userHero->heroData->swallowRequireGroupList;
    const std::optional<int> targetSkill = skillGroupOf(*userHero);
    if (userHeroList)
        for (const auto& h : *userHeroList)
            if (h && SwallowMath::formerQualifies(*h, groups, targetSkill, skillGroupOf(*h))) offered->push_back(h);
    p->userHeroList = offered;
    PopupGManager::ShowPopUp(p, true);
}

// Returns the icons to the pool and forgets them. The callback is removed first because a pooled
// node can be handed out again and must not call back into this tab. Cost and preview are not
// recalculated here.
void HeroSwallowController::ClearMaterials() {
    for (auto& [slot, icon] : swallowHeroesDict)
        if (UI_HeroIconNode* i = icon.get()) {
            i->heroSelectedCallback = nullptr;
            PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, i->gameObject());
        }
    swallowHeroesDict.clear();
}

// Sums what the icons on display would give, shows it as a preview and stores the cost.
// refreshSwallowButton reads that stored cost, so this has to run before it whenever the material
// changes.
void HeroSwallowController::CalculateSwallowResult() {
    if (!userHero || !userHero->heroData) return;
    // Static so that groups can be a reference in both cases and stay valid for the rest of the
    // function.
    static const std::vector<int> noGroups;
    const std::vector<int>& groups =
        userHero->heroData->swallowRequireGroupList ? *userHero->heroData->swallowRequireGroupList : noGroups;
    SwallowMath::FormerSums sums = SwallowMath::formerSums(chosenMaterials(), groups, skillGroupOf(*userHero),
                                                           [this](const UserHero& h) { return skillGroupOf(h); });
    if (UI_HeroSwallowContainer* panel = heroSwallowContainer.get())
        panel->PreviewResult(sums.hp, sums.attack, sums.critical, sums.criticalChance, sums.skillExp);
    swallowCost = sums.cost;
    if (gui::UILabel* l = coinValueLabel.get()) {
        l->setText(StringFormat::format("{0:n0}", swallowCost));
        // An earlier blink is stopped and the colour restored before the test, so a cost that has
        // become affordable does not go on blinking.
        tween::Tweens::kill(l);
        l->setColor(coinValueLabelColor.toColor());
        // Equal amounts are enough: 1000 coins against a cost of 1000 stay steady, 999 blink.
        // Without a user the coins count as 0, so any positive cost blinks.
        if ((user ? user->coin : 0) < swallowCost) TweenHelper::FadeInOutWithColor(l, redColor, 0.5f, 0.2f);
    }
}

// Needs a target, enough coins, at least one icon and no running animation. The last test matters
// because the icons stay in swallowHeroesDict while they fly, so the others could still pass.
void HeroSwallowController::refreshSwallowButton() {
    const bool on = userHero && (user ? user->coin : 0) >= swallowCost && !swallowHeroesDict.empty() && !animating_;
    if (gui::UIButton* b = swallowButton.get()) b->setIsEnabled(on);
}

// A hero changed inside either selector is reported to the layer, with this tab named as the
// sender, and is not applied here directly.
void HeroSwallowController::onUserHeroUpdated(std::shared_ptr<UserHero> hero) {
    if (HeroUpgradeLayer* layer = heroUpgradeLayer_.get()) layer->onUserHeroUpdated(this, hero);
}

// Tells the popups apart by comparing pointers. RIGHT is the confirming button; any other button
// on a selector keeps the present choice, though the swallow button is still refreshed.
void HeroSwallowController::onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) {
    if (!popupController) return;
    if (popupController == singleSelector_.get()) {
        std::shared_ptr<UserHero> picked = singleSelector_->selectedHero;
        UI_HeroSwallowContainer* panel = heroSwallowContainer.get();
        if (popupButton == PopupButton::RIGHT && picked && (!panel || picked != panel->UserHero())) SelectHero(picked);
    } else if (popupController == multipleSelector_.get()) {
        if (popupButton == PopupButton::RIGHT) {
            std::vector<std::shared_ptr<UserHero>> picked = multipleSelector_->selectedHeroList;
            // The old icons leave before the new ones are spawned, since the slots are reused from
            // index 0. Confirming an empty selection therefore empties the tab.
            ClearMaterials();
            engine::Ref<HeroSwallowController> self(this);
            for (size_t i = 0; i < picked.size(); ++i) {
                // Pick i goes to slot i. With 6 slots and 8 picks, picks 6 and 7 find no slot and
                // are skipped.
                gui::UIWidget* slot = i < materialNodes.size() ? materialNodes[i].get() : nullptr;
                if (!slot || !heroIconTemplate) continue;
                engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, heroIconTemplate, slot->transform());
                UI_HeroIconNode* icon = t ? t->gameObject()->getComponent<UI_HeroIconNode>() : nullptr;
                if (!icon) continue;
                icon->init(picked[i], true);
                icon->heroSelectedCallback = [self](UI_HeroIconNode* n) {
                    if (self) self->OnHeroSelected(n);
                };
                // Recorded once the icon exists, so a pick that got no icon counts neither towards
                // the cost nor in the request.
                swallowHeroesDict[static_cast<int>(i)] = icon;
            }
            CalculateSwallowResult();
        }
    } else if (!growthtips::despawnWhenClosed(popupController)) {
        return;
    }
    refreshSwallowButton();
}

void HeroSwallowController::OnTipsButtonClick() {
    growthtips::show(this, kTipId, GA_Contents::LABEL_HERO_SWALLOW_TIPS);
}

// ---------------------------------------------------------------- swallowing

void HeroSwallowController::OnClickSwallow() {
    DebugHelper::Log("OnClickSwallow");
    // The ids come from the icons on display. With no target or no material the method returns
    // before the block panel is raised, as nothing would then lower it.
    std::vector<int32_t> ids;
    for (const auto& h : chosenMaterials()) ids.push_back(h->userHeroId);
    if (!userHero || ids.empty()) return;
    auto action = std::make_shared<ActionHeroSwallow>();
    action->setCallback(engine::Ref<HeroSwallowController>(this));
    action->setParams(userHero->userHeroId, ids);
    // A refusal must not leave the block panel up: the current tab's handling.
    engine::Ref<HeroSwallowController> self(this);
    swallowtab::hideBlockOnFailure(*action, [self] {
        if (self) self->showBlock(false);
    });
    action->send();
    // Stays up after a successful answer too: PlaySwallowAnimation lowers it once the icons have
    // landed, and the failure handler above does so on refusal.
    showBlock(true);
}

// Takes over the state after the swallow at once, but leaves the icons in their slots because the
// animation still has to move them.
void HeroSwallowController::actionSuccess(ActionBase& action) {
    if (action.actionName() != ActionName::ACTION_HERO_SWALLOW) return;
    auto* store = InfoController::GetInstance();
    // The pointers held so far date from before the request, so both models are fetched again
    // before the top bar, the animation and the layer make use of the new state.
    user = store->getInstanceInfo<User>(true);
    userHeroList = store->getInstanceInfo<ModelList<UserHero>>(true);
    if (LobbySceneController* lobby = lobbySceneController_.get())
        if (TopBarController* top = lobby->GetTopBarController()) top->updateTopBar();
    swallowCost = 0;
    if (gui::UILabel* l = coinValueLabel.get()) l->setText("0");
    if (gui::UIButton* b = swallowButton.get()) b->setIsEnabled(false);
    // Set before the routine starts, because the routine clears it at its end; setting it
    // afterwards could leave it true for good.
    animating_ = true;
    startRoutine("PlaySwallowAnimation", PlaySwallowAnimation(engine::Ref<HeroSwallowController>(this), false));
    if (HeroUpgradeLayer* layer = heroUpgradeLayer_.get()) layer->onDataUpdated(this);
}

// Starts one flight per icon, waits for them together, then plays the effect, updates the hero
// panel and empties the slots.
engine::Routine HeroSwallowController::PlaySwallowAnimation(engine::Ref<HeroSwallowController> self, bool) {
    if (!self) co_return;
    float delay = 0;
    auto flights = std::make_shared<std::vector<engine::RoutineHandle>>();
    for (auto& [slot, icon] : self->swallowHeroesDict) {
        UI_HeroIconNode* i = icon.get();
        if (!i) continue;
        // An icon in flight must no longer open the material selector.
        i->heroSelectedCallback = nullptr;
        flights->push_back(self->startRoutine(MoveAndDestoryIconNode(self, engine::Ref<UI_HeroIconNode>(i), delay)));
        // Staggers the flights: three icons start with delays of 0, 0.2 and 0.4.
        delay += 0.2f;
    }
    // The handles live in a shared vector, so the wait condition holds its own share of them.
    engine::WaitUntil landed([flights] { return swallowtab::allLanded(*flights); });
    co_await landed;
    engine::WaitForEndOfFrame endOfFrame;
    co_await endOfFrame;
    // Tested again because the controller may have gone during the waits; nothing below may touch
    // it then.
    if (!self) co_return;
    swallowtab::playFx(self->fxContainer.get(), "GFX0076");
    if (UI_HeroSwallowContainer* panel = self->heroSwallowContainer.get()) {
        static const std::vector<std::shared_ptr<UserHero>> none;
        // Uses the list fetched in actionSuccess, so the panel can show the hero as it is after
        // the swallow. The static empty vector stands in for a null list.
        panel->UpdateHero(self->userHeroList ? *self->userHeroList : none);
        panel->stopGainFlashes();
    }
    // Icons go back to the pool after landing, not sooner, since the flight routines work on these
    // same nodes.
    self->ClearMaterials();
    self->showBlock(false);
    engine::NextFrame frame;
    // animating_ stays true for one more frame after the block panel is lifted, so a button
    // refresh within that frame still leaves swallowing disabled.
    co_await frame;
    if (self) self->animating_ = false;
}

engine::Routine HeroSwallowController::MoveAndDestoryIconNode(engine::Ref<HeroSwallowController> self,
                                                              engine::Ref<UI_HeroIconNode> icon, float delay) {
    return swallowtab::flyIconIn(std::move(self), std::move(icon), delay, 0.8f);
}

// Creates the tab's objects in code and stores them in the controller's references, which init and
// setupUI later read to attach handlers and set texts.
void HeroSwallowController::buildPanel(engine::GameObject* panel, HeroSwallowController* controller, int slotCount) {
    auto child = [](engine::GameObject* parent, const char* name) { return engine::GameObject::create(name, parent->transform()); };
    auto label = [&child](engine::GameObject* parent, const char* name) {
        return engine::Ref<gui::UILabel>(child(parent, name)->addComponent<gui::UILabel>());
    };
    engine::GameObject* hero = child(panel, "HeroPanel");
    UI_HeroSwallowContainer::buildTemplate(hero);
    controller->heroSwallowContainer = hero->getComponent<UI_HeroSwallowContainer>();
    controller->coinLabel = label(panel, "CoinLabel");
    controller->coinHintLabel = label(panel, "CoinHint");
    controller->coinValueLabel = label(panel, "CoinValue");
    controller->greatSuccessLabel = label(panel, "GreatSuccess");
    controller->materialLabel = label(panel, "MaterialLabel");
    controller->heroNameLabel = label(panel, "HeroNameLabel");
    controller->selectLabel = label(panel, "SelectLabel");
    engine::GameObject* slots = child(panel, "Materials");
    // A slotCount of 3 gives Material0 to Material2. The slots are appended to materialNodes,
    // whose size also feeds the selection limit, so a second call on the same controller would add
    // to both.
    for (int i = 0; i < slotCount; ++i) {
        engine::GameObject* slot = child(slots, ("Material" + std::to_string(i)).c_str());
        slot->addComponent<engine::BoxCollider>();
        controller->materialNodes.emplace_back(slot->addComponent<gui::UIWidget>());
    }
    swallowtab::Controls controls = swallowtab::buildControls(panel);
    controller->swallowButton = controls.swallowButton;
    controller->sallowBtnLabel = controls.swallowButtonLabel;
    controller->tipsButton = controls.tipsButton;
    controller->fxContainer = controls.fxContainer;
    controller->blockPanel = controls.blockPanel;
}
