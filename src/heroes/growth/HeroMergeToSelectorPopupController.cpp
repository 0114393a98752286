/*
 * Lets the player pick a merge recipe by the hero it produces. init loads the recipes into a list,
 * which drives the icons, and into a map by produced hero, which turns a tapped icon back into its
 * recipe. createTable needs that list filled first; it builds a new grid cell, spawns the icons
 * and hands them to the shared hero filter for ordering. A tap runs OnHeroSelected, which leaves
 * the choice in selectedMergeData before it closes through the right button. Icons are released on
 * a rebuild and on despawn.
 */
#include "heroes/growth/HeroMergeToSelectorPopupController.h"
#include "heroes/growth/GrowthTabSupport.h"

#include "foundation/DatabaseGManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/HeroMergeData.h"
#include "foundation/LocalSettingData.h"
#include "foundation/PoolHelper.h"
#include "heroes/HeroTableViewController.h"
#include "heroes/UI_HeroIconNode.h"
#include "heroes/growth/HeroGrowthFilter.h"
#include "heroes/growth/MergeMath.h"
#include "net/InfoController.h"
#include "net/User.h"
#include "net/UserHero.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "tutorial/Tuto_Data.h"
#include "ui/PopupGManager.h"
#include "ui/SoundGManager.h"
#include "ui/TapFace.h"
#include "ui/UIBetterGrid.h"
#include "ui/WidgetSet.h"

namespace {

// Read only by the tap face below, as both width and height, so it must follow the icon's drawn
// size.
constexpr int kHeroIconSize = 120;  // the size the hero icons draw at

// Without a tutorial record this is false, and the full recipe list is shown.
bool heroMergeToTutorialOpen() {
    auto tuto = InfoController::GetInstance()->getInstanceInfo<Tuto_Data>();
    return tuto && !tuto->IsFinishedTutor(Tuto_Data::Finished_HERO_MERGE);
}

std::shared_ptr<engine::PoolTemplate> heroMergeToIconTemplate(const char* name) {
    return engine::PoolTemplate::fromFactory(name, [](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::create("HeroIcon", parent);
        tapface::give(go, kHeroIconSize, kHeroIconSize);  // pressed anywhere on the icon
        go->addComponent<UI_HeroIconNode>();
        return go;
    });
}

}  // namespace

void HeroMergeToSelectorPopupController::init() {
    SelectorPopupBaseController::init();
    WidgetSet::setLocalizedText(titleLabel, "[[common_hero_merge_to_select]]");
    WidgetSet::setLocalizedText(filterBtnLabel, "[[common_sort]]");
    WidgetSet::setLocalizedText(filterLabel, "[[common_filter_order]]");
    WidgetSet::setLocalizedText(filterTypeLabel, "[[common_rarity]]");
    // Without the two clears a second init would append every recipe again.
    heroMergeList.clear();
    heroMergeDict.clear();
    if (auto rows = InfoController::GetInstance()->getDBInfoList<HeroMergeData>(DatabaseGManager::QueryEnum::GetHeroMergeList))
        for (const auto& r : *rows) {
            // Null rows stop here, so createTable can read recipe->hero_id unchecked.
            if (!r) continue;
            heroMergeList.push_back(r);
            // A later row for the same hero replaces the earlier one here, while the list keeps
            // both.
            heroMergeDict[r->hero_id] = r;
        }
    // Written before createTable reads the same group's setting, so the icons end up in the ID
    // order stored here.
    HeroGrowthFilter::SetFilterSettingByGroupId(HeroGrowthFilter::HeroMergeTo, HeroGrowthFilter::kAllElements,
                                                HeroGrowthFilter::SortID);
}

UIBetterGrid* HeroMergeToSelectorPopupController::grid() const {
    engine::GameObject* c = cell_.get();
    return c ? c->getComponent<UIBetterGrid>() : nullptr;
}

void HeroMergeToSelectorPopupController::createTable() {
    if (heroMergeList.empty()) return;
    // Drops the icons and cell of an earlier call, since heroIconNodes is appended to and cell_
    // overwritten below.
    releaseIcons();
    engine::Transform* tableT = tableViewController ? tableViewController->transform() : transform();
    engine::GameObject* cell = engine::GameObject::create("HeroCell", tableT);
    auto* g = cell->addComponent<UIBetterGrid>();
    g->maxPerLine = 5;
    g->sorting = UIBetterGrid::Sorting::Custom;
    cell_ = cell;
    bool tutorial = heroMergeToTutorialOpen();
    // A copy, so that the tutorial's narrowing leaves heroMergeList whole.
    std::vector<std::shared_ptr<HeroMergeData>> listed = heroMergeList;
    if (tutorial) {
        auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
        auto user = InfoController::GetInstance()->getInstanceInfo<User>();
        // Borrowed from settings, which stays alive through the call. If it is null, listedRecipes
        // returns the whole list.
        const Value* zodiac = settings && settings->zodiacHeroDict ? settings->zodiacHeroDict.get() : nullptr;
        listed = MergeMath::listedRecipes(heroMergeList, true, zodiac, user ? static_cast<int>(user->horoscrope.type) : 0);
    }
    DebugHelper::Log("Total Heroes Count: " + std::to_string(listed.size()));
    if (!heroSelectorTemplate) {
        DebugHelper::LogError("HeroMergeToSelectorPopupController: no icon template; the list stays empty");
        return;
    }
    // The callbacks hold a Ref and test it, because a tap could arrive after the popup is gone.
    engine::Ref<HeroMergeToSelectorPopupController> self(this);
    for (const auto& recipe : listed) {
        // A produced hero without a hero row gives no preview and so no icon; the table can hold
        // fewer icons than the count logged above.
        auto hero = MergeMath::previewHero(recipe->hero_id);
        if (!hero) continue;
        UI_HeroIconNode* icon = growth::spawnHeroIcon(heroSelectorTemplate, cell->transform(), hero);
        if (!icon) continue;
        g->AddChild(icon->transform());
        heroIconNodes.emplace_back(icon);
        icon->heroSelectedCallback = [self](UI_HeroIconNode* node) {
            if (self) self->OnHeroSelected(node);
        };
    }
    HeroGrowthFilter::Filter(heroIconNodes, g,
                             HeroGrowthFilter::GetFilterSettingByGroupId(HeroGrowthFilter::HeroMergeTo,
                                                                         HeroGrowthFilter::kAllElements,
                                                                         HeroGrowthFilter::SortOrder));
    updateSelection();
    for (auto& icon : heroIconNodes)
        if (UI_HeroIconNode* i = icon.get()) i->ShowInfo("");
    // Must follow the spawning, which is when the long-press handlers removed here get attached.
    if (tutorial)
        for (auto& icon : heroIconNodes)
            if (UI_HeroIconNode* i = icon.get(); i && i->pressTrigger) i->pressTrigger->onPress.clear();
}

// Keeps a single choice: old marks are removed before the new one is set, so tapping the selected
// icon again leaves it selected.
void HeroMergeToSelectorPopupController::OnHeroSelected(UI_HeroIconNode* iconNode) {
    DebugHelper::Log("OnHeroSelected: " + gameObject()->name());
    if (!iconNode) return;
    for (auto& s : selectedIconNodes)
        if (UI_HeroIconNode* i = s.get()) i->IsSelected = false;
    selectedIconNodes.clear();
    iconNode->IsSelected = true;
    selectedIconNodes.emplace_back(iconNode);
    SoundGManager::Play("#sfx_001");
    updateSelection();
    // Reset before the lookup, so an icon without a known recipe leaves no earlier choice behind.
    // It has to be settled before onRightBtnClick closes the popup.
    selectedMergeData.reset();
    if (iconNode->userHero()) {
        auto it = heroMergeDict.find(iconNode->userHero()->heroId);
        if (it != heroMergeDict.end()) selectedMergeData = it->second;
    }
    onRightBtnClick();
}

void HeroMergeToSelectorPopupController::updateSelection() {
    growth::keepSelectableIcons(selectedIconNodes);
}

void HeroMergeToSelectorPopupController::releaseIcons() {
    growth::releaseHeroIcons(heroIconNodes, selectedIconNodes, cell_, false);
}

void HeroMergeToSelectorPopupController::onDespawned() {
    releaseIcons();
    SelectorPopupBaseController::onDespawned();
}

// tableViewController is not set here; as long as it stays null, createTable hangs the cell on the
// popup's own transform.
void HeroMergeToSelectorPopupController::buildTemplate(engine::GameObject* root) {
    root->addComponent<gui::UIPanel>();
    auto* p = root->addComponent<HeroMergeToSelectorPopupController>();
    auto label = [root](const char* name) {
        return engine::Ref<gui::UILabel>(engine::GameObject::create(name, root->transform())->addComponent<gui::UILabel>());
    };
    p->titleLabel = label("Title");
    p->filterBtnLabel = label("FilterButton");
    p->filterLabel = label("Filter");
    p->filterTypeLabel = label("FilterType");
    p->heroSelectorTemplate = heroMergeToIconTemplate("HeroMergeToIcon");
}

void HeroMergeToSelectorPopupController::registerTemplate() {
    PopupGManager::registerPopupTemplate("HeroMergeToSelectorPopup", buildTemplate);
}
