/*
 * Reads a game's id and status from its server block, which is kept afterwards so that a forced
 * init can parse it again.
 */
#include "net/UserGameStatus.h"

#include "net/DictReader.h"

void UserGameStatus::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    // Without a block both fields keep their values. With one, both keys are read, and status is
    // cast from its number.
    if (!userGameStatusDict) return;
    userGameId = DictReader::toInt(*userGameStatusDict, "user_game_id");
    status = static_cast<Status>(DictReader::toInt(*userGameStatusDict, "status"));
}

const MemberTable<UserGameStatus>& UserGameStatus::members() {
    static const MemberTable<UserGameStatus> table = MemberTable<UserGameStatus>("UserGameStatus")
                                                         .inherit(DataModelBase::members())
                                                         .field("userGameStatusDict", &UserGameStatus::userGameStatusDict)
                                                         .field("userGameId", &UserGameStatus::userGameId)
                                                         .field("status", &UserGameStatus::status);
    return table;
}
