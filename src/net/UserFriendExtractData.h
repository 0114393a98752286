#pragma once
// One friend's running extraction on the friends' request pages (an element of the "fe"
// or "ie" list). Never stored in the model store.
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
    int32_t reward_chip_rate = 0;
    std::shared_ptr<Reward> starReward;
    std::shared_ptr<Value> userFriendExtractDict;  // the raw block until init parses it
    int32_t account_id = 0;
    std::string name;
    int32_t user_star_extract_id = 0;
    int32_t user_count = 0;
    int64_t end_ts = 0;
    int64_t new_end_ts = 0;  // the end once the player has joined
    int32_t power = 0;       // 0 without a requirement

    // Requires "name", "user_star_extract_id", "user_count", "reward_chip_rate", "end_ts"
    // and "new_end_ts"; a missing or malformed one throws, naming the key, and leaves the
    // record as it was.
    void init(bool forceInit) override;

    bool isDetermined() const;
    bool isFinished() const;  // server now >= end_ts

    static const MemberTable<UserFriendExtractData>& members();
};
