#pragma once
// Asks for a list of players ("i": {"uf": filters}): friends, requests, invited or random
// players. The list is handed to the sender raw; nothing is stored here.
#include <cstdint>

#include "net/ActionBase.h"

class ActionFriendList : public ActionBase {
public:
    int32_t game_id = 0;   // set before setParams; when not 0 it is sent as "g" instead of the game argument
    Value userFriendList;  // the reply's "i"."uf"; null when the reply has none

    // status below 0: no "s" filter.
    void setParams(bool randomUsers, bool leader, bool starExtract, int32_t game, int32_t status);
    void send();
    void parseResponse(Value& responseDict) override;
};
