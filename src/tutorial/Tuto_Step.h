#pragma once
// The checkpoints of the tutorial, one bit each of Tuto_Data::tutor_step. The server keeps
// the mask; 4 and 512 are not used.
#include <cstdint>

class Tuto_Step {
  public:
    static constexpr int32_t NOT_START = 0;
    static constexpr int32_t Finished_DEMO = 1;
    static constexpr int32_t Finished_BATTLE = 2;
    static constexpr int32_t Finished_FIRST_DRAW = 8;
    static constexpr int32_t Finished_LEVEL_UP = 16;
    static constexpr int32_t Finished_STAR_EXTRACTION_SINGLE = 32;
    static constexpr int32_t Finished_STAR_EXTRACTION_GROUP = 64;
    static constexpr int32_t Finished_STAGE_BATTLE = 128;
    static constexpr int32_t Finished_SET_THUNDER_HERO = 256;
    static constexpr int32_t Finished_LOCKED_MISSION = 1024;
    static constexpr int32_t Finished_HERO_MERGE = 2048;
    // Every checkpoint the whole tutorial passes: 0xDFB.
    static constexpr int32_t AllTutorSteps =
        Finished_DEMO | Finished_BATTLE | Finished_FIRST_DRAW | Finished_LEVEL_UP |
        Finished_STAR_EXTRACTION_SINGLE | Finished_STAR_EXTRACTION_GROUP | Finished_STAGE_BATTLE |
        Finished_SET_THUNDER_HERO | Finished_LOCKED_MISSION | Finished_HERO_MERGE;
    static_assert(AllTutorSteps == 0xDFB);
};
