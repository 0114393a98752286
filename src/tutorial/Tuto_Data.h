#pragma once
// The tutorial progress as the model store keeps it: the checkpoint mask the server sends
// with every profile block, the phase tag the tutorial scenes move through (memory only,
// empty for none), the starting hero the new player chose and the reward the
// complete-tutorial request returned. Readers take a copy; a change reaches the store only
// when the copy is stored back (TutorialProgress does that for the writers).
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/DataModelBase.h"
#include "foundation/MemberTable.h"
#include "net/InfoSlot.h"
#include "tutorial/Tuto_Step.h"

class Reward;

class Tuto_Data : public DataModelBase {
  public:
    // The checkpoints, as Tuto_Step names them (many callers read them through this class).
    static constexpr int32_t NOT_START = Tuto_Step::NOT_START;
    static constexpr int32_t Finished_DEMO = Tuto_Step::Finished_DEMO;
    static constexpr int32_t Finished_BATTLE = Tuto_Step::Finished_BATTLE;
    static constexpr int32_t Finished_FIRST_DRAW = Tuto_Step::Finished_FIRST_DRAW;
    static constexpr int32_t Finished_LEVEL_UP = Tuto_Step::Finished_LEVEL_UP;
    static constexpr int32_t Finished_STAR_EXTRACTION_SINGLE = Tuto_Step::Finished_STAR_EXTRACTION_SINGLE;
    static constexpr int32_t Finished_STAR_EXTRACTION_GROUP = Tuto_Step::Finished_STAR_EXTRACTION_GROUP;
    static constexpr int32_t Finished_STAGE_BATTLE = Tuto_Step::Finished_STAGE_BATTLE;
    static constexpr int32_t Finished_SET_THUNDER_HERO = Tuto_Step::Finished_SET_THUNDER_HERO;
    static constexpr int32_t Finished_LOCKED_MISSION = Tuto_Step::Finished_LOCKED_MISSION;
    static constexpr int32_t Finished_HERO_MERGE = Tuto_Step::Finished_HERO_MERGE;
    static constexpr int32_t AllTutorSteps = Tuto_Step::AllTutorSteps;

    int32_t tutor_step = 0;     // the OR of the finished checkpoints
    // The bits of tutor_step sent in a save the server has not yet confirmed (by a
    // successful save or a profile block holding them): a profile block keeps them.
    int32_t unconfirmed_step = 0;
    std::string current_phase;  // e.g. "4.1"; empty: none
    int32_t selectedNewbieHeroId = 0;
    std::shared_ptr<Reward> completeTutoReward;  // none unless player creation returned one

    // True when every bit of the checkpoint is set (so always for 0).
    bool IsFinishedTutor(int32_t checkpoint) const { return (tutor_step & checkpoint) == checkpoint; }
    bool IsFinishedAllTutor() const { return IsFinishedTutor(AllTutorSteps); }
    // Sets the checkpoint's bits, in memory only: the caller stores and saves.
    void FinishTutor(int32_t checkpoint) { tutor_step |= checkpoint; }

    // The model reads nothing from a raw block: init only marks it initialised.
    void init(bool forceInit) override;

    static const MemberTable<Tuto_Data>& members();
};

QB_INFO_SLOT(Tuto_Data, 17, "tutoData")
