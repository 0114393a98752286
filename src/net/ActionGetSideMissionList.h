#pragma once
// Fetches the side mission as the server keeps it and stores it.
#include <memory>

#include "net/ActionBase.h"
#include "net/UserSideMissionInfo.h"

class ActionGetSideMissionList : public ActionBase {
public:
    // The stored record; an empty one until a reply carries "ux".
    std::shared_ptr<UserSideMissionInfo> userSideMissionInfo = std::make_shared<UserSideMissionInfo>();

    void setParams();
    void send();
    void parseResponse(Value& responseDict) override;
};
