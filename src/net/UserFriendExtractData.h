#pragma once
// One friend's star extraction on the friend pages (the "fe" and "ie" lists).
// The source object is kept; keys other than the required ones are read when present.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/DataModelBase.h"
#include "foundation/MemberTable.h"
#include "foundation/Value.h"
#include "net/InfoSlot.h"

class Reward;

class UserFriendExtractData : public DataModelBase {
public:
    std::shared_ptr<Value> dataDict;  // the source object; kept by init
    int32_t account_id = 0;
    std::string name;
    int32_t user_star_extract_id = 0;
    int32_t user_count = 0;
    float reward_chip_rate = 0;
    int32_t power = 0;
    std::shared_ptr<Reward> reward;
    int64_t end_ts = 0;
    int64_t new_end_ts = 0;

    // Requires "user_star_extract_id".
    void init(bool forceInit) override;

    static const MemberTable<UserFriendExtractData>& members();
};
