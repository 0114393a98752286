/*
 * Parses a friend's extraction block in one step that either succeeds or changes none of the
 * parsed fields, and answers whether the reward is known and the time is up. init reads into a
 * copy of the record and moves it back at the end. The raw block is dropped with that move, so a
 * later init does nothing until a new block is set.
 */
#include "net/UserFriendExtractData.h"

#include "net/DictReader.h"
#include "net/Reward.h"
#include "net/StarData.h"

void UserFriendExtractData::init(bool forceInit) {
    if (isInitiated(forceInit) || !userFriendExtractDict) return;
    const Value& d = *userFriendExtractDict;
    // The copy starts with the present values, so an absent account_id, requirement or reward
    // keeps what the record had.
    UserFriendExtractData parsed(*this);
    if (DictReader::has(d, "account_id")) parsed.account_id = DictReader::toInt(d, "account_id");
    parsed.name = DictReader::text(d, "name");
    parsed.user_star_extract_id = DictReader::toInt(d, "user_star_extract_id");
    parsed.user_count = DictReader::toInt(d, "user_count");
    parsed.reward_chip_rate = DictReader::toInt(d, "reward_chip_rate");
    if (auto it = d.find("requirement"); it != d.end() && it->is_object())
        parsed.power = DictReader::toInt(*it, "power");
    if (auto it = d.find("reward"); it != d.end() && it->is_object())
        parsed.starReward = std::make_shared<Reward>(std::make_shared<Value>(*it));
    parsed.end_ts = DictReader::toInt64(d, "end_ts");
    parsed.new_end_ts = DictReader::toInt64(d, "new_end_ts");
    // Cleared in the copy only: this object still holds the block that d refers to until the move
    // below.
    parsed.userFriendExtractDict = nullptr;
    *this = std::move(parsed);
}

// The checks run from the outside in, each guarding the next. A reward block of {} counts as
// undetermined.
bool UserFriendExtractData::isDetermined() const {
    return starReward && starReward->rewardDict && starReward->rewardDict->is_object() && !starReward->rewardDict->empty();
}

// Compares with end_ts, not new_end_ts, and the end second itself counts as finished.
bool UserFriendExtractData::isFinished() const { return StarData::serverNow() >= end_ts; }

const MemberTable<UserFriendExtractData>& UserFriendExtractData::members() {
    static const MemberTable<UserFriendExtractData> table =
        MemberTable<UserFriendExtractData>("UserFriendExtractData")
            .inherit(DataModelBase::members())
            .field("reward_chip_rate", &UserFriendExtractData::reward_chip_rate)
            .field("starReward", &UserFriendExtractData::starReward)
            .field("userFriendExtractDict", &UserFriendExtractData::userFriendExtractDict)
            .field("account_id", &UserFriendExtractData::account_id)
            .field("name", &UserFriendExtractData::name)
            .field("user_star_extract_id", &UserFriendExtractData::user_star_extract_id)
            .field("user_count", &UserFriendExtractData::user_count)
            .field("end_ts", &UserFriendExtractData::end_ts)
            .field("new_end_ts", &UserFriendExtractData::new_end_ts)
            .field("power", &UserFriendExtractData::power);
    return table;
}
