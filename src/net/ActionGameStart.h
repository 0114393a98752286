#pragma once
// Starts a game of a mission ("g"/"s"): the server assigns the game id and answers with
// the mission's map (districts, links, enemies and their skills), the map's reward and
// coin pool, the team as it sees it (the borrowed friend's hero included) and the price
// of a continue. The senders build the run state from the result.
//
// The reply's own fields are decoded on a worker; the player-state block "i" is applied
// on the main thread afterwards, where the energy ticker also writes the profile. A reply
// that cannot be decoded (a key missing, "user_team" not an object, map data without a
// start district, an end district or enough boss-zone districts) reaches the sender's
// failure handler, with the overlay hidden; no battle starts from it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "net/ActionBase.h"
#include "net/UserHeroTeam.h"

class Map;

class ActionGameStart : public ActionBase {
public:
    ActionGameStart() = default;

    void setParams(int32_t userHeroTeamId, int32_t friendAccountId, std::shared_ptr<Map> map);
    void send();
    void parseResponse(Value& responseDict) override;

    int32_t userGameId = 0;
    std::shared_ptr<Map> map;
    std::shared_ptr<UserHeroTeam> team;
    int32_t friendAccountId = 0;
    int32_t continueReuireCredits = -1;
    // Why the last reply could not be decoded ("" when it could): the failure handlers get no
    // server code or message for it.
    std::string decodeFailure;

    // Keys of "user_team" and their team positions; none for another key.
    static std::optional<UserHeroTeam::JobRoll> roleOf(const std::string& key);

protected:
    int32_t _userHeroTeamId = 0;

private:
    struct Decoded {
        int32_t userGameId = 0;
        std::shared_ptr<Map> map;
        std::shared_ptr<UserHeroTeam> team;
        int32_t continueReuireCredits = -1;
    };
    // Off the main thread: reads the reply's own keys into new objects; throws on a reply
    // that cannot be decoded.
    static Decoded decode(const Value& reply, std::shared_ptr<Map> mapRow, int32_t teamId);
    // On the main thread: takes the decoded fields, applies the player state, schedules the
    // energy reminder and ends in the base reply handling.
    void finish(Decoded decoded, Value& reply);
    void failDecoding(const std::string& what);
};
