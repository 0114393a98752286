#pragma once
// One daily mission (an element of the "um" list of the daily-mission list reply). Every
// key is required; "extra" is kept as text and its "incomplete_redirect" object tells the
// go button where to lead.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/DataModelBase.h"
#include "foundation/MemberTable.h"
#include "foundation/Value.h"
#include "net/InfoSlot.h"
#include "net/Reward.h"

class DailyMissionData : public DataModelBase {
public:
    std::shared_ptr<Value> dailyMissionDict;  // the source object, set by the request before init
    int32_t id = 0;
    int32_t difficulty = 0;
    std::string name;
    std::string description;
    int32_t step = 0;
    float progress = 0;
    bool completed = false;
    std::shared_ptr<Reward> reward = std::make_shared<Reward>();  // never none
    bool claimed = false;
    std::string extra;
    std::shared_ptr<Value> incompleteRedirectDict;  // none without a usable redirect

    // Reads every field once (again only with forceInit); a missing key or a value that
    // does not convert raises, naming the key.
    void init(bool forceInit) override;
    bool IsCompleted() const { return completed; }
    bool IsClaimed() const { return claimed; }

    // The tab order (claimable by id, then open, then claimed).
    static ModelList<DailyMissionData> ordered(const ModelList<DailyMissionData>& list);
    static const MemberTable<DailyMissionData>& members();
};
