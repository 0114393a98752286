/*
 * Checks the tutorial model at three levels: the checkpoint bits and the mask arithmetic, the
 * copies the model store hands out, and the merge of a server profile block into the stored model.
 * The store tests begin from one fully filled model, so a field that gets lost on the way shows up
 * as a default value. The profile tests go through ResponseParserHelper and then read the result
 * back from the store.
 */
#include "tutorial/Tuto_Data.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "net/InfoController.h"
#include "net/LoopbackFixture_test.h"
#include "net/ResponseParserHelper.h"
#include "net/Reward.h"
#include "tutorial/Tuto_Step.h"

namespace {

class TutoDataTest : public qbtest::EngineTest {};

TEST_F(TutoDataTest, CheckpointsAreTheBitsOfTheMaskAndTogetherMake0xDFB) {
    const std::pair<int32_t, int32_t> steps[] = {
        {Tuto_Step::NOT_START, 0},
        {Tuto_Step::Finished_DEMO, 1},
        {Tuto_Step::Finished_BATTLE, 2},
        {Tuto_Step::Finished_FIRST_DRAW, 8},
        {Tuto_Step::Finished_LEVEL_UP, 16},
        {Tuto_Step::Finished_STAR_EXTRACTION_SINGLE, 32},
        {Tuto_Step::Finished_STAR_EXTRACTION_GROUP, 64},
        {Tuto_Step::Finished_STAGE_BATTLE, 128},
        {Tuto_Step::Finished_SET_THUNDER_HERO, 256},
        {Tuto_Step::Finished_LOCKED_MISSION, 1024},
        {Tuto_Step::Finished_HERO_MERGE, 2048},
    };
    // Collects the bits while checking them. The list has no 4 and no 512, so the full mask is
    // 4095 - 4 - 512 = 3579, which is 0xDFB.
    int32_t all = 0;
    for (const auto& [step, value] : steps) {
        EXPECT_EQ(step, value);
        all |= step;
    }
    EXPECT_EQ(all, 3579);
    EXPECT_EQ(Tuto_Step::AllTutorSteps, all);
    // The model's own names are the same constants.
    EXPECT_EQ(Tuto_Data::AllTutorSteps, Tuto_Step::AllTutorSteps);
    EXPECT_EQ(Tuto_Data::Finished_SET_THUNDER_HERO, Tuto_Step::Finished_SET_THUNDER_HERO);
}

TEST_F(TutoDataTest, MaskTests) {
    // A checkpoint may span several bits, and then it needs all of them: masks 1 and 2 each hold
    // half of 3 and fail, while 7 passes with a bit to spare. Checkpoint 0 asks for no bit and
    // passes on an empty mask too.
    struct Case {
        int32_t mask;
        int32_t checkpoint;
        bool finished;
    } cases[] = {
        {0, 0, true}, {5, 0, true}, {0, 3, false}, {1, 3, false},      {2, 3, false},
        {3, 3, true}, {7, 3, true}, {8, 8, true},  {0xDFB, 128, true}, {0xDFB & ~128, 128, false},
    };
    for (const auto& c : cases) {
        Tuto_Data t;
        t.tutor_step = c.mask;
        EXPECT_EQ(t.IsFinishedTutor(c.checkpoint), c.finished) << c.mask << " / " << c.checkpoint;
    }
    // The bits outside the full mask, 4 and 512, neither help nor harm. 0xFFF without 2048 has
    // both of them and still fails, since one required checkpoint is absent.
    struct AllCase {
        int32_t mask;
        bool all;
    } allCases[] = {{0xDFB, true},
                    {0xDFB | 4, true},
                    {0xDFB | 512, true},
                    {0xDFB | 4 | 512, true},
                    {0xDFB & ~Tuto_Step::Finished_SET_THUNDER_HERO, false},
                    {0xFFF & ~Tuto_Step::Finished_HERO_MERGE, false},
                    {0, false}};
    for (const auto& c : allCases) {
        Tuto_Data t;
        t.tutor_step = c.mask;
        EXPECT_EQ(t.IsFinishedAllTutor(), c.all) << c.mask;
    }
}

TEST_F(TutoDataTest, FinishTutorOnlySetsBits) {
    Tuto_Data t;
    t.tutor_step = Tuto_Step::Finished_DEMO | Tuto_Step::Finished_STAGE_BATTLE;
    // NOT_START is 0, so it adds nothing to 1 + 128 = 129, and repeating a finished checkpoint
    // changes nothing either. The last call adds 8 + 2, giving 139.
    t.FinishTutor(Tuto_Step::NOT_START);
    EXPECT_EQ(t.tutor_step, 129);
    t.FinishTutor(Tuto_Step::Finished_DEMO);
    EXPECT_EQ(t.tutor_step, 129);
    t.FinishTutor(Tuto_Step::Finished_FIRST_DRAW | Tuto_Step::Finished_BATTLE);
    EXPECT_EQ(t.tutor_step, 139);
}

TEST_F(TutoDataTest, AFreshModelHasNoPhaseNoHeroAndNoReward) {
    Tuto_Data t;
    EXPECT_EQ(t.tutor_step, 0);
    EXPECT_EQ(t.current_phase, "");
    EXPECT_EQ(t.selectedNewbieHeroId, 0);
    EXPECT_EQ(t.completeTutoReward, nullptr);
    t.init(true);
    // init is enough to mark the model initialised, with no data given to it.
    EXPECT_TRUE(t.initiated);
}

// Gives every field a value other than its default, so that a copy or merge which drops one cannot
// pass unnoticed.
std::shared_ptr<Tuto_Data> tutoDataFull() {
    auto t = std::make_shared<Tuto_Data>();
    t->tutor_step = 3;
    t->unconfirmed_step = 1;
    t->current_phase = "5.15";
    t->selectedNewbieHeroId = 9;
    t->completeTutoReward = std::make_shared<Reward>(std::make_shared<Value>(Value{{"coin", 50}}));
    return t;
}

TEST_F(TutoDataTest, TheStoresCopiesKeepEveryField) {
    auto* store = InfoController::GetInstance();
    store->setInstanceInfo(tutoDataFull());
    // With true the store returns a separate object, without it the stored one; the inequality
    // below depends on that difference.
    auto copy = store->getInstanceInfo<Tuto_Data>(true);
    auto stored = store->getInstanceInfo<Tuto_Data>();
    ASSERT_TRUE(copy && stored);
    EXPECT_NE(copy, stored);
    EXPECT_EQ(copy->tutor_step, 3);
    EXPECT_EQ(copy->unconfirmed_step, 1);
    EXPECT_EQ(copy->current_phase, "5.15");
    EXPECT_EQ(copy->selectedNewbieHeroId, 9);  // a copy without it would create the player with hero 0
    // Checked before the dereferences below, which would otherwise crash the run instead of
    // failing the test.
    ASSERT_TRUE(copy->completeTutoReward && copy->completeTutoReward->rewardDict);
    EXPECT_EQ(*copy->completeTutoReward->rewardDict, (Value{{"coin", 50}}));
    // A deep copy: changing it leaves the stored model alone.
    copy->current_phase = "6.1";
    (*copy->completeTutoReward->rewardDict)["coin"] = 1;
    EXPECT_EQ(stored->current_phase, "5.15");
    EXPECT_EQ(*stored->completeTutoReward->rewardDict, (Value{{"coin", 50}}));
}

TEST_F(TutoDataTest, AProfileBlockReplacesTheMaskAndKeepsPhaseHeroAndReward) {
    auto* store = InfoController::GetInstance();
    store->setInstanceInfo(tutoDataFull());
    Value u = nettest::profileBlock(4242);
    // 131 is 128 + 2 + 1. It includes the stored unconfirmed bit 1, so keeping that bit does not
    // alter the expected mask.
    u["tutor_step"] = 131;
    Value block{{"us", u}};
    ResponseParserHelper::updateUserInfo(block);
    auto now = store->getInstanceInfo<Tuto_Data>(true);
    ASSERT_TRUE(now);
    EXPECT_EQ(now->tutor_step, 131);
    EXPECT_EQ(now->current_phase, "5.15");
    EXPECT_EQ(now->selectedNewbieHeroId, 9);
    ASSERT_TRUE(now->completeTutoReward);
    EXPECT_EQ(*now->completeTutoReward->rewardDict, (Value{{"coin", 50}}));
}

// No model is put in the store beforehand, so the block itself has to bring one into being, with
// defaults for what the block does not carry.
TEST_F(TutoDataTest, TheFirstProfileBlockCreatesTheModelWithItsMaskOnly) {
    Value u = nettest::profileBlock(7);
    u["tutor_step"] = 1;
    Value block{{"us", u}};
    ResponseParserHelper::updateUserInfo(block);
    auto now = InfoController::GetInstance()->getInstanceInfo<Tuto_Data>();
    ASSERT_TRUE(now);
    EXPECT_EQ(now->tutor_step, 1);
    EXPECT_EQ(now->current_phase, "");
    EXPECT_EQ(now->selectedNewbieHeroId, 0);
    EXPECT_EQ(now->completeTutoReward, nullptr);
}

}  // namespace
