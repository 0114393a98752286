#pragma once
// Saves hero teams ("h"/"t"). The teams go as one JSON object keyed by the sender's team
// key (the editor's page, or the lobby's team id); the reply names the saved teams' ids.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "net/ActionBase.h"
#include "net/UserHeroTeam.h"

class ActionManageTeam : public ActionBase {
public:
    std::vector<int32_t> teamIds;
    int32_t teamCount = 0;

    // lastUpdatedTeamId -1: no default team is named and the profile is not asked for.
    void setParams(const std::map<int32_t, std::shared_ptr<UserHeroTeam>>& heroTeams, int32_t lastUpdatedTeamId);
    void send();
    void parseResponse(Value& responseDict) override;

    // The "l" object of the teams, as setParams sends it.
    static Value teamsObject(const std::map<int32_t, std::shared_ptr<UserHeroTeam>>& heroTeams, int32_t lastUpdatedTeamId);
};
