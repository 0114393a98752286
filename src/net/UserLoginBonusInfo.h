#pragma once
// The login-bonus progress ("ub"): the last step claimed and when.
#include <cstdint>
#include <memory>

#include "foundation/DataModelBase.h"
#include "foundation/MemberTable.h"
#include "foundation/Value.h"
#include "net/InfoSlot.h"

class UserLoginBonusInfo : public DataModelBase {
public:

    std::shared_ptr<Value> userLoginBonusInfoDict;  // the source block; consumed by init
    int32_t last_claim_id = 0;
    int64_t last_claim_ts = 0;

    void init(bool forceInit) override;

    static const MemberTable<UserLoginBonusInfo>& members();
};

QB_INFO_SLOT(UserLoginBonusInfo, 24, "userLoginBonusInfo")
