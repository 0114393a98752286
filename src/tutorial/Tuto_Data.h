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
    static constexpr int32_t Finished_STAGE_BATTLE = 128;

    int32_t tutor_step = 0;     // bit mask of finished tutorial steps
    std::string current_phase;  // e.g. "4.1"

    // True when every bit of the mask is set in tutor_step.
    bool IsFinishedTutor(int32_t mask) const { return (tutor_step & mask) == mask; }

    static const MemberTable<Tuto_Data>& members() {
        static const MemberTable<Tuto_Data> table = MemberTable<Tuto_Data>("Tuto_Data")
                                                        .field("tutor_step", &Tuto_Data::tutor_step)
                                                        .field("current_phase", &Tuto_Data::current_phase);
        return table;
    }
};

QB_INFO_SLOT(Tuto_Data, 17, "tutoData")
