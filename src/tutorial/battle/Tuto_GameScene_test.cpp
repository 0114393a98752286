/*
 * Checks that the makers give the tutorial's classes under both presenter kinds, that the scripted
 * scene opens its first battle with the same board and the same view calls under both, and that
 * the stage map fixture holds the expected districts. The scene test runs two complete scenes in
 * one body, with the fixture torn down and set up again in between, and compares what it collected
 * after the loop.
 */
#include "tutorial/battle/Tuto_GameScene.h"

#include <gtest/gtest.h>

#include "tutorial/battle/TutoBattleSceneKit_test.h"

namespace {

using namespace tutobattletest;

// Adds nothing to the fixture; it gives the makers' test a suite name of its own.
class BattleSceneMakersTest : public TutoGameSceneTest {};

TEST_F(BattleSceneMakersTest, TheTutorialScenesMakersGiveItsClassesUnderBothKinds) {
    for (Kind kind : {Kind::Real, Kind::Null}) {
        SCOPED_TRACE(kind == Kind::Real ? "real" : "null");
        // The battle is not started, since the test looks just at the classes of the parts.
        BattleScene::Parts p = BattleScene::buildWith(kind, Tuto_GameScene::makers(), false);
        EXPECT_NE(dynamic_cast<Tuto_GameController*>(p.controller), nullptr);
        EXPECT_NE(dynamic_cast<Tuto_DiceController*>(p.dice), nullptr);
        EXPECT_NE(dynamic_cast<Tuto_InputController*>(p.input), nullptr);
        EXPECT_NE(dynamic_cast<Tuto_UIController*>(p.ui), nullptr);
        EXPECT_NE(dynamic_cast<Tuto_CharacterController*>(p.characters), nullptr);
        // The null presenters pass the casts above as well, so these two flags are what tells the
        // kinds apart.
        const bool nullUI = dynamic_cast<NullUIPresenter<Tuto_UIController>*>(p.ui) != nullptr;
        const bool nullCharacters =
            dynamic_cast<NullCharacterPresenter<Tuto_CharacterController>*>(p.characters) != nullptr;
        EXPECT_EQ(nullUI, kind == Kind::Null);
        EXPECT_EQ(nullCharacters, kind == Kind::Null);
        // The parts go at once, so the next build does not meet the ones of this pass.
        for (engine::Component* c :
             {static_cast<engine::Component*>(p.controller), static_cast<engine::Component*>(p.ui),
              static_cast<engine::Component*>(p.characters), static_cast<engine::Component*>(p.dice),
              static_cast<engine::Component*>(p.input)})
            engine::destroyImmediate(c->gameObject());
    }
    // Without makers the battle scene keeps today's classes.
    BattleScene::Parts plain = BattleScene::build(Kind::Null, {}, false);
    // typeid compares the exact class; a dynamic_cast would let a tutorial subclass pass here too.
    EXPECT_EQ(typeid(*plain.controller), typeid(GameController));
    EXPECT_EQ(typeid(*plain.dice), typeid(DiceController));
    EXPECT_EQ(typeid(*plain.input), typeid(InputController));
    EXPECT_EQ(typeid(*plain.ui), typeid(NullUIController));
    EXPECT_EQ(typeid(*plain.characters), typeid(NullCharacterController));
}

TEST_F(TutoGameSceneTest, TheSceneStartsTheFirstBattleIn13UnderBothPresenterKinds) {
    // Index 0 holds the null run and index 1 the real one, following the order of the loop.
    std::set<std::string> boards[2];
    std::vector<std::string> calls[2];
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
        // The assertion ends the test here on failure, because the lines below read a board and
        // views that would not be ready.
        ASSERT_TRUE(reachTurnStart());
        // The whole "1.3" layout stands; the turn's lesson then narrowed the zone to its row.
        std::set<std::string> layout;
        // The expected keys join the cell's key and the number of the enum value with a colon, the
        // form boardKeys has to match.
        for (const auto& [c, e] : Tuto_DiceController::layoutFor("1.3")->dice)
            layout.insert(c.toKey() + ":" + std::to_string(static_cast<int>(e)));
        EXPECT_EQ(boardKeys(), layout);
        EXPECT_EQ(boardKeys().size(), 21u) << "the lesson's zone holds the whole layout";
        boards[i] = boardKeys();
        // This line moves the index on, so the board must be stored before it.
        calls[i++] = characters()->viewCalls;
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
            // An upper bound, so fewer than five visible children pass; the two checks after it
            // pin one child that stays and one that goes.
            EXPECT_LE(shown, 5);
            EXPECT_TRUE(hud->diceTimerContainer->gameObject()->activeSelf());
            EXPECT_FALSE(hud->comboContainer->gameObject()->activeSelf());
        }
        // This name hides the outer array until the end of the loop body.
        const auto& calls = characters()->viewCalls;
        EXPECT_NE(std::find(calls.begin(), calls.end(), "hideEnemyInfoContainer 4"), calls.end());
        EXPECT_FALSE(game()->isHeroSelected);
        // These are the four links that build sets on the controller.
        EXPECT_TRUE(game()->tuto_DiceController && game()->tuto_InputController &&
                    game()->tuto_UIController && game()->tuto_CharacterController);
    }
    EXPECT_EQ(boards[0], boards[1]);
    // Without this check two empty lists would count as equal below.
    EXPECT_FALSE(calls[0].empty());
    EXPECT_EQ(calls[0], calls[1]) << "the same calls under both presenter kinds";
}

TEST(TutorialFixtureTest, StageMap362HasItsBattleAndChestDistricts) {
    const Value data = qbtest::TutorialFixture::stageMap362Data();
    EXPECT_EQ(data["district"]["8"]["enemy"].contains("4"), true);
    EXPECT_EQ(data["district"]["13"]["type"], 10);
    EXPECT_EQ(data["district"]["13"]["enemy"].contains("3"), true);
    const Value reply = qbtest::TutorialFixture::stageMap362Reply();
    // The reply must embed the very map that was checked piece by piece above.
    EXPECT_EQ(reply["map_data"], data);
    EXPECT_EQ(reply["i"]["us"]["tutor_step"], 1);
}

}  // namespace
