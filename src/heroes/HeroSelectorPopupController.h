#pragma once
// The hero picker for one team role (stand-in until hero selection builds it behind the
// same names): it keeps what it was given and reports a pick through its team-edit
// callback. Made from the template "HeroSelectorPopup".
#include <cstdint>
#include <memory>

#include "heroes/ITeamEditCallBack.h"
#include "net/UserHero.h"
#include "net/UserHeroTeam.h"
#include "ui/PopupBaseControllerV2.h"

class HeroSelectorPopupController : public PopupBaseControllerV2 {
public:
    std::shared_ptr<UserHeroList> userHeroList;
    UserHeroTeam::JobRoll targetJobRoll = UserHeroTeam::JobRoll::Leader;
    ITeamEditCallBack* teamEditCallBack = nullptr;  // the screen that made the popup and outlives it
    std::shared_ptr<UserHeroTeam> team;
    int32_t selectedUserHeroId = 0;

    void init() override {}
    // A pick: the callback hears of it when the hero may take the role.
    void pick(std::shared_ptr<UserHero> hero) {
        if (!teamEditCallBack) return;
        if (hero && !teamEditCallBack->IsUserHeroHasJobRoll(hero->userHeroId, targetJobRoll)) return;
        teamEditCallBack->OnUpdateHeroInTeam(targetJobRoll, std::move(hero));
    }
    static void registerTemplate();
};
