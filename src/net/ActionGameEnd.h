#pragma once
// Ends a mission game on the server ("g"/"e"): a win with its explored districts, opened
// chests, gained reward, turns and statistics, or a loss (the player gave up). The reply
// brings the reward's player, item and hero blocks (applied to the model store), the team
// as it is after the game, the borrowed friend when asked for, whether the map's turn
// limit was met and how many achievements the game completed.
//
// Lists and dictionaries travel as JSON text, booleans as 1 and 0. Sent without the
// loading overlay. A reply lacking one of its keys ("reward", "turn_limit_reward",
// "completed_achievement_count") or holding a non-integer where one is read changes
// nothing and reaches the sender's failure handler.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Value.h"
#include "net/ActionBase.h"

class GamePlayStatistics;
class Reward;
class UserFriend;
class UserHeroTeam;

class ActionGameEnd : public ActionBase {
public:
    ActionGameEnd() = default;

    // statistics none: no "s"; l_gainedReward none: no "r"; friend_account_id -1: no "i".
    void setParams(int32_t userGameId, int32_t mapId, const std::vector<int32_t>& exploratedDistrictIdList,
                   const std::vector<int32_t>& chestOpenedList, std::shared_ptr<Reward> l_gainedReward,
                   int32_t totalTurnPlayed, bool win, bool autoMode, std::shared_ptr<GamePlayStatistics> statistics,
                   int32_t lastTeamId, int32_t friend_account_id, int32_t friend_hero_id, int32_t friend_hero_level);
    // The loss form every sender of a given-up game uses: no districts, chests, reward or
    // turns, no team and no friend.
    void setLossParams(int32_t userGameId, int32_t mapId, bool autoMode,
                       std::shared_ptr<GamePlayStatistics> statistics);
    void send();
    void parseResponse(Value& responseDict) override;

    // After the reply.
    bool challengeSuccess = false;
    std::shared_ptr<Reward> gainedReward;
    std::shared_ptr<UserFriend> lastGameFriend;
    std::shared_ptr<UserHeroTeam> lastGameTeam;
    int32_t completedAchievementCount = 0;

protected:
    int32_t _lastTeamId = -1;
    int32_t _friend_hero_id = -1;
    int32_t _friend_hero_level = -1;
};
