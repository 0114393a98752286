/*
 * Turns the hero teams into one JSON object, posts it, and keeps the team ids that the reply
 * lists. teamsObject builds the object and setParams wraps it as text under "l". parseResponse
 * stores the ids first, then the profile, and ends with the base class.
 */
#include "net/ActionManageTeam.h"

#include "net/DictReader.h"
#include "net/ActionReply.h"
#include "net/ResponseParserHelper.h"

Value ActionManageTeam::teamsObject(const std::map<int32_t, std::shared_ptr<UserHeroTeam>>& heroTeams,
                                    int32_t lastUpdatedTeamId) {
    using JobRoll = UserHeroTeam::JobRoll;
    static const std::pair<const char*, JobRoll> kPositions[] = {{"leader", JobRoll::Leader},
                                                                  {"member_1", JobRoll::Member_1},
                                                                  {"member_2", JobRoll::Member_2},
                                                                  {"member_3", JobRoll::Member_3}};
    Value teams = Value::object();
    for (const auto& [key, team] : heroTeams) {
        Value entry = Value::object();
        int32_t teamId = team ? team->team_id : 0;
        entry["user_hero_team_id"] = teamId < 1 ? std::string() : std::to_string(teamId);
        // All four positions get a field, even for a null team or an empty place, so the entries
        // share one shape.
        for (const auto& [name, pos] : kPositions) {
            std::shared_ptr<UserHero> member;
            if (team) {
                auto it = team->teamHeroDict.find(pos);
                if (it != team->teamHeroDict.end()) member = it->second;
            }
            if (member)
                entry[name] = member->userHeroId;
            else
                entry[name] = "";
        }
        // With key 3, team id 12 and lastUpdatedTeamId 12, the entry under "3" gets "default" 1. A
        // null team counts as id 0, so passing 0 would mark it too; the -1 test keeps "no default"
        // from matching a team whose own id is -1.
        if (lastUpdatedTeamId != -1 && lastUpdatedTeamId == teamId) entry["default"] = 1;
        teams[std::to_string(key)] = std::move(entry);
    }
    return teams;
}

void ActionManageTeam::setParams(const std::map<int32_t, std::shared_ptr<UserHeroTeam>>& heroTeams,
                                 int32_t lastUpdatedTeamId) {
    Value p = Value::object();
    p["c"] = "h";
    p["a"] = "t";
    if (lastUpdatedTeamId != -1) p["i"] = JsonWriter::Serialize(Value{{"us", Value::array()}});
    p["l"] = JsonWriter::Serialize(teamsObject(heroTeams, lastUpdatedTeamId));
    setActionParams(p);
}

void ActionManageTeam::send() {
    _actionName = ActionName::ACTION_MANAGE_TEAM;
    postRequest(true);
}

void ActionManageTeam::parseResponse(Value& responseDict) {
    const Value& list = DictReader::require(responseDict, "user_hero_team_id_list");
    // Cleared first so that a second reply replaces the ids; a value that is not a list leaves
    // none and a count of 0.
    teamIds.clear();
    if (list.is_array())
        for (const auto& id : list) teamIds.push_back(ObjectExtensions::ToInt(id));
    teamCount = static_cast<int32_t>(teamIds.size());
    // An "i" that is neither object nor null raises here, after the ids are replaced and before
    // the base class runs.
    if (Value* info = ActionReply::info(responseDict)) ResponseParserHelper::updateUserInfo(*info);
    ActionBase::parseResponse(responseDict);
}
