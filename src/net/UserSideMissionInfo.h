#pragma once
// The assigned side mission ("ux"): when it was assigned, its number and difficulty, its
// sub-tasks, its reward and the cost of assigning a new one at once.
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/DataModelBase.h"
#include "foundation/MemberTable.h"
#include "foundation/Value.h"
#include "net/Reward.h"
#include "net/InfoSlot.h"

class UserSideMissionInfo : public DataModelBase {
public:

    std::shared_ptr<Value> sideMissionDict;  // the source block; consumed by init
    int64_t assign_ts = 0;
    int32_t count = 0;
    int32_t difficulty = 0;
    // Null without "task_list"; each element as an object (null for one that is not).
    std::shared_ptr<std::vector<std::shared_ptr<Value>>> task_list;
    std::shared_ptr<Reward> reward;  // null without "reward"
    int32_t refresh = 0;
    std::shared_ptr<Value> immediate_assign_requirement;  // null when missing or not an object

    // "task_list" must be a list when present (else InvalidOperationException).
    void init(bool forceInit) override;

    static const MemberTable<UserSideMissionInfo>& members();
};

QB_INFO_SLOT(UserSideMissionInfo, 25, "userSideMissionInfo")
