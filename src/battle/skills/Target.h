#pragma once
// The side from which a skill's candidate targets are drawn before its filters apply.
#include <array>
#include <cstdint>
#include <string>

enum class Target : int32_t {
    HeroTeam = 0,   // every hero of the team
    EnemyTeam = 1,  // the enemies still alive
    GameBoard = 2,  // the enemies still alive; the effect itself acts on the board
};

inline constexpr std::array<const char*, 3> kTargetNames = {"HeroTeam", "EnemyTeam", "GameBoard"};

std::string targetName(Target t);
