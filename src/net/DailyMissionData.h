#pragma once
// One daily mission (an element of the "um" list); "extra" is JSON text whose
// "incomplete_redirect" tells the Go button where to lead.
// The source object is kept; keys other than the required ones are read when present.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/DataModelBase.h"
#include "foundation/MemberTable.h"
#include "foundation/Value.h"
#include "net/InfoSlot.h"

class Reward;

class DailyMissionData : public DataModelBase {
public:
    std::shared_ptr<Value> dataDict;  // the source object; kept by init
    int32_t mission_id = 0;
    int32_t difficulty = 0;
    std::string name;
    std::string description;
    int32_t step = 0;
    float progress = 0;
    bool completed = false;
    std::shared_ptr<Reward> reward;
    bool claimed = false;
    std::shared_ptr<Value> extra;

    // Requires "mission_id".
    void init(bool forceInit) override;

    static const MemberTable<DailyMissionData>& members();
};
