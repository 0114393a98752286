/*
 * Turns a team block into a map from position to hero, where each hero is a clone of an entry in
 * the stored hero list. That list therefore has to be stored before init runs, or the ids resolve
 * to null members. Later changes to a hero do not reach the clones by themselves: updateTeamMember
 * rebuilds the map by looking up the ids held in the old clones, and updateTeamMemberIfNeeded does
 * so only when a changed id is in the team. The id collectors only read the map.
 */
#include "net/UserHeroTeam.h"

#include <algorithm>

#include "foundation/DebugHelper.h"
#include "foundation/ObjectExtensions.h"
#include "net/DictReader.h"
#include "net/InfoController.h"

namespace {

using JobRoll = UserHeroTeam::JobRoll;

// The nullopt for other keys lets init walk the whole block and pass over entries such as
// "user_hero_team_id".
std::optional<JobRoll> positionOf(const std::string& key) {
    if (key == "leader") return JobRoll::Leader;
    if (key == "member_1") return JobRoll::Member_1;
    if (key == "member_2") return JobRoll::Member_2;
    if (key == "member_3") return JobRoll::Member_3;
    if (key == "friend") return JobRoll::Friend;
    return std::nullopt;
}

// The first entry with the id wins; a null list and an unknown id both give null, so callers
// cannot tell them apart.
std::shared_ptr<UserHero> copyOf(const std::shared_ptr<UserHeroList>& list, int32_t userHeroId) {
    if (!list) return nullptr;
    for (const auto& h : *list)
        if (h && h->userHeroId == userHeroId) return UserHero::members().cloneShared(*h);
    return nullptr;
}

// Searching the shared output, not just this team, is what makes ids distinct across teams:
// members 5, 7 and then 7, 9 give 5, 7, 9.
void appendIds(const UserHeroTeam& team, std::vector<int32_t>& out) {
    for (JobRoll pos : {JobRoll::Leader, JobRoll::Member_1, JobRoll::Member_2, JobRoll::Member_3}) {
        auto it = team.teamHeroDict.find(pos);
        if (it == team.teamHeroDict.end() || !it->second) continue;
        int32_t id = it->second->userHeroId;
        if (std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
    }
}

}  // namespace

void UserHeroTeam::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    if (!teamDict) return;
    const Value& d = *teamDict;
    team_id = DictReader::toInt(d, "user_hero_team_id");
    teamHeroDict.clear();
    auto heroes = InfoController::GetInstance()->getInstanceInfo<UserHeroList>();
    // Only logged: the loop still runs and stores a null member for each position it recognises.
    if (!heroes) DebugHelper::LogError("init user hero team fail. Cannot init without setInfo of UserHeroList");
    for (const auto& [key, value] : d.items()) {
        if (value.is_null()) continue;
        auto pos = positionOf(key);
        if (!pos) continue;
        int32_t id = ObjectExtensions::ToInt(value);
        teamHeroDict[*pos] = copyOf(heroes, id);
    }
    DictReader::consume(teamDict);
}

// A member whose id has left the list becomes null. Its id is lost with the clone, so a later
// refresh cannot bring it back.
void UserHeroTeam::updateTeamMember(const std::shared_ptr<UserHeroList>& userHeroList) {
    auto list = userHeroList ? userHeroList : InfoController::GetInstance()->getInstanceInfo<UserHeroList>();
    // Built aside because the ids to look up exist only in the old map.
    std::map<JobRoll, std::shared_ptr<UserHero>> refreshed;
    for (const auto& [pos, member] : teamHeroDict) {
        if (pos == JobRoll::Friend) continue;
        // A position whose hero was not owned when the team was read has no id to look up.
        refreshed[pos] = member ? copyOf(list, member->userHeroId) : nullptr;
    }
    teamHeroDict = std::move(refreshed);
}

void UserHeroTeam::updateTeamMemberIfNeeded(const std::vector<int32_t>& userHeroIDs) {
    for (const auto& [pos, member] : teamHeroDict) {
        if (pos == JobRoll::Friend || !member) continue;
        if (std::find(userHeroIDs.begin(), userHeroIDs.end(), member->userHeroId) != userHeroIDs.end()) {
            // The call replaces the map this loop is iterating, so the return must follow at once;
            // one rebuild covers every member anyway.
            updateTeamMember(nullptr);
            return;
        }
    }
}

std::vector<int32_t> UserHeroTeam::GetUserHeroIdsFromTeam() {
    std::vector<int32_t> ids;
    auto teams = InfoController::GetInstance()->getInstanceInfo<UserHeroTeamList>();
    if (!teams) return ids;
    for (const auto& t : *teams)
        if (t) appendIds(*t, ids);
    return ids;
}

std::vector<int32_t> UserHeroTeam::GetUserHeroIdsFromTeam(const UserHeroTeam& team) {
    std::vector<int32_t> ids;
    appendIds(team, ids);
    return ids;
}

const MemberTable<UserHeroTeam>& UserHeroTeam::members() {
    static const MemberTable<UserHeroTeam> table = MemberTable<UserHeroTeam>("UserHeroTeam")
                                                       .inherit(DataModelBase::members())
                                                       .field("teamDict", &UserHeroTeam::teamDict)
                                                       .field("team_id", &UserHeroTeam::team_id)
                                                       .field("teamHeroDict", &UserHeroTeam::teamHeroDict);
    return table;
}
