#pragma once
// The daily lucky draw ("ul"): draws allowed and made today, the paid draw's price and the
// rewards and sprites of the wheel.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/DataModelBase.h"
#include "foundation/MemberTable.h"
#include "foundation/Value.h"
#include "net/Reward.h"
#include "net/InfoSlot.h"

class UserLuckyDrawInfo : public DataModelBase {
public:

    std::shared_ptr<Value> userLuckyDrawInfoDict;  // the source block; consumed by init
    std::string draw_date;
    int32_t max_draw_count = 0;
    int32_t consecutive_day = 0;
    int32_t today_draw_count = 0;
    int32_t require_credit = 0;  // -1 without "requirement", 0 when it is not an object
    std::vector<std::shared_ptr<Reward>> rewardList;
    std::vector<std::string> rewardSpriteNameList;

    void init(bool forceInit) override;
    bool canDraw() const { return today_draw_count < max_draw_count; }

    static const MemberTable<UserLuckyDrawInfo>& members();
};

QB_INFO_SLOT(UserLuckyDrawInfo, 22, "userLuckyDrawInfo")
