#pragma once
// The last lobby screen before a battle: the chosen map (name, boss, rewards, turn-limit
// challenge, energy cost, exploration), one page per team of the player, each completed by
// the borrowed friend's hero, and "go", which sends the game start. Its reply becomes the
// run state, stored and saved with its backup before the battle scene loads
// ("Tuto_GameScene" for the two tutorial maps while the tutorial scripts them, else
// "GameScene").
//
// buildRunState is the one place that turns a game start into the run state; the headless
// battle runner calls it too, so the two cannot drift.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/MissionThemeType.h"

class ActionGameStart;
class InGameData;

class MissionDetailLayer {
public:
    // The run state of a game start that succeeded: the reply's game id, team (the lent hero
    // at Friend), map (the request's decoded copy, its exploration reset) and continue price,
    // the theme kind and the energy the screen showed. None, with the reason in error, when
    // the reply gave no team or map or its team cannot be built.
    static std::shared_ptr<InGameData> buildRunState(const ActionGameStart& action, MissionThemeType missionThemeType,
                                                     int32_t energy, std::string* error = nullptr);
};
