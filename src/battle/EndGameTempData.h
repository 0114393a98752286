#pragma once
// The outcome of a finished mission game, carried from the battle scene to the lobby's
// start, where it decides what the lobby opens first. It lives in the model store between
// the end of the battle and the lobby's start and is never written to a file.
//
// Two shapes: after a won mission every field but layerBtnChosen is filled (the lobby
// opens the mission result screen with it); after a lost one only layerBtnChosen holds
// the advice button chosen (1 hero upgrade, 2 team, 3 summon).
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/DataModelBase.h"
#include "foundation/MemberTable.h"
#include "net/InfoSlot.h"

class ActionGameEnd;
class ComboBlock;
class InGameData;
class Map;
class Reward;
class UserFriend;
class UserHeroTeam;

class EndGameTempData : public DataModelBase {
public:
    int32_t completedGameId = 0;
    bool challengeSuccess = false;
    int32_t completedAchievementCount = 0;
    std::shared_ptr<Map> completedMap;
    int32_t usedEnergy = 0;
    std::shared_ptr<UserHeroTeam> usedTeam;
    std::shared_ptr<Reward> gainedReward;
    std::shared_ptr<UserFriend> lastGameFriend;
    std::vector<std::shared_ptr<ComboBlock>> bestComboBlockList;
    int32_t best_oneElement_DiceCleared = 0;
    int32_t best_twoElement_DiceCleared = 0;
    int32_t best_threeElement_DiceCleared = 0;
    int32_t highest_totalDamageInOneTurn = 0;
    // 0 when the mission was finished, else the advice button pressed after a lost one.
    int32_t layerBtnChosen = 0;

    // The record parses nothing.
    void init(bool forceInit) override { isInitiated(forceInit); }

    static const MemberTable<EndGameTempData>& members();

    // What a won mission leaves for the lobby, whichever scene played it: the map's stored
    // exploration (only raised) and completion, then the record of the run and the server's
    // answer put in the model store. Returns the stored record.
    static std::shared_ptr<EndGameTempData> storeWonMission(const InGameData& run, const ActionGameEnd& end);
};

QB_INFO_SLOT(EndGameTempData, 18, "endGameTempData")
