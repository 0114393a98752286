/*
 * Builds a friend entry from its server block, together with a UserHero for the leader. init and
 * setFriendDummyHero both replace userHero with a new object that is marked as a friend's and
 * carries the entry's friendStatus, so friendStatus has to be set before either creates the hero.
 */
#include "net/UserFriend.h"

#include "net/DictReader.h"
#include "net/UserHero.h"

void UserFriend::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    if (!userFriendDataDict) return;
    const Value& d = *userFriendDataDict;
    accountId = DictReader::toInt(d, "account_id");
    lastActiveTs = DictReader::toInt64(d, "last_active_ts");
    userName = DictReader::text(d, "name");
    userLevel = DictReader::toInt(d, "level");
    friendStatus = static_cast<FriendStatus>(DictReader::toInt(d, "friend_status"));
    // The key must be present, but its value need not be an object; the entry then has no hero.
    // The reset drops the hero of an earlier init.
    const Value& leader = DictReader::require(d, "leader");
    userHero.reset();
    if (leader.is_object()) {
        auto hero = std::make_shared<UserHero>();
        // The hero gets its own copy of the block, and its friend marks are set before its init
        // runs. It is attached last, so if that init throws, userHero stays null.
        hero->userHeroDict = std::make_shared<Value>(leader);
        hero->isFriendUserHero = true;
        hero->friendStatus = friendStatus;
        hero->init(false);
        userHero = hero;
    }
}

// Only the hero changes: userLevel and the source block stay, so a forced init brings the real
// leader back.
void UserFriend::setFriendDummyHero(int32_t heroId, int32_t level) {
    if (heroId == -1) return;
    auto hero = UserHero::CreateDummyHero(heroId, level, 0);
    if (!hero) return;  // no content row: logged, the entry keeps its hero
    hero->isFriendUserHero = true;
    hero->friendStatus = friendStatus;
    userHero = hero;
}

const MemberTable<UserFriend>& UserFriend::members() {
    static const MemberTable<UserFriend> table = MemberTable<UserFriend>("UserFriend")
                                                     .inherit(DataModelBase::members())
                                                     .field("userFriendDataDict", &UserFriend::userFriendDataDict)
                                                     .field("accountId", &UserFriend::accountId)
                                                     .field("lastActiveTs", &UserFriend::lastActiveTs)
                                                     .field("userName", &UserFriend::userName)
                                                     .field("userLevel", &UserFriend::userLevel)
                                                     .field("userHero", &UserFriend::userHero)
                                                     .field("friendStatus", &UserFriend::friendStatus);
    return table;
}
