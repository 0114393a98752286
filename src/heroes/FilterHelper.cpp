/*
 * Keeps one shared setting per filter group in a map that lives until an engine reset. A fetch
 * inserts on a miss, and a set fetches first and then writes through the shared pointer, so a
 * holder of an earlier pointer sees the new values.
 */
#include "heroes/FilterHelper.h"

#include <map>

#include "platform/engine/Engine.h"

namespace {

std::map<FilterHelper::FilterGroup, std::shared_ptr<FilterSetting>>& filterHelperStore() {
    static std::map<FilterHelper::FilterGroup, std::shared_ptr<FilterSetting>> store;
    static const int filterHelperResetHook = engine::Engine::addResetHook([] { store.clear(); });
    (void)filterHelperResetHook;
    return store;
}

}  // namespace

std::shared_ptr<FilterSetting> FilterHelper::GetFilterSettingByGroupId(FilterGroup group,
                                                                       FilterViewController::ElementType defaultElements,
                                                                       FilterViewController::SortMode defaultSortMode) {
    auto& store = filterHelperStore();
    auto it = store.find(group);
    if (it != store.end()) return it->second;
    auto setting = std::make_shared<FilterSetting>(defaultElements, defaultSortMode);
    store.emplace(group, setting);
    return setting;
}

void FilterHelper::SetFilterSettingByGroupId(FilterGroup group, FilterViewController::ElementType elements,
                                             FilterViewController::SortMode sortMode) {
    auto setting = GetFilterSettingByGroupId(group, elements, sortMode);
    setting->elementType = elements;
    setting->sortMode = sortMode;
}

// Erasing drops only the map's share: a caller still holding the old pointer keeps a detached
// setting, and the next fetch stores a new one.
void FilterHelper::ResetFilter(FilterGroup group) { filterHelperStore().erase(group); }
