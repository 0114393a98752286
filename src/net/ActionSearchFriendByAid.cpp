/*
 * Looks a player up by the typed account id and builds a UserFriend from the first entry of the
 * reply's "search_list"; a missing, non-array or empty list builds nothing.
 */
#include "net/ActionSearchFriendByAid.h"

#include "net/UserHero.h"

void ActionSearchFriendByAid::setParams(const std::string& accountId) {
    Value p = Value::object();
    p["c"] = "f";
    p["a"] = "s";
    p["u"] = accountId;
    setActionParams(p);
}

void ActionSearchFriendByAid::send() {
    _actionName = ActionName::ACTION_SEARCH_FRIEND_BY_AID;
    postRequest(true);
}

void ActionSearchFriendByAid::parseResponse(Value& responseDict) {
    auto it = responseDict.find("search_list");
    if (it != responseDict.end() && it->is_array() && !it->empty()) {
        auto found = std::make_shared<UserFriend>();
        // The entry is copied, so the friend's data does not depend on the reply staying alive.
        found->userFriendDataDict = std::make_shared<Value>(it->front());
        found->init(true);
        // Assigned only after init, so a friend whose init throws never reaches the field.
        _userFriend = found;
    }
    ActionBase::parseResponse(responseDict);
}
