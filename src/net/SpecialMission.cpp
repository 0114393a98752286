/*
 * Takes the special theme ids and their daily periods out of the raw block, then looks up a theme
 * by its place in the id list. GetTheme works on what init stored, so before init, or without an
 * id list, it gives none. Each theme found is handed the periods before it is returned.
 */
#include "net/SpecialMission.h"

#include "foundation/DatabaseGManager.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/Theme.h"
#include "net/InfoController.h"
#include "platform/engine/Log.h"

void SpecialMission::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    if (!missionDict) return;
    const Value& d = *missionDict;
    // A missing list, or one that is no array, leaves the field as it was; an empty array sets an
    // empty list.
    if (auto it = d.find("theme_id_list"); it != d.end() && it->is_array()) {
        // Starts a new list, so parsing again replaces the ids instead of appending to them.
        theme_id_list.emplace();
        for (const auto& id : *it) theme_id_list->push_back(ObjectExtensions::ToInt(id));
    }
    if (auto it = d.find("period_list"); it != d.end() && it->is_array()) {
        period_list.emplace();
        for (const auto& p : *it) {
            if (p.is_object()) period_list->push_back(std::make_shared<Value>(p));
            else engine::Log::warning("SpecialMission: a period of \"period_list\" is no object; skipped");
        }
    }
    // Dropped last: if an id above throws, the block is still held.
    missionDict.reset();
}

std::shared_ptr<Theme> SpecialMission::GetTheme(int index) const {
    if (!theme_id_list || index < 0 || static_cast<size_t>(index) >= theme_id_list->size()) return nullptr;
    const int themeId = (*theme_id_list)[static_cast<size_t>(index)];
    auto theme = InfoController::GetInstance()->getDBInfo<Theme>(DatabaseGManager::QueryEnum::GetThemeByThemeId,
                                                                 {DBParam(themeId)});
    if (!theme) {
        engine::Log::error("SpecialMission: no theme row for the special theme " + std::to_string(themeId));
        return nullptr;
    }
    // Without a period list the theme gets an empty one.
    theme->SetSpecialPeriod(period_list ? *period_list : std::vector<std::shared_ptr<Value>>{});
    return theme;
}

const MemberTable<SpecialMission>& SpecialMission::members() {
    static const MemberTable<SpecialMission> table = MemberTable<SpecialMission>("SpecialMission")
                                                         .inherit(DataModelBase::members())
                                                         .field("missionDict", &SpecialMission::missionDict)
                                                         .field("theme_id_list", &SpecialMission::theme_id_list)
                                                         .field("period_list", &SpecialMission::period_list);
    return table;
}
