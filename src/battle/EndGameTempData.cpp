#include "battle/EndGameTempData.h"

#include "board/ComboBlock.h"
#include "map/Map.h"
#include "net/Reward.h"
#include "net/UserFriend.h"
#include "net/UserHeroTeam.h"

const MemberTable<EndGameTempData>& EndGameTempData::members() {
    using C = EndGameTempData;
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
