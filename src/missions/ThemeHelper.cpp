/*
 * Works out map and theme availability, theme bonuses and exploration from a map's parsed
 * requirement, the models held by InfoController and the values stored per map through
 * UserDefaultGManager. The theme check walks the stored map list and leaves the requirement of
 * each candidate to the map check. The exploration method counts the maps and leaves division and
 * rounding to the percentage method. The class keeps no state, so two calls can differ when the
 * stored data changes between them.
 */
#include "missions/ThemeHelper.h"

#include <cmath>

#include "foundation/LocalSettingData.h"
#include "foundation/Map.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/Theme.h"
#include "foundation/UserDefaultGManager.h"
#include "foundation/Value.h"
#include "net/InfoController.h"
#include "net/ThemeBonus.h"
#include "platform/engine/Log.h"

bool ThemeHelper::checkMapAvailable(const Map& map) {
    if (!map.requirementDict || !map.requirementDict->is_object()) return true;
    auto it = map.requirementDict->find("map");
    if (it == map.requirementDict->end()) return true;
    if (!it->is_array()) {
        engine::Log::warning("ThemeHelper: the \"map\" requirement of map " + std::to_string(map.map_id) +
                             " is no list; counted as none");
        return true;
    }
    for (const auto& id : *it) {
        // Ids may be strings or other JSON values: the list [501, "599"] is looked up under the
        // tags 501 and 599. An id without a stored entry reads as false and so blocks the map.
        std::string tag = id.is_string() ? id.get<std::string>() : ObjectExtensions::ToString(id);
        if (!UserDefaultGManager::GetInstance()->Load<bool>(tag, UserDefaultFileType::MapCompletion, false)) return false;
    }
    return true;
}

bool ThemeHelper::checkThemeAvailable(int themeId) {
    auto s = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    if (!s || !s->mapList) return false;
    for (const auto& m : *s->mapList)
        if (m && m->theme_id == themeId && m->difficulty == 1 && checkMapAvailable(*m)) return true;
    return false;
}

std::shared_ptr<ThemeBonus> ThemeHelper::findThemeBonus(int themeId) {
    auto list = InfoController::GetInstance()->getInstanceInfo<ModelList<ThemeBonus>>();
    if (!list) return nullptr;
    for (const auto& b : *list)
        if (b && b->themeId == themeId) return b;
    return nullptr;
}

bool ThemeHelper::checkThemeBonus(const Theme& theme) {
    auto list = InfoController::GetInstance()->getInstanceInfo<ModelList<ThemeBonus>>(true);
    if (!list) return false;
    for (const auto& b : *list)
        if (b && b->themeId == theme.theme_id) return b->eventValid();
    return false;
}

int ThemeHelper::explorationPercentage(int exploredCount, int mapCount) {
    if (mapCount <= 0) return 0;
    const float share = static_cast<float>(exploredCount) / static_cast<float>(mapCount) * 100.0f;
    // The halves follow the default rounding mode of nearbyint: 1 of 8 is 12.5 and gives 12, 3 of
    // 8 is 37.5 and gives 38.
    return static_cast<int>(std::nearbyint(share));
}

int ThemeHelper::calculateThemeExploration(const std::vector<std::shared_ptr<Map>>& mapList) {
    if (mapList.empty()) return 0;
    int explored = 0;
    for (const auto& m : mapList) {
        // A null entry is skipped here but still counts in mapList.size() below, so it lowers the
        // percentage.
        if (!m) continue;
        float stored = UserDefaultGManager::GetInstance()->Load<float>(std::to_string(m->map_id),
                                                                       UserDefaultFileType::MapExploration, 0.0f);
        if (stored > 99.0f) ++explored;
    }
    return explorationPercentage(explored, static_cast<int>(mapList.size()));
}
