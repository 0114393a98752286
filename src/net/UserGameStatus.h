#pragma once
// The server's record of the player's last battle ("ug"): the title screen offers to
// resume a battle that was started and not ended.
#include <cstdint>
#include <memory>

#include "foundation/DataModelBase.h"
#include "foundation/MemberTable.h"
#include "foundation/Value.h"
#include "net/InfoSlot.h"

class UserGameStatus : public DataModelBase {
public:
    enum class Status : int32_t { Started = 0, Ended_Normally = 1, Ended_Abnormally = 2 };


    std::shared_ptr<Value> userGameStatusDict;  // the source block; kept by init
    int32_t userGameId = 0;
    Status status = Status::Started;

    // Reads "user_game_id" and "status" (both required).
    void init(bool forceInit) override;

    static const MemberTable<UserGameStatus>& members();
};

QB_INFO_SLOT(UserGameStatus, 21, "userGameStatus")
