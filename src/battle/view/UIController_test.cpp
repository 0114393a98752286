/*
 * Drives the real UI controller, and twice its headless version, in a small engine scene and
 * checks the effect on cameras, colour layer, timer, effects, preview die and reward sprites. A
 * base fixture creates the game controller and four cameras, wires them by hand and builds the
 * camera table without running init; derived fixtures add the colour layer, the effect panel or a
 * preview die. A test calls a controller method, lets time pass through run or step, then reads
 * scene objects, recorded calls or logs. Many checks sit just before and just after a deadline, so
 * a changed duration in the controller shows up here.
 */
#include "battle/view/UIController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "EngineFixture.h"
#include "battle/GameController.h"
#include "battle/InGameData.h"
#include "battle/TurnStart_GameState.h"
#include "battle/cutscene/FXLManager.h"
#include "battle/view/CharacterController.h"
#include "board/DiceHelper.h"
#include "foundation/Item.h"
#include "foundation/QB_Setting.h"
#include "map/Map.h"
#include "foundation/PoolHelper.h"
#include "foundation/TemplateGManager.h"
#include "battle/view/PresentationPace.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Random.h"
#include "platform/engine/Templates.h"
#include "ui/BackGroundGManager.h"
#include "ui/UI_DebugConsole.h"
#include "platform/engine/Time.h"
#include "platform/gui/UISprite.h"
#include "platform/tween/Tweens.h"

using engine::Vector3;

namespace {

// The tag is how the controller finds the main camera, which is not wired to it through a field as
// the others are. A second tagged camera in one scene would make that lookup ambiguous, so main
// stays false by default.
engine::Camera* makeCamera(const char* name, float size, bool main = false) {
    auto* go = engine::GameObject::create(name);
    if (main) go->setTag("MainCamera");
    auto* cam = go->addComponent<engine::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = size;
    return cam;
}

// The shared scene. The base sizes 5, 4, 3 and 5 are the numbers from which the zoom tests work
// out their results, so changing one here means recalculating those expectations.
class UIControllerTest : public qbtest::EngineTest {
protected:
    // The base SetUp comes first because the objects below need a running engine. The game state
    // is a turn start, which the enemy pan needs before it will move.
    void SetUp() override {
        qbtest::EngineTest::SetUp();
        game = engine::GameObject::create("GameController")->addComponent<GameController>();
        game->inGameData = std::make_shared<InGameData>();
        game->gameState = std::make_shared<TurnStart_GameState>(std::make_shared<DiceHelper>());
        main = makeCamera("Main Camera", 5, true);
        ui = engine::GameObject::create("UIController")->addComponent<UIController>();
        ui->diceCamera = engine::Ref<engine::Camera>(makeCamera("Dice Camera", 4));
        ui->heroCamera = engine::Ref<engine::Camera>(makeCamera("Hero Camera", 3));
        ui->transformCamera = engine::Ref<engine::Camera>(makeCamera("Transform Camera", 5));
        // init is not run here, so the table is built by hand. It stores the sizes the cameras
        // have at this moment; it must therefore come after the cameras are wired and before
        // anything zooms.
        ui->buildCameraTable();
    }
    // One step: the engine handles every deadline inside it in order.
    void run(float seconds) { step(1, seconds); }
    float size(const engine::Ref<engine::Camera>& c) const { return c->orthographicSize; }

    GameController* game = nullptr;
    engine::Camera* main = nullptr;
    UIController* ui = nullptr;
};

// One camera wired to two fields must give one entry, or a zoom would visit it twice. SetUp has
// already built a table, so the second build also shows that old entries are replaced and not
// added to: the count stays at 4.
TEST_F(UIControllerTest, TheCameraTableKeepsOrderAndEachCameraOnce) {
    ui->enemyCamera = ui->diceCamera;  // the same camera wired twice
    ui->buildCameraTable();
    const auto& table = ui->cameraTable();
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table[0].first.get(), main);
    EXPECT_EQ(table[1].first.get(), ui->diceCamera.get());
    EXPECT_EQ(table[2].first.get(), ui->heroCamera.get());
    EXPECT_EQ(table[3].first.get(), ui->transformCamera.get());
    // The stored number is the camera's own size at the time of the build, here 4 for the dice
    // camera, and not a factor.
    EXPECT_FLOAT_EQ(table[1].second, 4.0f);
}

// Follows one sequence of zooms. The factor applies to the stored base size: 5 * 1.5 = 7.5 for the
// main camera, 4 * 1.5 = 6 for dice and 3 * 1.5 = 4.5 for hero. The return value is the time a
// caller has to wait.
TEST_F(UIControllerTest, ZoomingToTheFactorInEffectReturnsZeroAndLeavesLaterCamerasAlone) {
    EXPECT_FLOAT_EQ(ui->cameraZoomTo(true, 1.5f, 0.2f), 0.2f);
    run(0.1f);
    EXPECT_NEAR(main->orthographicSize, 6.25f, 1e-3);  // linear halfway
    run(0.1f);
    EXPECT_FLOAT_EQ(main->orthographicSize, 7.5f);
    EXPECT_FLOAT_EQ(size(ui->diceCamera), 6.0f);
    EXPECT_FLOAT_EQ(size(ui->heroCamera), 4.5f);

    // The main camera already stands at 7.5, so a second request for 1.5 ends there: it returns 0,
    // starts no tween and leaves the hero camera at 3 although 4.5 would be its zoomed size.
    ui->heroCamera->orthographicSize = 3;  // out of step behind the main camera
    const size_t tweensBefore = tween::Tweens::activeCount();
    EXPECT_FLOAT_EQ(ui->cameraZoomTo(true, 1.5f, 0.2f), 0.0f);
    EXPECT_EQ(tween::Tweens::activeCount(), tweensBefore);
    run(0.5f);
    EXPECT_FLOAT_EQ(size(ui->heroCamera), 3.0f);

    // From a current size of 7.5 the result is 2.5, which is 5 * 0.5 and not 7.5 * 0.5 = 3.75.
    // This shows that factors do not pile up on one another.
    EXPECT_FLOAT_EQ(ui->cameraZoomTo(false, 0.5f, 1.0f), 0.0f);  // not animated: at once
    run(0.01f);
    EXPECT_FLOAT_EQ(main->orthographicSize, 2.5f);
    EXPECT_FLOAT_EQ(size(ui->heroCamera), 1.5f);
    EXPECT_FLOAT_EQ(ui->cameraZoomToOriginalSize(0.3f), 0.3f);
    run(0.3f);
    EXPECT_FLOAT_EQ(main->orthographicSize, 5.0f);
    EXPECT_FLOAT_EQ(size(ui->diceCamera), 4.0f);
}

// The zoom itself takes 0.2 s while the lock holds for 0.4 s, so a tap after the picture has
// settled can still be refused. The steps add up to 0.39 s with the lock on and 0.41 s with it
// off.
TEST_F(UIControllerTest, AGestureZoomLocksGesturesForPointFourSeconds) {
    ui->doubleTapZoomOut();
    EXPECT_TRUE(ui->isCameraZoomedOut());
    EXPECT_TRUE(ui->zoomingLocked());
    run(0.2f);
    EXPECT_FLOAT_EQ(main->orthographicSize, 7.5f);
    ui->singleTapZoomBack(false);  // within the lock: refused
    EXPECT_TRUE(ui->isCameraZoomedOut());
    run(0.19f);
    EXPECT_TRUE(ui->zoomingLocked());
    run(0.02f);
    EXPECT_FALSE(ui->zoomingLocked());
    ui->singleTapZoomBack(false);
    EXPECT_FALSE(ui->isCameraZoomedOut());
    run(0.2f);
    EXPECT_FLOAT_EQ(main->orthographicSize, 5.0f);
}

// At t = 0.1 the plain tap is refused and the forced one goes through. The forced zoom-back starts
// a lock of its own, which is why the double tap straight after it does nothing.
TEST_F(UIControllerTest, AForcedZoomBackPassesTheLock) {
    ui->doubleTapZoomOut();
    run(0.1f);
    ui->singleTapZoomBack(false);
    EXPECT_TRUE(ui->isCameraZoomedOut());
    ui->singleTapZoomBack(true);
    EXPECT_FALSE(ui->isCameraZoomedOut());
    ui->doubleTapZoomOut();  // locked again by the zoom-back
    EXPECT_FALSE(ui->isCameraZoomedOut());
}

// The delayed zoom-back belongs to the tap that started it and is not cancelled by a manual
// zoom-back. The second zoom-out at t = 1.5 therefore lasts about 0.5 s instead of 2 s, ended by
// the timer from t = 0.
TEST_F(UIControllerTest, TheFirstAutomaticZoomBackUndoesALaterZoomOut) {
    const double t0 = engine::Time::time();
    ui->doubleTapZoomOut();  // t = 0, its automatic zoom-back waits until t = 2
    run(1.0f);
    ui->singleTapZoomBack(false);  // lock over: zooms back, locks until 1.4
    EXPECT_FALSE(ui->isCameraZoomedOut());
    run(0.5f);
    ui->doubleTapZoomOut();  // t = 1.5, locked until 1.9
    EXPECT_TRUE(ui->isCameraZoomedOut());
    // The clock now reads 1.99, just before the first timer is due and after the second lock ended
    // at 1.9. The next step of 0.02 crosses t = 2.
    run(0.49f);
    EXPECT_TRUE(ui->isCameraZoomedOut());
    run(0.02f);
    EXPECT_NEAR(engine::Time::time() - t0, 2.01, 1e-6);
    EXPECT_FALSE(ui->isCameraZoomedOut());  // the first zoom-out's timer fired
    EXPECT_FALSE(ui->zoomingLocked());      // the automatic zoom-back sets no lock
    run(0.2f);
    EXPECT_FLOAT_EQ(main->orthographicSize, 5.0f);
}

// The timer from the first tap comes due at t = 2, inside the lock that runs from 1.7 to 2.1. The
// view is already back by then and has to stay so.
TEST_F(UIControllerTest, NoAutomaticZoomBackWhileLocked) {
    ui->doubleTapZoomOut();
    run(1.7f);
    ui->singleTapZoomBack(false);  // t = 1.7: back, locked until 2.1
    ui->singleTapZoomBack(true);
    run(0.1f);
    EXPECT_FALSE(ui->isCameraZoomedOut());
    EXPECT_TRUE(ui->zoomingLocked());
    // Moves the clock from 1.8 to 2.3, past both the timer at 2 and the end of the lock at 2.1.
    run(0.5f);
    EXPECT_FALSE(ui->isCameraZoomedOut());
}

// State 1 means panned to the enemies and 0 means at home. An unforced click toggles between them,
// while a forced one goes to the enemies or stays there.
TEST_F(UIControllerTest, TheEnemyPanButtonPansAndReturnsOutsideAutoMode) {
    struct Case {
        const char* what;
        bool autoMode;
        bool turnStart;
        int stateAfterFirst;
    };
    // The order matters: the last case drops the game state and nothing puts it back, so a case
    // placed after it would no longer be at the turn start.
    const Case cases[] = {
        {"turn start", false, true, 1},
        {"auto mode", true, true, 0},
        {"not the turn start", false, false, 0},
    };
    auto* characters = engine::GameObject::create("CharacterController")->addComponent<CharacterController>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game->inGameData->autoMode = c.autoMode;
        if (!c.turnStart) game->gameState.reset();
        main->transform()->setPosition(Vector3(0, 0, 0));
        // The character controller is shared by all cases and keeps its recorded calls, so they
        // are cleared before each click. Otherwise the lifts of the first case would be counted in
        // the second.
        characters->viewCalls.clear();
        ui->onPanEnemyCameraBtnClick(false);
        EXPECT_EQ(ui->panEnemyCameraState(), c.stateAfterFirst);
        // The enemies are lifted above the darkening layer only by a pan that happens.
        EXPECT_EQ(characters->viewCalls,
                  c.stateAfterFirst == 1 ? std::vector<std::string>{"moveAllEnemiesLayerUp"} : std::vector<std::string>{});
        // Long enough for the pan to land. The main and transform cameras have to end at the same
        // point, since screen and world conversions would disagree if one stayed behind.
        run(0.3f);
        if (c.stateAfterFirst == 1) {
            EXPECT_NEAR(glm::distance(main->transform()->position(), Vector3(3, -0.5f, 8)), 0, 1e-4);
            EXPECT_NEAR(glm::distance(ui->transformCamera->transform()->position(), Vector3(3, -0.5f, 8)), 0, 1e-4);
            ui->onPanEnemyCameraBtnClick(true);  // forced while panned: stays
            EXPECT_EQ(ui->panEnemyCameraState(), 1);
            ui->onPanEnemyCameraBtnClick(false);
            EXPECT_EQ(ui->panEnemyCameraState(), 0);
            EXPECT_EQ(characters->viewCalls,
                      (std::vector<std::string>{"moveAllEnemiesLayerUp", "moveAllEnemiesLayerDown"}));
            run(0.3f);
            // No zone in this scene: its centre reads as the origin.
            EXPECT_NEAR(glm::length(main->transform()->position()), 0, 1e-4);
        } else {
            EXPECT_NEAR(glm::length(main->transform()->position()), 0, 1e-6);
        }
    }
}

// A pan from a zoomed-out view first drops the zoom state, so the two gestures do not stack. The
// 0.5 s wait puts the click after the 0.4 s gesture lock.
TEST_F(UIControllerTest, TheEnemyPanUndoesAZoomOut) {
    ui->doubleTapZoomOut();
    run(0.5f);
    ui->onPanEnemyCameraBtnClick(false);
    EXPECT_FALSE(ui->isCameraZoomedOut());
    // Ends the pan by the enemy-button callback instead of a second click on the pan button. The
    // call is repeated to show that it does not toggle the pan on again.
    ui->onEnemyBtnClickCallBack();
    EXPECT_EQ(ui->panEnemyCameraState(), 0);
    ui->onEnemyBtnClickCallBack();  // not panned: nothing
    EXPECT_EQ(ui->panEnemyCameraState(), 0);
}

// UI points have no meaningful depth, so going to 3D needs a plane to hit: the ground at y = -0.5.
// In the other direction the depth is dropped, and z is compared with exactly 0 and not merely
// with a small number.
TEST_F(UIControllerTest, UiToThreeDLandsOnTheGroundPlaneAndBackHasNoDepth) {
    // A tilted transform camera looking down at the board.
    ui->transformCamera->transform()->setPosition(Vector3(0, 10, -10));
    ui->transformCamera->transform()->setEulerAngles(Vector3(45, 0, 0));
    ui->heroCamera->transform()->setPosition(Vector3(0, 0, -10));
    ui->uiCamera = engine::Ref<engine::Camera>(makeCamera("UI Camera", 1));
    // The main camera gets the same pose as the transform camera, so that both look down at the
    // same part of the board.
    main->transform()->setPosition(Vector3(0, 10, -10));
    main->transform()->setEulerAngles(Vector3(45, 0, 0));
    for (Vector3 p : {Vector3(0, 0, 0), Vector3(1.5f, -0.7f, 3), Vector3(-2, 1, 0)}) {
        Vector3 w = ui->transformPointFromUIWorldTo3DWorld(p);
        EXPECT_NEAR(w.y, -0.5f, 1e-3);
        Vector3 back = ui->transformPointFrom3DWorldToUIWorld(Vector3(p.x, -0.5f, p.y + 2), false);
        EXPECT_EQ(back.z, 0.0f);
        Vector3 hero = ui->transformPointFrom3DWorldToUIWorld(Vector3(p.x, -0.5f, p.y + 2), true);
        EXPECT_EQ(hero.z, 0.0f);
    }
    // The screen centre goes through the centre of the transform camera's view.
    Vector3 centre = ui->transformPointFromUIWorldTo3DWorld(ui->heroCamera->transform()->position());
    EXPECT_NEAR(centre.x, 0, 1e-3);
    EXPECT_NEAR(centre.z, 0.5f, 1e-3);  // 10.5 down a 45-degree line from z = -10
}

// Adds the two objects that make up the darkening layer, a camera and a panel. Their active state
// and the panel's alpha are checked separately, because hiding the layer switches the objects off
// and need not touch the alpha.
class ColourLayerTest : public UIControllerTest {
protected:
    void SetUp() override {
        UIControllerTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;  // the layer's end is logged through the debug log
        ui->colorLayerCamera = engine::Ref<engine::Camera>(makeCamera("Color Layer Camera", 5));
        ui->colorLayerPanel =
            engine::Ref<gui::UIPanel>(engine::GameObject::create("Color Layer")->addComponent<gui::UIPanel>());
    }
    // Both objects have to be active; with either one off, the layer counts as hidden. A check for
    // false is therefore met by one object alone being off.
    bool shown() const {
        return ui->colorLayerCamera->gameObject()->activeSelf() && ui->colorLayerPanel->gameObject()->activeSelf();
    }
};

// Guards against a stale fade. The fade-out would end 1 s after its start and switch the layer
// off; showing the layer again halfway must cancel both the tween and that ending.
TEST_F(ColourLayerTest, ShowingBeforeAFadeOutEndsKeepsTheLayerShown) {
    ui->setColorLayerEnabled(true, true, 0.2f);
    EXPECT_TRUE(shown());
    EXPECT_FLOAT_EQ(ui->colorLayerPanel->alpha(), 0.0f);
    // The fade-in is linear from 0, so 0.1 s out of 0.2 s gives an alpha of 0.5.
    run(0.1f);
    EXPECT_NEAR(ui->colorLayerPanel->alpha(), 0.5f, 1e-3);
    run(0.1f);
    EXPECT_FLOAT_EQ(ui->colorLayerPanel->alpha(), 1.0f);

    ui->setColorLayerEnabled(false, true, 1.0f);
    run(0.5f);
    EXPECT_NEAR(ui->colorLayerPanel->alpha(), 0.5f, 1e-3);
    ui->setColorLayerEnabled(true, false, 0);
    EXPECT_FLOAT_EQ(ui->colorLayerPanel->alpha(), 1.0f);
    // Runs to 2.5 s after the fade-out began, well past its planned end at 1 s. A tween that was
    // still alive would have lowered the alpha or hidden the layer by now.
    run(2.0f);
    EXPECT_TRUE(shown());
    EXPECT_FLOAT_EQ(ui->colorLayerPanel->alpha(), 1.0f);
    // This check depends on the debug log being switched on in SetUp. With the log off the text
    // would be absent whether or not the ending had run.
    EXPECT_FALSE(logs.contains("onColorLayerDisableCompleted"));
}

// An animated hide keeps the objects active until the fade is over: still shown at 0.39 s, gone at
// 0.41 s. A hide without animation switches them off in the same call.
TEST_F(ColourLayerTest, HidingWithAndWithoutAnimation) {
    ui->setColorLayerEnabled(true, false, 0);
    ui->setColorLayerEnabled(false, true, 0.4f);
    run(0.39f);
    EXPECT_TRUE(shown());
    run(0.02f);
    EXPECT_FALSE(shown());
    EXPECT_TRUE(logs.contains("onColorLayerDisableCompleted"));

    ui->setColorLayerEnabled(true, false, 0);
    // A value that is neither 0 nor 1 makes it visible if the immediate hide writes the alpha.
    ui->colorLayerPanel->setAlpha(0.7f);
    ui->setColorLayerEnabled(false, false, 0);
    EXPECT_FALSE(shown());
    EXPECT_FLOAT_EQ(ui->colorLayerPanel->alpha(), 0.7f);  // the alpha stays as it was
}

// The HUD's top-bar refresh, as the controller hands it over.
class TopBarHud : public HUD {
public:
    // Holds the arguments of one refresh. Five of the fields in a row are int, so their order has
    // to match the push_back below; a swapped pair would still compile and would only show as
    // wrong values.
    struct Call {
        bool tweening;
        int turnReward, chips, stones, heroes, coins;
        float exploration;
        int enemiesLeft;
        bool challenge;
    };
    std::vector<Call> calls;
    // Records the call and returns an empty routine, so there is no animation for the controller
    // to wait on.
    engine::Routine updateTopBarUI(bool tweening, int turnReward, int chips, int stones, int heroes, int coins,
                                   float exploration, int enemiesLeft, bool challenge) override {
        calls.push_back({tweening, turnReward, chips, stones, heroes, coins, exploration, enemiesLeft, challenge});
        return engine::Routine();
    }
};

// The challenge is shown when the turn reward is at least 0 and the map has a turn limit. A reward
// of -1 is displayed as 0 yet still turns the challenge off, which is why 0 and -1 show the same
// number with a different flag.
TEST_F(UIControllerTest, UpdateUiRaisesANegativeTurnRewardToZeroAndDropsTheChallenge) {
    auto* hud = engine::GameObject::create("HUD")->addComponent<TopBarHud>();
    ui->hud = engine::Ref<HUD>(hud);
    auto& data = *game->inGameData;
    data.map = std::make_shared<Map>();
    data.map->turn_limit = 5;
    data.map->exploration = 0.25f;
    // The four counts differ from one another, so two of them handed over in the wrong order would
    // be noticed.
    data.chipRewardCount = 1;
    data.stoneRewardCount = 2;
    data.heroRewardCount = 3;
    data.coinsCount = 40;
    struct Case {
        const char* what;
        int turnReward;
        int turnLimit;
        int shown;
        bool challenge;
    };
    const Case cases[] = {
        {"negative turn reward", -1, 5, 0, false},
        {"zero turn reward", 0, 5, 0, true},
        {"positive", 3, 5, 3, true},
        {"no turn limit", 3, 0, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hud->calls.clear();
        data.turnRewardCount = c.turnReward;
        data.map->turn_limit = c.turnLimit;
        ui->updateUI(true);
        ASSERT_EQ(hud->calls.size(), 1u);
        const auto& call = hud->calls[0];
        EXPECT_TRUE(call.tweening);
        EXPECT_EQ(call.turnReward, c.shown);
        EXPECT_EQ(call.challenge, c.challenge);
        EXPECT_EQ(call.chips, 1);
        EXPECT_EQ(call.stones, 2);
        EXPECT_EQ(call.heroes, 3);
        EXPECT_EQ(call.coins, 40);
        EXPECT_FLOAT_EQ(call.exploration, 0.25f);
        EXPECT_EQ(call.enemiesLeft, 0);  // the district walk: no battle scene showing
    }
}

// The fixture wires no timer template, yet init has to leave a usable timer. The percentage is the
// share of time left: 1 before a start, 0.5 after 1 s out of 2 s.
TEST_F(UIControllerTest, TheTimerPassesThroughAndIsFullBeforeTheFirstStart) {
    ui->init();
    ASSERT_TRUE(ui->diceTimer);
    EXPECT_FLOAT_EQ(ui->getCurrentTimerPercentage(), 1.0f);
    int ended = 0;
    ui->startTimer(2, [&] { ++ended; });
    run(1);
    EXPECT_NEAR(ui->getCurrentTimerPercentage(), 0.5f, 1e-4);
    ui->stopTimer();
    // A second passes while the timer is stopped and must not count. The last second runs after
    // resumeTimer, so the callback comes after 2 s of running time although 3 s have gone by.
    run(1);
    EXPECT_NEAR(ui->getCurrentTimerPercentage(), 0.5f, 1e-4);
    ui->resumeTimer();
    run(1);
    EXPECT_EQ(ended, 1);
    ui->resetTimer();
    EXPECT_FLOAT_EQ(ui->getCurrentTimerPercentage(), 1.0f);
}

// The gesture logic of the base class still runs and sets its flags, but it ends in overridden
// camera calls that only record. Hence the view reports zoomed out while the main camera keeps
// size 5 and its place at the origin.
TEST_F(UIControllerTest, TheNullControllerKeepsTheTimerButMovesNoCamera) {
    auto* null = engine::GameObject::create("Null")->addComponent<NullUIController>();
    null->buildCameraTable();
    null->init();
    null->doubleTapZoomOut();
    EXPECT_TRUE(null->isCameraZoomedOut());
    null->onPanEnemyCameraBtnClick(false);
    run(1);
    EXPECT_FLOAT_EQ(main->orthographicSize, 5.0f);
    EXPECT_NEAR(glm::length(main->transform()->position()), 0, 1e-6);
    int ended = 0;
    null->startTimer(3, [&] { ++ended; });
    // The turn countdown is a rule and not a display, so here too it runs its full 3 s before the
    // callback comes.
    run(3);
    EXPECT_EQ(ended, 1);
    engine::destroy(null->gameObject());
}

// ---- screen effects and hand-offs ---------------------------------------------------

// An effect template: a head particle system of the given duration, FXLManager on the root.
std::shared_ptr<engine::PoolTemplate> effectTemplate(const std::string& name, float duration, bool withManager = true) {
    // The values are captured by copy because the factory is kept and runs when an instance is
    // created, after this function has returned. References to the parameters would be dangling by
    // then.
    engine::Templates::registerTemplate(name, [duration, withManager](engine::GameObject* root) {
        root->addComponent<engine::ParticleSystem>()->duration = duration;
        if (withManager) root->addComponent<FXLManager>();
    });
    return engine::PoolTemplate::registered(name);
}

// Adds the panel that effects are spawned under and two templates of different length, 0.5 s for
// the flash and 0.75 s for the full strike, so that mixing them up would fail the timing checks.
class ScreenEffectTest : public UIControllerTest {
protected:
    void SetUp() override {
        UIControllerTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        panel = engine::GameObject::create("White Color Panel")->transform();
        ui->whiteColorPanel = engine::Ref<engine::Transform>(panel);
        ui->whiteColorFxTemplate = effectTemplate("WhiteFlash", 0.5f);
        ui->fullStrikeFxTemplate = effectTemplate("FullStrike", 0.75f);
    }
    // Counts the instances of one template that are out of the FX pool at this moment. A count of
    // 0 after a test step means that what was spawned has been given back.
    int spawned(const std::string& name) { return PoolHelper::pool(PoolHelper::PoolType::FX)->spawnedCount(name); }
    engine::Transform* panel = nullptr;
};

// Checks the whole life of a flash: spawned under the panel, playing without a loop, ended between
// 0.49 s and 0.51 s, then returned to the pool. The callback gets the same FXLManager that was
// found under the panel.
TEST_F(ScreenEffectTest, TheWhiteFlashPlaysOnceUnderThePanelAndEndsWithItsCallback) {
    std::vector<FXLManager*> ended;
    ui->showWhiteColorEffect([&](FXLManager* fx) { ended.push_back(fx); });
    ASSERT_EQ(panel->children().size(), 1u);
    auto* fx = panel->children().front()->gameObject()->getComponent<FXLManager>();
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(spawned("WhiteFlash"), 1);
    ASSERT_NE(fx->ps_head(), nullptr);
    EXPECT_TRUE(fx->ps_head()->isPlaying());
    EXPECT_FALSE(fx->ps_head()->loop);  // played once
    run(0.49f);
    EXPECT_TRUE(ended.empty());
    run(0.02f);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0], fx);
    // The return to the pool is checked two frames later, so it does not have to happen in the
    // same moment as the callback.
    step(2);
    EXPECT_EQ(spawned("WhiteFlash"), 0);  // back in the pool after its end
}

// The effect is already under the panel right after startRoutine, with no step between, so the
// routine runs at once up to its first wait. Then 0.7 s is short of the 0.75 s duration and 0.8 s
// is past it.
TEST_F(ScreenEffectTest, TheFullStrikeRoutineEndsAfterTheEffectsDuration) {
    auto strike = ui->startRoutine(ui->playFullStrikeFx());
    ASSERT_EQ(panel->children().size(), 1u);
    EXPECT_EQ(spawned("FullStrike"), 1);
    EXPECT_TRUE(panel->children().front()->gameObject()->getComponent<FXLManager>()->ps_head()->isPlaying());
    run(0.7f);
    EXPECT_FALSE(strike.isDone());
    run(0.1f);
    EXPECT_TRUE(strike.isDone());
    // At the instant pace the display wait takes no time.
    PresentationPace::Scope instant(true);
    auto quick = ui->startRoutine(ui->playFullStrikeFx());
    EXPECT_TRUE(quick.isDone());
}

// A cut-scene waits for the flash's callback, so a missing effect must still report its end, once
// and with a null manager. The full-strike routine likewise has to finish at once instead of
// waiting for a duration it cannot read.
TEST_F(ScreenEffectTest, WithoutAPlayableEffectTheErrorIsLoggedAndNobodyWaits) {
    struct Case {
        const char* name;
        std::shared_ptr<engine::PoolTemplate> tpl;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"no template", nullptr, "no white-flash effect template"},
        {"no FXLManager on the root", effectTemplate("BareFlash", 0.5f, false), "has no FXLManager on its root"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is emptied for each case, so a message from the first cannot satisfy the check
        // of the second.
        logs.clear();
        ui->whiteColorFxTemplate = c.tpl;
        ui->fullStrikeFxTemplate = c.tpl;
        int ended = 0;
        // A pointer value that is not null and is never dereferenced. It lets the null check below
        // prove that the callback was really handed null, not that the variable was left as it
        // started.
        FXLManager* given = reinterpret_cast<FXLManager*>(1);
        ui->showWhiteColorEffect([&](FXLManager* fx) {
            ++ended;
            given = fx;
        });
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(given, nullptr);
        EXPECT_TRUE(logs.contains(c.logged, engine::LogLevel::Error)) << logs.dump();
        auto strike = ui->startRoutine(ui->playFullStrikeFx());
        EXPECT_TRUE(strike.isDone());
        EXPECT_EQ(spawned("BareFlash"), 0);  // the instance went back to the pool
        EXPECT_TRUE(panel->children().empty());
    }
}

TEST_F(UIControllerTest, InitHandsTheBackCameraToTheBackgroundsAndRegistersTheConsole) {
    auto* bgGo = engine::GameObject::create("BackGroundGManager");
    // The object is inactive while the component is added and its background list filled, and is
    // switched on afterwards. The manager thus comes up with its list in place.
    bgGo->setActive(false);
    auto* backgrounds = bgGo->addComponent<BackGroundGManager>();
    BackGroundGManager::Background battle;
    battle.tag = BGTag::BattleMap;
    battle.templ = engine::PoolTemplate::fromFactory("BattleBG", [](engine::Transform* p) {
        return engine::GameObject::create("BattleBG", p);
    });
    backgrounds->backgrounds = {battle};
    bgGo->setActive(true);
    ASSERT_EQ(BackGroundGManager::GetInstance(), backgrounds);
    auto* back = makeCamera("Back Camera", 5);
    ui->backCamera = engine::Ref<engine::Camera>(back);
    auto* consoleGo = engine::GameObject::create("Debug Console");
    auto* console = consoleGo->addComponent<UI_DebugConsole>();
    ui->debugConsole = engine::Ref<UI_DebugConsole>(console);
    // Clears the static registration first, so the later check can pass only through what init
    // registers.
    UI_DebugConsole::regDebugConsole(nullptr);

    ui->init();
    EXPECT_EQ(backgrounds->mainCamera.get(), back);
    EXPECT_EQ(backgrounds->CurrentBGTag(), BGTag::BattleMap);
    ASSERT_NE(backgrounds->CurrentBackground(), nullptr);
    // The background has to hang under the back camera, not merely know of it, so that it moves
    // along with that camera.
    EXPECT_EQ(backgrounds->CurrentBackground()->parent(), back->transform());
    EXPECT_EQ(UI_DebugConsole::registered(), console);
    // The registration is static and would outlive this test, leaving a pointer to a console that
    // belongs to this scene.
    UI_DebugConsole::regDebugConsole(nullptr);
}

TEST_F(UIControllerTest, TheDebugConsoleShowsOnlyWithTheSwitchOn) {
    auto* consoleGo = engine::GameObject::create("Debug Console");
    ui->debugConsole = engine::Ref<UI_DebugConsole>(consoleGo->addComponent<UI_DebugConsole>());
    consoleGo->setActive(false);
    // The switch is static, so its value is saved here and put back at the end. The checks in
    // between are EXPECT, which carry on after a failure, so the last line is still reached.
    const bool before = QB_Setting::enabled_DebugConsole;
    QB_Setting::enabled_DebugConsole = false;
    ui->onShowDebugConsoleBtnClick();
    EXPECT_FALSE(consoleGo->activeSelf());
    QB_Setting::enabled_DebugConsole = true;
    ui->onShowDebugConsoleBtnClick();
    EXPECT_TRUE(consoleGo->activeSelf());
    QB_Setting::enabled_DebugConsole = before;
}

// The templates and the panel are wired on purpose: if an effect is absent, that comes from the
// overrides and not from a lack of something to play.
TEST_F(UIControllerTest, TheNullControllerPlaysNoEffectAndEndsAtOnce) {
    auto* null = engine::GameObject::create("Null")->addComponent<NullUIController>();
    auto* panel = engine::GameObject::create("White Color Panel")->transform();
    null->whiteColorPanel = engine::Ref<engine::Transform>(panel);
    null->whiteColorFxTemplate = effectTemplate("NullFlash", 0.5f);
    null->fullStrikeFxTemplate = effectTemplate("NullStrike", 0.5f);
    null->init();
    int ended = 0;
    null->showWhiteColorEffect([&](FXLManager* fx) {
        ++ended;
        EXPECT_EQ(fx, nullptr);
    });
    EXPECT_EQ(ended, 1);
    auto strike = null->startRoutine(null->playFullStrikeFx());
    EXPECT_TRUE(strike.isDone());
    EXPECT_TRUE(panel->children().empty());
    std::vector<std::string> names;
    for (const auto& c : null->viewCalls) names.push_back(c.name);
    // Compares the whole list, so it also shows that init recorded no view call of its own.
    EXPECT_EQ(names, (std::vector<std::string>{"showWhiteColorEffect", "playFullStrikeFx"}));
    engine::destroy(null->gameObject());
}

// ---- preview die --------------------------------------------------------------------

class PreviewDieTest : public UIControllerTest {
protected:
    // Builds the container through the controller and then puts a plain die under it. The held die
    // is turned by 90 degrees about y, so a copied pose can be told apart from the default one.
    void SetUp() override {
        UIControllerTest::SetUp();
        ui->initPreviewDice();
        // A bare die object stands for the template's die.
        auto* die = engine::GameObject::create("Preview Die", ui->previewDiceContainer.get());
        ui->previewDice = engine::Ref<Dice>(die->addComponent<Dice>());
        held = engine::GameObject::create("Held Die")->addComponent<Dice>();
        held->transform()->setLocalRotation(engine::math::euler(0, 90, 0));
    }
    engine::Quaternion pose() const { return ui->previewDice->transform()->localRotation(); }
    Dice* held = nullptr;
};

// A null die is accepted and leaves the preview hidden. Showing copies the pose of the held die to
// the preview's local rotation.
TEST_F(PreviewDieTest, ShownAsACopyOfTheHeldDieAndHidden) {
    EXPECT_FALSE(ui->previewDiceContainer->gameObject()->activeSelf());
    EXPECT_EQ(ui->__Tuto__previewDiceContainer(), ui->previewDiceContainer.get());
    ui->showPreviewDice(nullptr);
    EXPECT_FALSE(ui->previewDiceContainer->gameObject()->activeSelf());
    ui->showPreviewDice(held);
    EXPECT_TRUE(ui->previewDiceContainer->gameObject()->activeSelf());
    EXPECT_TRUE(engine::math::sameRotation(pose(), held->transform()->localRotation()));
    ui->hidePreviewDice();
    EXPECT_FALSE(ui->previewDiceContainer->gameObject()->activeSelf());
}

// Every roll is a quarter turn, so a roll and its opposite cancel, and four equal rolls make 360
// degrees. Poses are compared as rotations because a full turn flips the sign of all quaternion
// components while the pose stays the same.
TEST_F(PreviewDieTest, OppositeRollsAndFourSameRollsRestoreThePose) {
    using D = QuorvelBrevint::Direction;
    ui->showPreviewDice(held);
    const engine::Quaternion start = pose();
    const std::pair<D::Side, D::Side> opposite[] = {{D::front, D::back}, {D::left, D::right}};
    for (auto [a, b] : opposite) {
        ui->rotatePreviewDice(D(a));
        EXPECT_FALSE(engine::math::sameRotation(pose(), start));
        ui->rotatePreviewDice(D(b));
        EXPECT_TRUE(engine::math::sameRotation(pose(), start));
    }
    for (D::Side s : {D::front, D::back, D::left, D::right}) {
        for (int i = 0; i < 4; ++i) {
            ui->rotatePreviewDice(D(s));
            // After one, two and three rolls the die stands at 90, 180 and 270 degrees from the
            // start, so the pose must still differ; the match comes with the fourth.
            if (i < 3) {
                EXPECT_FALSE(engine::math::sameRotation(pose(), start)) << s << " " << i;
            }
        }
        EXPECT_TRUE(engine::math::sameRotation(pose(), start)) << s;
    }
    // A quarter turn is about the container's axis: front turns about the container's x.
    ui->rotatePreviewDice(D(D::front));
    // The turn is multiplied on the left, which makes it a turn in the container's frame. As the
    // die starts 90 degrees about y, its own x axis lies along the container's z, so a turn about
    // the die's axis would give another pose.
    EXPECT_TRUE(engine::math::sameRotation(pose(), engine::math::angleAxis(90, {1, 0, 0}) * start));
    step(1);
    // By now 21 rolls have been made: 4 in opposite pairs, 16 in the fours and 1 at the end. The
    // single child is the die, so rolling leaves nothing behind.
    EXPECT_EQ(ui->previewDiceContainer->childCount(), 1);  // every anchor is gone
}

// ---- reward sprites -----------------------------------------------------------------

std::shared_ptr<Item> itemOf(Item::ItemType type, int subtype) {
    auto item = std::make_shared<Item>();
    item->itemType = type;
    item->subtype = subtype;
    return item;
}

// Runs without the engine fixture and with a null HUD, so finding a name must not depend on a HUD
// being there. When no name is found, both output arguments keep the values they came in with.
TEST(RewardSpriteNames, StoneSubtypesAndOtherRewards) {
    struct Case {
        Item::ItemType type;
        int subtype;
        const char* name;  // empty: no name
    };
    const Case cases[] = {
        {Item::ItemType::Stone, 4, "IconStone"},
        {Item::ItemType::Stone, 5, "IconStoneKing"},
        {Item::ItemType::Stone, 6, "IconStoneGod"},
        {Item::ItemType::Chest, 1, ""},
    };
    for (const Case& c : cases) {
        std::string name = "unchanged";
        Vector3 dest(1, 2, 3);
        const bool found = UIController::tryGetRewardSpriteNameAndDestination(
            RewardGroup{itemOf(c.type, c.subtype), nullptr}, nullptr, name, dest);
        EXPECT_EQ(found, *c.name != 0) << c.subtype;
        EXPECT_EQ(name, *c.name ? std::string(c.name) : std::string("unchanged"));
        if (!found) {
            EXPECT_EQ(dest, Vector3(1, 2, 3));
        }
    }
    std::string name;
    Vector3 dest;
    // A default RewardGroup, holding no reward, must be answered with false.
    EXPECT_FALSE(UIController::tryGetRewardSpriteNameAndDestination(RewardGroup{}, nullptr, name, dest));
}

// One chest reward is followed by three scattered ones, because the scatter angle varies from run
// to run and one sample would say little. The scale differs as well: 1.2 for a chest, 0.9 for the
// others.
TEST_F(UIControllerTest, AChestRewardSitsAtItsSpawnPointOthersFiftyAwayAtAWholeDegree) {
    auto* hud = engine::GameObject::create("HUD")->addComponent<HUD>();
    hud->stoneRewardAnchor = engine::GameObject::create("Stone Anchor")->transform();
    hud->stoneRewardAnchor->setPosition(Vector3(100, 200, 0));
    ui->hud = engine::Ref<HUD>(hud);
    const Vector3 spawn(10, 20, 0);
    std::vector<engine::Transform*> seen;
    for (bool chest : {true, false, false, false}) {
        SCOPED_TRACE(chest ? "chest" : "scattered");
        int arrived = 0;
        ui->startRoutine(ui->showGetReward(RewardGroup{itemOf(Item::ItemType::Stone, 5), nullptr}, 2, spawn, true,
                                           chest, [&](const RewardGroup&, int q) { arrived += q; }));
        // Looks for a sprite whose transform was not met in an earlier round; `seen` is what tells
        // this round's sprite from leftovers of the rounds before.
        gui::UISprite* node = nullptr;
        for (auto* s : engine::findObjectsOfType<gui::UISprite>(false))
            if (std::find(seen.begin(), seen.end(), s->transform()) == seen.end()) node = s;
        ASSERT_TRUE(node);
        seen.push_back(node->transform());
        engine::Transform* t = node->transform();
        EXPECT_EQ(node->spriteName(), "IconStoneKing");
        EXPECT_FLOAT_EQ(t->localScale().x, chest ? 1.2f : 0.9f);
        // Read before any step, so the sprite is still where it appeared and the offset is the
        // scatter alone, without any of the flight.
        const Vector3 off = t->position() - spawn;
        if (chest) {
            EXPECT_NEAR(glm::length(off), 0, 1e-4);
        } else {
            EXPECT_NEAR(glm::length(off), 50, 1e-3);
            double deg = std::atan2(off.y, off.x) * 180.0 / M_PI;
            // The angle is worked out again from the offset in floating point, so it is compared
            // with the nearest whole degree within a hundredth.
            EXPECT_NEAR(deg, std::round(deg), 1e-2);
        }
        run(1.49f);
        EXPECT_EQ(arrived, 0);
        run(0.02f);
        EXPECT_EQ(arrived, 2);  // 1.5 s from appearance to arrival
        step(2);
    }
}

// Nothing here switches the effect object off beforehand, so with enableFx false the routine
// itself has to keep it inactive for the whole flight.
TEST_F(UIControllerTest, TheRewardEffectShowsOnlyWhenEnabled) {
    for (bool enableFx : {false, true}) {
        SCOPED_TRACE(enableFx);
        auto* node = engine::GameObject::create("Reward Node");
        node->addComponent<gui::UISprite>();
        auto* fxGo = engine::GameObject::create("Fx", node->transform());
        fxGo->addComponent<FXLManager>();
        bool everShown = false;
        auto flight = ui->startRoutine(ui->moveRewardSpriteTo(engine::Ref<engine::Transform>(node->transform()),
                                                              Vector3(0, 300, 0), enableFx));
        // The effect may disappear together with its node during the flight, so it is held through
        // a Ref that is tested before each read instead of through the raw pointer.
        engine::Ref<engine::GameObject> fx(fxGo);
        // Looks at the effect after every 0.01 s, since it may be visible for only part of the
        // flight. The limit of 150 steps allows 1.5 s and keeps a flight that never ends from
        // hanging the test.
        for (int i = 0; i < 150 && !flight.isDone(); ++i) {
            step(1, 0.01f);
            if (fx && fx->activeSelf()) everShown = true;
        }
        EXPECT_TRUE(flight.isDone());
        EXPECT_EQ(everShown, enableFx);
    }
}


// Up to the countdown at the end no step is run, so each result has to be in place when the call
// returns. The pace shortens display time but must leave rule time alone.
TEST_F(ColourLayerTest, AtTheInstantPaceFlightsFadesAndCameraMovesTakeNoTimeButTheCountdownDoes) {
    // The scope object lives until the end of the test, so all calls below are made at the instant
    // pace.
    PresentationPace::Scope instant(true);
    // A reward's flight lands and reports in the frame it starts.
    auto* hud = engine::GameObject::create("HUD")->addComponent<HUD>();
    hud->stoneRewardAnchor = engine::GameObject::create("Stone Anchor")->transform();
    hud->stoneRewardAnchor->setPosition(Vector3(100, 200, 0));
    ui->hud = engine::Ref<HUD>(hud);
    int arrived = 0;
    auto flight = ui->startRoutine(ui->showGetReward(RewardGroup{itemOf(Item::ItemType::Stone, 5), nullptr}, 2,
                                                     Vector3(10, 20, 0), true, false,
                                                     [&](const RewardGroup&, int q) { arrived += q; }));
    EXPECT_TRUE(flight.isDone());
    EXPECT_EQ(arrived, 2);
    // The colour layer fades in and out at once, its end reported.
    ui->setColorLayerEnabled(true, true, 0.2f);
    EXPECT_FLOAT_EQ(ui->colorLayerPanel->alpha(), 1.0f);
    ui->setColorLayerEnabled(false, true, 0.4f);
    EXPECT_FALSE(shown());
    EXPECT_TRUE(logs.contains("onColorLayerDisableCompleted"));
    // Zooms, moves and the follow land at once; the zoom asks nobody to wait.
    EXPECT_FLOAT_EQ(ui->cameraZoomTo(true, 1.5f, 0.2f), 0.0f);
    // The sizes are the same as for a timed zoom, 4 * 1.5 = 6 and back to 4; what changes is that
    // the call returns 0 and the size is reached without a step.
    EXPECT_FLOAT_EQ(size(ui->diceCamera), 6.0f);
    EXPECT_FLOAT_EQ(ui->cameraZoomToOriginalSize(0.2f), 0.0f);
    EXPECT_FLOAT_EQ(size(ui->diceCamera), 4.0f);
    ui->moveCameraToWorldPos(Vector3(3, -0.5f, 8), true, 0.3f);
    EXPECT_EQ(main->transform()->position(), Vector3(3, -0.5f, 8));
    EXPECT_EQ(ui->transformCamera->transform()->position(), Vector3(3, -0.5f, 8));
    auto* target = engine::GameObject::create("Target")->transform();
    ui->mainCameraFollowTarget(target, Vector3(0, 1, -2), 0.5f);
    // The target stands at the origin, so the expected position is the offset itself.
    EXPECT_EQ(main->transform()->localPosition(), Vector3(0, 1, -2));
    ui->mainCameraUnfollowTarget();
    // The skill timer's fades end at once; the turn countdown stays rule time.
    auto show = ui->startRoutine(ui->showSkillTimer());
    EXPECT_TRUE(show.isDone());
    auto reset = ui->startRoutine(ui->resetSkillTimer());
    EXPECT_TRUE(reset.isDone());
    bool ended = false;
    // Neither init nor initDiceTimer has run in this test, so the countdown works on a timer made
    // on first use. It is still open at 1.9 s and over by 2.1 s, in spite of the instant pace.
    ui->startTimer(2.0f, [&] { ended = true; });
    run(1.9f);
    EXPECT_FALSE(ended);
    run(0.2f);
    EXPECT_TRUE(ended);
}

}  // namespace
