#pragma once
// One step of an achievement chain (an element of the achievement tab's "ua" list, or the
// "next" step of a claim reply). Every key is required.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/DataModelBase.h"
#include "foundation/MemberTable.h"
#include "foundation/Value.h"
#include "net/InfoSlot.h"
#include "net/Reward.h"

class AchievementData : public DataModelBase {
public:
    std::shared_ptr<Value> achievementDict;  // the source object, set by the request before init
    int32_t id = 0;
    std::string name;
    std::string description;
    int32_t step = 0;
    float progress = 0;
    bool unlocked = false;
    std::shared_ptr<Reward> reward = std::make_shared<Reward>();  // never none
    bool claimed = false;

    // Reads every field once (again only with forceInit); a missing key or a value that
    // does not convert raises, naming the key.
    void init(bool forceInit) override;
    bool IsUnlocked() const { return unlocked; }
    bool IsClaimed() const { return claimed; }

    // The tab order (claimable by id, then open, then claimed).
    static ModelList<AchievementData> ordered(const ModelList<AchievementData>& list);
    static const MemberTable<AchievementData>& members();
};
