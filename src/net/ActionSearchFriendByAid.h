#pragma once
// Looks a player up by account id ("f"/"s"); keeps the first player found.
#include <memory>
#include <string>

#include "net/ActionBase.h"
#include "net/UserFriend.h"

class ActionSearchFriendByAid : public ActionBase {
public:
    std::shared_ptr<UserFriend> _userFriend;  // null when none was found

    void setParams(const std::string& accountId);  // the text as typed
    void send();
    void parseResponse(Value& responseDict) override;
};
