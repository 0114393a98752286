#include "missions/ThemeHelper.h"

#include "foundation/LocalSettingData.h"
#include "foundation/Map.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/UserDefaultGManager.h"
#include "foundation/Value.h"
#include "net/InfoController.h"
#include "platform/engine/Log.h"

bool ThemeHelper::checkMapAvailable(const Map& map) {
    if (map.requirement.empty()) return true;
    Value req;
    try {
        req = Value::parse(map.requirement);
    } catch (const std::exception&) {
        engine::Log::warning("ThemeHelper: map " + std::to_string(map.map_id) + " has an unreadable requirement");
        return true;
    }
    if (!req.is_object() || !req.contains("map") || !req["map"].is_array()) return true;
    for (const auto& id : req["map"]) {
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
