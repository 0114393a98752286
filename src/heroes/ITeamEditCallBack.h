#pragma once
// What a hero picker asks of the screen that edits a team (stand-in until hero selection
// builds it behind the same names).
#include <cstdint>
#include <memory>

#include "net/UserHeroTeam.h"

class UserHero;

class ITeamEditCallBack {
public:
    virtual ~ITeamEditCallBack() = default;
    virtual bool IsUserHeroHasJobRoll(int32_t userHeroId, UserHeroTeam::JobRoll jobRoll) = 0;
    // hero none: the role is emptied.
    virtual void OnUpdateHeroInTeam(UserHeroTeam::JobRoll jobRoll, std::shared_ptr<UserHero> hero) = 0;
};
