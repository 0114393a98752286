#pragma once
// The content tables the table-file target reads, in the order its first input byte picks
// them (the seed writer uses the same order).
#include <array>

namespace qbfuzz {

inline constexpr std::array<const char*, 22> kContentTables = {
    "tbl_theme",       "tbl_map",         "tbl_hero",          "tbl_enemy",           "tbl_game_setting",
    "tbl_hero_level",  "tbl_hero_skill",  "tbl_enemy_skill",   "tbl_hero_evolve",     "tbl_item",
    "tbl_hero_skill_level", "tbl_level",  "tbl_tile",          "tbl_hero_summon",     "tbl_hero_summon",
    "tbl_hero_merge",  "tbl_decoration",  "tbl_constellation", "tbl_dialog",          "tbl_hero_talent",
    "tbl_hero_talent_level", "tbl_hero_swallow",
};

}  // namespace qbfuzz
