#pragma once
// One per-map achievement (mission bonus; an element of a map's list in the "ua" block).
// The parser sets theme_id, map_id and mapAchiList (the map's whole list) before init;
// init reads the source object and drops it.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/DataModelBase.h"
#include "foundation/MemberTable.h"
#include "foundation/Value.h"
#include "net/InfoSlot.h"

class Reward;

class MissionAchievement : public DataModelBase {
public:
    std::shared_ptr<Value> achievementDict;  // the source object until init
    int32_t theme_id = 0;
    int32_t map_id = 0;
    std::shared_ptr<Value> mapAchiList;
    int32_t id = 0;
    std::string name;
    std::string description;
    int32_t step = 0;
    float progress = 0;
    bool unlocked = false;
    std::shared_ptr<Reward> reward;
    bool claimed = false;  // also set on the client after a successful claim

    // Requires "achievement_id"; throws when a number does not convert.
    void init(bool forceInit) override;

    bool IsUnlocked() const { return unlocked; }
    bool IsClaimed() const { return claimed; }

    static const MemberTable<MissionAchievement>& members();
};

QB_INFO_SLOT(ModelList<MissionAchievement>, 14, "missionAchievementList")
