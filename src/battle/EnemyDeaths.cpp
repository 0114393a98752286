/*
 * Decides whether an enemy's death is due and books it at most once, the settled mark guarding
 * repeated passes over the list.
 */
#include "battle/EnemyDeaths.h"

#include "battle/GamePlayStatistics.h"
#include "battle/InGameData.h"
#include "battle/InGame_Enemy.h"
#include "map/BossZone.h"

bool EnemyDeaths::bossEscapes(const InGame_Enemy& enemy, const InGameData& run) {
    const auto& zone = run.currentBossZone;
    // With two divisions a count of 0 escapes (1 < 2), but a count of 1 does not (2 < 2).
    return zone && enemy.isBoss &&
           static_cast<int64_t>(zone->bossGetKilledCount) + 1 < static_cast<int64_t>(zone->bossHpDivideList.size());
}

bool EnemyDeaths::awaitsSettlement(const InGame_Enemy& enemy) {
    return enemy.currentHp() < 1 && !enemy.isAttackBeforeDeath && !enemy.deathSettled;
}

bool EnemyDeaths::settle(InGame_Enemy& enemy, InGameData& run) {
    if (!awaitsSettlement(enemy)) return false;
    // Marked before the kill test, so an escaping boss and a revived enemy count as settled too.
    enemy.deathSettled = true;
    if (!bossEscapes(enemy, run) && !enemy.revived && run.statistics) run.statistics->enemyKill(enemy.enemy_id, 1);
    return true;
}

void EnemyDeaths::settleAll(InGameData& run) {
    for (const auto& enemy : run.inGameEnemyList)
        if (enemy) settle(*enemy, run);
}
