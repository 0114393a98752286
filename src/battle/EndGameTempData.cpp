/*
 * Lists the record's fields in a member table and builds the record of a won mission. The saved
 * progress of the map is brought up to date first, then the record is filled from two sources: the
 * run supplies the game id, map, energy and best values, and the server's answer supplies the
 * team, challenge result, achievements, friend and reward. The record is handed to InfoController
 * and also returned to the caller.
 */
#include "battle/EndGameTempData.h"

#include "battle/InGameData.h"
#include "board/ComboBlock.h"
#include "foundation/DebugHelper.h"
#include "foundation/UserDefaultGManager.h"
#include "map/Map.h"
#include "net/ActionGameEnd.h"
#include "net/InfoController.h"
#include "net/Reward.h"
#include "net/UserFriend.h"
#include "net/UserHeroTeam.h"

const MemberTable<EndGameTempData>& EndGameTempData::members() {
    using C = EndGameTempData;
    // Built once, on the first call, and shared by later ones. A new field of the class needs a
    // row here to be part of the table.
    static const MemberTable<C> table = MemberTable<C>("EndGameTempData")
                                            .inherit(DataModelBase::members())
                                            .field("completedGameId", &C::completedGameId)
                                            .field("challengeSuccess", &C::challengeSuccess)
                                            .field("completedAchievementCount", &C::completedAchievementCount)
                                            .field("completedMap", &C::completedMap)
                                            .field("usedEnergy", &C::usedEnergy)
                                            .field("usedTeam", &C::usedTeam)
                                            .field("gainedReward", &C::gainedReward)
                                            .field("lastGameFriend", &C::lastGameFriend)
                                            .field("bestComboBlockList", &C::bestComboBlockList)
                                            .field("best_oneElement_DiceCleared", &C::best_oneElement_DiceCleared)
                                            .field("best_twoElement_DiceCleared", &C::best_twoElement_DiceCleared)
                                            .field("best_threeElement_DiceCleared", &C::best_threeElement_DiceCleared)
                                            .field("highest_totalDamageInOneTurn", &C::highest_totalDamageInOneTurn)
                                            .field("layerBtnChosen", &C::layerBtnChosen);
    return table;
}

std::shared_ptr<EndGameTempData> EndGameTempData::storeWonMission(const InGameData& run, const ActionGameEnd& end) {
    // Without a map there is no key to save under, so the progress is skipped; the record is still
    // made, with a null completedMap.
    if (run.map) {
        if (auto* prefs = UserDefaultGManager::GetInstance()) {
            using FileType = UserDefaultGManager::FileType;
            const std::string key = std::to_string(run.map->map_id);
            const float stored = prefs->Load<float>(key, FileType::MapExploration, 0.0f, true);
            // A stored 0.6 stays when this run reached 0.4 and is replaced when it reached 0.75.
            // An equal value is not written again.
            if (run.map->exploration > stored) prefs->Save<float>(run.map->exploration, key, FileType::MapExploration);
            // Written on each win under the same map id, even when the exploration was not raised;
            // the file type keeps the two values apart.
            prefs->Save<bool>(true, key, FileType::MapCompletion);
        }
    }
    // layerBtnChosen is not set below and stays 0, the value for a finished mission. The map, team
    // and friend are shared pointers, so the record refers to the same objects and does not copy
    // them.
    auto record = std::make_shared<EndGameTempData>();
    record->completedGameId = run.userGameId;
    record->completedMap = run.map;
    record->usedEnergy = run.energy;
    record->usedTeam = end.lastGameTeam;
    record->challengeSuccess = end.challengeSuccess;
    record->completedAchievementCount = end.completedAchievementCount;
    record->lastGameFriend = end.lastGameFriend;
    record->bestComboBlockList = run.bestComboBlockList;
    record->best_oneElement_DiceCleared = run.best_oneElement_DiceCleared;
    record->best_twoElement_DiceCleared = run.best_twoElement_DiceCleared;
    record->best_threeElement_DiceCleared = run.best_threeElement_DiceCleared;
    record->highest_totalDamageInOneTurn = run.highest_totalDamageInOneTurn;
    InfoController::GetInstance()->setInstanceInfo(record);
    // The reward is tested before its dictionary, so either one may be missing and the log then
    // says null.
    DebugHelper::Log("gainedReward: " + (end.gainedReward && end.gainedReward->rewardDict
                                             ? std::string(end.gainedReward->rewardDict->dump())
                                             : std::string("null")));
    // Without a reward the field keeps its null default, so readers must allow for that.
    if (end.gainedReward) record->gainedReward = end.gainedReward;
    return record;
}
