/*
 * Copies the two login-bonus values out of their source block and then consumes it; without a
 * block the fields keep what they had.
 */
#include "net/UserLoginBonusInfo.h"

#include "net/DictReader.h"

void UserLoginBonusInfo::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    if (!userLoginBonusInfoDict) return;
    last_claim_id = DictReader::toInt(*userLoginBonusInfoDict, "last_claim_id");
    last_claim_ts = DictReader::toInt64(*userLoginBonusInfoDict, "last_claim_ts");
    // Comes after both reads because they use the block directly; a read that throws leaves it
    // unconsumed.
    DictReader::consume(userLoginBonusInfoDict);
}

const MemberTable<UserLoginBonusInfo>& UserLoginBonusInfo::members() {
    static const MemberTable<UserLoginBonusInfo> table =
        MemberTable<UserLoginBonusInfo>("UserLoginBonusInfo")
            .inherit(DataModelBase::members())
            .field("userLoginBonusInfoDict", &UserLoginBonusInfo::userLoginBonusInfoDict)
            .field("last_claim_id", &UserLoginBonusInfo::last_claim_id)
            .field("last_claim_ts", &UserLoginBonusInfo::last_claim_ts);
    return table;
}
