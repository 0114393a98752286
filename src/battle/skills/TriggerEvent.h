#pragma once
// The moments at which skills fire. A stand-in for the skill engine's definition record
// header: only the event list, which the participants read.
#include <cstdint>
#include <string_view>

enum class TriggerEvent : int32_t {
    Nil = 0,
    OnFirstTimeInMapScene = 1,
    OnDistrictExploration = 2,
    OnBackToMapScene = 3,
    OnGameStart = 4,
    OnGameOver = 5,
    OnInputDone = 6,
    OnChainReactionDone = 7,
    OnCriticalCountEnd = 8,
    OnTurnReset = 9,
    OnHeroTeamHpChanged = 10,
    OnHeroTeamStateIn = 11,
    OnHeroNormalAttack = 12,
    OnHeroDamaged_Before = 13,
    OnHeroDamaged_After = 14,
    OnEnemyDeath = 15,
    OnEnemyNormal = 16,
    OnEnemyPreemptive = 17,
};

// The member of exactly that name, or Nil.
inline TriggerEvent parseTriggerEventName(std::string_view name) {
    static constexpr std::string_view names[] = {
        "Nil", "OnFirstTimeInMapScene", "OnDistrictExploration", "OnBackToMapScene", "OnGameStart", "OnGameOver",
        "OnInputDone", "OnChainReactionDone", "OnCriticalCountEnd", "OnTurnReset", "OnHeroTeamHpChanged",
        "OnHeroTeamStateIn", "OnHeroNormalAttack", "OnHeroDamaged_Before", "OnHeroDamaged_After", "OnEnemyDeath",
        "OnEnemyNormal", "OnEnemyPreemptive"};
    for (int i = 0; i < static_cast<int>(std::size(names)); ++i)
        if (names[i] == name) return static_cast<TriggerEvent>(i);
    return TriggerEvent::Nil;
}
