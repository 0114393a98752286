#pragma once
// One newbie mission (an element of the newbie request's "ua" list); "extra" is JSON
// text whose "incomplete_redirect" tells the Go button where to lead.
// The source object is kept; keys other than the required ones are read when present.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/DataModelBase.h"
#include "foundation/MemberTable.h"
#include "foundation/Value.h"
#include "net/InfoSlot.h"

class Reward;

class NewbieMissionData : public DataModelBase {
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
    std::shared_ptr<Value> extra;

    // Requires "achievement_id".
    void init(bool forceInit) override;

    static const MemberTable<NewbieMissionData>& members();
};
