/*
 * Fills a hero table with pooled icons and keeps the pick-order selection for the selector popups
 * built on it. createTable spawns the icons and hooks their tap and detail callbacks; showPopUp
 * resets the marks, lets a subclass preselect and recounts; taps go through toggleSelection.
 * _heroIconNodes and _tapTokens grow together, so one index serves both when releaseIcons unhooks
 * the icons and returns them to the pool. heroesInUse has to be set after init, which empties it,
 * and before showPopUp, which reads it.
 */
#include "heroes/HeroSelectorPopupBaseController.h"
#include "heroes/HeroIconSelection.h"

#include <algorithm>
#include <string>

#include "foundation/DebugHelper.h"
#include "foundation/PoolHelper.h"
#include "heroes/FilterHelper.h"
#include "heroes/HeroSelectorLayout.h"
#include "heroes/HeroTableViewController.h"
#include "heroes/HeroTableViewFilterController2.h"
#include "heroes/UI_HeroIconNode.h"
#include "heroes/UI_HeroMultipleSelectorTableCell.h"
#include "heroes/UI_ShowDetail.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIScrollView.h"
#include "ui/SoundGManager.h"
#include "ui/WidgetSet.h"

HeroSelectorPopupBaseController::HeroSelectorPopupBaseController(const char* logName, int maxSel,
                                                                 const char* refusalSound, bool dropsLocked)
    : maxSelection(maxSel), _logName(logName), _refusalSound(refusalSound), _dropsLocked(dropsLocked) {}

void HeroSelectorPopupBaseController::init() {
    SelectorPopupBaseController::init();
    WidgetSet::setLocalizedText(titleLabel, "[[common_choose_hero]]");
    WidgetSet::setLocalizedText(filterLabel, "[[common_filter_order_title]]");
    WidgetSet::setLocalizedText(filterTypeLabel, "[[common_filter_rarity]]");
    WidgetSet::setLocalizedText(filterBtnLabel, "[[common_sort]]");
    _heroIconNodes.clear();
    _selectedIconNodes.clear();
    _tapTokens.clear();
    heroesInUse.clear();
    if (FilterBaseController* f = filter.get()) {
        // The group is the key under which fillTable looks up the filter setting, so it has to be
        // set before the table is made.
        f->filterGroup = FilterHelper::FilterGroup::HeroUpgrade;
        engine::Ref<HeroSelectorPopupBaseController> self(this);
        // Filtering can hide picked icons; the recount drops them and renumbers the rest.
        // updateSelection is virtual, so a subclass refreshes its own display here too.
        f->OnComplete = [self] {
            if (self) self->updateSelection();
        };
    }
}

void HeroSelectorPopupBaseController::createTable() { fillTable(); }

// Null covers a missing hero list, table, section or icon template, and in each case no icon has
// been added. An empty hero list still yields the section.
UI_HeroMultipleSelectorTableCell* HeroSelectorPopupBaseController::fillTable() {
    if (!userHeroList) return nullptr;
    HeroTableViewController* table = tableViewController.get();
    if (!table) {
        DebugHelper::LogError(std::string(_logName) + ": no hero table");
        return nullptr;
    }
    table->AddCell();
    DebugHelper::Log("Total Heroes Count: " + std::to_string(userHeroList->size()));
    // All heroes share section 0, which is why AddCell comes first.
    auto* cell = table->GetCell<UI_HeroMultipleSelectorTableCell>(0);
    if (!cell || !heroSelectorTemplate) {
        DebugHelper::LogError(std::string(_logName) + ": no section or no icon template; the list stays empty");
        return nullptr;
    }
    engine::Ref<HeroSelectorPopupBaseController> self(this);
    for (const auto& hero : *userHeroList) {
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, heroSelectorTemplate);
        UI_HeroIconNode* icon = t ? t->gameObject()->getComponent<UI_HeroIconNode>() : nullptr;
        if (!icon) {
            // An object without the icon component enters no list, so releaseIcons could not
            // return it later; it goes back to the pool here.
            if (t) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
            continue;
        }
        icon->init(hero, true);
        cell->AddIconNode(t);
        _heroIconNodes.emplace_back(icon);
        // The token is pushed right after its icon, and skipped heroes reach neither push, so
        // index k means the same icon in both lists.
        _tapTokens.push_back(icon->heroSelectedCallback.add([self](UI_HeroIconNode* node) {
            if (self) self->OnHeroSelected(node);
        }));
        // Lets a drag that starts on an icon scroll the table.
        if (gui::UIDragScrollView* drag = icon->dragScrollView.get()) drag->scrollView = table->scrollView;
        if (UI_ShowDetail* d = icon->uiShowDetail.get()) {
            d->userHero = hero;
            d->OnCloseHeroDetail = [self](std::shared_ptr<UserHero> h) {
                if (self) self->OnCloseHeroDetail(std::move(h));
            };
        }
    }
    if (FilterBaseController* f = filter.get()) {
        // Filtering waits until the loop has added the icons, so the setting found for filterGroup
        // covers them all.
        auto setting = FilterHelper::GetFilterSettingByGroupId(
            f->filterGroup, static_cast<FilterBaseController::ElementType>(FilterViewController::ALL_ELEMENTS),
            FilterBaseController::SortMode::Order);
        f->Filter(setting->elementType, setting->sortMode);
    }
    return cell;
}

void HeroSelectorPopupBaseController::showPopUp() {
    SelectorPopupBaseController::showPopUp();
    // Clears marks left from an earlier use of the icons, so that the state below depends on this
    // showing's inputs alone.
    for (const auto& icon : _heroIconNodes)
        if (UI_HeroIconNode* i = icon.get()) {
            i->IsSelected = false;
            i->IsInUse = false;
            i->IsLock = false;
        }
    _selectedIconNodes.clear();
    for (const auto& icon : _heroIconNodes) {
        UI_HeroIconNode* i = icon.get();
        if (!i || !i->userHero()) continue;
        const auto& hero = i->userHero();
        if (std::find(heroesInUse.begin(), heroesInUse.end(), hero->userHeroId) != heroesInUse.end()) {
            i->IsInUse = true;
            DebugHelper::Log(std::to_string(hero->userHeroId) + " is in use");
        }
        // With enableLock off the mark stays false, and toggleSelection does not refuse a locked
        // hero.
        if (enableLock) i->IsLock = hero->locked;
    }
    // The preselection writes into the list emptied above; the recount then removes its empty
    // places and numbers the rest.
    preselectIcons();
    updateSelection();
}

void HeroSelectorPopupBaseController::OnHeroSelected(UI_HeroIconNode* iconNode) { toggleSelection(iconNode); }

// A hero in use or locked is refused, a selected one is removed, and a free one is appended if
// there is room. True means the tap was handled, even when the maximum kept the hero out.
bool HeroSelectorPopupBaseController::toggleSelection(UI_HeroIconNode* iconNode) {
    if (!iconNode || popStatus != PopupState::NORMAL) return false;
    DebugHelper::Log("OnHeroSelected: " + gameObject()->name());
    // Looked up once for both removal branches. It can be end() when the icon carries the mark but
    // is not in the list, hence the tests before each erase.
    auto inSelection = std::find_if(_selectedIconNodes.begin(), _selectedIconNodes.end(),
                                    [iconNode](const engine::Ref<UI_HeroIconNode>& r) { return r.get() == iconNode; });
    if (iconNode->IsInUse || iconNode->IsLock) {
        if (iconNode->IsSelected) {
            // A mark left from before goes with its place, so the confirm cannot hand it back.
            iconNode->IsSelected = false;
            if (inSelection != _selectedIconNodes.end()) _selectedIconNodes.erase(inSelection);
            if (_refusalSound) SoundGManager::Play(_refusalSound);
            updateSelection();
        }
        return false;
    }
    if (iconNode->IsSelected) {
        if (inSelection != _selectedIconNodes.end()) _selectedIconNodes.erase(inSelection);
        iconNode->IsSelected = false;
        SoundGManager::Play("#sfx_002");
    } else if (static_cast<int>(_selectedIconNodes.size()) < maxSelection) {
        // Appending is what keeps pick order. With maxSelection 10 the tenth pick passes, as 9 <
        // 10, and the eleventh falls to the branch below.
        _selectedIconNodes.emplace_back(iconNode);
        iconNode->IsSelected = true;
        SoundGManager::Play("#sfx_001");
    } else {
        iconNode->IsSelected = false;
        SoundGManager::Play("#sfx_002");
    }
    updateSelection();
    return true;
}

// A preselected hero that is not offered has no icon and is forgotten here.
void HeroSelectorPopupBaseController::updateSelection() { heroicons::keepShownSelection(_selectedIconNodes, _dropsLocked, true); }

void HeroSelectorPopupBaseController::OnCloseHeroDetail(std::shared_ptr<UserHero> hero) {
    if (!hero) return;
    // Changes the shared hero object itself, so other holders of it see the flag too.
    // userHeroUpdateCallback runs last, after the lock mark and the selection have been brought up
    // to date.
    hero->isNew = false;
    if (enableLock) {
        // Icons are matched by pointer, not by id, so only the very object the icon holds counts;
        // an equal copy would leave the mark unchanged.
        for (const auto& r : _heroIconNodes)
            if (UI_HeroIconNode* i = r.get(); i && i->userHero() == hero) {
                i->IsLock = hero->locked;
                // Runs after the new mark is set, so that with _dropsLocked a hero just locked
                // leaves the selection and later picks move up.
                updateSelection();
                break;
            }
    }
    if (userHeroUpdateCallback) userHeroUpdateCallback(hero);
}

void HeroSelectorPopupBaseController::releaseIcons() {
    // Callbacks are removed before the despawn: the pool can give the icon out again, and a
    // handler left on it would still call this popup.
    for (size_t k = 0; k < _heroIconNodes.size(); ++k) {
        UI_HeroIconNode* i = _heroIconNodes[k].get();
        if (!i) continue;
        if (k < _tapTokens.size()) i->heroSelectedCallback.remove(_tapTokens[k]);
        if (UI_ShowDetail* d = i->uiShowDetail.get()) d->OnCloseHeroDetail = nullptr;
        PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, i->gameObject());
    }
    _heroIconNodes.clear();
    _tapTokens.clear();
    _selectedIconNodes.clear();
}

// Returns the icons but keeps heroesInUse, enableLock and userHeroList, so the table can be filled
// again from the same input; onDespawned drops those as well.
void HeroSelectorPopupBaseController::rebuild() {
    SelectorPopupBaseController::rebuild();
    releaseIcons();
    if (HeroTableViewController* t = tableViewController.get()) t->reset();
}

void HeroSelectorPopupBaseController::onDespawned() {
    releaseIcons();
    heroesInUse.clear();
    // Back to the default, so an opener that wants lock marks has to ask for them again after a
    // despawn.
    enableLock = false;
    userHeroList.reset();
    SelectorPopupBaseController::onDespawned();
}

// The caller must have set filterTypeLabel on p beforehand, because the filter takes a copy of
// that reference here.
void HeroSelectorPopupBaseController::buildTableAndFilter(HeroSelectorPopupBaseController* p, engine::GameObject* root,
                                                          engine::GameObject* sortBtn) {
    HeroTableViewController* table = HeroTableViewController::build(engine::GameObject::create("HeroTable", root->transform()));
    p->tableViewController = engine::Ref<HeroTableViewController>(table);
    engine::GameObject* filterGo = engine::GameObject::create("Filter", root->transform());
    auto* f = filterGo->addComponent<HeroTableViewFilterController2>();
    f->filteredObjectsContainer = engine::Ref<engine::GameObject>(engine::GameObject::create("Filtered", filterGo->transform()));
    f->filteredObjectsContainer->setActive(false);
    f->tableViewController = p->tableViewController;
    f->filterLabel = p->filterTypeLabel;  // the sort mode's name
    p->filter = engine::Ref<FilterBaseController>(f);
    engine::Ref<FilterBaseController> fr(f);
    heroselectorlayout::placeSortButton(sortBtn);
    gui::EventDelegate::add(sortBtn->addComponent<gui::UIButton>()->onClick, gui::EventDelegate(f, "OnFilterClick", [fr] {
                                if (fr) fr->OnFilterClick();
                            }));
    p->heroSelectorTemplate = UI_HeroIconNode::poolTemplate();
}
