/*
 * Checks the scripted battle's input, first through the static flagsFor with plain values and then
 * on a scene that has been built and brought to the start of a turn. The scene tests drive the
 * input directly, by setting the indicator's coordinate, moving it or switching the flags, and
 * read the outcome from the dice helper, the indicator and the HUD's back-key switch.
 */
#include "tutorial/battle/Tuto_InputController.h"

#include <gtest/gtest.h>

#include "board/DiceHelper.h"
#include "board/Indicator.h"
#include "tutorial/battle/TutoBattleSceneKit_test.h"

namespace {

using namespace tutobattletest;

// The scripted battle's input, in the scene: the UI switch, the held die, the hints.
class TutoInputControllerTest : public TutoGameSceneTest {};

TEST_F(TutoInputControllerTest, TheInputKeepsTheUIOnIn932AndLetsGoOfAHeldDie) {
    using M = InputController::EnableMode;
    const std::vector<bool> ff = {false, false};
    // The board flag stays false while the UI flag is forced on; the two "1.3" lines further down
    // show that the same flags pass through untouched outside "9.3.2".
    EXPECT_EQ(Tuto_InputController::flagsFor("9.3.2", M::Set_3D_2D, ff), (std::vector<bool>{false, true}));
    EXPECT_EQ(Tuto_InputController::flagsFor("9.3.2", M::Set_2D_Only, {false}), (std::vector<bool>{true}));
    EXPECT_EQ(Tuto_InputController::flagsFor("9.3.2", M::Set_3D_Only, {false}), (std::vector<bool>{false}));
    EXPECT_EQ(Tuto_InputController::flagsFor("1.3", M::Set_3D_2D, ff), ff);
    EXPECT_EQ(Tuto_InputController::flagsFor("1.3", M::Set_2D_Only, {false}), (std::vector<bool>{false}));

    build(Kind::Null, firstBattle());
    ASSERT_TRUE(reachTurnStart());
    auto* input = dynamic_cast<Tuto_InputController*>(parts.input);
    ASSERT_TRUE(input);
    EXPECT_EQ(input->_delay(), 0.0f);
    // The null UI makes no preview die; the scene's container is an object of its own.
    if (!parts.ui->previewDiceContainer)
        parts.ui->previewDiceContainer =
            engine::Ref<engine::Transform>(engine::GameObject::create("PreviewDice")->transform());
    engine::Transform* container = parts.ui->__Tuto__previewDiceContainer();
    ASSERT_TRUE(container);
    const float z = container->position().z;
    input->stopTouchingDice();
    input->stopTouchingDice();
    // Each call adds kPreviewOutOfViewZ to the current z, so two calls give 2 * 10000. The second
    // call also shows that letting go with no die held is accepted.
    EXPECT_FLOAT_EQ(container->position().z - z, 20000.0f);
    EXPECT_FALSE(input->touching());
}

TEST_F(TutoInputControllerTest, CatchingADieShowsItsHintsAtOnceAndTheIndicatorKeepsToTheLessonCells) {
    build(Kind::Null, firstBattle());
    ASSERT_TRUE(reachTurnStart());
    auto* input = dynamic_cast<Tuto_InputController*>(parts.input);
    ASSERT_TRUE(input && input->indicator() && input->diceHelper());
    input->matchDiceHelp = true;
    // The whole board again (the turn's lesson narrowed it to row 3).
    board()->setActiveZone(false, "1.3");
    // The Fire die at (1,3) of L13 can join the Fire dice around (5,3) and (3,1).
    input->indicator()->coordinate = IntVector2(1, 3);
    input->checkIfCatchDice();
    // One step of 0.01 s is enough only because _delay() is 0; a longer wait would leave the
    // highlighted list empty here.
    step(1, 0.01f);
    EXPECT_FALSE(input->diceHelper()->highLightedDice().empty()) << "no hint without waiting";

    // The lesson row of "1.3": the indicator does not leave it.
    board()->setActiveZone(true, "1.3");
    input->indicator()->coordinate = IntVector2(3, 3);
    input->moveIndicator(QuorvelBrevint::Direction(QuorvelBrevint::Direction::front));
    input->moveIndicator(QuorvelBrevint::Direction(QuorvelBrevint::Direction::back));
    EXPECT_EQ(input->indicator()->coordinate, IntVector2(3, 3));
    // A move to the right stays inside the active row, so the indicator must change its cell. This
    // shows that the zone, and not a dead indicator, held it in place before.
    input->moveIndicator(QuorvelBrevint::Direction(QuorvelBrevint::Direction::right));
    EXPECT_NE(input->indicator()->coordinate, IntVector2(3, 3));
}

TEST_F(TutoInputControllerTest, TheInputsUISwitchStaysOnIn932) {
    build(Kind::Null, firstBattle());
    ASSERT_TRUE(reachTurnStart());
    using M = InputController::EnableMode;
    struct Case {
        const char* phase;
        M mode;
        std::vector<bool> flags;
        bool board, ui;
    };
    for (const Case& c : {Case{"9.3.2", M::Set_3D_2D, {false, false}, false, true},
                          Case{"9.3.2", M::Set_2D_Only, {false}, true, true},
                          Case{"1.3", M::Set_3D_2D, {false, false}, false, false},
                          Case{"1.3", M::Set_2D_Only, {false}, true, false}}) {
        SCOPED_TRACE(std::string(c.phase) + " " + std::to_string(static_cast<int>(c.mode)));
        // The phase has to be set before the calls below, because enableInput reads it anew each
        // time.
        TutorialProgress::setPhase(c.phase);
        // Starts with the board on, which is why the Set_2D_Only rows expect true for it: that
        // mode leaves the board flag alone. This call passes through flagsFor as well, so in
        // "9.3.2" the UI flag is on from here, while "1.3" takes {true, true} as given.
        parts.input->enableInput(M::Set_3D_2D, {true, !c.ui});
        parts.input->enableInput(c.mode, c.flags);
        EXPECT_EQ(parts.input->acceptInput(), c.board);
        EXPECT_EQ(HUD::enableBackKey, c.ui);
    }
}

}  // namespace
