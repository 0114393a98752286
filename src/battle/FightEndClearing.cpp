/*
 * Strips the heroes and the battle-wide lists of what a fight left on them, in two passes that do
 * not depend on each other.
 */
#include "battle/FightEndClearing.h"

#include <vector>

#include "battle/InGameData.h"
#include "battle/InGame_Hero.h"
#include "battle/skills/InGameGlobalSkillEffectData.h"
#include "battle/skills/InGameSkillEffectData.h"

namespace {

// An entry stays only when it lasts forever and its duration is 0 or less; one marked as lasting
// forever with duration 2 still goes, and so does a null pointer.
template <typename T>
void keepPermanent(std::vector<std::shared_ptr<T>>& list) {
    std::erase_if(list, [](const std::shared_ptr<T>& e) { return !e || !e->lastForever || e->duration > 0; });
}

}  // namespace

void FightEndClearing::clearHeroes(InGameData& inGameData, bool resetUsageCounts) {
    for (const auto& hero : inGameData.inGameHeroList) {
        if (!hero) continue;
        hero->stateList.clear();
        hero->skillSealList.clear();
        hero->stateShieldList.clear();
        if (hero->skillEffectData)
            std::erase_if(hero->skillEffectData->skillEffectDataList,
                          [](const auto& e) { return !e || !e->isLeaderSkill(); });
        if (resetUsageCounts) {
            hero->activeSkillUsageCount = 0;
            hero->passiveSkillUsageCount = 0;
        }
    }
}

void FightEndClearing::clearBattleWideFixes(InGameGlobalSkillEffectData& data) {
    keepPermanent(data.inputTimeFixList);
    keepPermanent(data.healRatioFixList);
    keepPermanent(data.heartDropFixList);
    keepPermanent(data.elementRegenPoolFixList);
    keepPermanent(data.fullStrikeTriggerList);
    // Seals are judged by duration alone: 0 stays, 1 or more goes.
    std::erase_if(data.diceComboSealList, [](const auto& s) { return !s || s->duration > 0; });
    data.checkedInGame = false;
}
