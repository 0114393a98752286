#include "net/ActionGameEnd.h"

#include "net/JsonWriter.h"

namespace {

Value intList(const std::vector<int32_t>& list) {
    Value a = Value::array();
    for (int32_t v : list) a.push_back(v);
    return a;
}

}  // namespace

void ActionGameEnd::setParams(int32_t userGameId, int32_t mapId, const std::vector<int32_t>& exploratedDistrictIdList,
                              const std::vector<int32_t>& chestOpenedList, std::shared_ptr<Value> l_gainedReward,
                              int32_t totalTurnPlayed, bool win, bool autoMode, std::shared_ptr<Value> statistics,
                              int32_t lastTeam, int32_t friend_account_id, int32_t friendHeroId, int32_t friendHeroLevel) {
    Value p{{"c", "g"}, {"a", "e"}};
    p["g"] = userGameId;
    p["m"] = mapId;
    p["p"] = JsonWriter::Serialize(intList(exploratedDistrictIdList));
    p["w"] = win ? 1 : 0;
    p["l"] = totalTurnPlayed;
    p["u"] = autoMode ? 1 : 0;
    p["o"] = JsonWriter::Serialize(intList(chestOpenedList));
    if (statistics) p["s"] = JsonWriter::Serialize(*statistics);
    if (l_gainedReward) p["r"] = JsonWriter::Serialize(*l_gainedReward);
    if (friend_account_id != -1) p["i"] = JsonWriter::Serialize(Value{{"uf", {{"account_id", friend_account_id}}}});
    lastTeamId = lastTeam;
    friend_hero_id = friendHeroId;
    friend_hero_level = friendHeroLevel;
    setActionParams(p);
}

void ActionGameEnd::send() {
    _actionName = ActionName::ACTION_GAMEEND;
    postRequest(false);
}
