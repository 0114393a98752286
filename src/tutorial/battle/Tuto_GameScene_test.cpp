#include "tutorial/battle/Tuto_GameScene.h"

#include <gtest/gtest.h>

#include "board/DiceHelper.h"
#include "battle/view/NullHUD.h"
#include "board/Indicator.h"
#include "platform/gui/UIPanel.h"
#include "tutorial/Tuto_ArrowHelper.h"
#include "tutorial/battle/TutoBattleSceneKit_test.h"

namespace {

using namespace tutobattletest;

class BattleSceneMakersTest : public TutoGameSceneTest {};

TEST_F(BattleSceneMakersTest, TheTutorialScenesMakersGiveItsClassesUnderBothKinds) {
    for (Kind kind : {Kind::Real, Kind::Null}) {
        SCOPED_TRACE(kind == Kind::Real ? "real" : "null");
        BattleScene::Parts p = BattleScene::buildWith(kind, Tuto_GameScene::makers(), false);
        EXPECT_NE(dynamic_cast<Tuto_GameController*>(p.controller), nullptr);
        EXPECT_NE(dynamic_cast<Tuto_DiceController*>(p.dice), nullptr);
        EXPECT_NE(dynamic_cast<Tuto_InputController*>(p.input), nullptr);
        EXPECT_NE(dynamic_cast<Tuto_UIController*>(p.ui), nullptr);
        EXPECT_NE(dynamic_cast<Tuto_CharacterController*>(p.characters), nullptr);
        const bool nullUI = dynamic_cast<NullUIPresenter<Tuto_UIController>*>(p.ui) != nullptr;
        const bool nullCharacters =
            dynamic_cast<NullCharacterPresenter<Tuto_CharacterController>*>(p.characters) != nullptr;
        EXPECT_EQ(nullUI, kind == Kind::Null);
        EXPECT_EQ(nullCharacters, kind == Kind::Null);
        for (engine::Component* c :
             {static_cast<engine::Component*>(p.controller), static_cast<engine::Component*>(p.ui),
              static_cast<engine::Component*>(p.characters), static_cast<engine::Component*>(p.dice),
              static_cast<engine::Component*>(p.input)})
            engine::destroyImmediate(c->gameObject());
    }
    // Without makers the battle scene keeps today's classes.
    BattleScene::Parts plain = BattleScene::build(Kind::Null, {}, false);
    EXPECT_EQ(typeid(*plain.controller), typeid(GameController));
    EXPECT_EQ(typeid(*plain.dice), typeid(DiceController));
    EXPECT_EQ(typeid(*plain.input), typeid(InputController));
    EXPECT_EQ(typeid(*plain.ui), typeid(NullUIController));
    EXPECT_EQ(typeid(*plain.characters), typeid(NullCharacterController));
}

TEST_F(TutoGameSceneTest, TheSceneStartsTheFirstBattleIn13UnderBothPresenterKinds) {
    std::set<std::string> boards[2];
    int i = 0;
    for (Kind kind : {Kind::Null, Kind::Real}) {
        SCOPED_TRACE(kind == Kind::Real ? "real" : "null");
        if (i == 1) {
            // A fresh engine for the second scene, with the same seed and progress.
            TearDown();
            SetUp();
        }
        PresentationPace::Scope pace(true);
        build(kind, firstBattle());
        ASSERT_TRUE(reachTurnStart());
        EXPECT_EQ(boardKeys(), l13InZone());
        EXPECT_EQ(boardKeys().size(), 21u) << "the lesson's zone holds the whole layout";
        boards[i++] = boardKeys();
        // The enemies came back to full HP; the team not, a fresh fight being in turn 1.
        auto run = parts.controller->inGameData;
        for (const auto& e : run->inGameEnemyList) EXPECT_EQ(e->currentHp(), e->maxHp());
        EXPECT_EQ(run->leaderHero()->currentHp(), 10);
        // The HUD is trimmed: the menu button is off; the enemy infos were hidden once all
        // views existed.
        ASSERT_TRUE(ui()->hud);
        if (kind == Kind::Real) {
            ASSERT_TRUE(ui()->hud->menuButton);
            EXPECT_FALSE(ui()->hud->menuButton->isEnabled());
            // Of the HUD's direct children only the lesson's five stay on.
            HUD* hud = ui()->hud.get();
            int shown = 0;
            for (engine::Transform* child : hud->transform()->children())
                if (child->gameObject()->activeSelf()) ++shown;
            EXPECT_LE(shown, 5);
            EXPECT_TRUE(hud->diceTimerContainer->gameObject()->activeSelf());
            EXPECT_FALSE(hud->comboContainer->gameObject()->activeSelf());
        }
        const auto& calls = characters()->viewCalls;
        EXPECT_NE(std::find(calls.begin(), calls.end(), "hideEnemyInfoContainer 4"), calls.end());
        EXPECT_FALSE(game()->isHeroSelected);
        EXPECT_TRUE(game()->tuto_DiceController && game()->tuto_InputController &&
                    game()->tuto_UIController && game()->tuto_CharacterController);
    }
    EXPECT_EQ(boards[0], boards[1]);
}

TEST_F(TutoGameSceneTest, SpawningBefore128RefillsHpExceptTheHeroesInTurnOne) {
    build(Kind::Null, firstBattle());
    ASSERT_TRUE(reachTurnStart());
    auto run = parts.controller->inGameData;
    auto* nullUI = dynamic_cast<NullUIPresenter<Tuto_UIController>*>(parts.ui);
    ASSERT_TRUE(nullUI);
    struct Case {
        const char* name;
        int32_t mask;
        int turn;
        bool enemiesFull, heroesFull;
    };
    for (const Case& c : {Case{"turn 2", 0, 2, true, true}, Case{"turn 1", 0, 1, true, false},
                          Case{"after 128", Tuto_Data::Finished_STAGE_BATTLE, 2, false, false}}) {
        SCOPED_TRACE(c.name);
        auto tuto = TutorialProgress::read();
        tuto->tutor_step = c.mask;
        InfoController::GetInstance()->setInstanceInfo(tuto);
        run->currentTurn = c.turn;
        auto leader = run->leaderHero();
        leader->updateCurrentHp(10 - leader->currentHp());
        for (const auto& e : run->inGameEnemyList) e->updateCurrentHp(100 - e->currentHp());
        nullUI->hudCalls.clear();
        engine::RoutineHandle h = characters()->startRoutine(
            characters()->spawnCharacters(run->inGameHeroList, run->inGameEnemyList, false, 0));
        ASSERT_TRUE(stepUntil([&] { return h.isDone(); }, 400, 0.05f));
        for (const auto& e : run->inGameEnemyList) EXPECT_EQ(e->currentHp() == e->maxHp(), c.enemiesFull);
        EXPECT_EQ(leader->currentHp() == leader->maxHp(), c.heroesFull);
        const std::string bar = "updateHpBar " + std::to_string(leader->maxHp());
        EXPECT_EQ(std::count(nullUI->hudCalls.begin(), nullUI->hudCalls.end(), bar), c.heroesFull ? 1 : 0);
    }
}

TEST_F(TutoGameSceneTest, CountdownsAndTheEnemyLift) {
    build(Kind::Null, firstBattle());
    ASSERT_TRUE(reachTurnStart());
    auto run = parts.controller->inGameData;
    run->inGameEnemyList[0]->enemy_id = kTutoCountdownEnemyId;
    struct Case {
        bool for3, exclude3;
        std::vector<int> expected;
    };
    for (const Case& c : {Case{true, false, {1, 9, 9, 9}}, Case{false, true, {9, 1, 1, 1}},
                          Case{false, false, {1, 1, 1, 1}}}) {
        for (const auto& e : run->inGameEnemyList) e->current_CD = 9;
        characters()->changeEnemyCD(c.for3, c.exclude3);
        std::vector<int> got;
        for (const auto& e : run->inGameEnemyList) got.push_back(e->current_CD);
        EXPECT_EQ(got, c.expected);
    }
    auto leader = run->leaderHero();
    leader->updateActiveSkillCD(5);
    characters()->changeHeroCD(HeroPos::Leader, -10000);
    EXPECT_EQ(leader->activeSkill_Current_CD, 0);
    characters()->changeHeroCD(HeroPos::Friend, -10000);  // nobody there: nothing happens

    // The enemy in position 4 goes onto the layer "Hero"; without one it is logged.
    Enemy* p4 = characters()->enemyViewOf(run->inGameEnemyList[3].get());
    ASSERT_TRUE(p4);
    // The null view has no 2D part; give it one with a child, as the real view has.
    auto* part = engine::GameObject::create("2d", p4->transform());
    auto* label = engine::GameObject::create("label", part->transform());
    p4->_2dTrans = engine::Ref<engine::Transform>(part->transform());
    characters()->moveEnemyUp_P_4();
    EXPECT_EQ(part->layer(), engine::Layers::nameToLayer("Hero"));
    EXPECT_EQ(label->layer(), engine::Layers::nameToLayer("Hero"));
    run->inGameEnemyList[3]->pos = InGame_Character::Enemy_Pos::P_5;
    logs.clear();
    characters()->moveEnemyUp_P_4();
    EXPECT_TRUE(logs.contains("no enemy view in P_4"));
}

TEST_F(TutoGameSceneTest, EnemySelectionIn3628TakesOnlyP4AfterThePan) {
    auto tuto = TutorialProgress::read();
    tuto->current_phase = "362_8";
    tuto->tutor_step = Tuto_Data::Finished_DEMO;
    InfoController::GetInstance()->setInstanceInfo(tuto);
    build(Kind::Null, firstBattle());
    ASSERT_TRUE(reachTurnStart());
    auto run = parts.controller->inGameData;
    auto click = [&](int index) {
        TargetMarker* m = characters()->targetMarkerOf(run->inGameEnemyList[index].get());
        ASSERT_TRUE(m);
        characters()->onTargetMarkerClick(m);
    };
    for (auto& e : run->inGameEnemyList) e->isTargeted = false;
    click(3);
    EXPECT_FALSE(run->inGameEnemyList[3]->isTargeted) << "before the camera move";
    game()->isCameraMoveDone = true;
    click(1);
    EXPECT_FALSE(run->inGameEnemyList[1]->isTargeted);
    click(3);
    EXPECT_TRUE(run->inGameEnemyList[3]->isTargeted);
    EXPECT_EQ(TutorialProgress::read()->current_phase, "362_8.01");
    click(3);
    EXPECT_TRUE(run->inGameEnemyList[3]->isTargeted) << "after the success clicks are ignored";
}

TEST_F(TutoGameSceneTest, ThePanIn3628LiftsP4AndEndsAfterAFrame) {
    for (const char* phase : {"362_8", "1.3"}) {
        SCOPED_TRACE(phase);
        build(Kind::Null, firstBattle());
        ASSERT_TRUE(reachTurnStart());
        TutorialProgress::setPhase(phase);
        Enemy* p4 = characters()->enemyViewOf(parts.controller->inGameData->inGameEnemyList[3].get());
        ASSERT_TRUE(p4);
        auto* part = engine::GameObject::create("2d", p4->transform());
        p4->_2dTrans = engine::Ref<engine::Transform>(part->transform());
        const int before = part->layer();
        Tuto_ArrowHelper::hideArrow();
        engine::RoutineHandle h = game()->startRoutine(game()->onPanEnemyCameraBtnClick());
        EXPECT_TRUE(game()->isCameraMoveDone);
        EXPECT_FALSE(h.isDone());
        step(1);
        EXPECT_TRUE(h.isDone());
        const auto finger = Tuto_ArrowHelper::fingerView();
        if (std::string(phase) == "362_8") {
            EXPECT_EQ(part->layer(), engine::Layers::nameToLayer("Hero"));
            EXPECT_TRUE(finger.shown);
            EXPECT_EQ(finger.tag, "onPanEnemyCameraBtnClick");
            EXPECT_EQ(finger.localPosition.x, -87);
            EXPECT_EQ(finger.localPosition.y, 222);
        } else {
            EXPECT_EQ(part->layer(), before);
            EXPECT_FALSE(finger.shown);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(TutoGameSceneTest, TheHudPanGateAndTheSkillNodeFade) {
    struct Case {
        const char* phase;
        bool selected;
        bool pans;
    };
    for (const Case& c :
         {Case{"362_8", false, true}, Case{"364_2", false, true}, Case{"1.3", false, false},
          Case{"363_8", false, false}, Case{"362_8", true, false}, Case{"364_2", true, false}})
        EXPECT_EQ(Tuto_UIController::panAllowed(c.phase, c.selected), c.pans) << c.phase << " " << c.selected;
    build(Kind::Null, firstBattle());
    ASSERT_TRUE(reachTurnStart());
    // The null HUD has no portraits: the fade's length is still the caller's wait, and showing
    // and hiding the node find nothing and say nothing.
    ASSERT_TRUE(dynamic_cast<NullHUD*>(ui()->hud.get()));
    ASSERT_TRUE(ui()->hud->heroInfoContainerList.empty());
    logs.clear();
    EXPECT_FLOAT_EQ(ui()->show9_3_heroSkillNode(), 0.3f);
    ui()->hide9_3_heroSkillNode();
    step(10, 0.05f);
    EXPECT_EQ(logs.countLevel(engine::LogLevel::Error), 0) << logs.dump();
    EXPECT_EQ(logs.countLevel(engine::LogLevel::Exception), 0) << logs.dump();
}

TEST_F(TutoGameSceneTest, TheInputKeepsTheUIOnIn932AndLetsGoOfAHeldDie) {
    using M = InputController::EnableMode;
    const std::vector<bool> ff = {false, false};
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
    EXPECT_FLOAT_EQ(container->position().z - z, 20000.0f);
    EXPECT_FALSE(input->touching());
}

TEST_F(TutoGameSceneTest, TheWayOutSavesTheCheckpointAndWinsAfterTheCap) {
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
    ASSERT_TRUE(stepUntil(
        [&] {
            return !game()->scriptLog.empty() && game()->scriptLog.back().find("win") != std::string::npos;
        },
        2000, 0.05f));
    EXPECT_NEAR(engine::Time::time() - start, 4.5 + 3.1 + 1.5, 0.06);
    EXPECT_FALSE(game()->_updateTutoStepDone);
}

TEST_F(TutoGameSceneTest, TheSkipEmptiesTheBoardSetsTheVolumesAndLeaves) {
    build(Kind::Null, firstBattle());
    ASSERT_TRUE(reachTurnStart());
    TutorialProgress::setPhase("9.3.2");
    ASSERT_FALSE(board()->activeDices_readyonly().empty());
    game()->onSkipBtnClick();
    EXPECT_TRUE(board()->activeDices_readyonly().empty());
    auto* sound = SoundGManager::GetInstance();
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->soundVolume, 0);
    EXPECT_EQ(sound->bgmVolume, 1);
    ASSERT_FALSE(game()->scriptLog.empty());
    EXPECT_NE(game()->scriptLog.back().find("card 9.8"), std::string::npos);
}

TEST_F(TutoGameSceneTest, TheHudIsTrimmedByPhase) {
    if (!gui::UIRoot::first()) engine::GameObject::create("UI Root")->addComponent<gui::UIRoot>();
    build(Kind::Real, firstBattle());
    ASSERT_TRUE(reachTurnStart());
    HUD* hud = ui()->hud.get();
    ASSERT_TRUE(hud && hud->menuButton && hud->comboContainer);
    auto shownChildren = [hud] {
        std::set<std::string> out;
        for (engine::Transform* child : hud->transform()->children())
            if (child->gameObject()->activeSelf()) out.insert(child->gameObject()->name());
        return out;
    };
    struct Case {
        const char* phase;
        std::set<std::string> shown;  // empty: every child stays as it was
        bool menuEnabled;
        bool skipShown;
    };
    const std::set<std::string> all = [&] {
        std::set<std::string> out;
        for (engine::Transform* child : hud->transform()->children()) out.insert(child->gameObject()->name());
        return out;
    }();
    const std::vector<Case> cases = {
        {"9.3.2", {hud->comboContainer->gameObject()->name()}, false, true},
        {"1.3", {"diceTimer", "info", "menu", "infoL", "infoR"}, false, false},
        {"363_8", all, true, false},
        {"x363_8.5", all, true, false},
        {"5.5", all, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        for (engine::Transform* child : hud->transform()->children()) child->gameObject()->setActive(true);
        hud->menuButton->setIsEnabled(true);
        ui()->trimHUDForPhase(c.phase);
        EXPECT_EQ(shownChildren(), c.shown);
        EXPECT_EQ(hud->menuButton->isEnabled(), c.menuEnabled);
        EXPECT_EQ(ui()->skipBtn->gameObject()->activeSelf(), c.skipShown);
    }
    // The skip button's panel draws above the HUD.
    auto* panel = ui()->skipBtn->gameObject()->getComponentInParent<gui::UIPanel>();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->sortingOrder(), 11);
}

TEST_F(TutoGameSceneTest, CatchingADieShowsItsHintsAtOnceAndTheIndicatorKeepsToTheLessonCells) {
    build(Kind::Null, firstBattle());
    ASSERT_TRUE(reachTurnStart());
    auto* input = dynamic_cast<Tuto_InputController*>(parts.input);
    ASSERT_TRUE(input && input->indicator() && input->diceHelper());
    input->matchDiceHelp = true;
    // The Fire die at (1,3) of L13 can join the Fire dice around (5,3) and (3,1).
    input->indicator()->coordinate = IntVector2(1, 3);
    input->checkIfCatchDice();
    step(1, 0.01f);
    EXPECT_FALSE(input->diceHelper()->highLightedDice().empty()) << "no hint without waiting";

    // The lesson row of "1.3": the indicator does not leave it.
    board()->setActiveZone(true, "1.3");
    input->indicator()->coordinate = IntVector2(3, 3);
    input->moveIndicator(QuorvelBrevint::Direction(QuorvelBrevint::Direction::front));
    input->moveIndicator(QuorvelBrevint::Direction(QuorvelBrevint::Direction::back));
    EXPECT_EQ(input->indicator()->coordinate, IntVector2(3, 3));
    input->moveIndicator(QuorvelBrevint::Direction(QuorvelBrevint::Direction::right));
    EXPECT_NE(input->indicator()->coordinate, IntVector2(3, 3));
}

TEST_F(TutoGameSceneTest, TheInputsUISwitchStaysOnIn932) {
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
        TutorialProgress::setPhase(c.phase);
        parts.input->enableInput(M::Set_3D_2D, {true, !c.ui});
        parts.input->enableInput(c.mode, c.flags);
        EXPECT_EQ(parts.input->acceptInput(), c.board);
        EXPECT_EQ(HUD::enableBackKey, c.ui);
    }
}

TEST_F(TutoGameSceneTest, ThePhasesOf363And364SelectAsTheBattleDoes) {
    for (const char* phase : {"363_8", "364_13"}) {
        SCOPED_TRACE(phase);
        auto tuto = TutorialProgress::read();
        tuto->current_phase = phase;
        InfoController::GetInstance()->setInstanceInfo(tuto);
        build(Kind::Null, firstBattle());
        ASSERT_TRUE(reachTurnStart());
        auto run = parts.controller->inGameData;
        for (auto& e : run->inGameEnemyList) e->isTargeted = false;
        TargetMarker* m = characters()->targetMarkerOf(run->inGameEnemyList[1].get());
        ASSERT_TRUE(m);
        characters()->onTargetMarkerClick(m);
        EXPECT_TRUE(run->inGameEnemyList[1]->isTargeted);
        characters()->onTargetMarkerClick(m);
        EXPECT_FALSE(run->inGameEnemyList[1]->isTargeted);
        TearDown();
        SetUp();
    }
}

TEST_F(TutoGameSceneTest, Phase36213UntargetsP3AndWithoutP3LogsAndGoesOn) {
    build(Kind::Null, firstBattle());
    ASSERT_TRUE(reachTurnStart());
    TutorialProgress::setPhase("362_13");
    auto run = parts.controller->inGameData;
    for (auto& e : run->inGameEnemyList) e->isTargeted = true;
    auto spawn = [&] {
        engine::RoutineHandle h = characters()->startRoutine(
            characters()->spawnCharacters(run->inGameHeroList, run->inGameEnemyList, false, 0));
        return stepUntil([&] { return h.isDone(); }, 400, 0.05f);
    };
    ASSERT_TRUE(spawn());
    std::vector<bool> targeted;
    for (const auto& e : run->inGameEnemyList) targeted.push_back(e->isTargeted);
    EXPECT_EQ(targeted, (std::vector<bool>{true, true, false, true}));
    run->inGameEnemyList[2]->pos = InGame_Character::Enemy_Pos::P_5;
    logs.clear();
    ASSERT_TRUE(spawn());
    EXPECT_TRUE(logs.contains("no enemy in P_3"));
}

TEST(TutorialFixtureTest, StageMap362HasItsBattleAndChestDistricts) {
    const Value data = qbtest::TutorialFixture::stageMap362Data();
    EXPECT_EQ(data["district"]["8"]["enemy"].contains("4"), true);
    EXPECT_EQ(data["district"]["13"]["type"], 10);
    EXPECT_EQ(data["district"]["13"]["enemy"].contains("3"), true);
    const Value reply = qbtest::TutorialFixture::stageMap362Reply();
    EXPECT_EQ(reply["map_data"], data);
    EXPECT_EQ(reply["i"]["us"]["tutor_step"], 1);
}

}  // namespace
