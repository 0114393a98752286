/*
 * Drives the scripted battle scene frame by frame and checks what the controller's lessons do and
 * when, mainly by reading the timed lines of its script log. A test normally builds the scene,
 * moves it to the lesson under test, starts one controller call or routine, and steps until a
 * given line appears. Dialogs hold the script until the test closes them, and network replies are
 * held until the test releases them, so neither moves on by itself. Tests that compare several
 * runs call TearDown and SetUp themselves, because script log, progress and scene must start fresh
 * for each run.
 */
#include "tutorial/battle/Tuto_GameController.h"

#include <gtest/gtest.h>

#include <cmath>
#include "GameServer.h"
#include "battle/GameWin_GameState.h"
#include "battle/cutscene/FXLManager.h"
#include "battle/cutscene/SkeletonLoader.h"
#include "battle/view/HUD.h"
#include "battle/view/PresentationPace.h"
#include "board/ZoneController.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Device.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Workers.h"
#include "platform/gui/UIFollowTarget.h"
#include "platform/http/FakeClient.h"
#include "platform/tween/Tweens.h"
#include "shell/TrackingHelper.h"
#include "tutorial/Tuto_ArrowHelper.h"
#include "tutorial/battle/TutoBattleSceneKit_test.h"

namespace {

using namespace tutobattletest;

// Key under which the fake client's reply is both scripted and later released. It begins with the
// APP_SERVER_URL value set in SetUp, so the two have to be changed together.
const char* const kTutoControllerApi = "https://game.test/api.php";

// Adds a controlled network to the scene fixture, plus helpers that find script lines by text and
// time. The tests rely on no reply arriving unless they release it, which is what makes the
// checkpoint cap reachable.
class TutoGameControllerTest : public TutoGameSceneTest {
  protected:
    // Kept as a member so that a test can release the held reply at a game time of its choice.
    std::shared_ptr<http::FakeClient> fake;

    void SetUp() override {
        TutoGameSceneTest::SetUp();
        engine::Settings::set("APP_SERVER_URL", "https://game.test");
        engine::Settings::set("SECRET_SALT", "Abc123Def456");
        engine::Settings::set("SECRET_TS_DIFF", "1000");
        engine::Device::setDeviceUniqueIdentifier("dev-1");
        fake = std::make_shared<http::FakeClient>();
        http::Client::setShared(fake);
        // Tracking and checkpoint requests wait for the test to answer them.
        fake->script(kTutoControllerApi, http::FakeReply::held(http::FakeReply::ok(
                                             qbtest::GameServer::msgpack(qbtest::GameServer::success()))));
    }
    // Worker jobs are finished first, while the client and the scene still exist. Only then is the
    // shared client removed and the scene taken down, so no job of one test runs on into the next.
    void TearDown() override {
        engine::Workers::waitIdle();
        http::Client::setShared(nullptr);
        TutoGameSceneTest::TearDown();
    }
    // The scene in the active-skill lesson, the leader's skill ready.
    void lesson932(Kind kind) {
        // The real presenters play effects and hang the NPC under the UI root, and steps that lack
        // a root are skipped, so the root has to exist before the scene is built. With the null
        // presenters a test makes its own root when it needs the finger or a panel.
        if (kind == Kind::Real && !gui::UIRoot::first())
            engine::GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        build(kind, firstBattle());
        ASSERT_TRUE(reachTurnStart());
        // The opening and the first turn's lesson are the states' own; these tests follow
        // the controller's lessons from here.
        game()->scriptLog.clear();
        // Set only after the first turn has started. The trigger opens the lesson in this phase
        // alone; with "1.5" the same trigger is an ordinary skill.
        TutorialProgress::setPhase("9.3.2");
        // The large negative change brings the countdown down to ready whatever it was; a
        // countdown still running would make the trigger be refused.
        parts.controller->inGameData->leaderHero()->updateActiveSkillCD(-10000);
    }
    // Steps frames of dt until the script has the line.
    bool reach(const std::string& what, int frames = 2000, float dt = 0.05f) {
        // Returns at once if the line is already in the log. The defaults allow 2000 * 0.05 = 100
        // s of game time. A logged time is only as fine as the frame, so tests that check offsets
        // to 0.011 s pass a dt of 0.01.
        return stepUntil([&] { return timeOf(what) >= 0; }, frames, dt);
    }
    // The game times of every script line with this text.
    std::vector<double> timesOf(const std::string& what) const {
        // Splits each line at its first space only: "12.5 shake 0.5" gives the time 12.5 and the
        // text "shake 0.5". The whole text has to match, so asking for "shake 0.5" does not pick
        // up "shake 3".
        std::vector<double> out;
        for (const auto& line : game()->scriptLog) {
            const auto space = line.find(' ');
            if (space != std::string::npos && line.substr(space + 1) == what)
                out.push_back(std::stod(line.substr(0, space)));
        }
        return out;
    }
    // Steps frames of dt until the script has the line n times.
    bool reachNth(const std::string& what, size_t n, int frames = 2000, float dt = 0.01f) {
        // Needed for lines that occur more than once, such as the two "shake 0.5" of the
        // cinematic, where waiting for the text alone would be satisfied by the first.
        return stepUntil([&] { return timesOf(what).size() >= n; }, frames, dt);
    }
    // The main camera's shake that started this frame, read along its own time: its length,
    // its points (50 a second, each on the ellipse of strength (2, 3, 0), none faded, a
    // straight line between two), and its turns (180 degrees from the previous direction,
    // give or take at most the randomness 130). The widest turn seen is kept for the caller.
    // The shake then goes on from where it was.
    void expectCameraShake(engine::Camera* camera, float seconds, double& widestTurn) {
        SCOPED_TRACE("shake " + std::to_string(seconds));
        engine::Transform* t = camera->transform();
        tween::TweenPtr shake;
        // Tells the shake from other tweens on the same transform by its length alone. If several
        // have that length, the last one listed is taken.
        for (const auto& tw : tween::Tweens::find(tween::TweenId(t)))
            if (std::abs(tw->duration() - seconds) < 1e-6) shake = tw;
        ASSERT_TRUE(shake) << "no shake of that length on the main camera";
        // A tween that has not started has no start position yet, so a tiny frame starts it before
        // it is moved along its own time.
        if (!shake->hasStarted()) step(1, 0.001f);
        ASSERT_TRUE(shake->hasStarted());
        // Remembered because the checks below seek the live tween back and forth; the last line
        // puts it back, so that the cinematic goes on as if it had not been touched.
        const double now = shake->elapsed();
        // Fifty points a second: 25 for the 0.5 s shake, 150 for the 3 s one. The last point is
        // the return to the start, which is why the loop stops at n - 1.
        const int n = static_cast<int>(std::lround(50.0 * seconds));
        shake->seek(0);
        const engine::Vector3 base = t->localPosition();
        auto offsetAt = [&](double f) {
            shake->seek(static_cast<float>(f * seconds));
            return t->localPosition() - base;
        };
        // Gives 1 for an offset on the ellipse with half-axes 2 and 3, less inside it and 0 at the
        // centre. For example (2, 0) and (0, 3) both give 1.
        auto ellipse = [](const engine::Vector3& o) { return (o.x / 2) * (o.x / 2) + (o.y / 3) * (o.y / 3); };
        std::vector<double> angles;
        for (int i = 1; i < n; ++i) {
            const engine::Vector3 o = offsetAt(static_cast<double>(i) / n);
            EXPECT_NEAR(ellipse(o), 1.0, 1e-3) << "point " << i;
            EXPECT_EQ(o.z, 0.0f) << "point " << i;
            // Dividing by the half-axes turns the ellipse into a unit circle, so the angles can be
            // compared evenly; on the raw offsets the taller y axis would distort them.
            angles.push_back(std::atan2(o.y / 3, o.x / 2) * 180.0 / 3.14159265358979);
            if (i + 1 < n) {
                // Proves that the path between two points is a straight chord and not an arc.
                // Neighbouring directions lie at least 180 - 130 = 50 degrees apart, so the middle
                // of the chord gives at most cos²(25°), about 0.82, while an arc would stay at 1.
                EXPECT_LT(ellipse(offsetAt((i + 0.5) / n)), 0.99) << "between points " << i;
            }
        }
        for (size_t i = 1; i < angles.size(); ++i) {
            // Deviation from an exact reversal, folded into -180 to 180. From 100 to 20 degrees
            // the sum is 20 - 100 - 180 = -260, which becomes a turn of 100.
            double turn = std::fmod(angles[i] - angles[i - 1] - 180.0, 360.0);
            if (turn > 180) turn -= 360;
            if (turn < -180) turn += 360;
            EXPECT_LE(std::abs(turn), 130.0 + 1e-3) << "turn " << i;
            widestTurn = std::max(widestTurn, std::abs(turn));
        }
        const engine::Vector3 end = offsetAt(1.0);
        EXPECT_NEAR(ellipse(end), 0.0, 1e-9) << "the shake ends where it started";
        shake->seek(static_cast<float>(now));
    }
    // Steps single frames, letting worker jobs finish, until the predicate holds.
    bool pump(const std::function<bool()>& pred, int frames = 200, float dt = 0.05f) {
        // Unlike stepUntil, this lets worker jobs finish before each frame, so a reply released by
        // the predicate is handled at a predictable frame. The predicate is tested before each
        // frame and once more after the last, and may itself act on the scene, as the checkpoint
        // test does.
        for (int i = 0; i < frames; ++i) {
            if (pred()) return true;
            engine::Workers::waitIdle();
            step(1, dt);
        }
        return pred();
    }
};

TEST_F(TutoGameControllerTest, TheLessonsTriggerPlaysItsVoiceOnceAndTheDoneRoutineOpensTheDialog) {
    lesson932(Kind::Null);
    // The null presenters come without a root here, but the panel and the finger need one to hang
    // under.
    if (!gui::UIRoot::first()) engine::GameObject::create("UI Root")->addComponent<gui::UIRoot>();
    auto leader = parts.controller->inGameData->leaderHero();
    // Turned off beforehand, so that finding it on afterwards shows that the trigger did it.
    HUD::enableBackKey = false;
    // The lesson's panel and finger are up when the player triggers the skill.
    ASSERT_TRUE(Tuto_ArrowHelper::showBlackOrArrowPanel("9.3.2", true, false));
    Tuto_ArrowHelper::showArrow(game(), gui::UIRoot::first()->transform(), engine::Vector3(0, 0, 0), "9.3.2",
                                false);
    ASSERT_TRUE(Tuto_ArrowHelper::fingerView().shown);
    game()->onActiveSkillTrigger(leader, engine::Routine());
    EXPECT_TRUE(Tuto_ArrowHelper::panels().empty());
    EXPECT_FALSE(Tuto_ArrowHelper::fingerView().shown);
    EXPECT_TRUE(game()->is_9_3_2_activeSkillTriggered);
    ASSERT_TRUE(leader->soundAssetBundleInfo_activeSkill_VO_List_sep_by_space);
    EXPECT_EQ(*leader->soundAssetBundleInfo_activeSkill_VO_List_sep_by_space, "sfx_1019");
    EXPECT_TRUE(logs.contains("SFX: play activeSkill VO: sfx_1019"));
    EXPECT_TRUE(HUD::enableBackKey);
    EXPECT_TRUE(logs.contains("TrackType : User, step : 6"));
    EXPECT_NEAR(timeOf("activeSkillLesson"), engine::Time::time(), 0.006);
    // The base ran: the countdown restarted.
    EXPECT_GT(leader->activeSkill_Current_CD, 0);

    // The skill plays; then the done routine of the controller: board input off, UI on, the
    // HUD hidden, skip shown and the dialog "9.3.5".
    ASSERT_TRUE(reach("dialog 9.3.5"));
    EXPECT_FALSE(parts.input->acceptInput());
    EXPECT_TRUE(HUD::enableBackKey);
    EXPECT_FALSE(ui()->hud->gameObject()->activeSelf());
    ASSERT_TRUE(ui()->skipBtn);
    EXPECT_TRUE(ui()->skipBtn->gameObject()->activeSelf());

    // A second trigger changes nothing more: the countdown refuses it.
    const int cd = leader->activeSkill_Current_CD;
    // Cleared so that the checks for absent log lines below speak of the second trigger only; the
    // first one wrote the same lines.
    logs.clear();
    Tuto_ArrowHelper::showArrow(game(), gui::UIRoot::first()->transform(), engine::Vector3(0, 0, 0), "9.3.2",
                                false);
    const bool backKey = HUD::enableBackKey;
    game()->onActiveSkillTrigger(leader, engine::Routine());
    EXPECT_FALSE(Tuto_ArrowHelper::fingerView().shown) << "the second trigger hides the finger";
    EXPECT_EQ(HUD::enableBackKey, backKey);
    EXPECT_FALSE(logs.contains("TrackType : User, step : 6"));
    EXPECT_EQ(leader->activeSkill_Current_CD, cd);
    EXPECT_FALSE(logs.contains("SFX: play activeSkill VO"));
    const auto steps = scriptSteps();
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "activeSkillLesson"), 1);
}

TEST_F(TutoGameControllerTest, OutsideTheLessonTheDoneRoutineDoesNothing) {
    lesson932(Kind::Null);
    // Changed after the setup, so the skill is still ready and the phase is the only difference
    // from the lesson.
    TutorialProgress::setPhase("1.5");
    auto leader = parts.controller->inGameData->leaderHero();
    game()->onActiveSkillTrigger(leader, engine::Routine());
    EXPECT_FALSE(game()->is_9_3_2_activeSkillTriggered);
    // Ten seconds of game time, ample for the skill to end and for a dialog to appear if one were
    // coming.
    step(200, 0.05f);
    EXPECT_LT(timeOf("dialog 9.3.5"), 0);
    EXPECT_TRUE(ui()->hud->gameObject()->activeSelf());
}

TEST_F(TutoGameControllerTest, TheCinematicRunsOnTheEngineClockWithTheRealPresenters) {
    // Has to come before the scene is built, or the NPC's model cannot be loaded and the anchor
    // checks below find nothing.
    ASSERT_TRUE(qbtest::TutorialFixture::installViewAssets(tempDir() + "/bundles"));
    lesson932(Kind::Real);
    // The trigger hides the leader's skill node: the leader's portrait fades out.
    HUD* hud = ui()->hud.get();
    ASSERT_TRUE(hud && !hud->heroInfoContainerList.empty() && hud->heroInfoContainerList.front());
    gui::UIWidget* leaderPortrait = hud->heroInfoContainerList.front().get();
    ASSERT_FLOAT_EQ(leaderPortrait->alpha(), 1.0f);
    game()->onActiveSkillTrigger(parts.controller->inGameData->leaderHero(), engine::Routine());
    // The two frames bracket the fade: still under way after 0.1 s, finished and its container
    // switched off by 0.21 s.
    step(1, 0.1f);
    EXPECT_GT(leaderPortrait->alpha(), 0.0f);
    EXPECT_LT(leaderPortrait->alpha(), 1.0f);
    step(1, 0.11f);
    EXPECT_FLOAT_EQ(leaderPortrait->alpha(), 0.0f);
    EXPECT_FALSE(leaderPortrait->transform()->parent()->gameObject()->activeSelf());
    ASSERT_TRUE(reach("dialog 9.3.5"));
    ASSERT_TRUE(closeDialogWhenShown());
    ASSERT_TRUE(reach("cinematic"));
    const double t0 = timeOf("cinematic");
    // Guards the rest of the test: with the null UI in place the camera and effect checks would
    // not be exercising the real presenters.
    auto* nullUI = dynamic_cast<NullUIController*>(parts.ui);
    EXPECT_EQ(nullUI, nullptr);
    // The main camera shakes four times: 0.5, 0.5, 3 and 1 s.
    engine::Camera* camera = engine::Camera::main();
    ASSERT_TRUE(camera);
    double widestTurn = 0;
    // Read before the zoom starts, since the later limits are multiples of the original size.
    const float size = camera->orthographicSize;
    ASSERT_TRUE(reachNth("shake 0.5", 1));
    expectCameraShake(camera, 0.5f, widestTurn);
    // The board camera zooms out to 1.5 times its size in 0.2 s.
    const double zoomAt = timeOf("zoom 1.5 0.2");
    ASSERT_TRUE(stepUntil([&] { return engine::Time::time() - zoomAt >= 0.1 - 1e-6; }, 100, 0.01f));
    EXPECT_GT(camera->orthographicSize, size * 1.1f);
    EXPECT_LT(camera->orthographicSize, size * 1.4f);
    ASSERT_TRUE(stepUntil([&] { return engine::Time::time() - zoomAt >= 0.2 + 1e-3; }, 100, 0.01f));
    EXPECT_FLOAT_EQ(camera->orthographicSize, size * 1.5f);
    ASSERT_TRUE(reachNth("shake 0.5", 2));
    expectCameraShake(camera, 0.5f, widestTurn);
    ASSERT_TRUE(reach("dialog 9.3.8", 2000, 0.01f));
    EXPECT_NEAR(timeOf("zoom 1.5 0.2") - t0, 0.5, 0.011);
    EXPECT_NEAR(timeOf("dialog 9.3.8") - t0, 1.5, 0.011);
    ASSERT_TRUE(closeDialogWhenShown());
    ASSERT_TRUE(reach("shake 3", 2000, 0.01f));
    expectCameraShake(camera, 3.0f, widestTurn);
    // The NPC's anchor starts 20 above the zone's centre and comes down to y 0.5 in 2 s.
    ASSERT_TRUE(reach("npc #npc_008-spine", 2000, 0.01f));
    const double npcAt = timeOf("npc #npc_008-spine");
    engine::Transform* anchor = nullptr;
    // The anchor is reached through the follower that points at it, by its name; inactive objects
    // are searched too.
    for (auto* f : gui::UIRoot::first()->gameObject()->getComponentsInChildren<gui::UIFollowTarget>(true))
        if (f->target && f->target->gameObject()->name() == "anchor") anchor = f->target.get();
    ASSERT_TRUE(anchor);
    ASSERT_TRUE(ZoneController::GetInstance());
    const engine::Vector3 centre = ZoneController::GetInstance()->getZoneCentreWorldPosInGameCamera();
    const float top = centre.y + 20;
    EXPECT_NEAR(anchor->position().x, centre.x, 1e-4);
    EXPECT_NEAR(anchor->position().z, centre.z, 1e-4);
    // The tolerance covers about one frame of the descent. With the centre at y 0 the anchor goes
    // from 20 to 0.5 in 2 s, which is 0.0975 in a frame of 0.01 s.
    EXPECT_NEAR(anchor->position().y, top, 0.1);
    ASSERT_TRUE(stepUntil([&] { return engine::Time::time() - npcAt >= 1.0 - 1e-6; }, 200, 0.01f));
    EXPECT_NEAR(anchor->position().y, (top + 0.5f) / 2, 0.15) << "half way after 1 s";
    ASSERT_TRUE(stepUntil([&] { return engine::Time::time() - npcAt >= 1.9 - 1e-6; }, 200, 0.01f));
    // Together with the half-way check this pins an even descent over the full 2 s: from a start
    // of 20 the anchor is still near 1.5 at 1.9 s.
    EXPECT_GT(anchor->position().y, 0.6f) << "not down before 2 s";
    ASSERT_TRUE(stepUntil([&] { return engine::Time::time() - npcAt >= 2.0 + 1e-3; }, 200, 0.01f));
    EXPECT_NEAR(anchor->position().y, 0.5f, 1e-4);
    ASSERT_TRUE(reach("shake 1", 4000, 0.01f));
    expectCameraShake(camera, 1.0f, widestTurn);
    // Collected over all four shakes, because a 0.5 s shake has only 23 turns and these could all
    // happen to be narrow.
    EXPECT_GT(widestTurn, 90.0) << "the turns go wider than a shake's usual 90 degrees";
    ASSERT_TRUE(reach("dialog 9.3.9", 4000, 0.01f));
    // Later steps are measured from this effect and not from the start of the cinematic, since the
    // dialog "9.3.8" lies between and lasts until the test closes it.
    const double t1 = timeOf("effect GFX0105");
    const std::vector<double> halves = timesOf("shake 0.5");
    ASSERT_EQ(halves.size(), 2u);
    EXPECT_NEAR(halves[0] - t0, 0.5, 0.011);
    EXPECT_NEAR(halves[1] - t0, 1.0, 0.011);
    EXPECT_NEAR(t1 - timeOf("shake 3"), 0.5, 0.011);
    EXPECT_NEAR(timeOf("shake 1") - t1, 5.0, 0.011);
    EXPECT_NEAR(timeOf("sound #sfx_050") - t1, 0.0, 1e-9);
    EXPECT_NEAR(timeOf("npc #npc_008-spine") - t1, 0.5, 0.011);
    EXPECT_NEAR(timeOf("sound #sfx_1027") - t1, 3.5, 0.011);
    EXPECT_NEAR(timeOf("effect GFX0110") - t1, 5.0, 0.011);
    EXPECT_NEAR(timeOf("pause GFX0110") - t1, 5.8, 0.011);
    // Complete and in order: the setup cleared the log, so nothing of the opening precedes the
    // trigger, and an added, lost or swapped step fails the comparison.
    const std::vector<std::string> expected = {
        "activeSkillLesson", "dialog 9.3.5",   "cinematic",          "zoom 1.5 0.2",
        "shake 0.5",         "shake 0.5",      "dialog 9.3.8",       "shake 3",
        "effect GFX0105",    "sound #sfx_050", "npc #npc_008-spine", "sound #sfx_1027",
        "shake 1",           "effect GFX0110", "pause GFX0110",      "dialog 9.3.9"};
    EXPECT_EQ(scriptSteps(), expected);
    // The NPC hangs under the UI root at 1.5, following the anchor, which came down to 0.5.
    gui::UIFollowTarget* follow = nullptr;
    for (auto* f : gui::UIRoot::first()->gameObject()->getComponentsInChildren<gui::UIFollowTarget>(true))
        if (f->target && f->target->gameObject()->name() == "anchor") follow = f;
    ASSERT_TRUE(follow);
    EXPECT_FLOAT_EQ(follow->transform()->localScale().x, 1.5f);
    EXPECT_NEAR(follow->target->position().y, 0.5f, 1e-4);
    // "GFX0110" plays under the UI root, paused while "9.3.9" shows, and then again.
    FXLManager* flash = nullptr;
    for (auto* fx : gui::UIRoot::first()->gameObject()->getComponentsInChildren<FXLManager>(true))
        if (fx->fxId() == "GFX0110") flash = fx;
    ASSERT_TRUE(flash && flash->ps_head());
    // It draws above everything: every renderer of the effect at 10000.
    const auto renderers = flash->gameObject()->getComponentsInChildren<engine::Renderer>(true);
    ASSERT_FALSE(renderers.empty());
    for (engine::Renderer* r : renderers) EXPECT_EQ(r->sortingOrder(), 10000);
    // Paused while the dialog "9.3.9" is on screen.
    EXPECT_TRUE(flash->ps_head()->isPaused());
    // Confirms that a dialog really is on screen at the moment the effect was found paused;
    // otherwise the pause would prove nothing about the dialog.
    auto* queue = PopupQueueController::GetInstance();
    auto* shown = queue ? dynamic_cast<DialogPopupController*>(queue->getCurrentPopup()) : nullptr;
    ASSERT_TRUE(shown);
    ASSERT_TRUE(closeDialogWhenShown());
    ASSERT_TRUE(reach("leave"));
    EXPECT_TRUE(flash->ps_head()->isPlaying());
    const auto steps = scriptSteps();
    // Third from the end, because the way out writes "leave" and "card 9.8" within the same frame
    // right after it.
    EXPECT_EQ(steps[steps.size() - 3], "resume GFX0110");
}

TEST_F(TutoGameControllerTest, AMissingModelIsLoggedAndTheCinematicGoesOn) {
    // No view bundle: the NPC's model cannot load.
    lesson932(Kind::Real);
    game()->onActiveSkillTrigger(parts.controller->inGameData->leaderHero(), engine::Routine());
    for (const char* dialog : {"dialog 9.3.5", "dialog 9.3.8", "dialog 9.3.9"}) {
        ASSERT_TRUE(reach(dialog, 4000, 0.01f)) << dialog;
        ASSERT_TRUE(closeDialogWhenShown()) << dialog;
    }
    ASSERT_TRUE(reach("leave", 400, 0.01f));
    EXPECT_TRUE(logs.contains("#npc_008-spine\" could not be loaded")) << logs.dump();
    // The 3 s between the NPC and the next sound are the same as with a loaded model (0.5 s and
    // 3.5 s after the effect), so the failed load shortens nothing.
    EXPECT_NEAR(timeOf("sound #sfx_1027") - timeOf("npc #npc_008-spine"), 3.0, 0.011);
}

TEST_F(TutoGameControllerTest, NullAndRealPresentersTakeTheSameGameTimeAndTheInstantPaceNone) {
    ASSERT_TRUE(qbtest::TutorialFixture::installViewAssets(tempDir() + "/bundles"));
    // The whole end of the first battle, the dialogs closed at once: the script with times.
    auto run = [this](Kind kind) {
        // Each run needs a fresh fixture, hence the TearDown and SetUp between the calls. Times
        // are stored in hundredths of a second from the trigger, so that runs starting at
        // different game times can be compared exactly.
        lesson932(kind);
        game()->onActiveSkillTrigger(parts.controller->inGameData->leaderHero(), engine::Routine());
        for (const char* dialog : {"dialog 9.3.5", "dialog 9.3.8", "dialog 9.3.9"}) {
            EXPECT_TRUE(reach(dialog, 4000, 0.01f)) << dialog;
            EXPECT_TRUE(closeDialogWhenShown()) << dialog;
        }
        EXPECT_TRUE(reach("leave", 400, 0.01f));
        const double start = timeOf("activeSkillLesson");
        std::vector<std::pair<std::string, long>> out;
        for (const auto& line : game()->scriptLog) {
            const auto space = line.find(' ');
            out.push_back(
                {line.substr(space + 1), std::lround((std::stod(line.substr(0, space)) - start) * 100)});
            // Stops at the start of the way out, whose own waits are not part of this comparison.
            if (out.back().first == "leave") break;
        }
        return out;
    };
    const auto real = run(Kind::Real);
    TearDown();
    SetUp();
    const auto headless = run(Kind::Null);
    EXPECT_EQ(real, headless);
    TearDown();
    SetUp();
    // Stays in force until the test ends, so the instant run has to be the last one.
    PresentationPace::Scope instant(true);
    const auto fast = run(Kind::Null);
    ASSERT_EQ(fast.size(), headless.size());
    // At the instant pace only the dialogs' own waits (one 0.5 s poll each) remain: the
    // cinematic's 7.8 s of waits take none.
    EXPECT_EQ(fast.back().second, 150);
    // 150 for the three dialogs plus 780 for the cinematic: 1.5 s up to "9.3.8", 0.5 s from the
    // long shake to the effect, and 5.8 s from there to the pause.
    EXPECT_EQ(headless.back().second, 930);
    for (size_t i = 0; i < fast.size(); ++i) EXPECT_EQ(fast[i].first, headless[i].first);
}

TEST_F(TutoGameControllerTest, TheWayOutEndsItsWaitAtTheReplysPollOrAtTheCap) {
    struct Case {
        const char* name;
        float replyAt;  // seconds after the request; < 0: never
        double waited;  // seconds from the request to the end of the wait
    };
    // A reply at 1 s is noticed at the next 0.1 s poll, so the wait ends at 1.1 s. Without one, 31
    // polls of 0.1 s end it at 3.1 s, and a reply at 4 s comes too late to change that.
    for (const Case& c :
         {Case{"a reply at 1 s", 1.0f, 1.1}, Case{"no reply", -1, 3.1}, Case{"a late reply", 4.0f, 3.1}}) {
        SCOPED_TRACE(c.name);
        lesson932(Kind::Null);
        game()->startRoutine(game()->leave_9_3_Tuto());
        // Starting the routine runs it up to its first wait, so the card is logged before any
        // frame is stepped.
        EXPECT_EQ(scriptSteps().back(), "card 9.8");
        ASSERT_TRUE(reach("checkpoint sent", 200, 0.1f));
        const double sent = timeOf("checkpoint sent");
        EXPECT_NEAR(sent - timeOf("leave"), 4.5, 1e-6);
        // Phase and mask are stored locally when the request goes out, before any answer, so
        // progress does not depend on the reply.
        EXPECT_EQ(TutorialProgress::read()->current_phase, "4.1");
        EXPECT_EQ(TutorialProgress::read()->tutor_step & Tuto_Data::Finished_DEMO, Tuto_Data::Finished_DEMO);
        bool released = false;
        ASSERT_TRUE(pump(
            [&] {
                // Releases the reply once, at the first frame at or past the wanted time; the
                // small margin absorbs rounding in the summed frame times.
                if (c.replyAt >= 0 && !released && engine::Time::time() - sent >= c.replyAt - 1e-6) {
                    fake->release(kTutoControllerApi);
                    released = true;
                }
                // With a late reply the win comes first, so stepping goes on until the reply has
                // set its flag as well; with no reply at all the win is enough.
                return timeOf("win") >= 0 && (c.replyAt < 0 || game()->_updateTutoStepDone);
            },
            400, 0.05f));
        // A line that was not written has a negative time, so the larger of the two is the ending
        // that took place.
        const double waitEnd = std::max(timeOf("checkpoint answered"), timeOf("checkpoint wait ended"));
        EXPECT_NEAR(waitEnd - sent, c.waited, 0.051);
        EXPECT_NEAR(timeOf("win") - timeOf("cells destroyed"), 1.5, 1e-6);
        EXPECT_EQ(c.replyAt >= 0, game()->_updateTutoStepDone);
        TearDown();
        SetUp();
    }
}

TEST_F(TutoGameControllerTest, TheSkipDuringTheCinematicStopsItAndLeavesAtOnce) {
    lesson932(Kind::Null);
    game()->onActiveSkillTrigger(parts.controller->inGameData->leaderHero(), engine::Routine());
    ASSERT_TRUE(reach("dialog 9.3.5"));
    ASSERT_TRUE(closeDialogWhenShown());
    ASSERT_TRUE(reach("dialog 9.3.8"));
    // A shown panel stays; the finger goes.
    if (!gui::UIRoot::first()) engine::GameObject::create("UI Root")->addComponent<gui::UIRoot>();
    ASSERT_TRUE(Tuto_ArrowHelper::showBlackOrArrowPanel("9.3.2", true, false));
    const size_t panels = Tuto_ArrowHelper::panels().size();
    ASSERT_EQ(panels, 1u);
    // The held die's preview: the null UI makes none, so the scene's container is a plain object.
    parts.ui->previewDiceContainer =
        engine::Ref<engine::Transform>(engine::GameObject::create("PreviewDice")->transform());
    Tuto_ArrowHelper::showArrow(game(), gui::UIRoot::first()->transform(), engine::Vector3(0, 0, 0), "9.3.2",
                                false);
    ASSERT_TRUE(Tuto_ArrowHelper::fingerView().shown);
    // Goes through the UI's button handler, so the link from the button to the controller is
    // covered too.
    ui()->onSkipBtnClick();
    EXPECT_FLOAT_EQ(parts.ui->previewDiceContainer->position().z, 10000.0f);
    EXPECT_FALSE(Tuto_ArrowHelper::fingerView().shown);
    EXPECT_EQ(Tuto_ArrowHelper::panels().size(), panels);
    EXPECT_TRUE(board()->activeDices_readyonly().empty());
    EXPECT_FALSE(parts.input->touching());
    EXPECT_EQ(SoundGManager::GetInstance()->soundVolume, 0);
    EXPECT_EQ(SoundGManager::GetInstance()->bgmVolume, 1);
    EXPECT_FALSE(ui()->skipBtn->gameObject()->activeSelf());
    const auto at = scriptSteps();
    EXPECT_EQ(at[at.size() - 3], "skip");
    EXPECT_EQ(at.back(), "card 9.8");
    // The cinematic never goes on.
    step(400, 0.05f);
    EXPECT_LT(timeOf("shake 3"), 0);
    EXPECT_GE(timeOf("win"), 0);
    // The funnel hears of the skip (7) and the way out (8).
    for (int s : {7, 8}) EXPECT_TRUE(logs.contains("TrackType : User, step : " + std::to_string(s))) << s;
}

TEST_F(TutoGameControllerTest, TheEnemySelectionShowsItsFingerPanelAndPhase) {
    lesson932(Kind::Null);
    TutorialProgress::setPhase("362_8");
    // The first turn's lesson panel goes, as the player's first move takes it away.
    Tuto_ArrowHelper::hideBlackOrArrowPanel(nullptr);
    game()->onSelectEnemySuccess();
    const auto finger = Tuto_ArrowHelper::fingerView();
    EXPECT_EQ(finger.tag, "362_8.0");
    EXPECT_EQ(finger.localPosition.x, -432);
    EXPECT_EQ(finger.localPosition.y, -582);
    EXPECT_EQ(TutorialProgress::read()->current_phase, "362_8.01");
    // Board input is already open although the dialog is still on screen, since the lesson does
    // not wait for the dialog here.
    EXPECT_TRUE(parts.input->acceptInput());
    ASSERT_EQ(Tuto_ArrowHelper::panels().size(), 1u);
    // Compares only the beginning of the name, so whatever is appended to the template's name on
    // the panel does not matter.
    EXPECT_EQ(Tuto_ArrowHelper::panels()[0]->gameObject()->name().rfind(
                  Tuto_ArrowHelper::panelTemplateFor("362"), 0),
              0u);
    // The dialog "362_8" shows while the lesson goes on.
    EXPECT_TRUE(closeDialogWhenShown());
}

TEST_F(TutoGameControllerTest, ThePanIn3628LiftsP4AndEndsAfterAFrame) {
    // The second phase is the counter-example: the pan still ends in the same way, but layers and
    // finger must stay as they were.
    for (const char* phase : {"362_8", "1.3"}) {
        SCOPED_TRACE(phase);
        build(Kind::Null, firstBattle());
        ASSERT_TRUE(reachTurnStart());
        TutorialProgress::setPhase(phase);
        // The list counts from 0, so index 3 is the fourth enemy.
        Enemy* p4 = characters()->enemyViewOf(parts.controller->inGameData->inGameEnemyList[3].get());
        ASSERT_TRUE(p4);
        auto* part = engine::GameObject::create("2d", p4->transform());
        p4->_2dTrans = engine::Ref<engine::Transform>(part->transform());
        const int before = part->layer();
        // Another enemy drawn on the layer "Hero": the pan in "362_8" puts it back down.
        Enemy* p1 = characters()->enemyViewOf(parts.controller->inGameData->inGameEnemyList[0].get());
        ASSERT_TRUE(p1);
        auto* other = engine::GameObject::create("2d", p1->transform());
        p1->_2dTrans = engine::Ref<engine::Transform>(other->transform());
        other->setLayer(engine::Layers::nameToLayer("Hero"));
        // Removes a finger left from the opening, so that one seen later can only come from the
        // pan.
        Tuto_ArrowHelper::hideArrow();
        engine::RoutineHandle h = game()->startRoutine(game()->onPanEnemyCameraBtnClick());
        // Already true on the routine's first run, one frame before the routine itself ends.
        EXPECT_TRUE(game()->isCameraMoveDone);
        EXPECT_FALSE(h.isDone());
        step(1);
        EXPECT_TRUE(h.isDone());
        const auto finger = Tuto_ArrowHelper::fingerView();
        if (std::string(phase) == "362_8") {
            EXPECT_EQ(part->layer(), engine::Layers::nameToLayer("Hero"));
            EXPECT_EQ(other->layer(), engine::Layers::nameToLayer("Enemy"));
            EXPECT_TRUE(finger.shown);
            EXPECT_EQ(finger.tag, "onPanEnemyCameraBtnClick");
            EXPECT_EQ(finger.localPosition.x, -87);
            EXPECT_EQ(finger.localPosition.y, 222);
        } else {
            EXPECT_EQ(part->layer(), before);
            EXPECT_EQ(other->layer(), engine::Layers::nameToLayer("Hero"));
            EXPECT_FALSE(finger.shown);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(TutoGameControllerTest, TheWayOutSavesTheCheckpointAndWinsAfterTheCap) {
    build(Kind::Null, firstBattle());
    ASSERT_TRUE(reachTurnStart());
    TutorialProgress::setPhase("9.3.2");
    const double start = engine::Time::time();
    game()->startRoutine(game()->leave_9_3_Tuto());
    // 0.5 + 2.5 + 1.5 s, then the phase and the mask are stored.
    step(1, 4.4f);
    EXPECT_NE(TutorialProgress::read()->current_phase, "4.1");
    step(1, 0.2f);
    EXPECT_EQ(TutorialProgress::read()->current_phase, "4.1");
    EXPECT_TRUE(TutorialProgress::read()->IsFinishedTutor(Tuto_Data::Finished_DEMO));
    // No reply: the wait ends at 3.1 s; then the cells go and 1.5 s later the win.
    // Held weakly: the way out may take the zone down with its cells.
    engine::Ref<ZoneController> zones(ZoneController::GetInstance());
    ASSERT_TRUE(zones);
    ASSERT_FALSE(zones->__Tuto__grids().empty());
    ASSERT_TRUE(stepUntil([&] { return timeOf("cells destroyed") >= 0; }, 2000, 0.05f));
    EXPECT_TRUE(!zones || zones->__Tuto__grids().empty()) << "the cells were destroyed";
    ASSERT_TRUE(stepUntil([&] { return timeOf("win") >= 0; }, 2000, 0.05f));
    EXPECT_NEAR(timeOf("win") - start, 4.5 + 3.1 + 1.5, 0.06);
    // The reply is still held, so the flag stays false and the win was reached through the cap
    // alone.
    EXPECT_FALSE(game()->_updateTutoStepDone);
    EXPECT_TRUE(parts.controller->isInGameState<GameWin_GameState>());
}

TEST_F(TutoGameControllerTest, TheSkipEmptiesTheBoardSetsTheVolumesAndLeaves) {
    build(Kind::Null, firstBattle());
    ASSERT_TRUE(reachTurnStart());
    TutorialProgress::setPhase("9.3.2");
    // The board must hold dice beforehand, or finding it empty after the skip would show nothing.
    ASSERT_FALSE(board()->activeDices_readyonly().empty());
    game()->onSkipBtnClick();
    EXPECT_TRUE(board()->activeDices_readyonly().empty());
    auto* sound = SoundGManager::GetInstance();
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->soundVolume, 0);
    EXPECT_EQ(sound->bgmVolume, 1);
    ASSERT_FALSE(game()->scriptLog.empty());
    // Searched for inside the line because the raw log entry starts with its game time. No frame
    // has been stepped, so the way out starts within the skip call itself.
    EXPECT_NE(game()->scriptLog.back().find("card 9.8"), std::string::npos);
}

}  // namespace
