/*
 * Lets the player choose one owned hero for a merge slot. createTable turns userHeroList into a
 * grid of icons and marks those that are locked or in use. A tap on a free icon puts its hero into
 * mergeNode and finishes through the right button, while going back without a choice restores the
 * slot's dimmed preview. The hero lists have to be set before the table is built, and the slot
 * before a tap.
 */
#include "heroes/growth/HeroMergeFromSelectorPopupController.h"
#include "heroes/growth/GrowthTabSupport.h"

#include "foundation/DebugHelper.h"
#include "foundation/PoolHelper.h"
#include "heroes/HeroTableViewController.h"
#include "heroes/UI_HeroIconNode.h"
#include "heroes/growth/HeroGrowthFilter.h"
#include "heroes/growth/MergeMath.h"
#include "heroes/growth/UI_HeroMergeNode.h"
#include "net/UserHero.h"
#include "net/UserHeroTeam.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "ui/PopupGManager.h"
#include "ui/SoundGManager.h"
#include "ui/TapFace.h"
#include "ui/UIBetterGrid.h"
#include "ui/WidgetSet.h"

namespace {

constexpr int kHeroIconSize = 120;  // the size the hero icons draw at

std::shared_ptr<engine::PoolTemplate> heroMergeFromIconTemplate() {
    return engine::PoolTemplate::fromFactory("HeroMergeFromIcon", [](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::create("HeroIcon", parent);
        tapface::give(go, kHeroIconSize, kHeroIconSize);  // pressed anywhere on the icon
        go->addComponent<UI_HeroIconNode>();
        return go;
    });
}

}  // namespace

void HeroMergeFromSelectorPopupController::init() {
    SelectorPopupBaseController::init();
    WidgetSet::setLocalizedText(titleLabel, "[[common_choose_hero]]");
    WidgetSet::setLocalizedText(filterLabel, "[[common_filter_order_title]]");
    WidgetSet::setLocalizedText(filterTypeLabel, "[[common_filter_rarity]]");
    WidgetSet::setLocalizedText(filterBtnLabel, "[[common_sort]]");
    heroIconNodes.clear();
    selectedIconNodes.clear();
}

UIBetterGrid* HeroMergeFromSelectorPopupController::grid() const {
    engine::GameObject* c = cell_.get();
    // Null as long as createTable has made no cell.
    return c ? c->getComponent<UIBetterGrid>() : nullptr;
}

void HeroMergeFromSelectorPopupController::releaseIcons() {
    growth::releaseHeroIcons(heroIconNodes, selectedIconNodes, cell_, true);
}

void HeroMergeFromSelectorPopupController::rebuild() {
    // createTable appends to heroIconNodes and replaces cell_, so the old icons have to be
    // released while both still refer to them.
    releaseIcons();
    SelectorPopupBaseController::rebuild();
}

void HeroMergeFromSelectorPopupController::createTable() {
    // The set is built anew for each table from the team heroes and those of the other slots, so a
    // hero that has become free can be chosen again.
    heroesInUse.clear();
    for (int32_t id : UserHeroTeam::GetUserHeroIdsFromTeam()) heroesInUse.insert(id);
    // A hero another slot holds is taken for this one too, so no hero is named twice.
    heroesInUse.insert(heroesInOtherSlots.begin(), heroesInOtherSlots.end());
    // Without a list no cell is made at all; an empty list still gets its empty grid.
    if (!userHeroList) return;
    engine::Transform* tableT = tableViewController ? tableViewController->transform() : transform();
    engine::GameObject* cell = engine::GameObject::create("HeroCell", tableT);
    auto* g = cell->addComponent<UIBetterGrid>();
    g->maxPerLine = 5;
    g->sorting = UIBetterGrid::Sorting::Custom;
    cell_ = cell;
    DebugHelper::Log("Total Heroes Count: " + std::to_string(userHeroList->size()));
    if (!heroSelectorTemplate) {
        DebugHelper::LogError("HeroMergeFromSelectorPopupController: no icon template; the list stays empty");
        return;
    }
    engine::Ref<HeroMergeFromSelectorPopupController> self(this);
    for (const auto& hero : *userHeroList) {
        if (!hero) continue;
        UI_HeroIconNode* icon = growth::spawnHeroIcon(heroSelectorTemplate, cell->transform(), hero);
        if (!icon) continue;
        // The lock counts only while enableLock is on; otherwise a locked hero can be chosen like
        // the rest.
        icon->IsLock = enableLock && hero->locked;
        // Only the InUse refusal marks the icon here, as the lock is already covered by the line
        // above.
        icon->IsInUse = MergeMath::refusal(*hero, heroesInUse, false) == MergeMath::Refusal::InUse;
        g->AddChild(icon->transform());
        heroIconNodes.emplace_back(icon);
        growth::routeHeroIcon(icon, self);
    }
    // Filtering waits until all icons are in the list, because it orders them against each other.
    HeroGrowthFilter::Filter(heroIconNodes, g,
                             HeroGrowthFilter::GetFilterSettingByGroupId(HeroGrowthFilter::HeroMergeFrom,
                                                                         HeroGrowthFilter::kAllElements,
                                                                         HeroGrowthFilter::SortOrder));
    updateSelection();
}

// At most one icon is selected at a time. A tap on a locked or used icon plays the other sound and
// leaves an earlier choice of another icon as it was.
void HeroMergeFromSelectorPopupController::OnHeroSelected(UI_HeroIconNode* iconNode) {
    DebugHelper::Log("OnHeroSelected: " + gameObject()->name());
    if (!iconNode) return;
    if (iconNode->IsInUse || iconNode->IsLock) {
        iconNode->IsSelected = false;
        std::erase_if(selectedIconNodes, [iconNode](const auto& r) { return r.get() == iconNode; });
        SoundGManager::Play("#sfx_002");
        return;
    }
    for (auto& s : selectedIconNodes)
        if (UI_HeroIconNode* i = s.get()) i->IsSelected = false;
    selectedIconNodes.clear();
    iconNode->IsSelected = true;
    selectedIconNodes.emplace_back(iconNode);
    SoundGManager::Play("#sfx_001");
    updateSelection();
    // updateSelection may have taken the mark away again; then the slot stays unchanged and the
    // popup is not finished.
    if (!iconNode->IsSelected) return;
    showInSlot(iconNode);
    onRightBtnClick();
}

// Without an icon or a hero the slot falls back to its preview.
void HeroMergeFromSelectorPopupController::showInSlot(UI_HeroIconNode* icon) {
    UI_HeroMergeNode* slot = mergeNode.get();
    if (!icon || !icon->userHero() || !slot) {
        cancelSelection();
        return;
    }
    slot->init(icon->userHero());
    slot->SetDim(false);
}

// Undoes a choice by showing the kind filterHeroId as a dimmed preview. The mark is switched off
// after init, so whatever init does to it does not last.
void HeroMergeFromSelectorPopupController::cancelSelection() {
    UI_HeroMergeNode* slot = mergeNode.get();
    if (!slot) return;
    slot->init(MergeMath::previewHero(filterHeroId));
    slot->SetDim(true);
    if (engine::GameObject* mark = slot->notOwnSprite.get()) mark->setActive(false);
}

// Going back with a selected icon still puts its hero into the slot; only an empty selection
// restores the preview.
void HeroMergeFromSelectorPopupController::onBackBtnClick() {
    if (selectedIconNodes.empty()) {
        cancelSelection();
    } else {
        UI_HeroIconNode* icon = selectedIconNodes.front().get();
        if (!icon || !icon->IsSelected) return;  // stays open
        showInSlot(icon);
    }
    SelectorPopupBaseController::onBackBtnClick();
}

// The icon is found by owned-hero id, not by pointer, so another object for the same hero works
// too. The selection is checked again because the lock may have changed.
void HeroMergeFromSelectorPopupController::OnCloseHeroDetail(std::shared_ptr<UserHero> userHero) {
    if (!userHero) return;
    for (auto& icon : heroIconNodes)
        if (UI_HeroIconNode* i = icon.get(); i && i->userHero() && i->userHero()->userHeroId == userHero->userHeroId)
            i->IsLock = enableLock && userHero->locked;
    updateSelection();
}

void HeroMergeFromSelectorPopupController::updateSelection() {
    growth::keepSelectableIcons(selectedIconNodes);
}

// The slot and the lists are let go so that the next use does not start with those of the last
// one.
void HeroMergeFromSelectorPopupController::onDespawned() {
    releaseIcons();
    mergeNode = nullptr;
    userHeroList.reset();
    heroesInOtherSlots.clear();
    SelectorPopupBaseController::onDespawned();
}

void HeroMergeFromSelectorPopupController::buildTemplate(engine::GameObject* root) {
    root->addComponent<gui::UIPanel>();
    auto* p = root->addComponent<HeroMergeFromSelectorPopupController>();
    auto label = [root](const char* name) {
        return engine::Ref<gui::UILabel>(engine::GameObject::create(name, root->transform())->addComponent<gui::UILabel>());
    };
    p->titleLabel = label("Title");
    p->filterLabel = label("Filter");
    p->filterTypeLabel = label("FilterType");
    p->filterBtnLabel = label("FilterButton");
    // Without this template createTable logs an error and shows no icons.
    p->heroSelectorTemplate = heroMergeFromIconTemplate();
}

void HeroMergeFromSelectorPopupController::registerTemplate() {
    PopupGManager::registerPopupTemplate("HeroMergeFromSelectorPopup", buildTemplate);
}
