/*
 * Sends the outcome of a game and turns the reply into the fields the sender reads. setParams
 * keeps the team id and the friend's hero id and level out of the request, because parseResponse
 * needs them to pick the team and fill in the friend. The reply is worked through in a fixed
 * order: required keys, friend, store updates, result fields, base handling. A loss goes through
 * the same setParams with neutral values.
 */
#include "net/ActionGameEnd.h"

#include <utility>

#include "battle/GamePlayStatistics.h"
#include "foundation/Clone.h"
#include "foundation/Exceptions.h"
#include "net/DictReader.h"
#include "net/InfoController.h"
#include "net/JsonWriter.h"
#include "net/ResponseParserHelper.h"
#include "net/Reward.h"
#include "net/UserFriend.h"
#include "net/UserHeroTeam.h"

namespace {

// Starts as an array, so an empty list is written as [] and not as null.
Value intList(const std::vector<int32_t>& list) {
    Value a = Value::array();
    for (int32_t v : list) a.push_back(v);
    return a;
}

}  // namespace

void ActionGameEnd::setParams(int32_t userGameId, int32_t mapId, const std::vector<int32_t>& exploratedDistrictIdList,
                              const std::vector<int32_t>& chestOpenedList, std::shared_ptr<Reward> l_gainedReward,
                              int32_t totalTurnPlayed, bool win, bool autoMode,
                              std::shared_ptr<GamePlayStatistics> statistics, int32_t lastTeamId,
                              int32_t friend_account_id, int32_t friend_hero_id, int32_t friend_hero_level) {
    Value p{{"c", "g"}, {"a", "e"}};
    p["g"] = userGameId;
    p["m"] = mapId;
    p["p"] = JsonWriter::Serialize(intList(exploratedDistrictIdList));
    p["w"] = win ? 1 : 0;
    p["l"] = totalTurnPlayed;
    p["u"] = autoMode ? 1 : 0;
    p["o"] = JsonWriter::Serialize(intList(chestOpenedList));
    if (statistics) p["s"] = statistics->ToJson();
    if (l_gainedReward) {
        // A reward without a dictionary is sent as an empty object; only a null reward leaves "r"
        // out.
        const Value raw = l_gainedReward->rewardDict ? *l_gainedReward->rewardDict : Value::object();
        p["r"] = JsonWriter::Serialize(raw);
    }
    if (friend_account_id != -1) p["i"] = JsonWriter::Serialize(Value{{"uf", {{"account_id", friend_account_id}}}});
    _lastTeamId = lastTeamId;
    _friend_hero_id = friend_hero_id;
    _friend_hero_level = friend_hero_level;
    setActionParams(p);
}

void ActionGameEnd::setLossParams(int32_t userGameId, int32_t mapId, bool autoMode,
                                  std::shared_ptr<GamePlayStatistics> statistics) {
    // The friend account of -1 leaves "i" out of the request, and the hero id of -1 skips the
    // dummy hero when the reply is read.
    setParams(userGameId, mapId, {}, {}, nullptr, 0, false, autoMode, std::move(statistics), -1, -1, -1, -1);
}

void ActionGameEnd::send() {
    _actionName = ActionName::ACTION_GAMEEND;
    postRequest(false);
}

void ActionGameEnd::parseResponse(Value& responseDict) {
    // Every key the reply must carry is read before anything is applied, so a reply that
    // lacks one leaves the store as it was.
    const Value& rewardBlock = DictReader::require(responseDict, "reward");
    const bool success = DictReader::toInt(responseDict, "turn_limit_reward") == 1;
    const int32_t achievements = DictReader::toInt(responseDict, "completed_achievement_count");

    // The friend is read before the store changes: an entry that does not read fails the
    // reply as a whole.
    std::shared_ptr<UserFriend> friendRecord;
    if (auto info = responseDict.find("i"); info != responseDict.end() && info->is_object()) {
        auto uf = info->find("uf");
        // An empty list still gives a friend object, but one without data on which init never ran.
        // A non-null lastGameFriend therefore does not prove that a friend was read.
        if (uf != info->end() && uf->is_array()) {
            friendRecord = std::make_shared<UserFriend>();
            if (!uf->empty()) {
                friendRecord->userFriendDataDict = std::make_shared<Value>((*uf)[0]);
                friendRecord->init(true);
                if (_friend_hero_id != -1) friendRecord->setFriendDummyHero(_friend_hero_id, _friend_hero_level);
            }
        }
    }

    std::shared_ptr<Reward> reward;
    std::shared_ptr<UserHeroTeam> team;
    if (rewardBlock.is_object()) {
        // The update helpers work on this copy, so the reply that goes on to the base handling
        // stays as it came.
        Value block = rewardBlock;
        auto raw = block.find("reward");
        reward = std::make_shared<Reward>(raw != block.end() && raw->is_object() ? std::make_shared<Value>(*raw)
                                                                                  : nullptr);
        ResponseParserHelper::updateUserInfo(block);
        ResponseParserHelper::updateUserItem(block);
        auto teams = ResponseParserHelper::updateUserHeroes(block, false);
        if (teams)
            for (const auto& t : *teams)
                if (t && t->team_id == _lastTeamId) team = t;
        // Falls back to the stored teams when the reply's heroes bring no team with the id. The
        // clone keeps the result from being the store's own object.
        if (!team)
            if (auto stored = InfoController::GetInstance()->getInstanceInfo<UserHeroTeamList>(false))
                for (const auto& t : *stored)
                    if (t && t->team_id == _lastTeamId) {
                        team = Clone(t);
                        break;
                    }
    }

    // Assigned last, so a throw further up leaves the results of an earlier reply in place. A
    // "reward" that is not an object sets both the reward and the team to null.
    gainedReward = std::move(reward);
    lastGameTeam = std::move(team);
    lastGameFriend = std::move(friendRecord);
    challengeSuccess = success;
    completedAchievementCount = achievements;
    ActionBase::parseResponse(responseDict);
}
