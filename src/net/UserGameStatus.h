#pragma once
// The server's record of the player's last battle ("ug"): the title screen offers to
// resume a battle that was started and not ended.
#include <cstdint>
#include <memory>

#include "foundation/MemberTable.h"
#include "foundation/Value.h"

class UserGameStatus {
public:
    enum class Status : int32_t { Started = 0, Ended_Normally = 1, Ended_Abnormally = 2 };

    virtual ~UserGameStatus() = default;

    std::shared_ptr<Value> userGameStatusDict;  // the source block; kept by init
    int32_t userGameId = 0;
    Status status = Status::Started;
    bool initiated = false;

    // Reads "user_game_id" and "status" (both required).
    virtual void init(bool forceInit);

    static const MemberTable<UserGameStatus>& members();
};
