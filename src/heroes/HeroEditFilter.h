#pragma once

#include "heroes/FilterBaseController.h"
#include "heroes/FilterHelper.h"

// The sell and warehouse lists open with the hero-edit filter the player last saved.
inline void applyHeroEditFilter(FilterBaseController* f) {
    if (!f) return;
    f->filterGroup = FilterHelper::FilterGroup::HeroEdit;
    auto s = FilterHelper::GetFilterSettingByGroupId(FilterHelper::FilterGroup::HeroEdit,
                                                     static_cast<FilterViewController::ElementType>(15),
                                                     FilterViewController::SortMode::Order);
    if (s) f->Filter(s->elementType, s->sortMode);
}

