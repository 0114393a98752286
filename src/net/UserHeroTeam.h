#pragma once
// One of the player's hero teams ("ut"): its server id and its own copies of the member
// heroes by position. Every change to an owned hero must be copied into the teams holding
// it: updateTeamMember and updateTeamMemberIfNeeded do that refresh.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "foundation/DataModelBase.h"
#include "foundation/MemberTable.h"
#include "foundation/Value.h"
#include "net/UserHero.h"
#include "net/InfoSlot.h"

class UserHeroTeam : public DataModelBase {
public:
    enum class JobRoll : int32_t { Leader = 1, Member_1 = 2, Member_2 = 3, Member_3 = 4, Friend = 5 };

    std::shared_ptr<Value> teamDict;  // the source entry; consumed by init
    int32_t team_id = 0;
    // Members by position: the team's own copies; null where the id named no owned hero.
    std::map<JobRoll, std::shared_ptr<UserHero>> teamHeroDict;

    // Requires "user_hero_team_id"; positions holding null are skipped.
    void init(bool forceInit) override;
    // Rebuilds the members from the list (the stored hero list when null). The friend
    // position is dropped; an empty position stays empty.
    void updateTeamMember(const std::shared_ptr<UserHeroList>& userHeroList = nullptr);
    // Refreshes from the stored list when one of the ids is a member (the friend aside).
    void updateTeamMemberIfNeeded(const std::vector<int32_t>& userHeroIDs);

    // Distinct member ids (leader, then members; never the friend) of all stored teams / one team.
    static std::vector<int32_t> GetUserHeroIdsFromTeam();
    static std::vector<int32_t> GetUserHeroIdsFromTeam(const UserHeroTeam& team);

    static const MemberTable<UserHeroTeam>& members();
};

using UserHeroTeamList = ModelList<UserHeroTeam>;

QB_INFO_SLOT(ModelList<UserHeroTeam>, 7, "userHeroTeamList")
