#pragma once
// Pays for a new side mission: type 1 replaces the current one ("r"), type 2 assigns the
// next one at once ("i").
#include <cstdint>
#include <memory>

#include "net/ActionBase.h"
#include "net/UserSideMissionInfo.h"

class ActionGetNextSideMission : public ActionBase {
public:
    std::shared_ptr<UserSideMissionInfo> userSideMissionInfo = std::make_shared<UserSideMissionInfo>();

    void setParams(int32_t type);
    void send();
    void parseResponse(Value& responseDict) override;
};
