/*
 * Drives the tutorial battle's scripted states through a test battle and checks what they do,
 * mainly by reading a log of script steps with their times. A shared fixture brings the battle to
 * its first turn; each test then changes the phase, enters a state or runs one hook, and steps
 * frames until an expected line appears. The phase has to be set before the state that reads it is
 * entered, and the log cleared before an exact comparison. Tutorial progress, popups, arrows and
 * scene loads sit outside the fixture object, so tests that repeat a scenario rebuild the scene
 * between rounds.
 */
#include "tutorial/battle/Tuto_GameStates.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "battle/ChainReactionDone_GameState.h"
#include "battle/InGameAttackData.h"
#include "battle/skills/InGameGlobalSkillEffectData.h"
#include "battle/view/DiceTimer.h"
#include "board/DiceHelper.h"
#include "board/Grid.h"
#include "board/Indicator.h"
#include "foundation/Direction.h"
#include "board/ZoneController.h"
#include "foundation/LocalSettingData.h"
#include "platform/engine/SceneManager.h"
#include "shell/TipsPopupController.h"
#include "tutorial/Tuto_ArrowHelper.h"
#include "tutorial/battle/TutoBattleSceneKit_test.h"
#include "tutorial/battle/TutorialPlayer.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"

namespace {

using namespace tutobattletest;

// Adds to the scene fixture the helpers shared by the suites below. The scenes a battle may load
// are registered with empty builders, so a load has a target that builds nothing. The hasScene
// check lets SetUp run more than once, which the looping tests depend on.
class TutoStatesKit : public TutoGameSceneTest {
  protected:
    void SetUp() override {
        TutoGameSceneTest::SetUp();
        for (const char* name : {"Tuto_MapScene", "GameScene", "LobbyScene"})
            if (!engine::SceneManager::hasScene(name))
                engine::SceneManager::registerScene(name, [](const engine::Scene&) {});
    }
    // The first battle in phase `phase`, at its first turn's input, the script log empty.
    void firstTurn(const std::string& phase = "1.3", Kind kind = Kind::Null) {
        // The phase goes in before the build because the opening hooks and the first turn already
        // read it. Clearing the log at the end means that timeOf and scriptSteps later report only
        // what the test itself caused. A failed ASSERT leaves this helper only, so the calling
        // test still goes on.
        TutorialProgress::setPhase(phase);
        build(kind, firstBattle());
        ASSERT_TRUE(reachTurnStart());
        game()->scriptLog.clear();
    }
    // The open tips popup, none when none is open.
    static TipsPopupController* openTip() {
        // The search can also yield null or hidden popups, so both are filtered out before one
        // counts as open.
        for (auto* tips : PopupGManager::FindPopups<TipsPopupController>())
            if (tips && tips->isShown()) return tips;
        return nullptr;
    }
    // Steps frames reading every dialog through and closing every tip with its button.
    void stepReading(int frames, float dt = 0.05f) {
        for (int i = 0; i < frames; ++i) {
            closeDialog();
            // The button is pressed only once the popup's status is NORMAL; until then the loop
            // just steps on and tries again next frame. Dialog and tip are handled before the
            // frame is stepped, so a script waiting on either can go on within that same frame.
            if (auto* tips = openTip(); tips && tips->getPopStatus() == PopupState::NORMAL) tips->onCenterBtnClick();
            step(1, dt);
        }
    }
    // The script lines from the first line `from` on (all of them for none).
    std::vector<std::string> stepsFrom(const std::string& from) const {
        // Lines before the first match are dropped and everything after it is kept, repeats
        // included. If `from` never occurs the result is empty, so a comparison with an expected
        // list fails instead of matching some other part of the log.
        std::vector<std::string> all = scriptSteps(), out;
        bool on = from.empty();
        for (const auto& s : all) {
            if (!on && s == from) on = true;
            if (on) out.push_back(s);
        }
        return out;
    }
    // Starts a fresh turn in the phase, as the battle and the retry do, and steps it through.
    std::vector<std::string> runTurnStart(const std::string& phase, int frames = 120) {
        // Log and phase are set before the state is entered, since entering can already write
        // lines. With the default 120 frames of 0.05 s the script gets 6 s to finish, and what it
        // would do later is not in the result. The result is empty if the turn never logged its
        // own line.
        game()->scriptLog.clear();
        TutorialProgress::setPhase(phase);
        parts.controller->setGameState(std::make_shared<TurnStart_GameState>());
        stepReading(frames);
        return stepsFrom("turn " + phase);
    }
    std::shared_ptr<InGame_Enemy> enemyAt(int pos) const {
        // Positions are compared as plain ints, and null comes back when nobody holds the
        // position.
        for (const auto& e : parts.controller->inGameData->inGameEnemyList)
            if (static_cast<int>(e->general_pos()) == pos) return e;
        return nullptr;
    }
    std::shared_ptr<InGame_Hero> heroAt(int pos) const {
        for (const auto& h : parts.controller->inGameData->inGameHeroList)
            if (static_cast<int>(h->general_pos()) == pos) return h;
        return nullptr;
    }
    NullUIPresenter<Tuto_UIController>* nullUi() const {
        // Null when the scene was built with a UI of another type, so a test asserts the result
        // before reading the recorded HUD calls.
        return dynamic_cast<NullUIPresenter<Tuto_UIController>*>(parts.ui);
    }
    // Steps until the script has shown the dialog of the tag, then reads it through.
    bool readDialog(const std::string& tag, int frames = 800) {
        // The log is not consumed: a tag that was logged earlier in the test passes this wait at
        // once. The ten frames after it give the dialog 0.5 s to come up before it is read. False
        // means that it never showed or that there was nothing to close.
        if (!stepUntil([&] { return timeOf("dialog " + tag) >= 0; }, frames, 0.05f)) return false;
        step(10, 0.05f);
        return closeDialog();
    }
    static std::vector<std::string> loads() {
        std::vector<std::string> out;
        for (const auto& l : Loading::sceneLoads()) out.push_back(l.sceneName);
        return out;
    }
};

// These subclasses add nothing; they only give each group of tests its own suite name over the
// same helpers.
class TutoStateSwapTest : public TutoStatesKit {};
class TutoStartGameTest : public TutoStatesKit {};
class TutoGameWinTest : public TutoStatesKit {};
class TutoGameLoseTest : public TutoStatesKit {};
class TutoAttackStatesTest : public TutoStatesKit {};
class TutoTurnStartTest : public TutoStatesKit {};
class TutoTurnEndTest : public TutoStatesKit {};

// ---------------------------------------------------------------- swap

TEST_F(TutoStateSwapTest, EachBattleStateBecomesItsScriptedClass) {
    auto blocks = std::make_shared<ComboBlockList>();
    struct Case {
        std::shared_ptr<GameState> given;
        // A reference is enough here, because type_info objects live until the program ends.
        const std::type_info& expected;
    };
    const std::vector<Case> cases = {
        {std::make_shared<StartGame_GameState>(), typeid(Tuto_StartGame_GameState)},
        {std::make_shared<TurnStart_GameState>(), typeid(Tuto_TurnStart_GameState)},
        {std::make_shared<TurnEnd_GameState>(), typeid(Tuto_TurnEnd_GameState)},
        {std::make_shared<HeroAttack_GameState>(blocks), typeid(Tuto_HeroAttack_GameState)},
        {std::make_shared<EnemyAttack_GameState>(), typeid(Tuto_EnemyAttack_GameState)},
        {std::make_shared<RoundEnd_GameState>(), typeid(Tuto_RoundEnd_GameState)},
        {std::make_shared<GameWin_GameState>(), typeid(Tuto_GameWin_GameState)},
        {std::make_shared<GameLose_GameState>(nullptr), typeid(Tuto_GameLose_GameState)},
    };
    for (const auto& c : cases) {
        auto out = Tuto_GameController::scriptedStateFor(c.given);
        ASSERT_TRUE(out);
        // typeid needs the object itself: applied to a reference to a polymorphic type it gives
        // the dynamic class, while applied to the shared_ptr it would give the pointer's type and
        // match no row.
        GameState& o = *out;
        EXPECT_EQ(typeid(o), c.expected) << c.expected.name();
        EXPECT_NE(out, c.given);
        // Given again, a scripted state becomes a fresh one of its own class.
        auto again = Tuto_GameController::scriptedStateFor(out);
        GameState& a = *again;
        EXPECT_EQ(typeid(a), c.expected);
        EXPECT_NE(again, out);
    }
}

TEST_F(TutoStateSwapTest, TheCopiesKeepTheirBlocksResumeFlagAndNextState) {
    auto blocks = std::make_shared<ComboBlockList>();
    // The comparison below is between pointers, so the scripted state has to hold the same list
    // object; an equal copy of it would fail.
    blocks->push_back(ComboBlock());
    auto heroes = std::dynamic_pointer_cast<Tuto_HeroAttack_GameState>(
        Tuto_GameController::scriptedStateFor(std::make_shared<HeroAttack_GameState>(blocks)));
    ASSERT_TRUE(heroes);
    EXPECT_EQ(heroes->comboBlockList(), blocks);

    // Both values are tried, since a conversion that dropped the flag and fell back to a fixed
    // default would still pass one of them.
    for (bool resume : {false, true}) {
        auto roundEnd = std::dynamic_pointer_cast<Tuto_RoundEnd_GameState>(
            Tuto_GameController::scriptedStateFor(std::make_shared<RoundEnd_GameState>(resume)));
        ASSERT_TRUE(roundEnd);
        EXPECT_EQ(roundEnd->returnFromGameLose(), resume);
    }

    // The loss keeps the very state it was given, still the plain class. It becomes a scripted one
    // only when the controller enters it, which the defeat test further down checks.
    auto next = std::make_shared<RoundEnd_GameState>(true);
    auto loss = std::dynamic_pointer_cast<Tuto_GameLose_GameState>(
        Tuto_GameController::scriptedStateFor(std::make_shared<GameLose_GameState>(next)));
    ASSERT_TRUE(loss);
    EXPECT_EQ(loss->nextGameState(), next);
}

TEST_F(TutoStateSwapTest, ATurnStartGivenAgainIsFreshWithNoFlags) {
    auto first = std::make_shared<Tuto_TurnStart_GameState>();
    first->inputStart();  // not entered: only its flags change
    first->_showingTips = true;
    ASSERT_TRUE(first->inputStarted());
    auto again = std::dynamic_pointer_cast<Tuto_TurnStart_GameState>(Tuto_GameController::scriptedStateFor(first));
    ASSERT_TRUE(again);
    EXPECT_NE(again, first);
    EXPECT_FALSE(again->inputStarted());
    EXPECT_FALSE(again->_showingTips);
    EXPECT_EQ(again->inputStartCount, 0);
}

TEST_F(TutoStateSwapTest, TheFourPassThroughStatesAndNoneStayAsGiven) {
    // Returned unchanged means the same pointer, and null comes back as null, so the controller
    // can pass any next state through the conversion without testing it first.
    const std::vector<std::shared_ptr<GameState>> given = {
        std::make_shared<StartupStory_GameState>(), std::make_shared<BeforeFirstTimeStartTurn_GameState>(),
        std::make_shared<ChainReactionDone_GameState>(), std::make_shared<TurnAutoStart_GameState>(), nullptr};
    for (const auto& g : given) EXPECT_EQ(Tuto_GameController::scriptedStateFor(g), g);
}

TEST_F(TutoStateSwapTest, TheSceneRunsTheScriptedStates) {
    firstTurn();
    EXPECT_TRUE(parts.controller->isInGameState<Tuto_TurnStart_GameState>());
}

// ---------------------------------------------------------------- start

TEST_F(TutoStartGameTest, TheFunnelStepsByPhase) {
    // Phases without a funnel step of their own give 0, as the last two rows show.
    const std::vector<std::pair<std::string, int>> table = {
        {"362_8", 15}, {"362_13", 16}, {"363_8", 21}, {"363_13", 22}, {"1.3", 0}, {"9.3.2", 0}};
    for (const auto& [phase, step] : table) EXPECT_EQ(Tuto_StartGame_GameState::funnelStepFor(phase), step) << phase;
}

TEST_F(TutoStartGameTest, TheHooksRunInOrderAroundTheFirstDiceIn13) {
    TutorialProgress::setPhase("1.3");
    build(Kind::Null, firstBattle());
    // Before the first dice: no dice; after them: the cells' bodies take no rays, UI input on
    // and the opening dialog, which holds the start until it is read.
    ASSERT_TRUE(stepUntil([&] { return timeOf("dialog 1.3") >= 0; }, 2000, 0.05f));
    const std::vector<std::string> expected = {"start: before the first dice", "start: after the first dice", "ui on",
                                               "dialog 1.3"};
    // The log has not been cleared since the build, so this compares everything the script did
    // from the start; an extra or reordered step fails.
    EXPECT_EQ(scriptSteps(), expected);
    EXPECT_FALSE(board()->activeDices_readyonly().empty());
    for (const auto& [key, grid] : ZoneController::GetInstance()->__Tuto__grids()) {
        auto* collider = grid->gridBody ? grid->gridBody->gameObject()->getComponent<engine::Collider>() : nullptr;
        if (collider) {
            EXPECT_FALSE(collider->enabled()) << key;
        }
    }
    // 200 frames of 0.05 s are 10 s in which nobody reads the dialog. The start must still be
    // waiting after them, and reachTurnStart then gets past it.
    step(200, 0.05f);
    EXPECT_FALSE(parts.controller->isInGameState<TurnStart_GameState>()) << "the dialog holds the start";
    ASSERT_TRUE(reachTurnStart());
}

TEST_F(TutoStartGameTest, TheOpeningDialogsOfTheStagePhases) {
    for (const auto& [phase, dialog, funnel] :
         std::vector<std::tuple<std::string, std::string, int>>{{"362_8", "dialog 362_13", 15}, {"363_8", "", 21}}) {
        SCOPED_TRACE(phase);
        TutorialProgress::setPhase(phase);
        build(Kind::Null, firstBattle());
        ASSERT_TRUE(stepUntil([&] { return timeOf("start: after the first dice") >= 0; }, 2000, 0.05f));
        step(2, 0.05f);
        // The expected list is built in the order of the script: the funnel step falls between the
        // two hooks, and the dialog follows the second. For "363_8" there is no dialog, so three
        // lines are compared; "362_8" has a fourth.
        std::vector<std::string> expected = {"start: before the first dice", "funnel " + std::to_string(funnel),
                                             "start: after the first dice"};
        if (!dialog.empty()) expected.push_back(dialog);
        std::vector<std::string> got = stepsFrom("start: before the first dice");
        // Only the beginning is compared, so later steps don't matter. The min keeps resize from
        // growing a log that is too short with empty strings, which would blur the failure
        // message.
        got.resize(std::min(got.size(), expected.size()));
        EXPECT_EQ(got, expected);
        EXPECT_TRUE(logs.contains("TrackType : User, step : " + std::to_string(funnel)));
        // Each row needs a new battle, so the fixture is torn down and set up by hand. Ending on
        // SetUp keeps the pairs balanced, because the framework calls TearDown once more after the
        // test body.
        TearDown();
        SetUp();
    }
}

class TutoStartGameChestTest : public TutoStatesKit {
  protected:
    // Held by the fixture so that the state outlives the routine's frames and the tests can read
    // its tip flag while the routine is waiting.
    std::shared_ptr<Tuto_StartGame_GameState> state;
    // Runs the start's after-dice hook in "362_13" on the scene's controller.
    void runAfterHook(bool chestOpened) {
        // The battle is brought up in "1.3" and only then switched, so the "362_13" hook runs
        // once, by itself, on a finished board and an empty log. The state is never entered; the
        // controller only runs its routine. The chest flag is set before the routine starts
        // because the hook branches on it.
        firstTurn("1.3");
        TutorialProgress::setPhase("362_13");
        parts.controller->inGameData->isChestOpened = chestOpened;
        state = std::make_shared<Tuto_StartGame_GameState>();
        parts.controller->startRoutine(state->afterIntialDicesSpawn(*parts.controller));
    }
};

TEST_F(TutoStartGameChestTest, WithTheChestClosedTheDialogThenTheTipThenInputOffBeforeTheNextDialog) {
    TipsPopupController::registerTemplate(1);
    runAfterHook(false);
    ASSERT_TRUE(readDialog("364_2"));
    ASSERT_TRUE(stepUntil([&] { return openTip() != nullptr; }, 200, 0.05f));
    EXPECT_TRUE(state->_showingTips);
    TipsPopupController* tip = openTip();
    ASSERT_TRUE(tip->showSpecifiedTipsIdList.has_value());
    EXPECT_EQ(*tip->showSpecifiedTipsIdList, std::vector<int>{7});
    // The tip must have finished opening before its button is pressed. The 40 frames after that
    // are 2 s in which the next dialog must not appear; a negative time means that the line was
    // never logged.
    ASSERT_TRUE(stepUntil([&] { return tip->getPopStatus() == PopupState::NORMAL; }, 200, 0.05f));
    step(40, 0.05f);
    EXPECT_LT(timeOf("dialog 364_2.1"), 0) << "the tip holds the script";
    tip->onLeftBtnClick();  // any button
    ASSERT_TRUE(stepUntil([&] { return timeOf("dialog 364_2.1") >= 0; }, 200, 0.05f));
    EXPECT_FALSE(state->_showingTips);
    const std::vector<std::string> expected = {"start: after the first dice", "dialog 364_2", "tip 7", "input off",
                                               "dialog 364_2.1"};
    EXPECT_EQ(scriptSteps(), expected);
    EXPECT_FALSE(parts.input->acceptInput());
}

TEST_F(TutoStartGameChestTest, WithTheChestOpenNoDialogAndNoTip) {
    TipsPopupController::registerTemplate(1);
    runAfterHook(true);
    step(20, 0.05f);
    EXPECT_EQ(scriptSteps(), std::vector<std::string>{"start: after the first dice"});
    EXPECT_EQ(openTip(), nullptr);
}

TEST_F(TutoStartGameChestTest, ATipThatCannotShowStartsNoWait) {
    for (bool popupsOff : {false, true}) {
        SCOPED_TRACE(popupsOff ? "popups off" : "no template");
        // The first pass comes before this test registers any template, the second registers one
        // but turns popups off. Both reach the same place in the script with no popup to wait for,
        // and each has its own error line.
        if (popupsOff) TipsPopupController::registerTemplate(1);
        runAfterHook(false);
        ASSERT_TRUE(readDialog("364_2"));
        // Popups go off only after the first dialog has been read, so just the tip is affected.
        // The flag is static and therefore survives the scene, which is why it is switched back on
        // before the rebuild.
        if (popupsOff) PopupGManager::ENABLE_POPUP = false;
        const double closed = engine::Time::time();
        ASSERT_TRUE(stepUntil([&] { return timeOf("dialog 364_2.1") >= 0; }, 40, 0.05f));
        // 40 frames of 0.05 s allow 2 s, but the next dialog has to come within 1 s of the first
        // being closed, so a wait on the missing tip would show.
        EXPECT_LT(timeOf("dialog 364_2.1") - closed, 1.0);
        EXPECT_FALSE(state->_showingTips);
        EXPECT_TRUE(logs.contains(popupsOff ? "popups are off" : "no \"TipsPopup\" template",
                                  engine::LogLevel::Error));
        PopupGManager::ENABLE_POPUP = true;
        TearDown();
        SetUp();
    }
}

TEST_F(TutoStartGameChestTest, ATipNeverClosedIsClosedAtTheCap) {
    TipsPopupController::registerTemplate(1);
    runAfterHook(false);
    ASSERT_TRUE(readDialog("364_2"));
    ASSERT_TRUE(stepUntil([&] { return openTip() != nullptr; }, 200, 0.05f));
    const double shown = timeOf("tip 7");
    // Frames of 1 s keep this short: a cap of 300 s takes about 300 steps, within the 400 allowed,
    // where frames of 0.05 s would take 6000. The tolerance below is one such frame.
    ASSERT_TRUE(stepUntil([&] { return timeOf("dialog 364_2.1") >= 0; }, 400, 1.0f));
    EXPECT_NEAR(timeOf("dialog 364_2.1") - shown, QB_Setting::inGameDialogMaxShowDuration, 1.0);
    EXPECT_EQ(openTip(), nullptr) << "the tip was closed at the cap";
    EXPECT_TRUE(logs.contains("was not closed within 300 s", engine::LogLevel::Error));
}

// ---------------------------------------------------------------- win

TEST_F(TutoGameWinTest, TheMaskTableChoosesTheScene) {
    // The value is not simply looked up by its low bits: 3 and 11 lead to "Tuto_GameScene", while
    // 139, which is 11 with 128 added, leads to "GameScene".
    const std::vector<std::pair<int32_t, std::string>> table = {
        {0, "Tuto_MapScene"}, {1, "Tuto_MapScene"}, {2, "GameScene"},
        {3, "Tuto_GameScene"}, {11, "Tuto_GameScene"}, {139, "GameScene"}};
    for (const auto& [mask, scene] : table) EXPECT_EQ(Tuto_GameWin_GameState::sceneForMask(mask), scene) << mask;
}

TEST_F(TutoGameWinTest, TheWayOutIn41LoadsTheMapWithoutRewardOrGameEnd) {
    firstTurn();
    auto tuto = TutorialProgress::read();
    // Step 1 goes with "Tuto_MapScene", as in the mask table above. Step and phase are written
    // back together before the win is entered, because the state reads them from the stored
    // progress.
    tuto->tutor_step = 1;
    tuto->current_phase = "4.1";
    InfoController::GetInstance()->setInstanceInfo(tuto);
    // The list of loads only grows during the test, so its size now is the index of the first load
    // the win makes.
    const size_t before = Loading::sceneLoads().size();
    auto run = parts.controller->inGameData;
    const int32_t totalTurn = run->totalTurn;
    parts.controller->setGameState(std::make_shared<GameWin_GameState>());
    auto* win = dynamic_cast<Tuto_GameWin_GameState*>(parts.controller->gameState.get());
    ASSERT_TRUE(win);
    step(5, 0.05f);
    ASSERT_GT(Loading::sceneLoads().size(), before);
    EXPECT_EQ(Loading::sceneLoads()[before].sceneName, "Tuto_MapScene");
    EXPECT_TRUE(Loading::sceneLoads()[before].opaque);
    EXPECT_FALSE(win->actionGameEnd()) << "no game-end request";
    EXPECT_FALSE(run->allDistrictGainedReward) << "no reward";
    // An unchanged turn total shows that the scripted way out skipped the ordinary win, which
    // would have counted the turns of this battle.
    EXPECT_EQ(run->totalTurn, totalTurn) << "none of the base's win work";
}

TEST_F(TutoGameWinTest, TheNextDistrictIn3628_2ShowsItsDialogBeforeTheLoad) {
    firstTurn();
    auto tuto = TutorialProgress::read();
    // Step 11 is the mask that leads to "Tuto_GameScene". The loading routine is run directly,
    // without entering the win state, so the only thing that can delay the load is the dialog.
    tuto->tutor_step = 11;
    tuto->current_phase = "362_8.2";
    InfoController::GetInstance()->setInstanceInfo(tuto);
    auto win = std::make_shared<Tuto_GameWin_GameState>();
    const size_t before = Loading::sceneLoads().size();
    parts.controller->startRoutine(win->loadMapScene(false, IntVector2(-1, -1)));
    ASSERT_TRUE(stepUntil([&] { return timeOf("dialog 362_8.3") >= 0; }, 100, 0.05f));
    step(10, 0.05f);
    EXPECT_EQ(Loading::sceneLoads().size(), before) << "no load while the dialog shows";
    ASSERT_TRUE(closeDialog());
    ASSERT_TRUE(stepUntil([&] { return Loading::sceneLoads().size() > before; }, 100, 0.05f));
    EXPECT_EQ(Loading::sceneLoads()[before].sceneName, "Tuto_GameScene");
}

// ---------------------------------------------------------------- loss

TEST_F(TutoGameLoseTest, ADefeatHealsTheTeamAndGoesOnWithTheGivenNextState) {
    for (bool afterRoundEnd : {false, true}) {
        SCOPED_TRACE(afterRoundEnd ? "after a round end" : "after an enemy attack");
        firstTurn();
        auto run = parts.controller->inGameData;
        auto leader = run->leaderHero();
        // updateCurrentHp takes a change, not a new value, so the negated current HP brings the
        // leader to exactly 0.
        leader->updateCurrentHp(-leader->currentHp());
        ASSERT_EQ(leader->currentHp(), 0);
        ASSERT_TRUE(nullUi());
        nullUi()->hudCalls.clear();
        parts.controller->setGameState(
            std::make_shared<GameLose_GameState>(std::make_shared<RoundEnd_GameState>(afterRoundEnd)));
        ASSERT_TRUE(parts.controller->isInGameState<Tuto_GameLose_GameState>());
        // A single frame of 0.01 s is far shorter than the 0.5 s colour layer, so the effect must
        // still be missing, which timeOf reports as -1.
        step(1, 0.01f);
        EXPECT_EQ(timeOf("effect GFX0020"), -1) << "the colour layer comes first, over 0.5 s";
        ASSERT_TRUE(stepUntil([&] { return timeOf("effect GFX0020") >= 0; }, 100, 0.05f));
        EXPECT_NEAR(timeOf("effect GFX0020") - timeOf("loss"), 0.5, 1e-6);
        auto* sound = SoundGManager::GetInstance();
        ASSERT_TRUE(sound);
        ASSERT_TRUE(readDialog("game_over"));
        std::string nextKind;
        ASSERT_TRUE(stepUntil(
            [&] {
                // The check against the base class also holds for the scripted loss, so this
                // branch runs on the first frame after the loss has ended. The next state is
                // examined here, inside the wait, because it may hand over to another one soon
                // after. EXPECT is used since ASSERT cannot stand in a lambda that returns a bool.
                if (!parts.controller->isInGameState<GameLose_GameState>() && nextKind.empty()) {
                    GameState& s = *parts.controller->gameState;
                    nextKind = typeid(s).name();
                    auto* r = dynamic_cast<Tuto_RoundEnd_GameState*>(&s);
                    EXPECT_TRUE(r);
                    if (r) EXPECT_EQ(r->returnFromGameLose(), afterRoundEnd);
                }
                return !nextKind.empty();
            },
            400, 0.05f));
        const std::vector<std::string> expected = {"loss", "effect GFX0020", "dialog game_over",
                                                   "healed " + std::to_string(leader->maxHp()), "board reset"};
        EXPECT_EQ(stepsFrom("loss"), expected);
        EXPECT_EQ(leader->currentHp(), leader->maxHp());
        const auto& calls = nullUi()->hudCalls;
        // The heal must reach the HUD as well as the data, so the HP bar has to have been sent the
        // full value at some point after the calls were cleared.
        EXPECT_NE(std::find(calls.begin(), calls.end(), "updateHpBar " + std::to_string(leader->maxHp())),
                  calls.end());
        EXPECT_FALSE(run->autoMode);
        TearDown();
        SetUp();
    }
}

// ---------------------------------------------------------------- attacks

class TutoAttackStatesTable : public TutoAttackStatesTest {
  protected:
    using Dict = HeroAttack_GameState::AttackDataDict;
    // A table in which the hero at `heroPos` hits the enemies at `targets`, `value` each,
    // booked on them as the calculation does.
    Dict attackOf(int heroPos, std::vector<int> targets, int32_t value) {
        Dict dict;
        auto data = std::make_shared<InGameAttackData>();
        data->attackingSide = heroAt(heroPos);
        for (int t : targets) {
            // Each target gets its own detail object, so a test can tell by pointer whether the
            // computed detail was moved to another enemy or replaced.
            auto detail = std::make_shared<InGameAttackData::AttackDetail>();
            detail->attackValue = value;
            detail->isCritical = true;
            (*data->attackDetailDict)[enemyAt(t)] = detail;
            enemyAt(t)->updateCurrentHp(-value);
        }
        dict[heroAt(heroPos)] = data;
        return dict;
    }
};

TEST_F(TutoAttackStatesTable, AHeroInPosition2HitsTheEnemyInPosition2) {
    firstTurn();
    TutorialProgress::setPhase("1.4");
    auto p1 = enemyAt(1), p2 = enemyAt(2);
    ASSERT_TRUE(p1 && p2 && heroAt(2));
    // The HP is read before attackOf books the damage. Booking takes 50 from P_1; the redirection
    // must give it back, so P_1 ends at hp1, and take it from P_2, which ends at hp2 - 50.
    const int32_t hp1 = p1->currentHp(), hp2 = p2->currentHp();
    Dict dict = attackOf(2, {1}, 50);
    auto detail = dict.begin()->second->attackDetailDict->begin()->second;
    Dict out = Tuto_HeroAttack_GameState::afterCalculation(dict);
    ASSERT_EQ(out.size(), 1u);
    const auto& details = *out.begin()->second->attackDetailDict;
    ASSERT_EQ(details.size(), 1u);
    EXPECT_EQ(details.begin()->first, std::static_pointer_cast<InGame_Character>(p2));
    EXPECT_EQ(details.begin()->second, detail) << "the computed detail, critical hit and all";
    EXPECT_EQ(p1->currentHp(), hp1);
    EXPECT_EQ(p2->currentHp(), hp2 - 50);
}

TEST_F(TutoAttackStatesTable, AStagePhaseKeepsTheTargets) {
    firstTurn();
    TutorialProgress::setPhase("362_8.01");
    auto p1 = enemyAt(1);
    Dict dict = attackOf(2, {1}, 50);
    // Read after the booking this time: an unchanged value means that the 50 stays on P_1 and
    // nothing is given back.
    const int32_t hp1 = p1->currentHp();
    Dict out = Tuto_HeroAttack_GameState::afterCalculation(dict);
    EXPECT_EQ(out.begin()->second->attackDetailDict->begin()->first, std::static_pointer_cast<InGame_Character>(p1));
    EXPECT_EQ(p1->currentHp(), hp1);
}

TEST_F(TutoAttackStatesTable, AHeroWithoutItsOwnEnemyOrWithItAlreadyHitKeepsItsTargetLoggedOnce) {
    firstTurn();
    TutorialProgress::setPhase("1.4");
    // Hero 2 already hits P_1 and P_2; hero 3's enemy P_3 is dead.
    Dict dict = attackOf(2, {1, 2}, 40);
    // attackOf makes a table for one hero, so the second table's entry is merged into the first.
    // P_1 has by now been booked 40 by hero 2 and 30 by hero 3, and hp1 is read after both, so any
    // later refund or second booking would show.
    Dict three = attackOf(3, {1}, 30);
    enemyAt(3)->updateCurrentHp(-enemyAt(3)->currentHp());
    dict[heroAt(3)] = three.begin()->second;
    const int32_t hp1 = enemyAt(1)->currentHp();
    Dict out = Tuto_HeroAttack_GameState::afterCalculation(dict);
    std::vector<int> targets2, targets3;
    for (const auto& [c, d] : *out[heroAt(2)]->attackDetailDict) targets2.push_back(static_cast<int>(c->general_pos()));
    for (const auto& [c, d] : *out[heroAt(3)]->attackDetailDict) targets3.push_back(static_cast<int>(c->general_pos()));
    EXPECT_EQ(targets2, (std::vector<int>{1, 2}));
    EXPECT_EQ(targets3, std::vector<int>{1});
    EXPECT_EQ(enemyAt(1)->currentHp(), hp1);
    // Two heroes keep their targets for different reasons, yet one log line covers both and lists
    // their positions.
    EXPECT_EQ(logs.count("keep their computed targets"), 1);
    EXPECT_TRUE(logs.contains("position 2, 3"));
}

TEST_F(TutoAttackStatesTest, In15TheDialogComesBeforeTheEnemiesAndThePhaseMovesOn) {
    for (bool fatal : {false, true}) {
        SCOPED_TRACE(fatal ? "the attack empties the team's HP" : "the team lives");
        firstTurn();
        TutorialProgress::setPhase("1.5");
        auto run = parts.controller->inGameData;
        // A countdown of 1 makes the enemies due in this attack; the fatal round depends on at
        // least one of them striking.
        for (const auto& e : run->inGameEnemyList) e->current_CD = 1;
        auto leader = run->leaderHero();
        // Leaves the leader 1 HP whatever the maximum: with 120 the change is 1 - 120 = -119. Any
        // hit is then fatal, while the dialog still plays with the team alive.
        if (fatal) leader->updateCurrentHp(1 - leader->currentHp());
        // Cleared so that the scan below sees only calls made by this state, and an attack
        // animation from before cannot be taken for one that ran ahead of the dialog.
        characters()->viewCalls.clear();
        parts.controller->setGameState(std::make_shared<EnemyAttack_GameState>());
        ASSERT_TRUE(parts.controller->isInGameState<Tuto_EnemyAttack_GameState>());
        ASSERT_TRUE(stepUntil([&] { return timeOf("dialog 1.5.1") >= 0; }, 400, 0.05f));
        step(20, 0.05f);
        EXPECT_EQ(TutorialProgress::read()->current_phase, "1.5");
        EXPECT_TRUE(parts.controller->isInGameState<EnemyAttack_GameState>()) << "the enemies wait for the dialog";
        for (const auto& call : characters()->viewCalls) EXPECT_EQ(call.find("attack"), std::string::npos) << call;
        ASSERT_TRUE(closeDialog());
        ASSERT_TRUE(stepUntil([&] { return timeOf("phase 9.3.2") >= 0; }, 40, 0.05f));
        EXPECT_EQ(TutorialProgress::read()->current_phase, "9.3.2");
        if (fatal) {
            ASSERT_TRUE(stepUntil([&] { return timeOf("loss") >= 0; }, 2000, 0.05f));
            // The phase has to move on before the loss, so that the turn after the defeat
            // continues with "9.3.2" and does not repeat the "1.5" lesson.
            EXPECT_GT(timeOf("loss"), timeOf("phase 9.3.2"));
            ASSERT_TRUE(readDialog("game_over"));
            ASSERT_TRUE(stepUntil([&] { return timeOf("board reset") >= 0; }, 400, 0.05f));
            EXPECT_EQ(leader->currentHp(), leader->maxHp());
        }
        TearDown();
        SetUp();
    }
}

// ---------------------------------------------------------------- turn start

TEST_F(TutoTurnStartTest, EachEntryMakesItsCallsInOrder) {
    TipsPopupController::registerTemplate(1);
    struct Case {
        std::string phase;
        std::vector<std::string> calls;
        std::string phaseAfter;
    };
    // The rows share one battle and run in this order, but each sets its own phase, so a phase
    // change made by one row doesn't feed the next. Lists are compared whole. In "1.3.4" the phase
    // moves to "1.4" before the tips, so someone who leaves during them would resume in the later
    // lesson.
    const std::vector<Case> cases = {
        {"1.3",
         {"turn 1.3", "zone 1.3", "enemy CD 1", "finger 4.1 (-288, 400)", "panel 4.1", "cells 1|3 2|3 3|3 4|3 5|3",
          "funnel 4"},
         "1.3"},
        {"1.3.4",
         {"turn 1.3.4", "zone 1.4", "cells 2|2 3|2", "board off", "phase 1.4", "funnel 5", "tip 1", "dialog 363_13",
          "tip 6", "board on", "finger 1.4 (-288, 400)", "panel 4.2", "both on"},
         "1.4"},
        {"1.4.0",
         {"turn 1.4.0", "zone 1.4", "cells 2|2 3|2", "phase 1.4.1", "finger 1.4 (-288, 400)", "panel 4.2", "both on"},
         "1.4.1"},
        {"1.4.1",
         {"turn 1.4.1", "zone 1.4", "cells 2|2 3|2", "finger 1.4 (-288, 400)", "panel 4.2", "both on"},
         "1.4.1"},
        {"9.3.2",
         {"turn 9.3.2", "ui only", "skill trigger", "dialog 9.3.4", "leader CD ready", "skill node",
          "finger 9.3.4 (460, -755) rotated", "panel 9.3.2"},
         "9.3.2"},
        {"362_8",
         {"turn 362_8", "ui only", "finger 5.10 (-407, 533)", "panel 5.10", "zone 362_8", "cells 1|3 1|4 1|5"},
         "362_8"},
        {"362_8.01",
         {"turn 362_8.01", "zone 362_8", "cells 1|3 1|4 1|5", "panel 362", "finger 362_8.0 (-432, -582)"},
         "362_8.01"},
        {"362_8.0",
         {"turn 362_8.0", "zone 362_8.2", "cells 1|1 1|2 1|3 1|4 1|5 2|1 3|1 4|1 5|1", "dialog 362_8.2",
          "finger 362_8.2 (-432, -582)", "panel 362_1"},
         "362_8.0"},
        {"362_13", {"turn 362_13"}, "362_13"},  // the chest of this fight is open
        {"7.7", {"turn 7.7"}, "7.7"},
    };
    firstTurn();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phase);
        EXPECT_EQ(runTurnStart(c.phase), c.calls);
        EXPECT_EQ(TutorialProgress::read()->current_phase, c.phaseAfter);
        // Finger and panel outlive the state that showed them, so they are taken down before the
        // next row starts its turn.
        Tuto_ArrowHelper::hideBlackOrArrowPanel(nullptr);
    }
}

TEST_F(TutoTurnStartTest, TheTouchMaskAndTheSelectedHeroIn3628) {
    firstTurn();
    game()->isHeroSelected = true;
    // With a hero already selected the finger, its panel and the restriction of the UI are left
    // out; compared with the "362_8" row above, only zone and cells remain.
    EXPECT_EQ(runTurnStart("362_8"), (std::vector<std::string>{"turn 362_8", "zone 362_8", "cells 1|3 1|4 1|5"}));
    for (const auto& [key, grid] : ZoneController::GetInstance()->__Tuto__grids())
        EXPECT_EQ(grid->hitDetector->gameObject()->activeSelf(), key == "1|3" || key == "1|4" || key == "1|5") << key;
    EXPECT_TRUE(parts.input->acceptInput()) << "input stays on";
    // An unknown tag: only the touch reset, every cell of the active zone takes touches.
    board()->setActiveZone(false, "362_8");
    runTurnStart("7.7");
    const IntRect zone = board()->activeZone_readyonly();
    for (const auto& [key, grid] : ZoneController::GetInstance()->__Tuto__grids())
        EXPECT_EQ(grid->hitDetector->gameObject()->activeSelf(), zone.Contains(grid->coordinate())) << key;
}

TEST_F(TutoTurnStartTest, TheLesson134KeepsTheBoardOffThroughBothTipsAndTheDialog) {
    TipsPopupController::registerTemplate(1);
    firstTurn();
    game()->scriptLog.clear();
    TutorialProgress::setPhase("1.3.4");
    parts.controller->setGameState(std::make_shared<TurnStart_GameState>());
    bool boardOnEarly = false;
    for (int i = 0; i < 200 && timeOf("board on") < 0; ++i) {
        // Input is sampled on every frame between "board off" and "board on", before anything is
        // closed. A script that enabled it between the tips and the dialog would be caught even if
        // it switched it off again later.
        if (timeOf("board off") >= 0 && parts.input->acceptInput()) boardOnEarly = true;
        closeDialog();
        if (auto* tips = openTip(); tips && tips->getPopStatus() == PopupState::NORMAL) tips->onRightBtnClick();
        step(1, 0.05f);
    }
    EXPECT_GE(timeOf("board on"), 0);
    EXPECT_FALSE(boardOnEarly);
    EXPECT_EQ(TutorialProgress::read()->current_phase, "1.4") << "the ending compared the captured 1.3.4";
}

TEST_F(TutoTurnStartTest, The932WaitAndThe3638Highlight) {
    firstTurn();
    runTurnStart("9.3.2");
    // The finger follows the skill node after 0.3 s. The wait can only end on a frame, so the
    // tolerance is one frame of 0.05 s plus a little for rounding.
    EXPECT_NEAR(timeOf("finger 9.3.4 (460, -755) rotated") - timeOf("skill node"), 0.3, 0.051);
    EXPECT_TRUE(parts.controller->inGameData->leaderHero()->isActiveSkillCD_Ready());
    const auto finger = Tuto_ArrowHelper::fingerView();
    EXPECT_EQ(finger.tag, "9.3.4");
    EXPECT_EQ(finger.localPosition.x, 460);
    Tuto_ArrowHelper::hideBlackOrArrowPanel(nullptr);

    EXPECT_EQ(runTurnStart("363_8"), (std::vector<std::string>{"turn 363_8", "highlight 1"}));
    const auto lit = parts.controller->diceHelper->highLightedDice();
    ASSERT_EQ(lit.size(), 1u);
    // The number in "highlight 1" is an index from zero into the active dice, so the lit die is
    // the second in that list.
    EXPECT_EQ(lit[0], board()->activeDices_readyonly()[1].get());
}

TEST_F(TutoTurnStartTest, InputStartHidesTheHintsAndRunsTheTimerOnlyAfterTheDemo) {
    for (bool demo : {false, true}) {
        SCOPED_TRACE(demo ? "after the demo" : "before the demo");
        firstTurn();
        auto tuto = TutorialProgress::read();
        tuto->tutor_step = demo ? Tuto_Data::Finished_DEMO : 0;
        InfoController::GetInstance()->setInstanceInfo(tuto);
        auto run = parts.controller->inGameData;
        auto fix = std::make_shared<InGameGlobalSkillEffectData::GeneralFixData>();
        // The timer expected below is 12 s: 10 s of its own plus this fix of 2. The 30 set in the
        // local data would give 32 if it were used, so the two sources can't be confused.
        fix->generalFix = 2;
        fix->lastForever = true;
        run->globalSkillEffectData->inputTimeFixList.push_back(fix);
        parts.controller->localSettingData = std::make_shared<LocalSettingData>();
        parts.controller->localSettingData->inputTime = 30;  // the downloaded time is not read
        auto* state = dynamic_cast<Tuto_TurnStart_GameState*>(parts.controller->gameState.get());
        ASSERT_TRUE(state);
        ASSERT_TRUE(Tuto_ArrowHelper::fingerView().shown);
        // A scale other than 1 is set on purpose, so the check below can see inputStart put it
        // back to normal.
        engine::Time::setTimeScale(2.0f);
        const double start = engine::Time::time();
        state->inputStart();
        EXPECT_FALSE(Tuto_ArrowHelper::fingerView().shown);
        EXPECT_TRUE(Tuto_ArrowHelper::panels().empty());
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
        if (!demo) {
            // 400 frames of 0.05 s are 20 s, well past the 12 s at which a running timer would
            // have ended the turn.
            step(400, 0.05f);
            EXPECT_TRUE(parts.controller->isInGameState<Tuto_TurnStart_GameState>()) << "no timer ends the turn";
        } else {
            EXPECT_GE(timeOf("timer 12"), 0);
            ASSERT_TRUE(stepUntil([&] { return !parts.controller->isInGameState<TurnStart_GameState>(); }, 400,
                                  0.05f));
            EXPECT_NEAR(engine::Time::time() - start, 12.0, 0.051);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(TutoTurnStartTest, InputStartKeepsHighlightsOnlyInTheirPhases) {
    const std::vector<std::pair<std::string, bool>> table = {
        {"1.3", true}, {"363_13", true}, {"364_2", true}, {"x364", true}, {"1.4", false}, {"362_8", false}};
    firstTurn();
    for (const auto& [phase, kept] : table) {
        SCOPED_TRACE(phase);
        TutorialProgress::setPhase(phase);
        auto state = std::make_shared<Tuto_TurnStart_GameState>();
        parts.controller->setGameState(state);
        // The controller enters a fresh copy even when it is handed a scripted state, so `state`
        // is not the one running; the current one has to be fetched from the controller.
        auto* current = dynamic_cast<Tuto_TurnStart_GameState*>(parts.controller->gameState.get());
        ASSERT_TRUE(current);
        step(2, 0.05f);
        // The help flag and a lit die are both set by hand, whatever the phase's own script did,
        // because inputStart has to keep or clear the two together.
        parts.input->matchDiceHelp = true;
        parts.controller->diceHelper->highLight(board()->activeDices_readyonly()[0].get());
        current->inputStart();
        EXPECT_EQ(parts.controller->diceHelper->highLightedDice().empty(), !kept);
        EXPECT_EQ(parts.input->matchDiceHelp, kept);
        // The rows share one scene, and in the kept phases the light is still on here, so it is
        // removed before the next row.
        parts.controller->diceHelper->removeAllHighLight(true);
    }
}

TEST_F(TutoTurnStartTest, AutoModeRunsTheAutomaticTurnAndNoneOfTheScript) {
    firstTurn();
    // The flag is read when the turn start is entered, so it has to be set first; the turn already
    // running is not affected.
    parts.controller->inGameData->autoMode = true;
    game()->scriptLog.clear();
    parts.controller->setGameState(std::make_shared<TurnStart_GameState>());
    // The automatic turn took over at once (here it finds no move and ends the input).
    EXPECT_FALSE(parts.controller->isInGameState<TurnStart_GameState>());
    step(5, 0.05f);
    EXPECT_LT(timeOf("turn 1.3"), 0);
    EXPECT_TRUE(scriptSteps().empty()) << "none of the script";
}

// ---------------------------------------------------------------- turn end

class TutoTurnEndCheck : public TutoTurnEndTest {
  protected:
    // Runs the check on a state of its own that the controller never enters. The result says
    // whether the move was right. After a wrong one the retry goes on in the controller's
    // routines, so a test has to step frames to see it.
    bool check() {
        auto state = std::make_shared<Tuto_TurnEnd_GameState>();
        return state->afterAllDiceIsStatic_CheckMoveValid(*parts.controller);
    }
    // The "1.3" lesson's right move: the Fire die of (1,3) to (4,3).
    void rightMove13() {
        for (const auto& d : board()->activeDices_readyonly())
            if (d && d->coordinate == IntVector2(1, 3)) d->coordinate = IntVector2(4, 3);
    }
};

TEST_F(TutoTurnEndCheck, TheTurnCounterIn14CountsEveryAttemptAndA13RetryDoesNot) {
    struct Case {
        std::string phase;
        bool right;
        int turnsAdded;
        std::string phaseAfter;
    };
    // As laid, the "1.3" and "1.4" boards are wrong moves. A failed "1.4" or "1.4.1" costs a turn,
    // so currentTurn goes from n to n + 1, while a failed "1.3" leaves it at n. "363_8" and "7.7"
    // pass with no move made, and the first of them also moves its phase to "363_8_finish".
    const std::vector<Case> cases = {{"1.3", false, 0, "1.3"},  {"1.3", true, 0, "1.3.1"},
                                     {"1.4", false, 1, "1.4"},  {"1.4.1", false, 1, "1.4.1"},
                                     {"363_8", false, 0, "363_8_finish"}, {"7.7", false, 0, "7.7"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phase + (c.right ? " right" : " as laid"));
        firstTurn();
        TutorialProgress::setPhase(c.phase);
        if (c.right) rightMove13();
        const int32_t turn = parts.controller->inGameData->currentTurn;
        const bool tabledRight = c.phase == "363_8" || c.phase == "7.7" || c.right;
        EXPECT_EQ(check(), tabledRight);
        EXPECT_EQ(parts.controller->inGameData->currentTurn, turn + c.turnsAdded);
        EXPECT_EQ(TutorialProgress::read()->current_phase, c.phaseAfter);
        TearDown();
        SetUp();
    }
}

TEST_F(TutoTurnEndCheck, ARightMoveDespawnsTheFingerAndAWrong3628_0Becomes3628_2) {
    firstTurn();
    ASSERT_TRUE(Tuto_ArrowHelper::arrow());
    rightMove13();
    EXPECT_TRUE(check());
    // The arrow object itself must be gone, which is more than fingerView reporting it as not
    // shown.
    EXPECT_FALSE(Tuto_ArrowHelper::arrow()) << "the finger is gone for good";

    // The board still holds the dice of the "1.3" lesson, so the check for "362_8.0" fails. The
    // phase changes within the check, before the failure dialog, and that is why the repeated turn
    // logs "turn 362_8.2".
    TutorialProgress::setPhase("362_8.0");
    EXPECT_FALSE(check());
    EXPECT_EQ(TutorialProgress::read()->current_phase, "362_8.2");
    ASSERT_TRUE(readDialog("move_fail"));
    ASSERT_TRUE(stepUntil([&] { return timeOf("dialog 362_8.2") >= 0; }, 200, 0.05f));
    EXPECT_GE(timeOf("turn 362_8.2"), 0) << "the repeated turn shows that lesson";
}

// The stage lesson's roll passes over a die. On the board of "362_8.2", the board input
// dragged along that finger's cells (columns then rows, as the keys are "column|row") rolls
// the Thunder die of (1,5) down to (1,3) beside (2,3), then, on the taken (1,2), catches its
// Wood die and rolls it along row 1 to (4,1) beside (5,1): the four dice the check asks for.
// A drag that lets go before the taken cell leaves (4,1) empty, a wrong move.
TEST_F(TutoTurnEndCheck, The3628_2FingersPathDraggedOverTheTakenCellIsTheRightMove) {
    for (bool overTheTakenCell : {true, false}) {
        SCOPED_TRACE(overTheTakenCell ? "over the taken cell" : "letting go before it");
        firstTurn();
        board()->setActiveZone(false, "1.3");  // the first lesson's turn start narrowed the board
        // The old dice are removed and the phase set before the spawn, because the board fills
        // itself with the layout of the current phase; the count of 12 confirms it. The zone is
        // narrowed again only once the dice are there.
        board()->resetAllDices();
        TutorialProgress::setPhase("362_8.2");
        parts.controller->startRoutine(board()->spawnDices(false, false, false, 0.01f));
        step(40, 0.05f);
        ASSERT_EQ(board()->activeDices_readyonly().size(), 12u);
        board()->setActiveZone(true, "362_8.2");
        // The four corners are expanded into every cell on the way, nine in all: "1|5" down to
        // "1|1", then "2|1" to "5|1". Neighbours in the list are thus one step apart, as
        // moveIndicator needs.
        const std::vector<std::string> cells = TutorialPlayer::cellsOf({"1|5", "1|3", "1|1", "5|1"});
        Indicator* cursor = parts.input->indicator();
        ASSERT_TRUE(cursor);
        cursor->coordinate = IntVector2(1, 5);
        // The die under the cursor has to be caught before the first move, otherwise the cursor
        // would travel alone and roll nothing.
        parts.input->checkIfCatchDice();
        for (size_t i = 1; i < cells.size(); ++i) {
            if (!overTheTakenCell && cells[i] == "1|2") break;
            const std::string& from = cells[i - 1];
            const std::string& to = cells[i];
            using D = QuorvelBrevint::Direction;
            // Character 0 of a key is the column and character 2 the row, which holds for single
            // digits. From "1|5" to "1|4" the columns match and 4 is less than 5, so the move is
            // back; from "1|1" to "2|1" the column grows, so it is right.
            const D dir = to[0] > from[0] ? D(D::right) : to[0] < from[0] ? D(D::left) : to[2] > from[2] ? D(D::front) : D(D::back);
            parts.input->moveIndicator(dir);
            // Half a second per step lets a roll finish before the next one is asked for.
            step(10, 0.05f);
        }
        step(20, 0.05f);
        board()->setActiveZone(false, "362_8.2");
        EXPECT_EQ(board()->checkIfInputValid("362_8.2"), overTheTakenCell);
        TearDown();
        SetUp();
    }
}

TEST_F(TutoTurnEndCheck, The36213CheckLiftsNoZone) {
    firstTurn();
    TutorialProgress::setPhase("362_13");
    board()->setActiveZone(true, "362_8");
    const IntRect before = board()->activeZone_readyonly();
    // Copied by value before the check runs, so a change made to the board's own list can't alter
    // the expectation as well. Having no disabled area counts as an empty one on both sides.
    const auto disabled = before.disabledArea ? *before.disabledArea : std::vector<IntVector2>();
    check();
    const IntRect after = board()->activeZone_readyonly();
    EXPECT_EQ(after.disabledArea ? *after.disabledArea : std::vector<IntVector2>(), disabled);
}

TEST_F(TutoTurnEndCheck, ARetryEmptiesTheBoardShowsItsDialogRefillsAndStartsAFreshTurn) {
    // The third column: the repeated turn's lesson (the "1.4" board's refill moves it to
    // "1.4.0", the board's own rule).
    const std::vector<std::tuple<std::string, std::string, std::string>> table = {
        {"1.3", "dialog move_fail_1_3", "1.3"},
        {"1.4", "dialog move_fail_1_5_0", "1.4.0"},
        {"362_13", "dialog move_fail", "362_13"}};
    for (const auto& row : table) {
        const std::string phase = std::get<0>(row), dialog = std::get<1>(row), again = std::get<2>(row);
        SCOPED_TRACE(phase);
        firstTurn();
        TutorialProgress::setPhase(phase);
        // The chest of this fight is open, and the "362_13" move counts as wrong here only with
        // the chest closed.
        if (phase == "362_13") parts.controller->inGameData->isChestOpened = false;
        // Kept only as an address, to tell when the controller has moved to another state. The
        // state made inside check() is a different object and never becomes the current one.
        auto* before = parts.controller->gameState.get();
        EXPECT_FALSE(check());
        EXPECT_TRUE(board()->activeDices_readyonly().empty()) << "the board is emptied";
        auto* timer = ui()->diceTimer.get();
        if (timer) EXPECT_FALSE(timer->isRunning());
        ASSERT_TRUE(stepUntil([&] { return timeOf(dialog) >= 0; }, 40, 0.05f));
        EXPECT_EQ(parts.controller->gameState.get(), before) << "no state while the dialog shows";
        // Drops the seven characters of "dialog ", since readDialog adds that prefix itself:
        // "dialog move_fail" becomes "move_fail".
        ASSERT_TRUE(readDialog(dialog.substr(7)));
        ASSERT_TRUE(stepUntil([&] { return parts.controller->gameState.get() != before; }, 200, 0.05f));
        EXPECT_TRUE(parts.controller->isInGameState<Tuto_TurnStart_GameState>());
        EXPECT_FALSE(board()->activeDices_readyonly().empty()) << "refilled by layout";
        // The turn line may come a few frames after the state is entered, so it is waited for. It
        // names the phase after the refill, which for the "1.4" row is "1.4.0" and not the phase
        // that was set.
        EXPECT_TRUE(stepUntil([&] { return timeOf("turn " + again) >= 0; }, 40, 0.05f))
            << "a fresh turn start " << ::testing::PrintToString(scriptSteps());
        TearDown();
        SetUp();
    }
}

}  // namespace
