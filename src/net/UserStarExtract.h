#pragma once
// The player's running star extraction (the "se" block).
#include <cstdint>
#include <memory>

#include "foundation/DataModelBase.h"
#include "foundation/MemberTable.h"
#include "foundation/Value.h"
#include "net/InfoSlot.h"

class UserStarExtract : public DataModelBase {
public:
    std::shared_ptr<Value> userStarExtractDict;  // the source block; kept by init
    int32_t user_star_extract_id = 0;            // sent back as "u"
    int32_t user_count = 0;
    Value user_list = Value::array();  // entries with "account_id" and "name"
    int64_t start_ts = 0;
    int64_t end_ts = 0;
    int32_t constellation_id = 0;
    int32_t star_id = 0;
    Value star_instant_extract_requirement;  // the premium-currency prices, as sent

    // Requires "user_star_extract_id"; the other keys are read when present.
    void init(bool forceInit) override;

    static const MemberTable<UserStarExtract>& members();
};

QB_INFO_SLOT(UserStarExtract, 19, "userStarExtract")
