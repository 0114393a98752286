#pragma once
// The battle rules' settlement of an enemy's death: a boss whose zone has hit-point
// divisions left escapes; any other death adds one kill of the enemy to the run's
// statistics unless the enemy was revived. The rules settle each death once, at fixed
// points of the flow (before every save of the run state and when a fight ends, won or
// lost; a revival settles the death it undoes first), so the kills booked never depend on
// which presenter plays the deaths or on the pace; the views only ask how to play them.
class InGame_Enemy;
class InGameData;

class EnemyDeaths {
public:
    // The dying boss escapes: the run's boss zone counts this defeat (bossGetKilledCount,
    // counted when the fight is won) and still has divisions left after it.
    static bool bossEscapes(const InGame_Enemy& enemy, const InGameData& run);
    // A death to settle: no hit points left, no death skill still to fire, not yet settled.
    static bool awaitsSettlement(const InGame_Enemy& enemy);
    // Settles the enemy's death when it awaits settlement; true when it was settled now.
    static bool settle(InGame_Enemy& enemy, InGameData& run);
    // Settles every death of the run's enemies that awaits settlement, in list order.
    static void settleAll(InGameData& run);
};
