#pragma once
// Levels a hero up with coins ("h"/"u"). Several level-ups of one hero may be answered out
// of order, so the reply is only kept; the level-up tab applies it with updateUserInfo
// (for the answer to its latest level-up) and updateUserHero (for every answer).
#include <cstdint>
#include <memory>
#include <optional>

#include "net/ActionBase.h"
#include "net/UserHero.h"

class ActionHeroUpgrade : public ActionBase {
public:
    std::shared_ptr<UserHeroList> updatedHeroList;
    int32_t heroUpgradeId = 0;  // the tab's running number; never sent
    int32_t userHeroId = 0;
    int32_t multiple = 0;
    int32_t currentLevel = 0;
    int32_t currentExp = 0;
    std::optional<Value> responseDict;

    void setParams(int32_t hero_upgrade_id, int32_t game_setting_id, int32_t userHeroId, int32_t multiple,
                   int32_t current_level, int32_t current_exp);
    void send();
    void parseResponse(Value& responseDict) override;

    // The kept reply's profile, when it has a non-null "i".
    void updateUserInfo();
    // The kept reply's reward with its embedded blocks; the heroes it changed go to updatedHeroList.
    void updateUserHero();
};
