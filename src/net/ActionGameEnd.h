#pragma once
// Stand-in: the game-end request ("g"/"e") with the parameter set the abandon of a saved
// battle sends, until the battle flow builds the whole request (its reply handling, the
// friend block, the last team) behind the same names.
//
// The run's statistics are taken as their JSON object (none: no "s"); a reward as its raw
// dictionary (none: no "r"). Sent without the loading overlay.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Value.h"
#include "net/ActionBase.h"

class ActionGameEnd : public ActionBase {
public:
    int32_t lastTeamId = -1;
    int32_t friend_hero_id = -1;
    int32_t friend_hero_level = -1;

    void setParams(int32_t userGameId, int32_t mapId, const std::vector<int32_t>& exploratedDistrictIdList,
                   const std::vector<int32_t>& chestOpenedList, std::shared_ptr<Value> l_gainedReward,
                   int32_t totalTurnPlayed, bool win, bool autoMode, std::shared_ptr<Value> statistics,
                   int32_t lastTeamId, int32_t friend_account_id, int32_t friend_hero_id, int32_t friend_hero_level);
    void send();
};
