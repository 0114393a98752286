#pragma once
// The kind of theme a mission belongs to.
#include <cstdint>

enum class MissionThemeType : int32_t {
    None = 0,
    Normal = 1,
    Weekly = 2,
    Special = 3,
    TimeLimit = 4,
    Special_Locked = 5,
    TimeLimit_Locked = 6,
    WorldBoss = 7,
};
