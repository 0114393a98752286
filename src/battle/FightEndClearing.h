#pragma once
// What must not carry from one fight into the next: after a won fight (moving on to the
// next district) and after a paid continue (the same fight on a fresh board).
//
// Entries made by leader skills stay: stat entries and battle-wide fixes whose signature
// marks a leader skill (isLeaderSkill) live for the whole mission.
#include <memory>

class InGameData;
class InGameGlobalSkillEffectData;

class FightEndClearing {
public:
    // Every hero's states, skill seals and state shields are emptied and its stat entries
    // that no leader skill made are removed; with resetUsageCounts also its active and
    // passive skill usage counts become 0.
    static void clearHeroes(InGameData& inGameData, bool resetUsageCounts);
    // Only permanent fixes reach the next district: entries that do not last forever or
    // still count down are removed, and every dice combo seal that counts down. The next
    // fight's game-start pass runs again.
    static void clearBattleWideFixes(InGameGlobalSkillEffectData& data);
};
