#pragma once
// The moments at which skills can fire. Nothing raises Nil: a passive skill on Nil never
// fires, and active skills carry Nil because they are fired on demand.
#include <array>
#include <cstdint>
#include <string>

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

inline constexpr std::array<const char*, 18> kTriggerEventNames = {
    "Nil",           "OnFirstTimeInMapScene", "OnDistrictExploration", "OnBackToMapScene",    "OnGameStart",
    "OnGameOver",    "OnInputDone",           "OnChainReactionDone",   "OnCriticalCountEnd",  "OnTurnReset",
    "OnHeroTeamHpChanged", "OnHeroTeamStateIn", "OnHeroNormalAttack", "OnHeroDamaged_Before", "OnHeroDamaged_After",
    "OnEnemyDeath",  "OnEnemyNormal",         "OnEnemyPreemptive"};

std::string triggerEventName(TriggerEvent e);
