#pragma once
// What a hero picker asks of the one who edits a team position: a team page of the hero
// management screen, or the lobby's home screen for the default team's leader.
#include <cstdint>
#include <memory>

#include "net/UserHeroTeam.h"

class UserHero;

class ITeamEditCallBack {
public:
    virtual ~ITeamEditCallBack() = default;
    // True when the position is empty or holds a hero with another user hero id; false when
    // it holds exactly that hero.
    virtual bool IsUserHeroHasJobRoll(int32_t userHeroId, UserHeroTeam::JobRoll jobRoll) = 0;
    // hero none: the position is emptied.
    virtual void OnUpdateHeroInTeam(UserHeroTeam::JobRoll jobRoll, std::shared_ptr<UserHero> hero) = 0;
};
