/*
 * Posts the start of a game and decodes the reply in two stages. parseResponse copies the reply
 * and hands it to a worker, where decode builds a new map and team. Back on the main thread,
 * finish applies the player block, publishes the results and enters the base handling. A standard
 * exception from decoding or from applying the player block ends in failDecoding. Until the player
 * block is applied, userGameId, map and team keep their earlier values.
 */
#include "net/ActionGameStart.h"

#include <exception>
#include <utility>

#include "battle/BattleRoute.h"
#include "foundation/Clone.h"
#include "foundation/DebugHelper.h"
#include "foundation/Exceptions.h"
#include "foundation/ObjectExtensions.h"
#include "map/Map.h"
#include "net/DictReader.h"
#include "net/InfoController.h"
#include "net/JsonWriter.h"
#include "net/ResponseParserHelper.h"
#include "net/User.h"
#include "net/UserFriend.h"
#include "net/UserHero.h"
#include "platform/rx/Observables.h"
#include "shell/NotificationGManager.h"
#include "tutorial/Tuto_Data.h"

void ActionGameStart::setParams(int32_t userHeroTeamId, int32_t friendAccountId_, std::shared_ptr<Map> map_) {
    Value p{{"c", "g"}, {"a", "s"}, {"f", friendAccountId_}, {"h", userHeroTeamId}, {"m", map_ ? map_->map_id : 0}};
    p["i"] = JsonWriter::Serialize(Value{{"us", Value::array()}});
    // Comes after p has read map_id: moving map_ any earlier would leave it null and send map id
    // 0.
    map = std::move(map_);
    _userHeroTeamId = userHeroTeamId;
    friendAccountId = friendAccountId_;
    setActionParams(p);
}

void ActionGameStart::send() {
    _actionName = ActionName::ACTION_GAMESTART;
    postRequest(true);
}

std::optional<UserHeroTeam::JobRoll> ActionGameStart::roleOf(const std::string& key) {
    using R = UserHeroTeam::JobRoll;
    if (key == "leader") return R::Leader;
    if (key == "member_1") return R::Member_1;
    if (key == "member_2") return R::Member_2;
    if (key == "member_3") return R::Member_3;
    if (key == "friend") return R::Friend;
    return std::nullopt;
}

ActionGameStart::Decoded ActionGameStart::decode(const Value& reply, std::shared_ptr<Map> mapRow, int32_t teamId) {
    Decoded out;
    out.userGameId = DictReader::toInt(reply, "user_game_id");
    const Value& skills = DictReader::require(reply, "enemy_skill_list");
    // Anything but an object, such as the empty list [], becomes a null value, so the enemies get
    // no skills from it.
    const Value enemySkills = skills.is_object() ? skills : Value();
    const Value& mapData = DictReader::require(reply, "map_data");
    DebugHelper::Log("map_data:" + mapData.dump());
    // The map row is the sender's; the reply's graph goes into a copy of it.
    out.map = mapRow ? Clone(mapRow) : std::make_shared<Map>();
    out.map->parsingMapData(mapData, enemySkills);
    // Needs the parsed districts, so it follows parsingMapData. The reason becomes part of the
    // exception text and ends up in decodeFailure.
    if (std::string why = BattleRoute::unusableMapReason(*out.map); !why.empty())
        throw FormatException("The map data gives no battle route: " + why);
    int32_t coinPool = DictReader::toInt(reply, "district_coin_pool");
    out.map->parsingMapRewardAndCoinPool(DictReader::require(reply, "map_reward"), coinPool);

    out.team = std::make_shared<UserHeroTeam>();
    out.team->team_id = teamId;
    const Value& userTeam = DictReader::require(reply, "user_team");
    if (!userTeam.is_object()) throw InvalidCastException("The reply's \"user_team\" is not an object.");
    // Required even when the team has no friend entry; a reply without it fails as a whole.
    const Value& friendStatus = DictReader::require(reply, "friend_status");
    for (auto it = userTeam.begin(); it != userTeam.end(); ++it) {
        // A null position gets no entry in teamHeroDict, so a reader must look a role up before
        // using it.
        if (it.value().is_null()) continue;
        auto role = roleOf(it.key());
        if (!role) {
            DebugHelper::LogWarning("ActionGameStart: the team entry \"" + it.key() + "\" is no team position; skipped");
            continue;
        }
        auto hero = std::make_shared<UserHero>();
        hero->userHeroDict = std::make_shared<Value>(it.value());
        if (*role == UserHeroTeam::JobRoll::Friend) {
            hero->isFriendUserHero = true;
            hero->friendStatus = static_cast<UserFriend::FriendStatus>(ObjectExtensions::ToInt(friendStatus));
        }
        hero->init(false);
        out.team->teamHeroDict[*role] = hero;
    }
    out.team->init(false);

    out.continueReuireCredits = -1;
    const Value& requirement = DictReader::require(reply, "continue_requirement");
    if (!requirement.is_null()) out.continueReuireCredits = DictReader::toInt(requirement, "credit");
    // Not used on the worker, but checked here so that a reply without a usable "i" fails before
    // the main-thread stage begins.
    if (!DictReader::require(reply, "i").is_object()) throw InvalidCastException("The reply's \"i\" is not an object.");
    return out;
}

void ActionGameStart::parseResponse(Value& responseDict) {
    // The callbacks hold this pointer, which keeps the request alive until the worker's result has
    // been handled.
    auto self = std::static_pointer_cast<ActionGameStart>(shared_from_this());
    // The worker runs after this method may have returned, so it gets its own copy instead of the
    // caller's reference. The map row and team id are likewise taken into locals, so decode reads
    // no members.
    auto reply = std::make_shared<Value>(responseDict);
    auto mapRow = map;
    int32_t teamId = _userHeroTeamId;
    rx::startOnWorker([reply, mapRow, teamId] { return std::make_shared<Decoded>(decode(*reply, mapRow, teamId)); })
        .observeOnMainThread()
        .subscribe([self, reply](const std::shared_ptr<Decoded>& decoded) { self->finish(std::move(*decoded), *reply); },
                   [self](std::exception_ptr error) {
                       std::string what = "unknown error";
                       try {
                           // Rethrowing is how the text is reached through an exception_ptr;
                           // something that is no std::exception keeps "unknown error".
                           if (error) std::rethrow_exception(error);
                       } catch (const std::exception& e) {
                           what = e.what();
                       } catch (...) {
                       }
                       self->failDecoding(what);
                   });
}

void ActionGameStart::failDecoding(const std::string& what) {
    DebugHelper::LogError("ActionGameStart: the reply could not be decoded: " + what);
    // Set before finalFailure, so that the failure handler can already read it.
    decodeFailure = what;
    finalFailure(NetworkStatus::FAILURE, "", "");
}

void ActionGameStart::finish(Decoded decoded, Value& reply) {
    try {
        // Goes first: if the block does not read, none of the result fields below is assigned.
        ResponseParserHelper::updateUserInfo(reply["i"]);
    } catch (const std::exception& e) {
        failDecoding(e.what());
        return;
    }
    userGameId = decoded.userGameId;
    map = std::move(decoded.map);
    team = std::move(decoded.team);
    continueReuireCredits = decoded.continueReuireCredits;

    auto* store = InfoController::GetInstance();
    // Read from the store after the update above, so the energy is this reply's. Without Tuto_Data
    // the step counts as 0 and no reminder is set. Energy 20 of 30 at step 255 schedules one; 5 of
    // 30 at step 1 does not.
    auto user = store->getInstanceInfo<User>();
    auto tuto = store->getInstanceInfo<Tuto_Data>();
    int32_t tutorStep = tuto ? tuto->tutor_step : 0;
    if (user && tutorStep != 0 && tutorStep != 1 && user->energy < user->max_energy)
        NotificationGManager::GetInstance()->scheduleNewNotification(NotificationGManager::ReceiveType::STA_Full,
                                                                     user->getEnergyFullyRecoveredDate_Local(), nullptr,
                                                                     true);
    ActionBase::parseResponse(reply);
}
