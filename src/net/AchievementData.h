#pragma once
// One achievement of the achievement tab (an element of the "ua" list, or the "next"
// entry of a claim result).
// The source object is kept; keys other than the required ones are read when present.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/DataModelBase.h"
#include "foundation/MemberTable.h"
#include "foundation/Value.h"
#include "net/InfoSlot.h"

class Reward;

class AchievementData : public DataModelBase {
public:
    std::shared_ptr<Value> dataDict;  // the source object; kept by init
    int32_t achievement_id = 0;
    std::string name;
    std::string description;
    int32_t step = 0;
    float progress = 0;
    bool unlocked = false;
    std::shared_ptr<Reward> reward;
    bool claimed = false;

    // Requires "achievement_id".
    void init(bool forceInit) override;

    static const MemberTable<AchievementData>& members();
};
