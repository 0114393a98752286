#pragma once
// The tutorial progress as the model store keeps it: the bit mask of finished steps the
// server sends with the profile, and the phase tag the tutorial screens move through.
// A small stand-in with what the player-state models need; the tutorial framework
// extends it behind the same names.
#include <cstdint>
#include <string>

#include "foundation/MemberTable.h"
#include "net/InfoSlot.h"

class Tuto_Data {
public:
    // Checkpoints of tutor_step, one bit each.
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
    // Every checkpoint the whole tutorial passes.
    static constexpr int32_t AllTutorSteps = Finished_DEMO | Finished_BATTLE | Finished_FIRST_DRAW | Finished_LEVEL_UP |
                                             Finished_STAR_EXTRACTION_SINGLE | Finished_STAR_EXTRACTION_GROUP |
                                             Finished_STAGE_BATTLE | Finished_SET_THUNDER_HERO |
                                             Finished_LOCKED_MISSION | Finished_HERO_MERGE;

    int32_t tutor_step = 0;     // bit mask of finished tutorial steps
    std::string current_phase;  // e.g. "4.1"

    // True when every bit of the mask is set in tutor_step.
    bool IsFinishedTutor(int32_t mask) const { return (tutor_step & mask) == mask; }
    bool IsFinishedAllTutor() const { return IsFinishedTutor(AllTutorSteps); }
    // Marks the checkpoint's bits as finished.
    void FinishTutor(int32_t step) { tutor_step |= step; }

    static const MemberTable<Tuto_Data>& members() {
        static const MemberTable<Tuto_Data> table = MemberTable<Tuto_Data>("Tuto_Data")
                                                        .field("tutor_step", &Tuto_Data::tutor_step)
                                                        .field("current_phase", &Tuto_Data::current_phase);
        return table;
    }
};

QB_INFO_SLOT(Tuto_Data, 17, "tutoData")
