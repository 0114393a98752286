/*
 * Unpacks the lucky draw block into counters, a price and two lists. The date and the counters are
 * read unconditionally, while price, rewards and sprites are optional and are reset first, so that
 * a repeated init does not mix old and new data.
 */
#include "net/UserLuckyDrawInfo.h"

#include "foundation/ObjectExtensions.h"
#include "net/DictReader.h"

void UserLuckyDrawInfo::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    if (!userLuckyDrawInfoDict) return;
    const Value& d = *userLuckyDrawInfoDict;
    draw_date = DictReader::text(d, "draw_date");
    max_draw_count = DictReader::toInt(d, "max_draw_count");
    consecutive_day = DictReader::toInt(d, "consecutive_day");
    today_draw_count = DictReader::toInt(d, "today_draw_count");
    // Set before the check so that a block without a requirement does not keep an earlier price.
    // For example, {"credit": 5} gives 5, a plain text gives 0 and a missing key leaves -1.
    require_credit = -1;
    if (DictReader::has(d, "requirement")) {
        const Value& r = d.at("requirement");
        require_credit = r.is_object() ? DictReader::toInt(r, "credit") : 0;
    }
    // The loops below append, so without clearing, a second init would double both lists.
    rewardList.clear();
    rewardSpriteNameList.clear();
    if (DictReader::has(d, "reward") && d.at("reward").is_array()) {
        for (const auto& e : d.at("reward")) {
            // Each element becomes a bundle over its own object; a non-object gives no dictionary.
            rewardList.push_back(std::make_shared<Reward>(e.is_object() ? std::make_shared<Value>(e) : nullptr));
        }
    }
    // Read independently of the rewards, so the two lists can differ in length.
    if (DictReader::has(d, "asset") && d.at("asset").is_array()) {
        for (const auto& e : d.at("asset")) rewardSpriteNameList.push_back(ObjectExtensions::ToString(e));
    }
    DictReader::consume(userLuckyDrawInfoDict);
}

const MemberTable<UserLuckyDrawInfo>& UserLuckyDrawInfo::members() {
    static const MemberTable<UserLuckyDrawInfo> table =
        MemberTable<UserLuckyDrawInfo>("UserLuckyDrawInfo")
            .inherit(DataModelBase::members())
            .field("userLuckyDrawInfoDict", &UserLuckyDrawInfo::userLuckyDrawInfoDict)
            .field("draw_date", &UserLuckyDrawInfo::draw_date)
            .field("max_draw_count", &UserLuckyDrawInfo::max_draw_count)
            .field("consecutive_day", &UserLuckyDrawInfo::consecutive_day)
            .field("today_draw_count", &UserLuckyDrawInfo::today_draw_count)
            .field("require_credit", &UserLuckyDrawInfo::require_credit)
            .field("rewardList", &UserLuckyDrawInfo::rewardList)
            .field("rewardSpriteNameList", &UserLuckyDrawInfo::rewardSpriteNameList);
    return table;
}
