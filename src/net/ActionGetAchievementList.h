#pragma once
// Lists achievements: the achievement tab's list (s 1) or the per-map achievements grouped
// by theme and map (m 1).
#include <cstdint>
#include <memory>
#include <vector>

#include "net/AchievementData.h"
#include "net/ActionBase.h"
#include "net/InfoSlot.h"
#include "net/MissionAchievement.h"

class ActionGetAchievementList : public ActionBase {
public:
    int32_t separate = 0;
    int32_t map = 0;
    ModelList<AchievementData> userAchievementList;          // the achievement tab's list (s 1)
    ModelList<MissionAchievement> userMissionAchievementList;  // every map's achievements (m 1)

    void setParams(int32_t s, int32_t m);
    void send();
    void parseResponse(Value& responseDict) override;
};
