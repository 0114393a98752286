// The battle HUD: set-up from a run state, the toggles' start reports, combo sounds, the
// party's hit points, the effect row, the skill panels and their button, the back key,
// the pause menu with its resume, and the tutorial's gating.
#include "battle/view/HUD.h"

#include <gtest/gtest.h>

#include <atomic>

#include "HUDTestKit.h"
#include "battle/IGameStateAutoMode.h"
#include "battle/IGameStatePause.h"
#include "battle/TurnStart_GameState.h"
#include "battle/skills/InGameGlobalSkillEffectData.h"
#include "battle/view/DamageHudText.h"
#include "battle/view/NullHUD.h"
#include "battle/view/PausePopupController.h"
#include "battle/view/TargetMarker.h"
#include "board/ComboBlock.h"
#include "board/InputController.h"
#include "foundation/LocalSettingData.h"
#include "foundation/SerializationGManager.h"
#include "foundation/UserDefaultGManager.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "platform/gui/UIRoot.h"
#include "ui/PopupGManager.h"
#include "ui/UIEventGManager.h"
#include "map/MapSceneController.h"
#include "shell/GoogleAnalyticsGManager.h"
#include "shell/TipsPopupController.h"

namespace {

using namespace hudkit;

// A battle state that can be paused and handed to the automatic player.
class AutoPausableState : public GameState, public IGameStatePause, public IGameStateAutoMode {
public:
    // Calls in the order they came. Tests compare the whole list, so an extra or repeated call
    // fails just like a missing one.
    std::vector<std::string> calls;
    void enterState(GameController&) override {}
    void leaveState(GameController&) override {}
    void togglePause(bool paused) override { calls.push_back(paused ? "pause" : "resume"); }
    void toggleAutoMode(bool active) override { calls.push_back(active ? "auto on" : "auto off"); }
};

// The clearing or attack phase: neither pausable nor the input turn.
class BusyState : public GameState {
public:
    // With neither interface on this state, the HUD finds nothing to pause, to resume or to hand
    // to the automatic player.
    void enterState(GameController&) override {}
    void leaveState(GameController&) override {}
};

// The override records without passing the call on, so an empty list means nobody switched the
// board input through this controller.
class RecordingInput : public InputController {
public:
    std::vector<std::pair<EnableMode, std::vector<bool>>> calls;
    void enableInput(EnableMode mode, const std::vector<bool>& enabled) override { calls.emplace_back(mode, enabled); }
};

// SetUp prepares the assets, texts and run data, but no HUD. Each test first adjusts data_, the
// saved settings or the game state, and then calls setUp(), because the HUD takes its start state
// from them at that moment.
class HudTest : public viewkit::ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        installHudAssets(tempDir() + "/hud");
        GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        PopupGManager::GetInstance();
        gui::Localization::set("English", {{"[[common_explore_rate_x]]", "Explored"},
                                           {"[[common_trigger]]", "Fire!"},
                                           {"[[popup_title]]", "Notice"},
                                           {"[[popup_quit_game_confirm]]", "Quit the mission?"}});
        gui::Localization::setLanguage("English");
        // The leader still counts down from 2 and the member is ready at 0. Tests that need a
        // usable skill button therefore take the member, and the leader serves as the hero who is
        // not ready.
        leader = hero(Hero_Pos::Leader, Element::Type::Fire, 2);
        member = hero(Hero_Pos::Member_1, Element::Type::Wood, 0);
        data_ = runState({leader, member});
        game->inGameData = data_;
    }

    HUD* setUp(bool tutorialDone = true) {
        // Stored before the HUD is set up, which reads it there. With false the progress stops at
        // Finished_BATTLE, which hides the toggles and tips and leaves out the global touch
        // subscription.
        setTutorial(tutorialDone ? Tuto_Data::AllTutorSteps : Tuto_Data::Finished_BATTLE);
        hud = buildHud<HUD>();
        // No skill handler is passed, so a test that fires a skill has to call setupUI itself.
        // Camera pans land in pans.
        hud->setupUI(data_, nullptr, [this](bool force) { pans.push_back(force); });
        step(2);
        return hud;
    }

    std::shared_ptr<InGame_Hero> leader, member;
    std::shared_ptr<InGameData> data_;
    HUD* hud = nullptr;
    // One entry per requested camera pan, holding its force flag.
    std::vector<bool> pans;
};

TEST_F(HudTest, SetUpPlacesOnePortraitAndAClosedPanelPerHeroAndFillsTheBars) {
    data_->chipRewardCount = 3;
    data_->coinsCount = 120;
    setUp();
    step(20);  // the bar's tweens
    ASSERT_EQ(hud->__Tuto__heroInfoNodeDict().Count(), 2u);
    UI_HeroInfoNode* first = hud->heroInfoNodeOf(leader);
    UI_HeroInfoNode* second = hud->heroInfoNodeOf(member);
    ASSERT_TRUE(first && second);
    // The containers are filled in the order of the hero list: leader in 0, member in 1.
    EXPECT_EQ(first->transform()->parent(), hud->heroInfoContainerList[0]->transform());
    EXPECT_EQ(second->transform()->parent(), hud->heroInfoContainerList[1]->transform());
    EXPECT_FALSE(hud->skillTriggerNodeOf(leader)->gameObject()->activeSelf());
    EXPECT_FALSE(hud->isTriggerNodeOpen(first));
    // A cooldown of 2 shows as its number, while 0 turns into the ready text.
    EXPECT_EQ(first->countDownValueLabel->text(), "2");
    EXPECT_EQ(second->countDownValueLabel->text(), "GO!");
    EXPECT_EQ(hud->fragmentValueLabel->text(), "3");
    EXPECT_EQ(hud->coinValueLabel->text(), "120");
    EXPECT_EQ(hud->remainEnemyValueLabel->text(), "0");
    EXPECT_EQ(hud->explorationLabel->text(), "Explored");
    EXPECT_FALSE(hud->exploration->activeSelf());       // battle scene
    EXPECT_TRUE(hud->remainEnemyContainer->gameObject()->activeSelf());
    // The heroes share one pool, so the leader's own numbers are what the bar of the whole party
    // must show.
    EXPECT_EQ(hud->hpValueLabel->text(), std::to_string(leader->currentHp()) + "/" + std::to_string(leader->maxHp()));
    // Without this a pool that was left empty would pass the label check as "0/0".
    EXPECT_GT(leader->maxHp(), 0);
    EXPECT_FLOAT_EQ(hud->hpBar->value(), 1.0f);
    EXPECT_FALSE(hud->comboContainer->gameObject()->activeSelf());
    EXPECT_FALSE(hud->isInSelectEnemyMode());
    EXPECT_TRUE(hud->remainEnemyBtn->isEnabled());  // the tutorial's stage battle is done
    EXPECT_EQ(hud->__Tuto__skillTriggerNodeDict().Count(), 2u);
}

TEST_F(HudTest, TheTogglesReportTheirStartStateAsIfTapped) {
    // The saved speed, the map completion and the local setting must all be in place before
    // setUp(), because the toggles take their start state during it.
    UserDefaultGManager::GetInstance()->Save<float>(2.0f, "InGame_Speed", UserDefaultFileType::GlobalDefault);
    // The key is the map id that runState sets, 31.
    UserDefaultGManager::GetInstance()->SaveMapCompletion(Value{{"31", true}});
    auto local = std::make_shared<LocalSettingData>();
    local->enableAutoMode = 1;
    game->localSettingData = local;
    data_->autoMode = true;
    data_->usedAutoMode = true;
    auto state = std::make_shared<AutoPausableState>();
    // Set before the HUD is built: the "auto on" checked at the end is delivered during set-up, to
    // whatever state is current then.
    game->gameState = state;
    setUp();
    EXPECT_TRUE(hud->autoMoveContainer->activeSelf());
    EXPECT_TRUE(hud->autoMoveToggle->value());
    EXPECT_TRUE(hud->speedToggle->value());
    EXPECT_FLOAT_EQ(game->inGameSpeed(), 2.0f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 2.0f);
    // With the auto toggle shown the speed toggle sits here; without it the next test expects
    // (-68, 766).
    EXPECT_EQ(hud->speedToggle->transform()->localPosition(), Vector3(-60, 628, 0));
    EXPECT_EQ(state->calls, (std::vector<std::string>{"auto on"}));
}

TEST_F(HudTest, WithoutAutoModeTheSpeedToggleSitsHigherAndNormalSpeedStaysOff) {
    setUp();
    EXPECT_FALSE(hud->autoMoveContainer->activeSelf());
    EXPECT_TRUE(hud->speedToggle->gameObject()->activeSelf());
    EXPECT_FALSE(hud->speedToggle->value());
    // No speed was saved, so the run starts at 1 and the tap below doubles it.
    EXPECT_FLOAT_EQ(game->inGameSpeed(), 1.0f);
    EXPECT_EQ(hud->speedToggle->transform()->localPosition(), Vector3(-68, 766, 0));
    hud->speedToggle->onClick();  // a tap
    EXPECT_FLOAT_EQ(game->inGameSpeed(), 2.0f);
}

TEST_F(HudTest, BeforeTheStageBattleTutorialTogglesAndTipsStayHiddenAndTouchesCloseNothing) {
    // Panels need the input turn in battle. With this state in place, the hidden controls and the
    // ignored touch come down to the tutorial progress.
    game->gameState = std::make_shared<TurnStart_GameState>();
    setUp(false);
    EXPECT_FALSE(hud->autoMoveContainer->activeSelf());
    EXPECT_FALSE(hud->speedToggle->gameObject()->activeSelf());
    EXPECT_FALSE(hud->tipsButton->gameObject()->activeSelf());
    UI_HeroInfoNode* node = hud->heroInfoNodeOf(member);
    hud->__Tuto__showTriggerNode(node);
    ASSERT_TRUE(hud->isTriggerNodeOpen(node));
    // The same touch closes an open panel once the tutorial is done, as
    // PanelsOpenOnlyInTheInputTurnWithAutoModeOff shows.
    UIEventGManager::onClickCallback(hud->menuButton->gameObject());
    EXPECT_TRUE(hud->isTriggerNodeOpen(node)) << "no global touch subscription before the tutorial step";
}

TEST_F(HudTest, ComboSoundsFollowTheBlockSize) {
    setUp();
    struct Case {
        int size;
        std::vector<std::string> sounds;
    };
    // The sizes sit at the edges of the bands: 3 plays one sound, 4 and 5 two, 6 and 9 three, and
    // 10 four. Each higher band starts its own sound ahead of those of the lower bands.
    const Case cases[] = {
        {10, {"#sfx_030", "#sfx_029", "#sfx_028", "#sfx_027"}},
        {9, {"#sfx_029", "#sfx_028", "#sfx_027"}},
        {6, {"#sfx_029", "#sfx_028", "#sfx_027"}},
        {5, {"#sfx_028", "#sfx_027"}},
        {4, {"#sfx_028", "#sfx_027"}},
        {3, {"#sfx_027"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // 200 steps of 0.05 make 10 s against clips of 1 s. Without the gap the sounds of the
        // previous case would still be listed and spoil the exact comparison.
        step(200, 0.05f);  // earlier sounds have ended
        ASSERT_TRUE(playingSounds().empty());
        ComboBlock block;
        block.blockSize = c.size;
        block.countOfOneElementDice = c.size;
        hud->comboUp(block);
        EXPECT_EQ(playingSounds(), c.sounds);
        EXPECT_TRUE(hud->comboContainer->gameObject()->activeSelf());
    }
}

TEST_F(HudTest, HideComboSlidesOutClearsTheCounterAndComesBack) {
    setUp();
    ComboBlock block;
    block.blockSize = 3;
    hud->comboUp(block);
    // Taken while the counter is on screen. Hiding slides the container away and must put it back
    // here, or the next combo would appear out of place.
    const Vector3 start = hud->comboContainer->transform()->localPosition();
    // The routine has to finish within the given limit of 2, or the test stops here.
    ASSERT_TRUE(run(hud->hideCombo(), 2));
    EXPECT_FALSE(hud->comboContainer->gameObject()->activeSelf());
    EXPECT_EQ(hud->comboContainer->transform()->localPosition(), start);
    EXPECT_TRUE(hud->comboCounter()->entries().empty());
}

TEST_F(HudTest, HealingPastTheMaximumShowsTheWholeHealWithTheBarFullAndDamageStopsAtZero) {
    setUp();
    // Starts at 1500 of 2000, which leaves room for 500 of the 800 healed next.
    ASSERT_TRUE(run(hud->updateHpBarMaxAndCurrent(2000, 1500)));
    step(2);
    ASSERT_EQ(hud->d_current_hp, 1500);
    // 1500 + 800 = 2300 is held at 2000, yet the label reads "+ 800" and not the 500 that took
    // effect.
    ASSERT_TRUE(run(hud->updateHpBar(800)));
    EXPECT_EQ(hud->d_current_hp, 2000);
    EXPECT_EQ(hud->hpValueLabel->text(), "2000/2000");
    EXPECT_FLOAT_EQ(hud->hpBar->value(), 1.0f);
    auto labels = viewkit::labelsUnder(hud->hpBarHudAnchor->transform());
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->damageLabel->text(), "+ 800");  // the whole heal
    EXPECT_EQ(effectsUnder(hud->hpBarHudAnchor->gameObject(), "GFX0007"), 1);

    // 2000 - 5000 would be negative; both the stored value and the text stop at 0.
    ASSERT_TRUE(run(hud->updateHpBar(-5000)));
    EXPECT_EQ(hud->d_current_hp, 0);
    EXPECT_EQ(hud->hpValueLabel->text(), "0/2000");
    EXPECT_NEAR(hud->hpBar->value(), 0.0f, 1e-6);
    // The one label left is the heal's from before, so an unchanged count proves that the damage
    // added none.
    EXPECT_EQ(viewkit::labelsUnder(hud->hpBarHudAnchor->transform()).size(), 1u) << "damage makes no heal label";
}

TEST_F(HudTest, ANewerHitPointUpdateCancelsAnOlderOne) {
    setUp();
    engine::Routine older = hud->updateHpBarMaxAndCurrent(4000, 4000);
    // Started on the HUD and not run to its end, so that it is still busy when the newer update
    // comes.
    hud->startRoutine(std::move(older));
    // Three steps of 0.02 are 0.06 s, too early for the older update to have finished.
    step(3, 0.02f);  // part way
    engine::Routine newer = hud->updateHpBarMaxAndCurrent(1000, 250);
    hud->startRoutine(std::move(newer));
    // 0.6 s more gives the older update time to overwrite the result if it were still alive. The
    // values must stay at 250 of 1000, a bar of 0.25.
    step(30, 0.02f);
    EXPECT_EQ(hud->d_max_hp, 1000);
    EXPECT_EQ(hud->d_current_hp, 250);
    EXPECT_EQ(hud->hpValueLabel->text(), "250/1000");
    EXPECT_FLOAT_EQ(hud->hpBar->value(), 0.25f);
}

// Builds one entry for the fix lists. The list it is pushed to decides which notice appears; the
// value is the size of the change and the duration is the same for all tests.
std::shared_ptr<InGameGlobalSkillEffectData::GeneralFixData> fix(float value) {
    auto f = std::make_shared<InGameGlobalSkillEffectData::GeneralFixData>();
    f->generalFix = value;
    f->duration = 3;
    return f;
}

TEST_F(HudTest, TheEffectRowShowsNothingWithoutEffectsAndRightAlignsShownNoticesInListOrder) {
    setUp();
    auto data = std::make_shared<InGameGlobalSkillEffectData>();
    ASSERT_TRUE(run(hud->updateGlobalEffectInfo(data)));
    // Each listed type has its node from the start, merely inactive, so the lookup can be
    // dereferenced even with no effect running.
    for (Effect::EffectType type : HUD::_effectList)
        EXPECT_FALSE(hud->globalEffectNodeOf(type)->gameObject()->activeSelf());

    // Pushed in the order heart drop, input time, heal ratio, which differs from the order
    // expected on screen. The row must therefore follow the HUD's own list of types and not the
    // order of arrival.
    data->heartDropFixList.push_back(fix(2.0f));
    data->inputTimeFixList.push_back(fix(3.0f));
    data->healRatioFixList.push_back(fix(0.5f));
    ASSERT_TRUE(run(hud->updateGlobalEffectInfo(data)));
    step(30, 0.02f);
    struct Case {
        Effect::EffectType type;
        float x;
    };
    // Places are 100 apart, counted from the right: the last shown type stands at -50, the one
    // before it at -150 and the first at -250. Types without an effect take up no place.
    for (const Case& c : {Case{Effect::EffectType::InputTimeChange, -250},
                          Case{Effect::EffectType::HealRatioChange, -150},
                          Case{Effect::EffectType::HeartDropChange, -50}}) {
        UI_GlobalEffectNode* n = hud->globalEffectNodeOf(c.type);
        EXPECT_TRUE(n->gameObject()->activeSelf());
        EXPECT_FLOAT_EQ(n->transform()->localPosition().x, c.x);
        EXPECT_FLOAT_EQ(n->bgSprite->alpha(), 1.0f);
    }
    EXPECT_FALSE(hud->globalEffectNodeOf(Effect::EffectType::FullStrikeTrigger)->gameObject()->activeSelf());
}

TEST_F(HudTest, ALaterTypeNoticeSlidesTheShownOneLeftInAThirdOfASecond) {
    setUp();
    auto data = std::make_shared<InGameGlobalSkillEffectData>();
    // A negative change gets a notice just like a positive one. As the only one it takes the
    // rightmost place, -50.
    data->inputTimeFixList.push_back(fix(-3.0f));
    ASSERT_TRUE(run(hud->updateGlobalEffectInfo(data)));
    UI_GlobalEffectNode* shown = hud->globalEffectNodeOf(Effect::EffectType::InputTimeChange);
    EXPECT_FLOAT_EQ(shown->transform()->localPosition().x, -50);

    data->heartDropFixList.push_back(fix(2.0f));
    engine::Routine refresh = hud->updateGlobalEffectInfo(data);
    // Started and not run to the end, so that the slide can be looked at half way.
    hud->startRoutine(std::move(refresh));
    UI_GlobalEffectNode* added = hud->globalEffectNodeOf(Effect::EffectType::HeartDropChange);
    EXPECT_FLOAT_EQ(added->transform()->localPosition().x, -50);  // placed at once
    // After 0.15 s the older notice must be strictly between its old place at -50 and its new one
    // at -150, which rules out a jump.
    step(1, 0.15f);
    EXPECT_LT(shown->transform()->localPosition().x, -50);
    EXPECT_GT(shown->transform()->localPosition().x, -150);
    // At 0.30 s in total it stands exactly at -150.
    step(1, 0.15f);
    EXPECT_FLOAT_EQ(shown->transform()->localPosition().x, -150);
}

TEST_F(HudTest, ASingleTargetSkillWithoutATargetPansInsteadOfFiring) {
    auto filters = std::make_shared<std::vector<TargetFilter>>();
    // This filter makes the skill depend on a targeted enemy; the enemy below starts without a
    // target mark.
    filters->emplace_back(TargetFilter::FilterType::Single_Target, nullptr);
    auto skill = std::make_shared<InGame_SkillData>();
    skill->targetFilterList = filters;
    member->activeSkillDataList.push_back(skill);
    auto enemy = std::make_shared<InGame_Enemy>(500, 0.0f, 50, 0.0f, 0, 0.0f, 0.0f, 0.0f, 1, 0, 1.0f, 1.0f,
                                                Element(Element::Type::Water), "enemy_a", 1, 1);
    // Fills the enemy's hit points from its maximum, and the assertion after it makes sure that a
    // living enemy stands in the list.
    enemy->updateHpMaxAndCurrent(false);
    ASSERT_GT(enemy->currentHp(), 0);
    data_->inGameEnemyList.push_back(enemy);
    game->gameState = std::make_shared<TurnStart_GameState>();
    setTutorial(Tuto_Data::AllTutorSteps);
    hud = buildHud<HUD>();
    std::vector<std::shared_ptr<InGame_Hero>> fired;
    // Called directly because setUp() passes no skill handler, and this test has to see who fires.
    hud->setupUI(
        data_,
        [&fired](std::shared_ptr<InGame_Hero> h, engine::Routine onDone) {
            // The HUD hands over an empty routine, so the receiver must not expect a follow-up
            // step from it.
            EXPECT_FALSE(onDone.valid());
            fired.push_back(h);
        },
        [this](bool force) { pans.push_back(force); });
    step(2);
    UI_HeroActiveSkillTriggerNode* panel = hud->skillTriggerNodeOf(member);
    UI_HeroInfoNode* node = hud->heroInfoNodeOf(member);
    hud->showTriggerNode(node);
    hud->onSkillTriggerNodeClick(panel);
    // Exactly one pan, with force set. The handler is not called and the panel stays open, so the
    // player can pick a target and press again.
    EXPECT_EQ(pans, (std::vector<bool>{true}));
    EXPECT_TRUE(fired.empty());
    EXPECT_TRUE(hud->isTriggerNodeOpen(node));

    // The same click on the same panel now goes through, since the one thing changed is the
    // target.
    enemy->isTargeted = true;
    hud->onSkillTriggerNodeClick(panel);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0], member);
    EXPECT_FALSE(hud->isTriggerNodeOpen(node)) << "firing closes the panel";

    // The enemy is still targeted and the recording handler did not touch the cooldown, so the
    // stun is the new condition for this click.
    auto stun = std::make_shared<State>();
    stun->stateType = State::StateType::Stun;
    stun->duration = 2;
    member->stateList.push_back(stun);
    ASSERT_TRUE(member->isInState(State::StateType::Stun));
    hud->onSkillTriggerNodeClick(panel);
    EXPECT_EQ(fired.size(), 1u) << "a stunned hero's button does nothing";
}

TEST_F(HudTest, PanelsOpenOnlyInTheInputTurnWithAutoModeOff) {
    struct Case {
        const char* what;
        std::shared_ptr<GameState> state;
        bool autoMode;
        bool opens;
    };
    const Case cases[] = {
        {"input turn", std::make_shared<TurnStart_GameState>(), false, true},
        {"input turn with auto mode", std::make_shared<TurnStart_GameState>(), true, false},
        {"clearing", std::make_shared<BusyState>(), false, false},
    };
    setUp();
    // The opening case comes first and closes its panel again at its end. The two refused cases
    // then start from a closed panel, which is what their checks rely on.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game->gameState = c.state;
        data_->autoMode = c.autoMode;
        UI_HeroInfoNode* node = hud->heroInfoNodeOf(member);
        // Call this after the state and the auto mode are set, because the decision to open is
        // made inside the call.
        hud->showTriggerNode(node);
        EXPECT_EQ(hud->isTriggerNodeOpen(node), c.opens);
        EXPECT_EQ(hud->skillTriggerNodeOf(member)->gameObject()->activeSelf(), c.opens);
        if (c.opens) {
            step(40, 0.02f);
            // The member normally lives in container 1. An open panel brings its portrait to the
            // place of container 0 and fades the other portraits out, hence the leader's alpha of
            // 0 below.
            EXPECT_EQ(node->transform()->position(), hud->heroInfoContainerList[0]->transform()->position());
            EXPECT_EQ(hud->skillTriggerNodeOf(member)->transform()->position(),
                      hud->heroSkillTriggerNodeAnchor->transform()->position());
            EXPECT_FLOAT_EQ(hud->heroInfoNodeOf(leader)->gameObject()->getComponent<gui::UIWidget>()->alpha(), 0.0f);
            // A touch elsewhere closes it again.
            UIEventGManager::onClickCallback(hud->menuButton->gameObject());
            // The panel counts as closed at once, while the portrait still needs time to travel
            // back. That is why its position and collider are checked after another 0.8 s.
            EXPECT_FALSE(hud->isTriggerNodeOpen(node));
            step(40, 0.02f);
            EXPECT_EQ(node->transform()->localPosition(), Vector3(0, 0, 0));
            EXPECT_TRUE(node->colliderEnabled());
        }
    }
}

TEST_F(HudTest, TheBackKeyClosesAPanelFirstAndDoesNothingUnderAPopupOrWhenSwitchedOff) {
    auto state = std::make_shared<AutoPausableState>();
    setUp();
    UI_HeroInfoNode* node = hud->heroInfoNodeOf(member);
    // Down and up fall in separate frames, so one call is one complete key press and leaves
    // nothing held for the next.
    auto press = [this] {
        engine::Input::injectKeyDown(engine::KeyCode::Escape);
        step(1);
        engine::Input::injectKeyUp(engine::KeyCode::Escape);
        step(1);
    };
    // A panel open: the key closes it.
    game->gameState = std::make_shared<TurnStart_GameState>();
    hud->showTriggerNode(node);
    step(40, 0.02f);
    press();
    EXPECT_FALSE(hud->isTriggerNodeOpen(node));
    // One press does one thing: the key that closed the panel must not open the pause menu too.
    EXPECT_EQ(PopupGManager::getLatestPopup(), nullptr);

    // Switched off: nothing.
    game->gameState = state;
    step(40, 0.02f);
    // The switch is static and outlives this HUD, so it has to be set back to true below or later
    // tests would run with a dead back key.
    HUD::enableBackKey = false;
    press();
    EXPECT_TRUE(state->calls.empty());
    HUD::enableBackKey = true;

    // Otherwise the menu opens.
    press();
    EXPECT_EQ(state->calls, (std::vector<std::string>{"pause"}));
    ASSERT_NE(hud->pausePopup(), nullptr);
    step(60, 0.02f);
    // After 1.2 s the pause menu counts as the latest popup, which is the condition the last part
    // of this test depends on.
    EXPECT_EQ(PopupGManager::getLatestPopup(), hud->pausePopup());

    // With a popup open the HUD leaves the key alone (the popup manager answers it).
    state->calls.clear();
    // Called directly, because a real key press would also reach the popup manager and hide what
    // the HUD itself does.
    hud->handleBackKey();
    EXPECT_TRUE(state->calls.empty());
}

TEST_F(HudTest, TheMenuDoesNothingDuringClearingOrAttack) {
    setUp();
    // Swapped in after the set-up, since the menu button looks at the state that is current when
    // it is pressed.
    game->gameState = std::make_shared<BusyState>();
    hud->onMenuBtnClick();
    step(30, 0.02f);
    EXPECT_EQ(hud->pausePopup(), nullptr);
    EXPECT_EQ(PopupGManager::getLatestPopup(), nullptr);
}

TEST_F(HudTest, ResumingAfterThePauseOutsideTheInputStateLeavesBoardInputOff) {
    auto* input = GameObject::create("InputController")->addComponent<RecordingInput>();
    auto pausable = std::make_shared<AutoPausableState>();
    game->gameState = pausable;
    setUp();
    hud->onMenuBtnClick();
    step(60, 0.02f);
    ASSERT_NE(hud->pausePopup(), nullptr);
    // The turn ran out behind the popup: the clearing state is current when it is closed.
    game->gameState = std::make_shared<BusyState>();
    // RIGHT on the pause menu means resume.
    hud->onPopupBtnClick(hud->pausePopup(), PopupButton::RIGHT);
    EXPECT_TRUE(input->calls.empty()) << "input stays as the clearing state set it";
    // The state that was paused gets no "resume", because the HUD turns to the current state and
    // BusyState cannot be paused. A call to the old state would run it again after its turn is
    // over.
    EXPECT_EQ(pausable->calls, (std::vector<std::string>{"pause"}));
    // The fallback passed in is false, so true can only come from a value stored when the popup
    // closed.
    EXPECT_TRUE(UserDefaultGManager::GetInstance()->Load<bool>("matchDiceHelp", UserDefaultFileType::UserDefault, false));

    // A pausable state (the turn's input states are) resumes itself; the HUD opens nothing.
    game->gameState = pausable;
    // The same answer with a state that can be paused: it gets its "resume", and the board input
    // is still left to it.
    hud->onPopupBtnClick(hud->pausePopup(), PopupButton::RIGHT);
    EXPECT_EQ(pausable->calls, (std::vector<std::string>{"pause", "resume"}));
    EXPECT_TRUE(input->calls.empty());
}

TEST_F(HudTest, TheAutoToggleSavesTheRunOnceOnFirstUseAndHandsTheTurnOver) {
    // The completed map and the local setting are what make the auto toggle visible; the assertion
    // after the set-up confirms it.
    UserDefaultGManager::GetInstance()->SaveMapCompletion(Value{{"31", true}});
    auto local = std::make_shared<LocalSettingData>();
    local->enableAutoMode = 1;
    game->localSettingData = local;
    auto state = std::make_shared<AutoPausableState>();
    game->gameState = state;
    setUp();
    ASSERT_TRUE(hud->autoMoveContainer->activeSelf());
    EXPECT_TRUE(state->calls.empty()) << "an off toggle reports off, which hands nothing over";
    // Saves may finish outside the test's own flow, so the counter is atomic and the hook shares
    // ownership of it.
    auto writes = std::make_shared<std::atomic<int>>(0);
    SerializationGManager::setInGameDataWriteHookForTests([writes] { ++*writes; });
    hud->autoMoveToggle->onClick();
    EXPECT_TRUE(data_->autoMode);
    EXPECT_TRUE(data_->usedAutoMode);
    EXPECT_EQ(state->calls, (std::vector<std::string>{"auto on"}));
    // The write is not done when the tap returns. Reading the count or the file before this wait
    // would be a race.
    SerializationGManager::waitForInGameDataSaves();
    EXPECT_EQ(writes->load(), 1);
    auto saved = SerializationGManager::GetInstance()->DeserializeInGameData();
    ASSERT_NE(saved, nullptr);
    // The saved copy already has the flag, so it must be set before the run is written. Otherwise
    // a reloaded run would look as if auto mode had not been used.
    EXPECT_TRUE(saved->usedAutoMode);
    // Switching off changes autoMode but not usedAutoMode, and no call reaches the state, as the
    // final list with its two "auto on" entries shows.
    hud->autoMoveToggle->onClick();  // off
    EXPECT_FALSE(data_->autoMode);
    hud->autoMoveToggle->onClick();  // on again: already used, no second save
    SerializationGManager::waitForInGameDataSaves();
    EXPECT_EQ(writes->load(), 1);
    // The hook is global, so it is removed here to keep it from counting the saves of later tests.
    SerializationGManager::setInGameDataWriteHookForTests(nullptr);
    EXPECT_EQ(state->calls, (std::vector<std::string>{"auto on", "auto on"}));
}

TEST_F(HudTest, TheNullHudRecordsDisplayCallsAndKeepsTheHandlers) {
    setTutorial(Tuto_Data::AllTutorSteps);
    NullHUD* null = makeNullHUD();
    std::vector<bool> nullPans;
    null->setupUI(data_, nullptr, [&nullPans](bool force) { nullPans.push_back(force); });
    EXPECT_TRUE(null->isInGameScene());
    // The routines have to run to their end here as well, because callers wait on them whichever
    // HUD is in place.
    ASSERT_TRUE(run(null->updateHpBar(-20)));
    ASSERT_TRUE(run(null->updateHeroActiveSkillCD(leader, 0)));
    EXPECT_EQ(null->calls, (std::vector<std::string>{"setupUI data", "updateHpBar -20",
                                                     "updateHeroActiveSkillCD " + leader->getDebugName() + " 0"}));
    null->onPanEnemyCameraBtnClick();
    // The camera button pans without force, whereas a skill lacking its target pans with force.
    EXPECT_EQ(nullPans, (std::vector<bool>{false}));
    auto state = std::make_shared<AutoPausableState>();
    game->gameState = state;
    null->onMenuBtnClick();
    EXPECT_EQ(state->calls, (std::vector<std::string>{"pause"}));
}

}  // namespace

namespace {

// Stands in for the map scene with both calls recorded and not passed on. On the district walk the
// HUD sends resume and auto mode here instead of to a battle state.
class RecordingMapScene : public MapSceneController {
public:
    std::vector<std::string> calls;
    void enableInput(bool enabled) override { calls.push_back(enabled ? "input on" : "input off"); }
    void startAutoMode() override { calls.push_back("auto walk"); }
};

TEST_F(HudTest, TheDistrictWalkShowsExplorationAndTipsAppliesTheSpeedAndResumesThroughTheMap) {
    auto* map = GameObject::create("MapSceneController")->addComponent<RecordingMapScene>();
    // The false marks the run as outside the battle scene, and this is what switches the HUD to
    // its exploration look.
    auto walk = runState({hero(Hero_Pos::Leader, Element::Type::Fire, 1)}, false);
    walk->map->exploration = 40;
    // The map scene must know the run before the HUD is built on it. The fixture's GameController
    // keeps its own data_.
    map->inGameData = walk;
    UserDefaultGManager::GetInstance()->Save<float>(2.0f, "InGame_Speed", UserDefaultFileType::GlobalDefault);
    setTutorial(Tuto_Data::AllTutorSteps);
    hud = buildHud<HUD>();
    hud->setupUI(walk, nullptr, nullptr);
    step(2);
    EXPECT_FALSE(hud->isInGameScene());
    EXPECT_TRUE(hud->exploration->activeSelf());
    EXPECT_EQ(hud->explorationValueLabel->text(), "40%");
    EXPECT_FALSE(hud->remainEnemyContainer->gameObject()->activeSelf());
    EXPECT_TRUE(hud->tipsButton->gameObject()->activeSelf());
    EXPECT_FALSE(hud->speedToggle->gameObject()->activeSelf());
    EXPECT_FALSE(hud->autoMoveContainer->activeSelf());
    // The saved speed applies on the walk too, even though its toggle is hidden.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 2.0f);
    // The battle controller still holds data_, so this check tells the two runs apart.
    EXPECT_EQ(hud->getInGameData(), walk);

    // Panels open without a turn state, but their button area stays hidden.
    UI_HeroInfoNode* node = hud->heroInfoNodeOf(walk->inGameHeroList[0]);
    hud->showTriggerNode(node);
    EXPECT_TRUE(hud->isTriggerNodeOpen(node));
    EXPECT_FALSE(hud->skillTriggerNodeOf(walk->inGameHeroList[0])->buttonContainer->gameObject()->activeSelf());

    hud->onMenuBtnClick();  // no state check on the walk
    ASSERT_NE(hud->pausePopup(), nullptr);
    EXPECT_FALSE(hud->pausePopup()->isInGameScene);
    hud->onPopupBtnClick(hud->pausePopup(), PopupButton::RIGHT);
    EXPECT_EQ(map->calls, (std::vector<std::string>{"input on"}));

    // Changing the value reports the change as a tap does, although the toggle's container is
    // hidden on the walk.
    hud->autoMoveToggle->setValue(true);
    EXPECT_TRUE(walk->autoMode);
    EXPECT_EQ(map->calls, (std::vector<std::string>{"input on", "auto walk"}));

    hud->OnTipsButtonClick();
    auto* tips = PopupGManager::FindPopup<TipsPopupController>();
    ASSERT_NE(tips, nullptr);
    // The order is fixed: these seven ids are shown as listed, with a matching count and random
    // choice off.
    EXPECT_EQ(tips->showSpecifiedTipsIdList, (std::vector<int>{13, 6, 2, 1, 5, 4, 7}));
    EXPECT_EQ(tips->showTipsCount, 7);
    EXPECT_FALSE(tips->isTipsRandom);
    bool tracked = false;
    for (const auto& e : GoogleAnalyticsGManager::sentEvents())
        if (e.action == "Click" && e.label == "Map Scene Tips" && e.category == "Tips") tracked = true;
    EXPECT_TRUE(tracked);
}

TEST_F(HudTest, TheTargetLookFlipsTheSpritesAndTheSkillButtons) {
    setUp();
    ASSERT_FALSE(hud->isInSelectEnemyMode());
    EXPECT_TRUE(hud->remainEnemySprite_Target->gameObject()->activeSelf());
    EXPECT_FALSE(hud->remainEnemySprite_Back->gameObject()->activeSelf());
    auto* panel = hud->skillTriggerNodeOf(member);
    auto collider = [panel] { return panel->buttonEnabled(); };
    EXPECT_TRUE(collider()) << "a ready hero's button";
    // The same call goes both ways, so two calls in a row bring back the first look.
    hud->ToggleRemainEnemySprite();  // panned to the enemies: selecting
    EXPECT_TRUE(hud->isInSelectEnemyMode());
    EXPECT_FALSE(hud->remainEnemySprite_Target->gameObject()->activeSelf());
    EXPECT_TRUE(hud->remainEnemySprite_Back->gameObject()->activeSelf());
    // The button's visual feedback has to move to the sprite now showing, or a press would animate
    // the hidden one.
    EXPECT_EQ(hud->remainEnemyBtn->tweenTarget.get(), hud->remainEnemySprite_Back->gameObject());
    // While an enemy is being selected even a ready hero's button is off.
    EXPECT_FALSE(collider());
    hud->ToggleRemainEnemySprite();
    EXPECT_TRUE(collider());
    // Leaving the selection must not simply switch every button on; each hero's readiness counts
    // again. The member at 0 gets the button back, the leader at 2 does not.
    EXPECT_FALSE(hud->skillTriggerNodeOf(leader)->buttonEnabled())
        << "a hero still counting down";
}

TEST_F(HudTest, CooldownRaisedEffectPlaysOnVisibleSkillIconsOnly) {
    // The last argument makes this hero's active skill unavailable. The hero joins the list before
    // setUp(), so it gets a portrait like the others but no visible skill icon, and therefore no
    // effect.
    auto locked = hero(Hero_Pos::Member_2, Element::Type::Water, 3, false);
    data_->inGameHeroList.push_back(locked);
    setUp();
    hud->playHeroCDUpFx();
    EXPECT_EQ(effectsUnder(hud->heroInfoNodeOf(leader)->gameObject(), "GFX0155"), 1);
    EXPECT_EQ(effectsUnder(hud->heroInfoNodeOf(member)->gameObject(), "GFX0155"), 1);
    EXPECT_EQ(effectsUnder(hud->heroInfoNodeOf(locked)->gameObject(), "GFX0155"), 0);
}


// A character controller with its own marker rule, as the scripted tutorial battle has.
class OwnMarkerRule : public CharacterController {
public:
    engine::GameObject* countsAsMarker = nullptr;
    // The null check comes first: without it a touch on nothing would equal the unset
    // countsAsMarker and pass for a marker touch.
    bool checkIfTouchingTargetMarker(engine::GameObject* touched) override { return touched && touched == countsAsMarker; }
};

TEST_F(HudTest, ATouchThatTheCharacterControllerCallsAMarkerTouchLeavesTheOpenPanelOpen) {
    // The fixture's controller has to be gone at once, so that the instance lookup yields the
    // replacement; the assertion below confirms it before the HUD is built.
    engine::destroyImmediate(characters->gameObject());
    auto* rule = GameObject::create("CharacterController")->addComponent<OwnMarkerRule>();
    ASSERT_EQ(CharacterController::GetInstance(), rule);
    game->gameState = std::make_shared<TurnStart_GameState>();
    setUp();
    UI_HeroInfoNode* node = hud->heroInfoNodeOf(member);
    // The controller's rule decides, not where the object hangs: the tips button is no
    // marker's part, a part under a real marker is no marker by this rule.
    rule->countsAsMarker = hud->tipsButton->gameObject();
    hud->showTriggerNode(node);
    ASSERT_TRUE(hud->isTriggerNodeOpen(node));
    // The tips button is an ordinary touch target, so the panel stays open purely because the rule
    // claims it.
    UIEventGManager::onClickCallback(hud->tipsButton->gameObject());
    EXPECT_TRUE(hud->isTriggerNodeOpen(node)) << "a marker touch is ignored";
    auto* marker = GameObject::create("TargetMarker")->addComponent<TargetMarker>();
    // A child of a real marker would count if the HUD went by the hierarchy. The rule does not
    // name it, so this touch closes the panel.
    auto* part = GameObject::create("touch", marker->transform());
    UIEventGManager::onClickCallback(part);
    EXPECT_FALSE(hud->isTriggerNodeOpen(node)) << "any other touch closes the panel";
}

}  // namespace
