/*
 * Runs the choice of a hero to evolve, from loading the data to handing a successful evolution to
 * the combine screen. The first enable starts a routine that filters heroes and stones on a worker
 * and publishes the lists on the main thread; choosing a hero works from those lists. Each choice
 * goes through SelectHero, which fixes the row, the preview and the stone cells, and
 * CheckEvolution then decides whether the button is enabled. The cells are matched to the row's
 * required items by position, so both must be walked in the same order. Resetting drops the choice
 * and makes the next enable load again.
 */
#include "heroes/growth/HeroEvolutionController.h"
#include "heroes/growth/GrowthTabSupport.h"
#include "heroes/growth/GrowthTips.h"

#include <algorithm>

#include "foundation/DatabaseGManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/HeroEvolveData.h"
#include "foundation/Item.h"
#include "foundation/LocalSettingData.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/PoolHelper.h"
#include "heroes/HeroSingleSelectorPopupController.h"
#include "heroes/UI_StoneRequireIconNode.h"
#include "heroes/UI_TeamHeroNode.h"
#include "heroes/growth/EvolutionOptionsPopupController.h"
#include "heroes/growth/HeroCombineLayer.h"
#include "heroes/growth/HeroUpgradeLayer.h"
#include "heroes/growth/UI_HeroEvolveContainer.h"
#include "net/ActionHeroEvolution.h"
#include "net/ActionName.h"
#include "net/InfoController.h"
#include "net/InfoSlot.h"
#include "net/User.h"
#include "net/UserHero.h"
#include "net/UserItem.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UILabel.h"
#include "platform/rx/Observable.h"
#include "platform/rx/Observables.h"
#include "platform/tween/Tweens.h"
#include "shell/GoogleAnalyticsGManager.h"
#include "shell/LobbySceneController.h"
#include "shell/TipsPopupController.h"
#include "ui/LayerController.h"
#include "ui/PopupGManager.h"
#include "ui/PopupName.h"
#include "ui/UIBetterGrid.h"
#include "ui/WidgetSet.h"

namespace {

// What the set-up load hands back to the main thread.
struct HeroEvolutionSetupLoad {
    std::vector<int> evolveIds;
    // Shared rather than held by value because the controller takes over this pointer as its
    // evolveHeroList, which OnSelectHero then hands to the picker.
    std::shared_ptr<std::vector<std::shared_ptr<UserHero>>> evolveHeroes;
    std::vector<std::shared_ptr<Item>> stones;
};

// Collects every path that starts from the kind, where rowFor gives a single one. The size of the
// result decides whether there is a choice to offer: with two or more rows the options popup opens
// and the target container becomes tappable.
std::vector<std::shared_ptr<HeroEvolveData>> heroEvolutionRowsOf(const std::vector<std::shared_ptr<HeroEvolveData>>& rows,
                                                                 int heroId) {
    std::vector<std::shared_ptr<HeroEvolveData>> out;
    for (const auto& r : rows)
        if (r && r->evolve_from == heroId) out.push_back(r);
    return out;
}

}  // namespace

// ---------------------------------------------------------------- the plain rules

std::vector<int> HeroEvolutionController::distinctSources(const std::vector<std::shared_ptr<HeroEvolveData>>& rows) {
    // The linear search keeps first-seen order, which a set would not promise. Rows starting from
    // 10, 10 and 12 give {10, 12}. Null rows are skipped.
    std::vector<int> out;
    for (const auto& r : rows)
        if (r && std::find(out.begin(), out.end(), r->evolve_from) == out.end()) out.push_back(r->evolve_from);
    return out;
}

// The two ids are never combined: a non-zero evolutionId decides alone and heroId is then ignored.
// With row 1 and row 2 both starting from hero 10, the call (10, 0) returns row 1 and (10, 2)
// returns row 2.
std::shared_ptr<HeroEvolveData> HeroEvolutionController::rowFor(const std::vector<std::shared_ptr<HeroEvolveData>>& rows,
                                                                int heroId, int evolutionId) {
    for (const auto& r : rows) {
        if (!r) continue;
        if (evolutionId == 0 ? r->evolve_from == heroId : r->hero_evolve_id == evolutionId) return r;
    }
    return nullptr;
}

// An item counts as missing when the player has no entry for it or when the first entry with its
// id holds too few. With 3 required, 2 held is missing and 3 held is enough. Quantities are not
// summed over several entries of the same item.
std::vector<int> HeroEvolutionController::missingItems(const HeroEvolveData& row,
                                                       const std::vector<std::shared_ptr<UserItem>>& owned) {
    std::vector<int> out;
    if (!row.requireItems) return out;
    for (const auto& [itemId, qty] : *row.requireItems) {
        auto it = std::find_if(owned.begin(), owned.end(), [id = itemId](const auto& u) { return u && u->itemId == id; });
        if (it == owned.end() || (*it)->qty < qty) out.push_back(itemId);
    }
    return out;
}

// Lists each required id once, whatever its quantity, and does not filter out items that are no
// stones. A row without requirements gives an empty list.
std::vector<int> HeroEvolutionController::consumedStones(const HeroEvolveData& row) {
    std::vector<int> out;
    if (row.requireItems)
        for (const auto& [itemId, qty] : *row.requireItems) out.push_back(itemId);
    return out;
}

// ---------------------------------------------------------------- life

void HeroEvolutionController::init(HeroUpgradeLayer* layer, LobbySceneController* lobby) {
    // Until this is set onEnable does nothing, so an enable that comes before init starts no load.
    heroUpgradeLayer_ = layer;
    lobbySceneController_ = lobby;
    // Makes the next onEnable run the set-up routine, even if an earlier one had finished.
    _is_ui_setup = false;
    // Both popups are later created by name, so their templates have to be registered before the
    // first hero is picked.
    HeroSingleSelectorPopupController::registerTemplate();
    EvolutionOptionsPopupController::registerTemplate();
    if (!stoneCellTemplate) stoneCellTemplate = UI_StoneRequireIconNode::poolTemplate();
    // Prefers the lobby's node template and builds one only when there is no lobby or it has none.
    // Like the other templates here, one that is already set is kept.
    if (!teamHeroNodeTemplate)
        teamHeroNodeTemplate = lobby && lobby->teamHeroNodeTemplate ? lobby->teamHeroNodeTemplate : UI_TeamHeroNode::poolTemplate();
    if (!heroCombineLayerTemplate) heroCombineLayerTemplate = HeroCombineLayer::makeTemplate();
    // The button callbacks hold this reference and test it before the call, so a click that
    // arrives after the controller is gone does nothing.
    engine::Ref<HeroEvolutionController> self(this);
    if (gui::UIButton* b = evolveButton.get())
        gui::EventDelegate::set(b->onClick, gui::EventDelegate(this, "OnClickEvolution", [self] {
                                    if (self) self->OnClickEvolution();
                                }));
    if (gui::UIButton* b = tipsButton.get())
        gui::EventDelegate::set(b->onClick, gui::EventDelegate(this, "OnTipsButtonClick", [self] {
                                    if (self) self->OnTipsButtonClick();
                                }));
}

// The first enable loads; later ones only look for a hero handed over in evolveUserHeroId since
// the last visit. While a load is running a second enable starts nothing, because that load ends
// with the same preselection.
void HeroEvolutionController::onEnable() {
    if (!heroUpgradeLayer_) return;  // not yet given its screen
    if (!_is_ui_setup) {
        if (!setupRunning_) startRoutine("setupUI", setupUI(engine::Ref<HeroEvolutionController>(this)));
        return;
    }
    PreSelectUserHeroToEvolve();
}

void HeroEvolutionController::onDisable() { despawnPopups(); }

// Static and given a reference instead of using this, since the controller may be destroyed while
// the routine is suspended. Everything before the co_await runs on the main thread; everything
// after it must fetch the controller again.
engine::Routine HeroEvolutionController::setupUI(engine::Ref<HeroEvolutionController> self) {
    if (!self) co_return;
    self->setupRunning_ = true;
    // Remembered so that a reset during the wait can be noticed: reset raises setupGeneration_,
    // and the two numbers then differ.
    int generation = self->setupGeneration_;
    WidgetSet::setText(self->heroNameLabel, LocalizationHelper::GetLocalizedString("[[common_evolve_hero]]"));
    WidgetSet::setText(self->evolveBtnLabel, LocalizationHelper::GetLocalizedString("[[common_evolve]]"));
    WidgetSet::setText(self->fromSelectLabel, LocalizationHelper::GetLocalizedString("[[common_select]]"));
    WidgetSet::setText(self->toSelectLabel, LocalizationHelper::GetLocalizedString("[[common_select]]"));
    WidgetSet::setText(self->requirementLabel, LocalizationHelper::GetLocalizedString("[[common_evolve_requirement]]"));
    // Stays disabled until SelectHero has found a row that the player can pay for.
    WidgetSet::setButtonEnabled(self->evolveButton, false);
    if (UI_HeroEvolveContainer* to = self->toHeroContainer.get()) to->init(self.get(), true);
    if (UI_HeroEvolveContainer* from = self->fromHeroContainer.get()) from->init(self.get(), false);

    // Copies taken here, on the main thread; the worker reads only them.
    auto* store = InfoController::GetInstance();
    auto settings = store->getInstanceInfo<LocalSettingData>();
    std::vector<std::shared_ptr<HeroEvolveData>> rows;
    if (settings && settings->evolveDataList)
        for (const auto& r : *settings->evolveDataList) {
            if (!r) continue;
            // A path into a kind without its row could show nothing: it is not offered.
            if (!store->getDBInfo<HeroData>(DatabaseGManager::QueryEnum::GetHeroByHeroId, {r->evolve_into})) {
                DebugHelper::LogWarning("HeroEvolutionController: evolution " + std::to_string(r->hero_evolve_id) +
                                        " leads to hero " + std::to_string(r->evolve_into) +
                                        ", which has no row; it is left out");
                continue;
            }
            rows.push_back(r);
        }
    auto heroes = store->getInstanceInfo<ModelList<UserHero>>(true);
    auto items = store->getInstanceInfo<ModelList<UserItem>>(true);
    auto user = store->getInstanceInfo<User>(true);
    std::vector<std::shared_ptr<Item>> itemRows;
    if (auto list = store->getDBInfoList<Item>(DatabaseGManager::QueryEnum::GetItemByItemType,
                                               {static_cast<int>(Item::ItemType::Stone)}))
        itemRows.assign(list->begin(), list->end());
    auto load = rx::startOnWorker([rows, heroes, itemRows] {
                    HeroEvolutionSetupLoad out;
                    // Only owned heroes whose kind starts some path are kept. With paths 10 to 11,
                    // 10 to 12 and 11 to 13 the ids are {10, 11}, so an owned hero of kind 12 is
                    // not offered in the picker.
                    out.evolveIds = distinctSources(rows);
                    out.evolveHeroes = std::make_shared<std::vector<std::shared_ptr<UserHero>>>();
                    if (heroes)
                        for (const auto& h : *heroes)
                            if (h && std::find(out.evolveIds.begin(), out.evolveIds.end(), h->heroId) != out.evolveIds.end())
                                out.evolveHeroes->push_back(h);
                    for (const auto& i : itemRows)
                        if (i && i->type == static_cast<int>(Item::ItemType::Stone)) out.stones.push_back(i);
                    return std::make_shared<HeroEvolutionSetupLoad>(std::move(out));
                })
                    .observeOnMainThread()
                    .toYieldInstruction();
    auto wait = engine::waitFor(load);
    co_await wait;
    // The controller may have gone during the wait, so the pointer is taken afresh and tested
    // before any member is touched.
    HeroEvolutionController* c = self.get();
    if (!c) co_return;
    // Cleared before the result is judged, so that a failed or outdated load does not leave the
    // flag set and block every later onEnable.
    c->setupRunning_ = false;
    // The check receives whether a reset came in between, and a closure that starts the set-up
    // over. When it says no, none of the lists below is touched.
    if (!growth::setupLoadUsable(c, generation != c->setupGeneration_, load, "HeroEvolutionController: the evolution tab could not load its data",
                                 [&] { c->startRoutine("setupUI", setupUI(self)); }))
        co_return;
    const HeroEvolutionSetupLoad& data = *load->result();
    // These are the same rows the worker filtered by, so the ids, the heroes and the paths agree
    // with each other.
    c->evolveDataList = rows;
    c->evolveIDList = data.evolveIds;
    c->evolveHeroList = data.evolveHeroes;
    c->itemList = data.stones;
    c->userItemList.clear();
    if (items)
        for (const auto& i : *items)
            if (i) c->userItemList.push_back(i);
    c->user = user;
    // Must follow the assignments above: SelectHero looks up the row in evolveDataList, the stones
    // in itemList and the held quantities in userItemList.
    c->PreSelectUserHeroToEvolve();
    c->_is_ui_setup = true;
}

// ---------------------------------------------------------------- choosing

void HeroEvolutionController::PreSelectUserHeroToEvolve() {
    // Zero or less means that no hero was handed over, and the current choice stays as it is.
    if (evolveUserHeroId < 1) return;
    setEvoluIntoEventTrigger(false);
    std::shared_ptr<UserHero> found;
    if (auto heroes = InfoController::GetInstance()->getInstanceInfo<ModelList<UserHero>>(true))
        for (const auto& h : *heroes)
            if (h && h->userHeroId == evolveUserHeroId) found = h;
    // Cleared whether or not the hero was found, so one request is served at most once and coming
    // back to the tab does not override a later choice.
    evolveUserHeroId = 0;
    if (!found) return;
    // Path 0 shows the kind's first row at once, so the tab is filled even if the player closes
    // the options popup without choosing.
    SelectHero(found, 0);
    newEvolutionDataList = heroEvolutionRowsOf(evolveDataList, found->heroId);
    showEvolutionOptionsPopup(found);
    if (newEvolutionDataList.size() > 1) setEvoluIntoEventTrigger(true);
}

void HeroEvolutionController::SelectHero(std::shared_ptr<UserHero> newHero, int evolutionId) {
    if (!newHero) return;
    // Nothing is rebuilt for the same hero with the same requested path. The comparison uses the
    // requested id, so asking for 0 and then for the first row's own id counts as a change,
    // although both show the same row.
    if (userHero && userHero->userHeroId == newHero->userHeroId && evolution_id == evolutionId) return;
    userHero = newHero;
    WidgetSet::setText(heroNameLabel, LocalizationHelper::GetLocalizedString(newHero->heroData ? newHero->heroData->name : std::string()));
    evolution_id = evolutionId;
    DebugHelper::Log("Show new Hero to Evolve");
    if (UI_HeroEvolveContainer* from = fromHeroContainer.get()) from->SetHero(newHero);
    heroEvolveData = rowFor(evolveDataList, newHero->heroId, evolution_id);
    // The hero has no usable path: the target side, the stones and the button are cleared so that
    // nothing of the previous choice remains, while the hero itself stays shown on the source
    // side.
    if (!heroEvolveData) {
        evoluteIntoHeroData.reset();
        if (UI_HeroEvolveContainer* to = toHeroContainer.get()) to->reset();
        WidgetSet::setButtonEnabled(evolveButton, false);
        clearStones(0);
        return;
    }
    evoluteIntoHeroData = InfoController::GetInstance()->getDBInfo<HeroData>(DatabaseGManager::QueryEnum::GetHeroByHeroId,
                                                                            {heroEvolveData->evolve_into});
    std::shared_ptr<UserHero> preview;
    // Building the preview may throw. The error is logged and the target container is left empty,
    // while the stones and the cost are still worked out from the row. The preview takes over the
    // level and swallowCount of the chosen hero.
    try {
        preview = UserHero::CreateDummyHero(heroEvolveData->evolve_into, newHero, newHero->level, newHero->swallowCount);
    } catch (const std::exception& e) {
        DebugHelper::LogError(std::string("HeroEvolutionController: no preview hero: ") + e.what());
    }
    if (preview) preview->isDummyUserHero = true;
    if (UI_HeroEvolveContainer* to = toHeroContainer.get()) {
        if (preview)
            to->SetHero(preview);
        else
            to->reset();
    }

    // One cell per required item position; an item that is no stone keeps its place empty.
    const size_t required = heroEvolveData->requireItems ? heroEvolveData->requireItems->size() : 0;
    // Drops only the surplus cells; those that remain are initialised again below. Going from 4
    // required items to 2 despawns the last two and reuses the first two.
    clearStones(required);
    if (heroEvolveData->requireItems) {
        requireStones.resize(required);
        size_t position = 0;
        for (const auto& [itemId, qty] : *heroEvolveData->requireItems) {
            const size_t i = position++;
            auto stone = std::find_if(itemList.begin(), itemList.end(), [id = itemId](const auto& r) { return r && r->item_id == id; });
            if (stone == itemList.end()) {
                // The position must stay in the vector even without a cell, because CheckEvolution
                // finds a cell by the item's place in the row. A cell left there by the previous
                // hero is returned to the pool.
                if (UI_StoneRequireIconNode* old = requireStones[i].get())
                    PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, old->gameObject());
                requireStones[i] = nullptr;
                continue;
            }
            UI_StoneRequireIconNode* cell = requireStones[i].get();
            if (!cell && stoneCellTemplate) {
                // Without a grid the cell is hung directly under this controller. It is spawned
                // only when the position has none to reuse.
                engine::Transform* parent = stoneGrid ? stoneGrid->transform() : transform();
                engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, stoneCellTemplate, parent);
                cell = t ? t->gameObject()->getComponent<UI_StoneRequireIconNode>() : nullptr;
                if (cell)
                    if (UIBetterGrid* g = stoneGrid.get()) g->AddChild(t);
            }
            if (!cell) continue;
            auto owned = std::find_if(userItemList.begin(), userItemList.end(),
                                      [id = itemId](const auto& u) { return u && u->itemId == id; });
            // The player's own entry is used if there is one; otherwise the cell is set up from
            // the plain item row, since there is no held entry to pass.
            if (owned != userItemList.end())
                cell->init(*owned, qty);
            else
                cell->init(*stone, qty);
            requireStones[i] = cell;
        }
    }
    if (UIBetterGrid* g = stoneGrid.get()) g->Reposition();
    // Has to run after the cells are in place, because it flashes the count labels of the missing
    // stones.
    const bool ok = CheckEvolution(heroEvolveData);
    WidgetSet::setButtonEnabled(evolveButton, ok);
    if (!ok)
        if (UI_HeroEvolveContainer* to = toHeroContainer.get()) to->Dim();
}

// Does more than test: it also flashes the label of each missing stone that has a cell. Without a
// chosen hero it returns true, so OnClickEvolution tests userHero itself before calling it.
bool HeroEvolutionController::CheckEvolution(const std::shared_ptr<HeroEvolveData>& row) {
    if (!userHero) return true;
    if (!row) return false;
    // Holding exactly the cost is enough, and a player without a user record counts as having 0
    // coins. A shortage does not end the check, so missing stones are flashed as well.
    bool ok = (user ? user->coin : 0) >= row->cost;
    if (!row->requireItems) return ok;
    const std::vector<int> missing = missingItems(*row, userItemList);
    for (int itemId : missing) {
        // Turns the item id into its cell's position by counting through the row. With items 101,
        // 102 and 103 required and 102 missing, the loop stops at position 1.
        size_t position = 0;
        for (const auto& [id, qty] : *row->requireItems) {
            if (id == itemId) break;
            ++position;
        }
        UI_StoneRequireIconNode* cell = position < requireStones.size() ? requireStones[position].get() : nullptr;
        if (gui::UILabel* l = cell ? cell->stoneCountValueLabel.get() : nullptr) {
            // Ends a flash still running on this label, so that repeated checks do not pile up
            // tweens on it.
            tween::Tweens::kill(l);
            TweenHelper::FadeInOutWithColor(l, redColor, 0.5f, 0.2f);
        }
    }
    // Uses the list of missing items and not the flashed cells, so a missing item without a cell
    // still blocks the evolution.
    return ok && missing.empty();
}

// A position past the end, or one without a cell or label, counts as not flashing.
bool HeroEvolutionController::isStoneFlashing(size_t position) const {
    UI_StoneRequireIconNode* cell = position < requireStones.size() ? requireStones[position].get() : nullptr;
    gui::UILabel* l = cell ? cell->stoneCountValueLabel.get() : nullptr;
    return l && tween::Tweens::isTweening(l);
}

// Trims from the back so that the positions of the kept cells do not shift. Entries without a cell
// are simply removed; the others go back to the pool first.
void HeroEvolutionController::clearStones(size_t keep) {
    while (requireStones.size() > keep) {
        if (UI_StoneRequireIconNode* cell = requireStones.back().get())
            PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, cell->gameObject());
        requireStones.pop_back();
    }
}

void HeroEvolutionController::showEvolutionOptionsPopup(std::shared_ptr<UserHero> hero) {
    // Callers need not count the paths themselves: with one path or none there is nothing to
    // choose and no popup appears.
    if (!hero || newEvolutionDataList.size() <= 1) return;
    if (!optionsPopup_) {
        auto* p = PopupGManager::Create<EvolutionOptionsPopupController>("EvolutionOptionsPopup");
        if (!p) {
            DebugHelper::LogError("HeroEvolutionController: no \"EvolutionOptionsPopup\" template");
            return;
        }
        // Done once per created popup. The reference is kept, and onPopupBtnClick recognises the
        // popup by comparing pointers with it.
        p->popupName = PopupName::POPUP_EVOLUTION_OPTIONS;
        p->popupCallBack = this;
        optionsPopup_ = p;
    }
    EvolutionOptionsPopupController* p = optionsPopup_.get();
    p->userHero = std::move(hero);
    p->evolveDataList = newEvolutionDataList;
    // The popup object is reused, so the choice made for an earlier hero has to be wiped before it
    // is shown again.
    p->evolution_id = 0;
    PopupGManager::ShowPopUp(p, true);
}

// Lets a tap on the target container reopen the options. Callers switch it off before switching it
// on, so that a change of hero does not add the same callback twice.
void HeroEvolutionController::setEvoluIntoEventTrigger(bool on) {
    UI_HeroEvolveContainer* to = toHeroContainer.get();
    gui::UIEventTrigger* trigger = to ? to->tapTrigger.get() : nullptr;
    if (!trigger) return;
    if (!on) {
        // Carries the same target and name as the delegate added below, but no callback, since
        // this one is only there to find the entry to remove.
        gui::EventDelegate::remove(trigger->onClick, gui::EventDelegate(this, "showEvolutionOptionsPopup", nullptr));
        return;
    }
    engine::Ref<HeroEvolutionController> self(this);
    gui::EventDelegate::add(trigger->onClick, gui::EventDelegate(this, "showEvolutionOptionsPopup", [self] {
                                // Reads userHero at the time of the tap, so the options belong to
                                // the hero chosen by then and not to the one chosen when the
                                // callback was added.
                                if (self) self->showEvolutionOptionsPopup(self->userHero);
                            }));
}

// Opens the picker with the given hero marked as selected. The choice comes back through
// onPopupBtnClick, not as a result of this call.
void HeroEvolutionController::OnSelectHero(std::shared_ptr<UserHero> hero) {
    if (!heroPicker_) {
        auto* p = PopupGManager::Create<HeroSingleSelectorPopupController>("HeroSingleSelectorPopup");
        if (!p) {
            DebugHelper::LogError("HeroEvolutionController: no \"HeroSingleSelectorPopup\" template");
            return;
        }
        p->popupName = PopupName::POPUP_HERO_SELECTOR;
        p->popupCallBack = this;
        engine::Ref<HeroEvolutionController> self(this);
        p->userHeroUpdateCallback = [self](std::shared_ptr<UserHero> h) {
            if (self) self->onUserHeroUpdated(std::move(h));
        };
        heroPicker_ = p;
    }
    HeroSingleSelectorPopupController* p = heroPicker_.get();
    // Set on every opening, not just at creation, because a new load replaces evolveHeroList. The
    // list and the selection must be in place before rebuild runs.
    p->userHeroList = evolveHeroList;
    p->selectedHero = std::move(hero);
    p->rebuild();
    PopupGManager::ShowPopUp(p, true);
}

// The controller only passes the change on, naming itself as the sender; its own lists are not
// altered here.
void HeroEvolutionController::onUserHeroUpdated(std::shared_ptr<UserHero> hero) {
    if (HeroUpgradeLayer* layer = heroUpgradeLayer_.get()) layer->onUserHeroUpdated(this, hero);
}

void HeroEvolutionController::OnTipsButtonClick() {
    growthtips::show(this, kTipId, "Hero Evolution Tips");
}

void HeroEvolutionController::onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) {
    if (!popupController) return;
    // Popups are told apart by identity. Only the right button confirms; any other button leaves
    // the current hero and path untouched.
    if (popupController == heroPicker_.get()) {
        std::shared_ptr<UserHero> picked = heroPicker_->selectedHero;
        if (popupButton != PopupButton::RIGHT || !picked) return;
        UI_HeroEvolveContainer* from = fromHeroContainer.get();
        const std::shared_ptr<UserHero> shown = from ? from->UserHero() : nullptr;
        // Picking the hero already shown keeps its chosen path; selecting it again with 0 would
        // fall back to the kind's first row. The options are offered again in either case.
        if (!shown || shown->userHeroId != picked->userHeroId) SelectHero(picked, 0);
        setEvoluIntoEventTrigger(false);
        newEvolutionDataList = heroEvolutionRowsOf(evolveDataList, picked->heroId);
        showEvolutionOptionsPopup(picked);
        if (newEvolutionDataList.size() > 1) setEvoluIntoEventTrigger(true);
        return;
    }
    if (popupController == optionsPopup_.get()) {
        // If no option was marked, evolution_id is still the 0 set on opening, and SelectHero
        // takes the first row.
        if (popupButton == PopupButton::RIGHT) SelectHero(optionsPopup_->userHero, optionsPopup_->evolution_id);
        return;
    }
    // No reference to the tips popup is kept here, unlike the two above, so it is told to go back
    // to its pool once closed.
    if (auto* tips = dynamic_cast<TipsPopupController*>(popupController)) tips->returnToPoolWhenClosed = true;
}

// ---------------------------------------------------------------- evolving

void HeroEvolutionController::OnClickEvolution() {
    DebugHelper::Log("OnClickEvolution");
    // Checked again at the click and not left to the button's state alone. If stones are missing,
    // this call also flashes their labels.
    if (!userHero || !heroEvolveData || !CheckEvolution(heroEvolveData)) return;
    auto action = std::make_shared<ActionHeroEvolution>();
    action->setCallback(engine::Ref<HeroEvolutionController>(this));
    // Sends the id of the row itself, because evolution_id may be 0, which only stands for the
    // first row and names none.
    action->setParams(userHero->userHeroId, heroEvolveData->hero_evolve_id);
    action->send();
}

void HeroEvolutionController::actionSuccess(ActionBase& action) {
    if (action.actionName() != ActionName::ACTION_HERO_EVOLUTION) return;
    auto* evolution = dynamic_cast<ActionHeroEvolution*>(&action);
    if (!evolution) return;
    auto* store = InfoController::GetInstance();
    // The list is a snapshot from the last load or evolution, so it is read again from the store;
    // otherwise later checks would still count the stones just spent.
    userItemList.clear();
    if (auto items = store->getInstanceInfo<ModelList<UserItem>>(true))
        for (const auto& i : *items)
            if (i) userItemList.push_back(i);
    user = store->getInstanceInfo<User>(true);
    auto heroes = store->getInstanceInfo<ModelList<UserHero>>(true);
    LobbySceneController* lobby = lobbySceneController_.get();
    if (lobby) lobby->updateTopBar();
    std::shared_ptr<UserHero> evolved;
    if (heroes)
        for (const auto& h : *heroes)
            if (h && h->userHeroId == evolution->evolvedUserHeroId) evolved = h;
    HeroUpgradeLayer* layer = heroUpgradeLayer_.get();
    // Without the evolved hero there is nothing to present, so the combine screen is skipped. The
    // layer is still told of the new data, and this tab clears itself.
    if (!evolved) {
        DebugHelper::LogError("HeroEvolutionController: the evolution reply names no stored evolved hero (" +
                              std::to_string(evolution->evolvedUserHeroId) + "); no combine screen");
        if (layer) layer->onDataUpdated(this);
        reset();
        return;
    }
    auto info = std::make_shared<HeroCombineLayer::HeroCombineLayerInfo>(lobby);
    info->combineType = HeroCombineLayer::CombineType::Evolve;
    // The source kind and the stones are read here while userHero and heroEvolveData still hold
    // the finished choice; reset clears both.
    info->fromHeroID = userHero ? userHero->heroId : 0;
    info->displayHero = evolved;
    info->combineList = heroEvolveData ? consumedStones(*heroEvolveData) : std::vector<int>{};
    if (LayerController* lc = LayerController::GetInstance()) lc->addLayer(heroCombineLayerTemplate, info, false);
    if (layer) layer->onDataUpdated(this);
}

// ---------------------------------------------------------------- reset

void HeroEvolutionController::reset() {
    _is_ui_setup = false;
    // Marks a load that is still running as outdated, so that its result is not taken for current
    // data when it arrives.
    ++setupGeneration_;
    if (UI_HeroEvolveContainer* from = fromHeroContainer.get()) from->reset();
    if (UI_HeroEvolveContainer* to = toHeroContainer.get()) to->reset();
    setEvoluIntoEventTrigger(false);
    clearStones(0);
    userHero.reset();
    heroEvolveData.reset();
    evoluteIntoHeroData.reset();
    evolution_id = 0;
    newEvolutionDataList.clear();
    WidgetSet::setButtonEnabled(evolveButton, false);
    despawnPopups();
}

// Serves both reset and onDisable, so neither popup outlives the tab's visible time. Each is
// created again on demand when its reference is empty.
void HeroEvolutionController::despawnPopups() {
    PopupGManager::DespawnPopup(heroPicker_);
    PopupGManager::DespawnPopup(optionsPopup_);
}

// ---------------------------------------------------------------- template

void HeroEvolutionController::buildPanel(engine::GameObject* panel, HeroEvolutionController* controller) {
    // The children are found again through the references stored on the controller, not by their
    // names.
    auto child = [](engine::GameObject* parent, const char* name) { return engine::GameObject::create(name, parent->transform()); };
    auto label = [&child](engine::GameObject* parent, const char* name) {
        return engine::Ref<gui::UILabel>(child(parent, name)->addComponent<gui::UILabel>());
    };
    controller->heroNameLabel = label(panel, "HeroName");
    controller->requirementLabel = label(panel, "Requirement");
    engine::GameObject* from = child(panel, "FromHero");
    // Must come before the two lines below, which use the container component and its
    // selectCaption without testing them.
    UI_HeroEvolveContainer::buildTemplate(from);
    controller->fromHeroContainer = from->getComponent<UI_HeroEvolveContainer>();
    controller->fromSelectLabel = label(controller->fromHeroContainer->selectCaption.get(), "Label");
    engine::GameObject* to = child(panel, "ToHero");
    UI_HeroEvolveContainer::buildTemplate(to);
    controller->toHeroContainer = to->getComponent<UI_HeroEvolveContainer>();
    controller->toSelectLabel = label(controller->toHeroContainer->selectCaption.get(), "Label");
    controller->stoneGrid = child(panel, "StoneGrid")->addComponent<UIBetterGrid>();
    engine::GameObject* evolve = child(panel, "EvolveButton");
    evolve->addComponent<engine::BoxCollider>();
    controller->evolveButton = evolve->addComponent<gui::UIButton>();
    controller->evolveBtnLabel = label(evolve, "Label");
    engine::GameObject* tips = child(panel, "TipsButton");
    tips->addComponent<engine::BoxCollider>();
    controller->tipsButton = tips->addComponent<gui::UIButton>();
}
