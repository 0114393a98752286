#pragma once
// Another player as a friend, an invitation or a search result ("uf", "search_list"), with
// that player's leader hero.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/DataModelBase.h"
#include "foundation/MemberTable.h"
#include "foundation/Value.h"
#include "net/InfoSlot.h"

class UserHero;

class UserFriend : public DataModelBase {
public:
    enum class FriendStatus : int32_t { NotFriend = 0, Friend = 1, Invited = 2, Being_invited = 3 };

    std::shared_ptr<Value> userFriendDataDict;  // the source entry; kept by init
    int32_t accountId = 0;
    int64_t lastActiveTs = 0;
    std::string userName;
    int32_t userLevel = 0;
    std::shared_ptr<UserHero> userHero;  // the leader hero; null when "leader" is not an object
    FriendStatus friendStatus = FriendStatus::NotFriend;

    // Requires "account_id", "last_active_ts", "name", "level", "friend_status" and "leader".
    void init(bool forceInit) override;
    // A preview of the friend's hero of that kind at that level (nothing for heroId -1).
    void setFriendDummyHero(int32_t heroId, int32_t level);

    static const MemberTable<UserFriend>& members();
};

using UserFriendList = ModelList<UserFriend>;

QB_INFO_SLOT(ModelList<UserFriend>, 10, "userFriendList")
