/*
 * Drives the overlay through the Loading facade on simulated frames and checks its alpha, text,
 * popup state and effect on scenes and touches. The base fixture supplies a UI root and a scene to
 * load; the touch fixture adds a camera and a button under the overlay. step(n, dt) advances n
 * frames of dt seconds, so the frame counts follow from the 0.3 s fades and the 0.2 s between text
 * changes.
 */
#include "ui/Loading.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UISprite.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UIWidget.h"
#include "platform/gui/UITestScene.h"
#include "ui/LoadingPopupController.h"
#include "ui/PopupGManager.h"

using engine::GameObject;

namespace {

class LoadingTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        qbtest::EngineTest::SetUp();
        // Several tests look for log lines such as allowSceneActivation, so debug logging is
        // switched on.
        QB_Setting::SHOW_DEBUG_LOG = true;
        GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        engine::SceneManager::registerScene("LobbyScene", [](const engine::Scene&) { GameObject::create("lobby-object"); });
    }
    // This reads through the overlay without a check, so call it only after a show has created
    // one.
    float bg() const { return Loading::overlay()->bgSprite->alpha(); }
    // The active scene's name changes on activation, so this stays false while a scene is loaded
    // but still held back.
    bool lobbyLoaded() const { return engine::SceneManager::activeScene().name == "LobbyScene"; }
};

TEST_F(LoadingTest, TheDimmedOverlayFadesInAnimatesItsTextAndFadesOut) {
    EXPECT_FALSE(Loading::IsActive());
    Loading::Show(false, true, true);
    ASSERT_TRUE(Loading::IsActive());
    LoadingPopupController* o = Loading::overlay();
    EXPECT_EQ(o->popupName, PopupName::POPUP_LOADING);
    EXPECT_EQ(bg(), 0.0f);
    // 7 frames of 0.02 s are 0.14 s, about half the fade, so the alpha lies strictly between 0 and
    // the dim value. The label is still empty because its routine starts in showComplete.
    step(7, 0.02f);
    EXPECT_GT(bg(), 0.0f);
    EXPECT_LT(bg(), LoadingPopupController::kDimAlpha);
    EXPECT_EQ(o->loadingLabel->text(), "");
    // Now 0.34 s have passed, just beyond the fade, and the text routine has made its first pass.
    // The expected text keeps its brackets because the lookup gives the key itself here.
    step(10, 0.02f);
    EXPECT_FLOAT_EQ(bg(), 180.0f / 255.0f);
    EXPECT_EQ(o->getPopStatus(), PopupState::NORMAL);
    EXPECT_EQ(o->loadingLabel->text(), "[[common_loading]].");
    step(10, 0.02f);
    EXPECT_EQ(o->loadingLabel->text(), "[[common_loading]]..");
    step(10, 0.02f);
    EXPECT_EQ(o->loadingLabel->text(), "[[common_loading]]...");
    // A fourth pass starts over at one dot, which shows that the dots are cleared after three.
    step(10, 0.02f);
    EXPECT_EQ(o->loadingLabel->text(), "[[common_loading]].");

    Loading::Hide();
    // 0.2 s into the 0.3 s fade-out the overlay must still count as active; the 8 frames after
    // that bring it to 0.36 s, past the end.
    step(10, 0.02f);
    EXPECT_TRUE(Loading::IsActive());  // up until the fade-out has ended
    EXPECT_GT(bg(), 0.0f);
    step(8, 0.02f);
    EXPECT_FALSE(Loading::IsActive());
    EXPECT_EQ(bg(), 0.0f);
    EXPECT_FALSE(o->gameObject()->activeSelf());
}

TEST_F(LoadingTest, AnOpaqueOverlayWithoutFadeInIsOpaqueAtOnceAndASecondShowIsRefused) {
    Loading::Show(true, false, true);
    EXPECT_FLOAT_EQ(bg(), 1.0f);
    // Clearing the log ties the warning to the second Show. The alpha staying at 1 shows that the
    // refused call neither restarted the fade nor dimmed the background.
    logs.clear();
    Loading::Show(false, true, true);
    EXPECT_TRUE(logs.contains("Duplicated Loading. This one will not be executed.", engine::LogLevel::Warning));
    EXPECT_FLOAT_EQ(bg(), 1.0f);
    EXPECT_FALSE(Loading::overlay()->getOpaqueBG() == false);
}

TEST_F(LoadingTest, TheBackKeyDoesNothingWhileTheOverlayIsUp) {
    Loading::Show(false, false, false);
    step(2);
    engine::Input::injectKeyDown(engine::KeyCode::Escape);
    step(1);
    engine::Input::injectKeyUp(engine::KeyCode::Escape);
    step(1);
    EXPECT_EQ(Loading::overlay()->getPopStatus(), PopupState::NORMAL);
}

TEST_F(LoadingTest, ASceneLoadsAfterTheFadeInAndTheActionRunsOneFrameEndBeforeActivation) {
    std::vector<std::string> events;
    // It starts as true, so the false expected at the end can come only from the callback having
    // run before the scene became active.
    bool lobbyAtAction = true;
    Loading::LoadScene("LobbyScene", false, true, true, [&] {
        events.push_back("onLoadComplete");
        lobbyAtAction = lobbyLoaded();
    });
    ASSERT_EQ(Loading::sceneLoads().size(), 1u);
    EXPECT_EQ(Loading::sceneLoads()[0].sceneName, "LobbyScene");
    // 10 frames are 0.2 s, short of the 0.3 s fade, so the load has not begun and the callback
    // must not have run.
    step(10, 0.02f);
    EXPECT_TRUE(events.empty());  // still fading in
    int frames = 0;
    // The cap of 60 frames, 1.2 s, makes a load that never activates fail the test instead of
    // hanging it.
    while (!lobbyLoaded() && frames < 60) {
        step(1, 0.02f);
        ++frames;
    }
    ASSERT_TRUE(lobbyLoaded());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_FALSE(lobbyAtAction);
    EXPECT_TRUE(logs.contains("LoadLevelAsync: levelName:LobbyScene"));
    EXPECT_TRUE(logs.contains("allowSceneActivation"));
}

TEST_F(LoadingTest, ASceneLoadStillHappensWhilePopupsAreSwitchedOff) {
    PopupGManager::ENABLE_POPUP = false;
    // With a null callback the load routine skips both the call and the end-of-frame wait and goes
    // straight to activation.
    Loading::LoadScene("LobbyScene", false, true, true, nullptr);
    EXPECT_TRUE(Loading::IsActive());
    EXPECT_TRUE(stepUntil([&] { return lobbyLoaded(); }, 100, 0.02f));
    Loading::Show(false, true, true);  // plain shows stay refused
}

TEST_F(LoadingTest, ALoadWhileTheOverlayIsUpStartsAtOnce) {
    Loading::Show(false, true, true);
    step(3, 0.02f);
    logs.clear();
    Loading::LoadScene("LobbyScene", true, true, true, nullptr);
    EXPECT_TRUE(logs.contains("Duplicated Loading. Override current loading to load scene.", engine::LogLevel::Warning));
    // The status stays at POPING because the stopped animation never reaches the step that would
    // make it NORMAL.
    EXPECT_EQ(Loading::overlay()->getPopStatus(), PopupState::POPING);  // its show animation was stopped
    // The fade-in had 0.24 s left after the first 0.06 s, and 10 frames are only 0.2 s, so a load
    // that waited for the fade would miss this limit.
    EXPECT_TRUE(stepUntil([&] { return lobbyLoaded(); }, 10, 0.02f));
}

TEST_F(LoadingTest, ALoadDuringTheFadeOutLoadsTheSceneAndTheNextSceneCanShowItsOwnOverlay) {
    // A screen that hides its overlay and at once loads the next scene: the load stops the
    // fade-out, the overlay keeps its state while the scene loads, and it goes with the old
    // scene, so the new scene's first request shows and hides an overlay of its own.
    Loading::Show(false, true, true);
    ASSERT_TRUE(stepUntil([] { return Loading::overlay()->getPopStatus() == PopupState::NORMAL; }, 60, 0.02f));
    Loading::Hide();
    // 0.1 s into the 0.3 s fade-out, so the load arrives in the middle of the close.
    step(5, 0.02f);
    ASSERT_EQ(Loading::overlay()->getPopStatus(), PopupState::CLOSING);
    logs.clear();
    Loading::LoadScene("LobbyScene", false, true, true, nullptr);
    EXPECT_TRUE(logs.contains("Duplicated Loading. Override current loading to load scene.", engine::LogLevel::Warning));
    EXPECT_EQ(Loading::overlay()->getPopStatus(), PopupState::CLOSING);
    ASSERT_TRUE(stepUntil([&] { return lobbyLoaded(); }, 60, 0.02f));
    step(2, 0.02f);
    EXPECT_FALSE(Loading::IsActive());
    // The old root went with its scene and the registered scene creates just one plain object, so
    // the new scene needs a root before it can show an overlay.
    GameObject::create("UI Root")->addComponent<gui::UIRoot>();
    Loading::Show(false, true, true);
    EXPECT_TRUE(Loading::IsActive());
    Loading::Hide();
    EXPECT_TRUE(stepUntil([] { return !Loading::IsActive(); }, 60, 0.02f));
}

TEST_F(LoadingTest, AHideAtAnyPointOfTheFadeInClosesTheOverlay) {
    // A reply that comes in while the overlay still fades in (a request's quick answer), at
    // each frame of the fade-in.
    for (int frames = 0; frames <= 24; ++frames) {
        // At 60 frames a second the fade takes 18 frames, so 0 to 24 covers a hide before any
        // frame, at each step of the fade and after its end.
        SCOPED_TRACE("hidden after " + std::to_string(frames) + " frames");
        Loading::Show(false, true, true);
        step(frames, 1.0f / 60.0f);
        Loading::Hide();
        EXPECT_TRUE(stepUntil([] { return !Loading::IsActive(); }, 100, 1.0f / 60.0f))
            << "state " << static_cast<int>(Loading::overlay()->getPopStatus());
        // Another half second, longer than a whole fade, would reveal a leftover fade-in step that
        // brings the overlay back after it closed.
        step(30, 1.0f / 60.0f);
        EXPECT_FALSE(Loading::IsActive());
    }
}

// A button on a screen under the overlay, reached by touches through the engine's input
// and the UI camera, as a player's finger reaches it.
class LoadingTouchTest : public LoadingTest {
protected:
    void SetUp() override {
        // The base set-up comes first because it creates the UI root that the next line looks up.
        LoadingTest::SetUp();
        auto* root = engine::findObjectsOfType<gui::UIRoot>().front();
        gui::testing::UITestScene::pixelScreen(root);
        camera = gui::testing::UITestScene::addCamera(root->transform());
        GameObject* screen = GameObject::create("Screen", root->transform());
        screen->addComponent<gui::UIPanel>();
        GameObject* b = GameObject::create("ClaimButton", screen->transform());
        b->transform()->setLocalPosition(engine::Vector3(200, -100, 0));
        b->addComponent<gui::UISprite>()->setDimensions(120, 60);
        // The collider matches the sprite's size, since touches are tested against colliders and
        // not against the drawn picture.
        b->addComponent<engine::BoxCollider>()->size = engine::Vector3(120, 60, 1);
        button = b->addComponent<gui::UIButton>();
        button->onClick.push_back(gui::EventDelegate([this] { ++clicks; }));
    }
    // One finger down and up on the button, a frame each.
    void tapButton() {
        gui::testing::UITestScene::tapOn(camera, button, [this] { step(1, 0.02f); });
    }
    engine::Camera* camera = nullptr;
    gui::UIButton* button = nullptr;
    int clicks = 0;
};

TEST_F(LoadingTouchTest, ATapOnAButtonUnderTheShownOverlayReachesNothing) {
    // A control tap: without it, a button that never answered would pass every zero-click check
    // below.
    tapButton();
    ASSERT_EQ(clicks, 1) << "without the overlay the tap reaches the button";
    struct Case {
        const char* name;
        bool opaque, fadeIn;
        int framesAfterShow;  // 0.02 s each
    };
    // The waits are 0.04 s, inside the fade-in, 0.6 s, well past it, and a single frame for the
    // overlay that needs no fade.
    const Case cases[] = {
        {"dimmed, while it fades in", false, true, 2},
        {"dimmed, shown", false, true, 30},
        {"opaque at once", true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case ends with one click counted, so the count starts again here.
        clicks = 0;
        Loading::Show(c.opaque, c.fadeIn, true);
        step(c.framesAfterShow, 0.02f);
        tapButton();
        EXPECT_EQ(clicks, 0);
        Loading::Hide();
        step(3, 0.02f);
        // If the overlay were already gone after these 0.06 s, the next tap would no longer test
        // the fade-out, so the case stops here.
        ASSERT_TRUE(Loading::IsActive()) << "still fading out";
        tapButton();
        EXPECT_EQ(clicks, 0) << "the overlay takes touches until it is gone";
        // The wait also matters for the next case, whose Show would be refused while this overlay
        // is still up.
        ASSERT_TRUE(stepUntil([] { return !Loading::IsActive(); }, 60, 0.02f));
        tapButton();
        EXPECT_EQ(clicks, 1) << "once the overlay is gone the button answers again";
    }
}

}  // namespace
