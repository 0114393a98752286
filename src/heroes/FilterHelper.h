#pragma once
// The last filter choice of each kind of list, kept in process memory only (never in a
// settings file), so that a list opened again shows the same filter and sort. The
// setting handed out is the stored one: writing its fields changes what is remembered.
// engine::Engine::resetForTests() forgets every group.
#include <cstdint>
#include <memory>

#include "heroes/FilterSetting.h"
#include "heroes/FilterViewController.h"

class FilterHelper {
public:
    enum class FilterGroup : int32_t {
        None = 0,
        Lobby = 1,
        HeroEdit = 2,
        HeroUpgrade = 3,
        HeroMergeFrom = 4,
        HeroMergeTo = 5,
        FriendDetail = 6,
        FriendList = 7,
        HeroSummonChip = 8,
    };

    // The group's setting; stored with the defaults when the group has none yet (the
    // defaults are ignored once one is stored).
    static std::shared_ptr<FilterSetting> GetFilterSettingByGroupId(FilterGroup group,
                                                                    FilterViewController::ElementType defaultElements,
                                                                    FilterViewController::SortMode defaultSortMode);
    // Stores both values, creating the setting when missing.
    static void SetFilterSettingByGroupId(FilterGroup group, FilterViewController::ElementType elements,
                                          FilterViewController::SortMode sortMode);
    // Forgets the group's setting; nothing when none is stored.
    static void ResetFilter(FilterGroup group);
};
