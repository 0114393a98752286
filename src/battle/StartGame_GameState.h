#pragma once
// The battle's opening, run once per scene load before the first turn:
// - StartGame_GameState sets the scene up from the run state: route on the first visit,
//   tutorial phase, zone and board, the scene's controllers, music, the characters, the
//   camera, leader skills on the first visit, the first dice and the first save;
// - StartupStory_GameState shows the map's opening dialog on the mission's first turn;
// - BeforeFirstTimeStartTurn_GameState plays the battle-start and boss-intro effects,
//   fires the game-start and pre-emptive skills once per fight, saves and hands over to
//   the turn loop (or to the loss when the opening skills defeated the team).
// Every successor is handed to the controller's virtual setGameState.
#include <map>
#include <memory>
#include <string>

#include "battle/GameState.h"
#include "foundation/Value.h"
#include "map/BossZone.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

class InGameData;

class StartGame_GameState : public GameState {
public:
    using DicesParamDict = std::map<std::string, int>;

    void enterState(GameController& controller) override;
    void leaveState(GameController& controller) override;
    // The set-up; the hooks (the tutorial's) run just before and after the first dice
    // spawn. Unstarted: the caller runs it on the controller.
    virtual engine::Routine startGame(GameController& controller, engine::Routine beforeIntialDicesSpawn,
                                      engine::Routine afterIntialDicesSpawn);

    // The board's dice parameters from the boss zone (boss or minion values) or the
    // current district.
    static DicesParamDict initMultiElementDiceSetting(const InGameData& inGameData, int activeZoneCount);
    // The music of the fight; played only when it is not already playing.
    static std::string bgmKeyFor(const InGameData& inGameData);
    static void initBGM(const InGameData& inGameData);
    // The zone of the fight: the boss zone's boss or minion zone, else the district's.
    static int zoneIdFor(const InGameData& inGameData);
    // The tutorial phase text, "{map}_{district}", when the tutorial's stage battle runs on
    // this map; empty otherwise.
    static std::string tutorialPhaseFor(const InGameData& inGameData, int32_t tutorStep);

protected:
    static engine::Routine run(std::shared_ptr<StartGame_GameState> self, engine::Ref<GameController> controller,
                               engine::Routine before, engine::Routine after);
    static engine::Routine checkIfLeaderSkillTrigger(engine::Ref<GameController> controller);
};

class StartupStory_GameState : public GameState {
public:
    void enterState(GameController& controller) override;
    void leaveState(GameController& controller) override;
    // The mission's very first turn, no skipped dialogs, and the map has an opening dialog.
    static bool shouldPresentStory(const InGameData& inGameData);

protected:
    static engine::Routine story(std::shared_ptr<StartupStory_GameState> self, engine::Ref<GameController> controller);
};

class BeforeFirstTimeStartTurn_GameState : public GameState {
public:
    void enterState(GameController& controller) override;
    void leaveState(GameController& controller) override;

protected:
    static engine::Routine opening(std::shared_ptr<BeforeFirstTimeStartTurn_GameState> self,
                                   engine::Ref<GameController> controller);

private:
    std::shared_ptr<GameState> nextState();
};

// Shows a story dialog of rows (the map's or the boss zone's), with the controller as its
// popup answerer, and waits until it closes (polled every 0.5 s, at most the dialogs'
// longest showing; a time-out closes the dialog). Ends at once when no row converts.
engine::Routine showStoryDialogAndWait(engine::Ref<GameController> controller, BossZone::DialogList rows);
