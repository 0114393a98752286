/*
 * Drives InputController with simulated touches on a board of dice and checks the cursor, the held
 * die, the battle phase and the camera calls that result. Each test calls build or buildLaid to
 * set up its board; settings that init copies have to be changed before that. Touches then go
 * through touchDown, dragSteps or moveTo and lift, except where a test calls the cursor or
 * enableInput directly. The fixture's counters and the turn object show which calls were made. The
 * whole suite runs once for each of two UI kinds.
 */
#include "board/InputController.h"

#include <gtest/gtest.h>

#include "BoardInputKit_test.h"
#include "battle/view/HUD.h"
#include "foundation/QB_Setting.h"
#include "foundation/UserDefaultGManager.h"
#include "platform/engine/Time.h"
#include "platform/gui/UICamera.h"

namespace {

using boardinput::BoardInputTest;
using QuorvelBrevint::Direction;
using E = Element::Type;

const Direction kFront(Direction::front), kBack(Direction::back), kLeft(Direction::left), kRight(Direction::right);

class InputControllerTest : public BoardInputTest {};

// The touch that finds the camera off centre is used up by the recentring, so the cursor is
// neither shown nor given a die until the second touch.
TEST_P(InputControllerTest, FirstTouchWhileTheCameraIsOffCentreOnlyRecentresIt) {
    build(5, {{{1, 1}, E::Fire}});
    const engine::Vector3 view = camera->transform()->position();
    ui->moveCameraToWorldPos(view + engine::Vector3(2, 0, 1), false, 0);
    step();
    ASSERT_FALSE(ui->isCameraAtCentre());
    touchDown(1, 1);
    EXPECT_FLOAT_EQ(uiCalls->lastCentreMove, 0.3f);
    EXPECT_FALSE(input->touching());
    EXPECT_FALSE(input->indicator()->catchingDice);
    EXPECT_FALSE(input->indicator()->movementDetector->activeSelf());
    EXPECT_FLOAT_EQ(heroViewAlpha(), 1.0f);
    lift();
    // Thirty steps of 0.02 s give 0.6 s, more than the 0.3 s the camera move lasts.
    step(30, 0.02f);  // the camera is back
    EXPECT_TRUE(ui->isCameraAtCentre());

    touchDown(1, 1);
    EXPECT_TRUE(input->touching());
    EXPECT_EQ(input->indicator()->catchingDice.get(), diceAt(1, 1));
    EXPECT_TRUE(previewShown());
    EXPECT_TRUE(engine::math::sameRotation(previewPose(), diceAt(1, 1)->transform()->localRotation()));
    EXPECT_TRUE(input->indicator()->movementDetector->activeSelf());
    EXPECT_FLOAT_EQ(heroViewAlpha(), 0.4f);
    lift();
    EXPECT_FALSE(input->indicator()->catchingDice);
    EXPECT_FALSE(previewShown());
    EXPECT_FLOAT_EQ(heroViewAlpha(), 1.0f);
    EXPECT_EQ(turn->inputEndCount, 0);  // nothing rolled: the phase never started
}

TEST_P(InputControllerTest, DragIntoANeighbourSwitchesTheCaughtDieAndRollsTheNewOne) {
    build(5, {{{1, 1}, E::Fire}, {{2, 1}, E::Water}});
    Dice* first = diceAt(1, 1);
    Dice* second = diceAt(2, 1);
    touchDown(1, 1);
    // The target (2,1) is not free, so inputStart is skipped, yet the cursor steps on and catches
    // the die there.
    dragSteps({kRight});
    EXPECT_EQ(input->indicator()->coordinate, IntVector2(2, 1));
    EXPECT_EQ(input->indicator()->catchingDice.get(), second);
    EXPECT_TRUE(previewShown());
    EXPECT_EQ(first->coordinate, IntVector2(1, 1));  // the blocked roll did not happen
    // The preview turned for the blocked roll, then copied the newly caught die's pose.
    EXPECT_TRUE(engine::math::sameRotation(previewPose(), second->transform()->localRotation()));
    EXPECT_FALSE(turn->inputStarted());

    // From (2,1) the two steps lead to (3,1) and (3,2). The first free roll starts the phase, and
    // the second finds it started, so the count stays at 1.
    dragSteps({kRight, kFront});
    settle();
    EXPECT_EQ(second->coordinate, IntVector2(3, 2));
    EXPECT_EQ(diceAt(3, 2), second);
    EXPECT_EQ(diceAt(1, 1), first);
    EXPECT_EQ(input->indicator()->catchingDice.get(), second);
    EXPECT_EQ(turn->inputStartCount, 1);
    lift();
    EXPECT_EQ(turn->inputEndCount, 1);
}

TEST_P(InputControllerTest, StepsStayInsideTheZoneAndItsEnabledCells) {
    build(4, {{{0, 0}, E::Fire}}, {{1, 0}});
    touchDown(0, 0);
    // The targets are (-1,0), (0,-1) and (1,0). moveIndicator rejects each before it touches the
    // die, the cursor or the phase.
    dragSteps({kLeft, kBack, kRight});  // outside, outside, a disabled cell
    EXPECT_EQ(input->indicator()->coordinate, IntVector2(0, 0));
    EXPECT_EQ(diceAt(0, 0)->coordinate, IntVector2(0, 0));
    EXPECT_FALSE(turn->inputStarted());
    dragSteps({kFront});
    settle();
    EXPECT_EQ(diceAt(0, 1)->coordinate, IntVector2(0, 1));
    EXPECT_TRUE(turn->inputStarted());
}

TEST_P(InputControllerTest, FreeMovingSkillRollsWithoutStartingThePhase) {
    build(5, {{{2, 2}, E::Wood}});
    game->inGameData->globalSkillEffectData->dicefreeMoving = true;
    touchDown(2, 2);
    // Goes from x 2 to 3, 4 and back to 3, all on free cells inside a zone five cells wide.
    dragSteps({kRight, kRight, kLeft});
    settle();
    EXPECT_EQ(diceAt(3, 2), board->activeDices_readyonly()[0].get());
    EXPECT_FALSE(turn->inputStarted());
    lift();
    EXPECT_EQ(turn->inputEndCount, 0);
}

TEST_P(InputControllerTest, TurningOffBoardInputDropsTheTouchWithoutEndingThePhase) {
    build(5, {{{2, 2}, E::Wood}});
    touchDown(2, 2);
    dragSteps({kFront});
    ASSERT_TRUE(turn->inputStarted());
    input->enableInput(InputController::EnableMode::Set_3D_Only, {false});
    EXPECT_FALSE(input->touching());
    EXPECT_FALSE(input->indicator()->movementDetector->activeSelf());
    EXPECT_TRUE(previewShown());  // the preview is left as it was
    // Board input is off, so update returns before it sees the lift and inputEnd is not called.
    lift();
    EXPECT_EQ(turn->inputEndCount, 0);
    EXPECT_TRUE(HUD::enableBackKey);  // the UI flag was not touched

    // With Set_2D_Only the first entry is the UI flag, and the board stays off until the combined
    // mode below turns it on.
    input->enableInput(InputController::EnableMode::Set_2D_Only, {false});
    EXPECT_FALSE(HUD::enableBackKey);
    input->enableInput(InputController::EnableMode::Set_3D_2D, {true, true});
    EXPECT_TRUE(HUD::enableBackKey);
    EXPECT_TRUE(input->acceptInput());
}

TEST_P(InputControllerTest, UiFlagSwitchesTheUiCameraTouchAndMouse) {
    build(4, {});
    auto* camGo = engine::GameObject::create("UI Camera");
    ui->uiCamera = engine::Ref<engine::Camera>(camGo->addComponent<engine::Camera>());
    auto* uiCam = camGo->addComponent<gui::UICamera>();
    input->enableInput(InputController::EnableMode::Set_3D_2D, {true, false});
    EXPECT_FALSE(uiCam->useTouch);
    EXPECT_FALSE(uiCam->useMouse);
    EXPECT_TRUE(input->acceptInput());
    input->enableInput(InputController::EnableMode::Set_2D_Only, {true});
    EXPECT_TRUE(uiCam->useTouch);
    EXPECT_TRUE(uiCam->useMouse);
}

// Taps of the board body: the touch's length and the wait for a second tap are game time.
TEST_P(InputControllerTest, TapAndDoubleTapOfTheBoardBodyInGameTime) {
    build(4, {});
    const float kOff = -0.9f;  // on the board body, outside every cell

    struct Case {
        const char* what;
        float timeScale;
        float holdSeconds;   // unscaled seconds between touch and lift
        bool second;         // a second tap right after the first lift
        int zoomBacks, zoomOuts;
    };
    // A tap must last less than 0.2 s of game time, which is holdSeconds times timeScale: 0.15 at
    // speed 2 gives 0.3 and fails, while 0.3 at speed 0.5 gives 0.15 and passes. The order of the
    // rows matters, since the last one checks that the long touch before it left no count behind.
    const Case cases[] = {
        {"short tap", 1.0f, 0.15f, false, 1, 0},
        {"long touch", 1.0f, 0.25f, false, 0, 0},
        {"double tap", 1.0f, 0.05f, true, 0, 1},
        {"tap at double speed is game-time long", 2.0f, 0.15f, false, 0, 0},
        {"long touch at half speed is a tap", 0.5f, 0.3f, false, 1, 0},
        {"long touch", 1.0f, 0.25f, false, 0, 0},
        {"a tap after a long touch is a single tap", 1.0f, 0.1f, false, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        uiCalls->zoomBacks = uiCalls->zoomOuts = 0;
        engine::Time::setTimeScale(c.timeScale);
        touchDown(kOff, 1.5f, 0.0f);
        step(1, c.holdSeconds);
        lift(0.0f);
        // The second tap comes within the 0.1 s wait of the first. Both lifts start a routine, yet
        // only the first to wake sees a count above 1, so one zoom-out is expected and no
        // zoom-back.
        if (c.second) {
            touchDown(kOff, 1.5f, 0.02f);
            lift(0.02f);
        }
        // This is 0.6 s unscaled. Even at half speed 0.3 s of game time pass, enough for the 0.1 s
        // wait to finish.
        step(30, 0.02f);
        EXPECT_EQ(uiCalls->zoomBacks, c.zoomBacks);
        EXPECT_EQ(uiCalls->zoomOuts, c.zoomOuts);
    }
    engine::Time::setTimeScale(1.0f);

    // No taps outside the player's turn or in auto mode.
    uiCalls->zoomBacks = 0;
    game->inGameData->autoMode = true;
    touchDown(kOff, 1.5f);
    lift();
    step(30);
    EXPECT_EQ(uiCalls->zoomBacks, 0);
}

TEST_P(InputControllerTest, TouchingACellWhileZoomedOutZoomsBackAtOnceAndCatchesNothing) {
    build(4, {{{1, 1}, E::Thunder}});
    ui->doubleTapZoomOut();
    ASSERT_TRUE(ui->isCameraZoomedOut());
    // The zoom-out above is set up by a direct call; the counter is cleared so that only the
    // touch's own zoom-back is counted.
    uiCalls->zoomBacks = 0;
    touchDown(1, 1);  // within the zoom lock: the forced zoom-back passes it
    EXPECT_FALSE(ui->isCameraZoomedOut());
    EXPECT_EQ(uiCalls->zoomBacks, 1);
    EXPECT_FALSE(input->indicator()->catchingDice);
    EXPECT_FALSE(input->touching());
}

TEST_P(InputControllerTest, TouchOwnedByAWidgetIsIgnored) {
    build(4, {{{1, 1}, E::Thunder}});
    auto* widget = engine::GameObject::create("Button");
    // The ray would still hit the cell at (1,1); the selected widget alone makes startTouching
    // return.
    gui::UICamera::setSelectedObject(widget);
    touchDown(1, 1);
    EXPECT_FALSE(input->touching());
    EXPECT_FALSE(input->indicator()->catchingDice);
    // The selection is static, so it would otherwise carry over into later tests.
    gui::UICamera::setSelectedObject(nullptr);
}

// Side collider sizes after cursor steps: 0.8; the side opposite the earlier direction
// grows to 1.0 after a turn; sides next to dice take the big sizes (front and left the
// biggest).
TEST_P(InputControllerTest, CursorSideCollidersResizeAfterEachStep) {
    // Set before build because Indicator::init copies the sizes.
    QB_Setting::meshBiggest = 1.5f;  // tells the two big sizes apart
    build(5, {});
    Indicator* cursor = input->indicator();
    auto scale = [&](Direction::Side side) { return cursor->sideCollider(side)->transform()->localScale().x; };
    auto sizes = [&] {
        return std::vector<float>{scale(Direction::front), scale(Direction::back), scale(Direction::left),
                                  scale(Direction::right)};
    };
    cursor->show(1, 1);
    EXPECT_EQ(sizes(), (std::vector<float>{0.8f, 0.8f, 0.8f, 0.8f}));
    cursor->move(kRight, nullptr);
    EXPECT_EQ(sizes(), (std::vector<float>{0.8f, 0.8f, 0.8f, 0.8f}));
    cursor->move(kFront, nullptr);  // a turn: left (opposite right) grows
    EXPECT_FLOAT_EQ(scale(Direction::left), 1.0f);
    EXPECT_FLOAT_EQ(scale(Direction::front), 0.8f);
    cursor->move(kFront, nullptr);  // straight on
    EXPECT_EQ(sizes(), (std::vector<float>{0.8f, 0.8f, 0.8f, 0.8f}));
    cursor->move(kBack, nullptr);  // a reversal
    EXPECT_EQ(sizes(), (std::vector<float>{0.8f, 0.8f, 0.8f, 0.8f}));
    Indicator::SurroundingMap around{{Direction::front, true}, {Direction::back, true}, {Direction::left, true},
                                     {Direction::right, false}};
    cursor->move(kRight, &around);  // a turn too, but the dice sizes win
    // The previous step was back, so this turn first grows front to 1.0; the die beside it then
    // sets 1.5. Right is false in the map and keeps 0.8.
    EXPECT_EQ(sizes(), (std::vector<float>{1.5f, 1.2f, 1.5f, 0.8f}));
    cursor->hide();
    cursor->show(3, 3);  // show keeps the last direction: a turn from right grows left
    cursor->move(kFront, nullptr);
    EXPECT_FLOAT_EQ(scale(Direction::left), 1.0f);
    EXPECT_EQ(cursor->coordinate, IntVector2(3, 4));
    EXPECT_EQ(cursor->transform()->position(), engine::Vector3(3, 0, 4));
}

TEST_P(InputControllerTest, SideCollidersAreUpFacingTrianglesAndTheBodyHoldsStepsBack) {
    build(5, {{{2, 2}, E::Fire}});
    auto mesh = Indicator::buildMesh();
    ASSERT_EQ(mesh->vertices.size(), 3u);
    EXPECT_EQ(mesh->triangles, (std::vector<int>{0, 2, 1}));
    touchDown(2, 2);
    moveTo(2.1f, 2.0f);  // still on the cursor's body: no step
    step(5);
    EXPECT_EQ(input->indicator()->coordinate, IntVector2(2, 2));
    moveTo(2.0f, 1.75f);  // the back triangle
    // The finger at z 1.75 is now 0.75 from the centre of cell (2,1), where no side collider is
    // hit, so repeated updates cause no further step.
    step(5);             // the finger rests: the cursor stays on its new cell
    EXPECT_EQ(input->indicator()->coordinate, IntVector2(2, 1));
    moveTo(2.4f, 1.0f);  // past the right triangle's reach: nothing
    EXPECT_EQ(input->indicator()->coordinate, IntVector2(2, 1));
    // An offset of 0.25 from the centre reaches the right triangle, while 0.4 did not.
    moveTo(2.25f, 1.0f);
    EXPECT_EQ(input->indicator()->coordinate, IntVector2(3, 1));
    lift();
}

TEST_P(InputControllerTest, CaughtDieShowsItsElementTail) {
    std::vector<boardinput::LaidBoard::Laid> laid = {{{1, 1}, E::Water, E::Water, E::Water},
                                                     {{3, 3}, E::Fire, E::Wood, E::Fire}};
    buildLaid(5, laid);
    Indicator* cursor = input->indicator();
    // A tail counts as emitting only if it is active through all its parents and its first
    // particle system has emission on.
    auto emitting = [](const engine::Ref<FXLManager>& tail) {
        return tail->gameObject()->activeInHierarchy() && !tail->psList().empty() && tail->psList().front() &&
               tail->psList().front()->emission().enabled;
    };
    touchDown(1, 1);
    EXPECT_TRUE(emitting(cursor->waterElementTail));
    EXPECT_FALSE(emitting(cursor->multiElementTail));
    EXPECT_FALSE(emitting(cursor->fireElementTail));
    EXPECT_FALSE(cursor->backSideFxParent->activeSelf());
    lift();
    // hide does not switch the tail itself off; it goes dark because an object above it is
    // deactivated, hence the check through the hierarchy.
    EXPECT_FALSE(cursor->waterElementTail->gameObject()->activeInHierarchy());
    touchDown(3, 3);
    EXPECT_TRUE(emitting(cursor->multiElementTail));
    EXPECT_TRUE(emitting(cursor->woodElementTail));  // the front face's element
    EXPECT_FALSE(emitting(cursor->fireElementTail));
    lift();
}

TEST_P(InputControllerTest, MatchHintSettingIsReadAtInit) {
    // Saved before build, since a later change would not reach the controller.
    UserDefaultGManager::GetInstance()->Save<bool>(false, "matchDiceHelp", UserDefaultFileType::UserDefault);
    build(5, {{{0, 0}, E::Fire}, {{3, 3}, E::Fire}, {{3, 2}, E::Water}});
    EXPECT_FALSE(input->matchDiceHelp);
    touchDown(0, 0);
    // 200 steps of 0.02 s are 4 s, longer than the 3 s hint delay, so a hint that had been
    // scheduled would be due by now.
    step(200, 0.02f);
    EXPECT_FALSE(helper->hintPending());
    EXPECT_TRUE(helper->highLightedDice().empty());
}

INSTANTIATE_TEST_SUITE_P(BothUIControllers, InputControllerTest, ::testing::Values(boardui::UIKind::Null, boardui::UIKind::Real),
                         boardui::nameOf);

}  // namespace
