#include "net/UserFriendExtractData.h"

#include "net/DictReader.h"
#include "net/Reward.h"

void UserFriendExtractData::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    if (!dataDict) return;
    const Value& d = *dataDict;
    if (DictReader::hasValue(d, "account_id")) account_id = DictReader::toInt(d, "account_id");
    if (DictReader::hasValue(d, "name")) name = DictReader::text(d, "name");
    user_star_extract_id = DictReader::toInt(d, "user_star_extract_id");
    if (DictReader::hasValue(d, "user_count")) user_count = DictReader::toInt(d, "user_count");
    if (DictReader::hasValue(d, "reward_chip_rate")) reward_chip_rate = DictReader::toFloat(d, "reward_chip_rate");
    power = 0;
    if (DictReader::hasValue(d, "requirement")) {
        auto req = DictReader::objectOf(d["requirement"]);
        if (req && DictReader::hasValue(*req, "power")) power = DictReader::toInt(*req, "power");
    }
    if (DictReader::hasValue(d, "reward")) reward = Reward::fromObjectOrText(d["reward"]);
    if (DictReader::hasValue(d, "end_ts")) end_ts = DictReader::toInt64(d, "end_ts");
    if (DictReader::hasValue(d, "new_end_ts")) new_end_ts = DictReader::toInt64(d, "new_end_ts");
}

const MemberTable<UserFriendExtractData>& UserFriendExtractData::members() {
    static const MemberTable<UserFriendExtractData> table = MemberTable<UserFriendExtractData>("UserFriendExtractData")
        .inherit(DataModelBase::members())
        .field("dataDict", &UserFriendExtractData::dataDict)
        .field("account_id", &UserFriendExtractData::account_id)
        .field("name", &UserFriendExtractData::name)
        .field("user_star_extract_id", &UserFriendExtractData::user_star_extract_id)
        .field("user_count", &UserFriendExtractData::user_count)
        .field("reward_chip_rate", &UserFriendExtractData::reward_chip_rate)
        .field("power", &UserFriendExtractData::power)
        .field("reward", &UserFriendExtractData::reward)
        .field("end_ts", &UserFriendExtractData::end_ts)
        .field("new_end_ts", &UserFriendExtractData::new_end_ts);
    return table;
}
