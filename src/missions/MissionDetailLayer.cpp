#include "missions/MissionDetailLayer.h"

#include <exception>

#include "battle/InGameData.h"
#include "battle/InGame_Hero.h"
#include "battle/InGame_Team.h"
#include "foundation/Map.h"
#include "net/ActionGameStart.h"
#include "net/UserHero.h"
#include "net/UserHeroTeam.h"

std::shared_ptr<InGameData> MissionDetailLayer::buildRunState(const ActionGameStart& action,
                                                              MissionThemeType missionThemeType, int32_t energy,
                                                              std::string* error) {
    auto why = [error](const std::string& text) {
        if (error) *error = text;
        return std::shared_ptr<InGameData>();
    };
    if (!action.team || !action.map) return why("the game start's reply holds no team or map");
    auto run = std::make_shared<InGameData>();
    run->userGameId = action.userGameId;
    run->missionThemeType = missionThemeType;
    run->isInGameScene = true;
    // The request's map is its own copy of the row, filled from the reply: the settings
    // cache's row is never written.
    run->map = action.map;
    run->map->exploration = 0;
    run->energy = energy;
    run->team_id = action.team->team_id;
    try {
        run->inGameHeroList = InGame_Hero::createFrom(*action.team);
    } catch (const std::exception& e) {
        return why(std::string("the team of the game start's reply cannot be built: ") + e.what());
    }
    InGame_Team::setupInGameTeam(run->inGameHeroList);
    run->currentDistrictId = run->map->start_district_id;
    run->exploratedDistrictIdList.clear();
    run->turnRewardCount = run->map->turn_limit;
    run->friendAccountId = action.friendAccountId;
    if (auto it = action.team->teamHeroDict.find(UserHeroTeam::JobRoll::Friend);
        it != action.team->teamHeroDict.end() && it->second) {
        run->friendHeroId = it->second->heroId;
        run->friendHeroLevel = it->second->level;
    }
    run->continueRequireCredits = action.continueReuireCredits;
    return run;
}
