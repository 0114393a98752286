#pragma once
// The remembered filter setting of the growth screens' hero lists, and its use on a list of
// icons. The settings are FilterHelper's, by the same group numbers; the icons are filtered
// here.
#include <vector>

#include "platform/engine/Object.h"

class UI_HeroIconNode;
class UIBetterGrid;

class HeroGrowthFilter {
public:
    static constexpr int HeroUpgrade = 3;    // the level-up tab's filter group
    static constexpr int HeroMergeFrom = 4;  // the material selector's
    static constexpr int HeroMergeTo = 5;    // the recipe selector's
    static constexpr int kAllElements = 15;  // Fire, Water, Wood and Thunder
    static constexpr int SortOrder = 10;     // newest hero first
    static constexpr int SortID = 11;        // by hero kind

    struct Setting {
        int elementMask = kAllElements;
        int sortMode = SortOrder;
    };

    // The group's stored setting, created with the defaults when none is stored.
    static Setting GetFilterSettingByGroupId(int group, int defaultElementMask, int defaultSortMode);
    // Stores the group's setting.
    static void SetFilterSettingByGroupId(int group, int elementMask, int sortMode);
    // Forgets the group's setting.
    static void ResetFilter(int group);
    // Shows the icons whose hero's element is in the mask, ordered by the sort mode, and lays
    // the grid out again. The place to wire the filter control's Filter to.
    static void Filter(std::vector<engine::Ref<UI_HeroIconNode>>& icons, UIBetterGrid* grid, const Setting& setting);
};
