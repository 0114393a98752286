/*
 * Keeps the filter choice of the growth lists in FilterHelper, converting between its enums and
 * plain numbers, and applies a choice to a list of icons. Filtering changes only the visibility
 * and sibling order of the icon objects, then lays out the grid.
 */
#include "heroes/growth/HeroGrowthFilter.h"

#include <algorithm>

#include "foundation/HeroData.h"
#include "heroes/FilterHelper.h"
#include "heroes/UI_HeroIconNode.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "ui/UIBetterGrid.h"

namespace {

using GrowthFilterGroup = FilterHelper::FilterGroup;
using GrowthElements = FilterViewController::ElementType;
using GrowthSort = FilterViewController::SortMode;

}  // namespace

// The growth lists remember their choice with every other hero list, in FilterHelper.
HeroGrowthFilter::Setting HeroGrowthFilter::GetFilterSettingByGroupId(int group, int defaultElementMask, int defaultSortMode) {
    auto stored = FilterHelper::GetFilterSettingByGroupId(static_cast<GrowthFilterGroup>(group),
                                                          static_cast<GrowthElements>(defaultElementMask),
                                                          static_cast<GrowthSort>(defaultSortMode));
    if (!stored) return Setting{defaultElementMask, defaultSortMode};
    return Setting{static_cast<int>(stored->elementType), static_cast<int>(stored->sortMode)};
}

void HeroGrowthFilter::SetFilterSettingByGroupId(int group, int elementMask, int sortMode) {
    FilterHelper::SetFilterSettingByGroupId(static_cast<GrowthFilterGroup>(group), static_cast<GrowthElements>(elementMask),
                                            static_cast<GrowthSort>(sortMode));
}

void HeroGrowthFilter::ResetFilter(int group) { FilterHelper::ResetFilter(static_cast<GrowthFilterGroup>(group)); }

void HeroGrowthFilter::Filter(std::vector<engine::Ref<UI_HeroIconNode>>& icons, UIBetterGrid* grid,
                              const Setting& setting) {
    // Only this copy is sorted; the caller's list keeps its order, and references that give null
    // are left out.
    std::vector<UI_HeroIconNode*> live;
    for (auto& icon : icons)
        if (UI_HeroIconNode* i = icon.get()) live.push_back(i);
    auto key = [&setting](const UI_HeroIconNode* i) {
        const auto& h = i->userHero();
        // An icon without a hero gets key 0, which puts it before positive ids when sorting by
        // kind and after them when sorting by newest.
        if (!h) return 0;
        return setting.sortMode == SortID ? h->heroId : h->userHeroId;
    };
    // Newest (highest owned-hero id) first; by kind ascending for SortID.
    std::stable_sort(live.begin(), live.end(), [&](const UI_HeroIconNode* a, const UI_HeroIconNode* b) {
        return setting.sortMode == SortID ? key(a) < key(b) : key(a) > key(b);
    });
    int index = 0;
    for (UI_HeroIconNode* i : live) {
        const auto& h = i->userHero();
        int element = h && h->heroData ? h->heroData->element : 0;
        // Each element has one bit: mask 5 shows elements 0 and 2 and hides 1 and 3. An element
        // outside 0 to 3 is shown whatever the mask, and a missing hero counts as element 0.
        bool shown = element >= 0 && element < 4 ? ((setting.elementMask >> element) & 1) != 0 : true;
        i->gameObject()->setActive(shown);
        // Hidden icons are numbered too, so the order has no gaps.
        i->transform()->setSiblingIndex(index++);
    }
    if (grid) grid->Reposition();
}
