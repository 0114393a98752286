/*
 * Runs one swallow cycle after another on shared state: the target, its requirement nodes and the
 * player's hero list. onEnable starts setupUI, which loads the user and the heroes behind the
 * block panel; until that ends, onSelectHero refuses to open the picker. A confirmed target
 * rebuilds the nodes, a confirmed material choice fills the node last tapped, and both end in
 * refreshSwallowButton. onClickSwallow sends the chosen ids, and actionSuccess fetches fresh data
 * and starts the animation, which finds the target again and builds its next nodes. Nodes are
 * appended, so clearMaterials has to run before setMaterials.
 */
#include "heroes/growth/HeroSwallowControllerV2.h"
#include "heroes/growth/GrowthTabSupport.h"
#include "heroes/growth/GrowthTips.h"
#include "heroes/growth/SwallowTabSupport.h"

#include <algorithm>

#include "battle/cutscene/FXLManager.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/HeroSwallowData.h"
#include "foundation/LocalSettingData.h"
#include "foundation/PoolHelper.h"
#include "foundation/SkillData.h"
#include "heroes/HeroMultipleSelectorPopupController.h"
#include "heroes/HeroSingleSelectorPopupController.h"
#include "heroes/growth/HeroUpgradeLayer.h"
#include "heroes/growth/SwallowMath.h"
#include "heroes/growth/UI_HeroSwallowContainerV2.h"
#include "heroes/growth/UI_HeroSwallowIconNode.h"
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
#include "platform/gui/UILabel.h"
#include "platform/gui/UIWidget.h"
#include "platform/rx/Observable.h"
#include "platform/rx/Observables.h"
#include "platform/tween/Shortcuts.h"
#include "shell/GA_Contents.h"
#include "shell/GoogleAnalyticsGManager.h"
#include "shell/LobbySceneController.h"
#include "shell/TipsPopupController.h"
#include "shell/TopBarController.h"
#include "ui/PopupGManager.h"
#include "ui/PopupName.h"
#include "ui/SoundGManager.h"
#include "ui/WidgetHelper.h"
#include "ui/WidgetSet.h"

namespace {

// Gives null when there is no row for the id; setMaterials uses that as its existence test before
// it creates nodes.
std::shared_ptr<HeroData> heroSwallowHeroRow(int heroId) {
    return InfoController::GetInstance()->getDBInfo<HeroData>(DatabaseGManager::QueryEnum::GetHeroByHeroId, {heroId});
}

// What the set-up load hands back to the main thread.
struct HeroSwallowSetupLoad {
    std::shared_ptr<User> user;
    std::shared_ptr<std::vector<std::shared_ptr<UserHero>>> heroes;
};

}  // namespace

// ---------------------------------------------------------------- life

void HeroSwallowControllerV2::init(HeroUpgradeLayer* layer, LobbySceneController* lobby) {
    heroUpgradeLayer_ = layer;
    lobbySceneController_ = lobby;
    auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    // Without settings both tables stay null. The code that reads them checks for this, so a
    // target then simply gets no active skill and no requirement nodes.
    _skillDataList = settings ? settings->skillDataList : nullptr;
    _heroSwallowDataList = settings ? settings->heroSwallowDataList : nullptr;
    // Makes the next onEnable run set-up again, even if the controller was initialised before.
    _is_ui_setup = false;
    HeroSingleSelectorPopupController::registerTemplate();
    HeroMultipleSelectorPopupController::registerTemplate();
    // Built on the first init only; later calls keep the template, and with it the nodes already
    // pooled under it.
    if (!swallowIconTemplate) swallowIconTemplate = UI_HeroSwallowIconNode::makeTemplate();
    // The click handlers hold a Ref and test it, so a click that comes after the controller is
    // gone does nothing.
    engine::Ref<HeroSwallowControllerV2> self(this);
    if (gui::UIButton* b = swallowButton.get())
        gui::EventDelegate::set(b->onClick, gui::EventDelegate(this, "onClickSwallow", [self] {
                                    if (self) self->onClickSwallow();
                                }));
    if (gui::UIButton* b = tipsButton.get())
        gui::EventDelegate::set(b->onClick, gui::EventDelegate(this, "onTipsButtonClick", [self] {
                                    if (self) self->onTipsButtonClick();
                                }));
}

void HeroSwallowControllerV2::showBlock(bool on) {
    if (engine::GameObject* b = blockPanel.get()) b->setActive(on);
}

void HeroSwallowControllerV2::onEnable() {
    if (!heroUpgradeLayer_) return;  // not yet given its screen
    // Input stays blocked for as long as the data is not loaded. Coming back to a tab that is
    // already set up lowers the panel at once.
    showBlock(!_is_ui_setup);
    // setupRunning_ keeps a second enable during the load from starting a second load beside the
    // first.
    if (!_is_ui_setup && !setupRunning_) startRoutine("setupUI", setupUI(engine::Ref<HeroSwallowControllerV2>(this)));
    if (UI_HeroSwallowContainerV2* panel = heroSwallowContainer.get(); panel && panel->userHero()) panel->animateSkillDesc();
}

// Removes only what floats above the tab. The target, the nodes and the loaded lists stay, so
// returning to the tab shows the same choice without a new load.
void HeroSwallowControllerV2::onDisable() {
    despawnGFX();
    despawnPopup();
}

engine::Routine HeroSwallowControllerV2::setupUI(engine::Ref<HeroSwallowControllerV2> self) {
    if (!self) co_return;
    self->setupRunning_ = true;
    // Remembered before the wait, because reset raises the counter. A load begun at 0 that
    // finishes after a reset sees 1, and the difference marks its result as outdated.
    const int generation = self->setupGeneration_;
    WidgetSet::setLocalizedText(self->materialLabel, "[[common_merge_material]]");
    WidgetSet::setLocalizedText(self->heroNameLabel, "[[common_swallow_hero]]");
    WidgetSet::setLocalizedText(self->swallowBtnLabel, "[[common_merge_hero_button]]");
    WidgetSet::setLocalizedText(self->selectLabel, "[[common_select]]");
    if (gui::UIButton* b = self->swallowButton.get()) b->setIsEnabled(false);
    if (UI_HeroSwallowContainerV2* panel = self->heroSwallowContainer.get()) {
        engine::Ref<HeroSwallowControllerV2> owner = self;
        panel->init([owner](std::shared_ptr<UserHero> h) {
            if (owner) owner->onSelectHero(std::move(h));
        });
    }
    // The copies are taken here, on the main thread; the worker only hands them over.
    auto* store = InfoController::GetInstance();
    auto user = store->getInstanceInfo<User>(true);
    auto heroes = store->getInstanceInfo<ModelList<UserHero>>(true);
    auto load = rx::startOnWorker([user, heroes] {
                    auto out = std::make_shared<HeroSwallowSetupLoad>();
                    out->user = user;
                    // A missing hero list becomes an empty one, so the result of a completed load
                    // never carries a null list.
                    out->heroes = heroes ? heroes : std::make_shared<std::vector<std::shared_ptr<UserHero>>>();
                    return out;
                })
                    .observeOnMainThread()
                    .toYieldInstruction();
    auto wait = engine::waitFor(load);
    co_await wait;
    // The controller may have been destroyed during the wait, so the pointer is taken anew and
    // tested before any member is touched.
    HeroSwallowControllerV2* c = self.get();
    if (!c) co_return;
    // Cleared before the result is judged: after a load that cannot be used, onEnable must still
    // be able to start another one.
    c->setupRunning_ = false;
    // The last argument is how the helper can run this set-up again; it starts a new routine,
    // which reads the store afresh instead of reusing the old result.
    if (!growth::setupLoadUsable(c, generation != c->setupGeneration_, load, "HeroSwallowControllerV2: the swallow tab could not load its data",
                                 [&] { c->startRoutine("setupUI", setupUI(self)); }))
        co_return;
    c->_user = load->result()->user;
    c->_userHeroList = load->result()->heroes;
    // Set only after the user and the list are in place, since onSelectHero takes this flag as
    // permission to hand the list to the picker.
    c->_is_ui_setup = true;
    c->showBlock(false);
}

// Returns the tab to its state before set-up, so that the next onEnable loads again. The hero list
// is not cleared here; the next successful set-up replaces it.
void HeroSwallowControllerV2::reset() {
    _is_ui_setup = false;
    ++setupGeneration_;
    stopAllRoutines();
    // The routines clear these two flags themselves near their end. Once stopped they never get
    // there, so the flags are cleared by hand; a setupRunning_ left true would keep onEnable from
    // loading again.
    setupRunning_ = false;
    animating_ = false;
    _user.reset();
    _selectedHero.reset();
    _userHeroActiveSkillData.reset();
    if (UI_HeroSwallowContainerV2* panel = heroSwallowContainer.get()) panel->reset();
    if (gui::UIButton* b = swallowButton.get()) b->setIsEnabled(false);
    clearMaterials();
    despawnGFX();
    despawnPopup();
}

void HeroSwallowControllerV2::despawnGFX() {
    engine::GameObject* container = fxContainer.get();
    if (!container) return;
    // The effects are collected first and despawned afterwards, because despawning can change the
    // container's children while they are being walked.
    std::vector<engine::Ref<FXLManager>> effects;
    for (engine::Transform* t : container->transform()->children())
        if (FXLManager* fx = t ? t->gameObject()->getComponent<FXLManager>() : nullptr) effects.emplace_back(fx);
    for (auto& fx : effects)
        if (FXLManager* f = fx.get()) f->despanwnFXImmediately();
}

void HeroSwallowControllerV2::despawnPopup() {
    PopupGManager::DespawnPopup(_heroSingleSelectorPopupController);
    PopupGManager::DespawnPopup(_heroMultipleSelectorPopupController);
}

// ---------------------------------------------------------------- nodes

UI_HeroSwallowIconNode* HeroSwallowControllerV2::createSwallowIconNode(engine::GameObject* slot, std::shared_ptr<HeroData> heroData,
                                                                       int qty, bool useSwallowGroup) {
    if (!slot || !swallowIconTemplate) return nullptr;
    engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, swallowIconTemplate, slot->transform());
    UI_HeroSwallowIconNode* node = t ? t->gameObject()->getComponent<UI_HeroSwallowIconNode>() : nullptr;
    if (!node) return nullptr;
    WidgetHelper::AddChild(slot, t->gameObject());
    node->init(std::move(heroData), qty, useSwallowGroup);
    engine::Ref<HeroSwallowControllerV2> self(this);
    node->iconSelectedCallback = [self](UI_HeroSwallowIconNode* n) {
        if (self) self->onIconSelected(n);
    };
    _swallowIconList.emplace_back(node);
    return node;
}

void HeroSwallowControllerV2::clearMaterials() {
    for (auto& n : _swallowIconList)
        if (UI_HeroSwallowIconNode* node = n.get()) {
            // The node goes back to the pool and may be reused, so it must not keep a callback
            // that leads to this controller.
            node->iconSelectedCallback = nullptr;
            PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, node->gameObject());
        }
    _swallowIconList.clear();
    // A material picker that is still open loses its node here, and a later confirmation then
    // changes nothing.
    _selectedSwallowIcon = nullptr;
    // Back to the default until setMaterials judges the next row. This does not switch the button
    // on, because an empty node list alone keeps it off.
    requirementFeedable = true;
}

// Builds the nodes for the target's next swallow and fills those it can. It adds to the list
// without clearing it, so clearMaterials must come first. Without a target or a matching row it
// leaves the list empty, which keeps the swallow button off.
void HeroSwallowControllerV2::setMaterials() {
    if (!_selectedHero || !_selectedHero->heroData) return;
    // Rows are looked up by the swallow about to happen, not by those already done: a target with
    // swallowCount 2 needs the row for 3 of its rarity.
    auto row = _heroSwallowDataList
                   ? SwallowMath::findRow(*_heroSwallowDataList, _selectedHero->heroData->rarity, _selectedHero->swallowCount + 1)
                   : nullptr;
    if (!row) return;  // the last swallow count of its rarity
    SwallowMath::Requirement req = SwallowMath::readRequirement(*row);
    bool feedable = true;
    // The planner gets the number of slots and a test for whether a hero row exists, and reports
    // through feedable whether the requirement can be met at all. Each plan's slot is used as an
    // index into materialNodes below.
    auto plans = SwallowMath::planNodes(req, static_cast<int>(materialNodes.size()), _selectedHero->heroId,
                                        [](int id) { return heroSwallowHeroRow(id) != nullptr; }, &feedable);
    requirementFeedable = feedable;
    for (const auto& p : plans) {
        gui::UIWidget* slot = materialNodes[static_cast<size_t>(p.slot)].get();
        if (!slot) continue;  // a missing slot: not required
        // A group node accepts several different heroes, so it is given the target's own row to
        // show; any other node gets the row of the hero it asks for.
        createSwallowIconNode(slot->gameObject(), p.group ? heroSwallowHeroRow(_selectedHero->heroId) : heroSwallowHeroRow(p.heroId),
                              p.qty, p.group);
    }
    if (_swallowIconList.empty()) return;
    // One entry per node in the same order. A lost node still adds a line of zeros, because
    // skipping it would shift the later entries and give their heroes to the wrong nodes.
    std::vector<SwallowMath::PreselectNode> nodes;
    for (auto& n : _swallowIconList) {
        UI_HeroSwallowIconNode* node = n.get();
        nodes.push_back({node ? node->heroId() : 0, node ? node->totalCount() : 0,
                         node && node->heroData() ? node->heroData()->race : 0});
    }
    static const std::vector<std::shared_ptr<UserHero>> none;
    auto chosen = SwallowMath::preselect(nodes, _userHeroList ? *_userHeroList : none, _selectedHero->userHeroId,
                                         UserHeroTeam::GetUserHeroIdsFromTeam());
    // The index i serves both lists, so the result must not be longer than the node list. A node
    // with an empty choice is left as created, for the player to fill through the picker.
    for (size_t i = 0; i < chosen.size(); ++i)
        if (!chosen[i].empty())
            if (UI_HeroSwallowIconNode* node = _swallowIconList[i].get()) node->setList(chosen[i]);
}

void HeroSwallowControllerV2::refreshSwallowButton() {
    // The empty list is tested on its own, since the loop below would leave the button on when
    // there is no node to object. The animation flag keeps the button off while the old icons are
    // still flying.
    bool on = _selectedHero && !_swallowIconList.empty() && requirementFeedable && !animating_;
    for (auto& n : _swallowIconList)
        on = on && n && n->isFulfilled();
    if (gui::UIButton* b = swallowButton.get()) b->setIsEnabled(on);
}

// ---------------------------------------------------------------- pickers

void HeroSwallowControllerV2::onSelectHero(std::shared_ptr<UserHero>) {
    if (!_is_ui_setup) return;
    // The picker is created once and kept in a Ref; a later call creates it again only if that Ref
    // has become empty.
    if (!_heroSingleSelectorPopupController) {
        auto* p = PopupGManager::Create<HeroSingleSelectorPopupController>("HeroSingleSelectorPopup");
        if (!p) {
            DebugHelper::LogError("HeroSwallowControllerV2: no \"HeroSingleSelectorPopup\" template");
            return;
        }
        p->popupName = PopupName::POPUP_HERO_SELECTOR;
        p->popupCallBack = this;
        engine::Ref<HeroSwallowControllerV2> self(this);
        p->userHeroUpdateCallback = [self](std::shared_ptr<UserHero> h) {
            if (self) self->onUserHeroUpdated(std::move(h));
        };
        _heroSingleSelectorPopupController = p;
    }
    HeroSingleSelectorPopupController* p = _heroSingleSelectorPopupController.get();
    p->rebuild();
    p->userHeroList = _userHeroList;
    p->heroesInUse.clear();
    // Marks the current target in the picker. onPopupBtnClick reads the same field back as the
    // player's choice.
    p->selectedHero = _selectedHero;
    PopupGManager::ShowPopUp(p, true);
}

void HeroSwallowControllerV2::onIconSelected(UI_HeroSwallowIconNode* node) {
    // Remembered so that onPopupBtnClick knows which node to fill; the popup itself carries no
    // link to the node.
    _selectedSwallowIcon = node;
    ShowMaterialSelectorPopup();
}

void HeroSwallowControllerV2::ShowMaterialSelectorPopup() {
    UI_HeroSwallowIconNode* node = _selectedSwallowIcon.get();
    // The group list is required even for a node that asks for one particular hero, because it is
    // dereferenced below for both kinds.
    if (!_selectedHero || !_selectedHero->heroData || !_selectedHero->heroData->swallowRequireGroupList || !node) return;
    // Gathers what the other nodes already hold, to be passed on as in use. If one node holds 11
    // and 12 and another is opened, 11 and 12 end up in heroesInUse, while the opened node's own
    // heroes go into selectedHeroList and stay open to change.
    std::vector<int32_t> others;
    for (auto& n : _swallowIconList)
        if (n && n.get() != node)
            for (int32_t id : n->getSelection()) others.push_back(id);
    if (!_heroMultipleSelectorPopupController) {
        auto* p = PopupGManager::Create<HeroMultipleSelectorPopupController>("HeroMultipleSelectorPopup");
        if (!p) {
            DebugHelper::LogError("HeroSwallowControllerV2: no \"HeroMultipleSelectorPopup\" template");
            return;
        }
        p->popupName = PopupName::POPUP_HERO_MULTIPLE_SELECTOR;
        p->popupCallBack = this;
        p->enableLock = true;
        engine::Ref<HeroSwallowControllerV2> self(this);
        p->userHeroUpdateCallback = [self](std::shared_ptr<UserHero> h) {
            if (self) self->onUserHeroUpdated(std::move(h));
        };
        _heroMultipleSelectorPopupController = p;
    }
    HeroMultipleSelectorPopupController* p = _heroMultipleSelectorPopupController.get();
    p->maxSelection = node->totalCount();
    p->selectedHeroList = node->userHeroList();
    // The popup is reused, so the entries of the previous opening must go before the target, the
    // team members and the other nodes' heroes are added.
    p->heroesInUse.clear();
    p->heroesInUse.push_back(_selectedHero->userHeroId);
    for (int32_t id : UserHeroTeam::GetUserHeroIdsFromTeam()) p->heroesInUse.push_back(id);
    p->heroesInUse.insert(p->heroesInUse.end(), others.begin(), others.end());
    auto offered = std::make_shared<std::vector<std::shared_ptr<UserHero>>>();
    const std::vector<int>& groups = *_selectedHero->heroData->swallowRequireGroupList;
    if (_userHeroList)
        for (const auto& h : *_userHeroList) {
            if (!h) continue;
            // A group node takes a hero whose swallow_group is anywhere in the target's list: with
            // groups 2 and 5, a hero of group 5 fits and one of group 3 does not. Other nodes need
            // the exact heroId. Heroes in use are not filtered out here; they reach the popup
            // through heroesInUse.
            const bool fits = node->useSwallowGroup()
                                  ? h->heroData && std::find(groups.begin(), groups.end(), h->heroData->swallow_group) != groups.end()
                                  : h->heroId == node->heroId();
            if (fits) offered->push_back(h);
        }
    p->userHeroList = offered;
    p->rebuild();
    PopupGManager::ShowPopUp(p, true);
}

void HeroSwallowControllerV2::onUserHeroUpdated(std::shared_ptr<UserHero> hero) {
    // The change is reported to the screen with this tab as its source, and nothing is altered
    // here.
    if (HeroUpgradeLayer* layer = heroUpgradeLayer_.get()) layer->onUserHeroUpdated(this, hero);
}

// Tells the popups apart by pointer. Only the right button applies a choice, but closing either
// picker with any button still refreshes the swallow button.
void HeroSwallowControllerV2::onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) {
    if (!popupController) return;
    if (popupController == _heroSingleSelectorPopupController.get()) {
        std::shared_ptr<UserHero> picked = _heroSingleSelectorPopupController->selectedHero;
        // This compares pointers, not ids. Confirming the entry that is already the target changes
        // nothing, so the materials chosen for it are kept.
        if (popupButton == PopupButton::RIGHT && picked && picked != _selectedHero) {
            _selectedHero = picked;
            // Cleared before the search, so a hero whose skill is not in the table gets null and
            // not the previous target's skill.
            _userHeroActiveSkillData.reset();
            if (_skillDataList && picked->heroData)
                for (const auto& s : *_skillDataList)
                    if (s && s->hero_skill_id == picked->heroData->active_skill_id) {
                        _userHeroActiveSkillData = s;
                        break;
                    }
            DebugHelper::Log("Show new Hero to Swallow");
            if (UI_HeroSwallowContainerV2* panel = heroSwallowContainer.get()) panel->setHero(picked, _userHeroActiveSkillData);
            clearMaterials();
            setMaterials();
        }
    } else if (popupController == _heroMultipleSelectorPopupController.get()) {
        if (popupButton == PopupButton::RIGHT)
            if (UI_HeroSwallowIconNode* node = _selectedSwallowIcon.get()) {
                std::vector<std::shared_ptr<UserHero>> chosen = _heroMultipleSelectorPopupController->selectedHeroList;
                node->setList(chosen);
            }
    } else if (!growthtips::despawnWhenClosed(popupController)) {
        return;
    }
    refreshSwallowButton();
}

void HeroSwallowControllerV2::onTipsButtonClick() {
    growthtips::show(this, kTipId, GA_Contents::LABEL_HERO_SWALLOW_TIPS);
}

// ---------------------------------------------------------------- swallowing

void HeroSwallowControllerV2::onClickSwallow() {
    DebugHelper::Log("OnClickSwallow");
    if (!_selectedHero) return;
    std::vector<std::pair<int, std::vector<int32_t>>> nodes;
    // Pairs each node's required count with the ids it holds: a node that wants 2 and holds 11 and
    // 12 gives (2, {11, 12}). requestIds turns the pairs into one list, and nothing is sent if it
    // returns none or an empty one.
    for (auto& n : _swallowIconList)
        if (UI_HeroSwallowIconNode* node = n.get()) nodes.emplace_back(node->totalCount(), node->getSelection());
    auto ids = SwallowMath::requestIds(nodes);
    if (!ids || ids->empty()) return;
    // Repeats a condition of the button, because this method is public and can be called without a
    // click on it.
    if (!requirementFeedable) {
        DebugHelper::LogError("HeroSwallowControllerV2: the requirement of this swallow cannot be met; nothing is sent");
        return;
    }
    auto action = std::make_shared<ActionHeroSwallow>();
    action->setCallback(engine::Ref<HeroSwallowControllerV2>(this));
    action->setParams(_selectedHero->userHeroId, *ids);
    engine::Ref<HeroSwallowControllerV2> self(this);
    // On success the block panel is lowered at the end of the animation. A refused request starts
    // no animation, so it needs its own way to lower the panel.
    swallowtab::hideBlockOnFailure(*action, [self] {
        if (self) self->showBlock(false);
    });
    action->send();
    showBlock(true);
}

void HeroSwallowControllerV2::actionSuccess(ActionBase& action) {
    // The callback is not tied to one kind of request, so answers to other actions are ignored.
    if (action.actionName() != ActionName::ACTION_HERO_SWALLOW) return;
    auto* store = InfoController::GetInstance();
    _user = store->getInstanceInfo<User>(true);
    // The list is fetched again so that the animation can find the target with its new swallow
    // count; _selectedHero still points to the entry from before the swallow.
    _userHeroList = store->getInstanceInfo<ModelList<UserHero>>(false);
    if (LobbySceneController* lobby = lobbySceneController_.get())
        if (TopBarController* top = lobby->GetTopBarController()) top->updateTopBar();
    if (gui::UIButton* b = swallowButton.get()) b->setIsEnabled(false);
    // Set before the routine starts. refreshSwallowButton reads it, so a popup closed during the
    // flight cannot switch the button back on.
    animating_ = true;
    startRoutine("PlaySwallowAnimation", PlaySwallowAnimation(engine::Ref<HeroSwallowControllerV2>(this), false));
    if (HeroUpgradeLayer* layer = heroUpgradeLayer_.get()) layer->onDataUpdated(this);
}

// Sends the icons off one after another, waits for the last, then moves the tab on to the next
// swallow. The second argument is ignored.
engine::Routine HeroSwallowControllerV2::PlaySwallowAnimation(engine::Ref<HeroSwallowControllerV2> self, bool) {
    if (!self) co_return;
    float delay = 0;
    // Shared ownership lets the wait condition below hold the handles itself instead of referring
    // to a local variable.
    auto flights = std::make_shared<std::vector<engine::RoutineHandle>>();
    for (auto& n : self->_swallowIconList) {
        UI_HeroSwallowIconNode* node = n.get();
        if (!node) continue;
        // Icons in flight must not open the material picker when tapped.
        node->iconSelectedCallback = nullptr;
        flights->push_back(self->startRoutine(MoveAndDestoryIconNode(self, engine::Ref<UI_HeroSwallowIconNode>(node), delay)));
        // Starts are staggered: three icons leave at 0, 0.2 and 0.4 seconds, so with a flight of
        // 0.8 seconds the last one arrives after about 1.2.
        delay += kIconGap;
    }
    engine::WaitUntil landed([flights] { return swallowtab::allLanded(*flights); });
    co_await landed;
    engine::WaitForEndOfFrame endOfFrame;
    co_await endOfFrame;
    if (!self) co_return;
    swallowtab::playFx(self->fxContainer.get(), "GFX0076");
    UI_HeroSwallowContainerV2* panel = self->heroSwallowContainer.get();
    std::shared_ptr<UserHero> target;
    // The target is found again by id in the new list, starting from the hero the panel shows. If
    // it is no longer there, target stays null, and setMaterials then builds no nodes.
    const int32_t shownId = panel && panel->userHero() ? panel->userHero()->userHeroId : 0;
    if (self->_userHeroList)
        for (const auto& h : *self->_userHeroList)
            if (h && h->userHeroId == shownId) target = h;
    self->_selectedHero = target;
    if (panel) panel->updateHero(target);
    // The old nodes are released only now that their flight is over. setMaterials then reads the
    // updated swallow count and so picks the row after the one just used.
    self->clearMaterials();
    self->setMaterials();
    self->showBlock(false);
    engine::NextFrame frame;
    co_await frame;
    if (self) self->animating_ = false;
}

engine::Routine HeroSwallowControllerV2::MoveAndDestoryIconNode(engine::Ref<HeroSwallowControllerV2> self,
                                                                 engine::Ref<UI_HeroSwallowIconNode> iconNode, float delay) {
    // Not a coroutine itself: it passes on the helper's routine, and both Refs are moved into that
    // call.
    return swallowtab::flyIconIn(std::move(self), std::move(iconNode), delay, kIconFlight);
}

// ---------------------------------------------------------------- template

void HeroSwallowControllerV2::buildPanel(engine::GameObject* panel, HeroSwallowControllerV2* controller, int slotCount) {
    auto child = [](engine::GameObject* parent, const char* name) { return engine::GameObject::create(name, parent->transform()); };
    auto label = [&child](engine::GameObject* parent, const char* name) {
        return engine::Ref<gui::UILabel>(child(parent, name)->addComponent<gui::UILabel>());
    };
    engine::GameObject* hero = child(panel, "HeroPanel");
    UI_HeroSwallowContainerV2::buildTemplate(hero);
    controller->heroSwallowContainer = hero->getComponent<UI_HeroSwallowContainerV2>();
    controller->materialLabel = label(panel, "MaterialLabel");
    controller->heroNameLabel = label(panel, "HeroNameLabel");
    controller->selectLabel = label(panel, "SelectLabel");
    engine::GameObject* slots = child(panel, "Materials");
    for (int i = 0; i < slotCount; ++i) {
        engine::GameObject* slot = child(slots, ("Material" + std::to_string(i)).c_str());
        // Slots stand in a row 120 units apart: the first is at x 0, the fourth at x 360. Their
        // order in materialNodes is the slot number that setMaterials uses.
        slot->transform()->setLocalPosition({static_cast<float>(120 * i), -300, 0});
        controller->materialNodes.emplace_back(slot->addComponent<gui::UIWidget>());
    }
    swallowtab::Controls controls = swallowtab::buildControls(panel);
    controller->swallowButton = controls.swallowButton;
    controller->swallowBtnLabel = controls.swallowButtonLabel;
    controller->tipsButton = controls.tipsButton;
    controller->fxContainer = controls.fxContainer;
    controller->blockPanel = controls.blockPanel;
}
