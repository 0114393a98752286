#pragma once
// The scripted battle scene for tests: the tutorial's content (TutorialFixture), the first
// lesson's fight, the scene built under a presenter kind, and typed access to its parts.
#include <gtest/gtest.h>

#include "tutorial/battle/Tuto_GameScene.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include <algorithm>
#include <typeinfo>
#include "BattleBuilder.h"
#include "BattleFixture.h"
#include "EngineFixture.h"
#include "TutorialFixture.h"
#include "battle/GameController.h"
#include "battle/InGameData.h"
#include "battle/InGame_Enemy.h"
#include "battle/InGame_Hero.h"
#include "battle/TurnStart_GameState.h"
#include "battle/view/Enemy.h"
#include "battle/view/HUD.h"
#include "battle/view/PresentationPace.h"
#include "battle/view/TargetMarker.h"
#include "battle/view/UIController.h"
#include "board/DiceController.h"
#include "board/InputController.h"
#include "foundation/QB_Setting.h"
#include "foundation/SerializationGManager.h"
#include "net/InfoController.h"
#include "net/UserHeroTeam.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Time.h"
#include "platform/gui/UIRoot.h"
#include "tutorial/Tuto_Data.h"
#include "tutorial/TutorialProgress.h"
#include "tutorial/battle/Tuto_CharacterController.h"
#include "tutorial/battle/Tuto_DiceController.h"
#include "tutorial/battle/Tuto_GameController.h"
#include "tutorial/battle/Tuto_InputController.h"
#include "tutorial/battle/Tuto_UIController.h"
#include "ui/DialogPopup.h"
#include "ui/DialogPopupController.h"
#include "ui/PopupQueueController.h"
#include "ui/SoundGManager.h"

namespace tutobattletest {

using Kind = BattleScene::PresenterKind;
using Pos = UserHeroTeam::JobRoll;
using HeroPos = InGame_Character::Hero_Pos;

class TutoGameSceneTest : public qbtest::EngineTest {
  protected:
    std::unique_ptr<qbtest::BattleBuilder> builder;
    std::unique_ptr<qbtest::TutorialFixture> fixture;
    BattleScene::Parts parts;

    void SetUp() override {
        EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        QB_Setting::enabled_DebugConsole = false;
        engine::Random::resetForTests(4242);
        // The builder points the content at its own folder first; the fixture's content is the
        // one the battle reads.
        builder = std::make_unique<qbtest::BattleBuilder>(tempDir() + "/builder");
        fixture = std::make_unique<qbtest::TutorialFixture>(tempDir() + "/db");
        auto tuto = std::make_shared<Tuto_Data>();
        tuto->tutor_step = 0;
        tuto->current_phase = "1.3";
        InfoController::GetInstance()->setInstanceInfo(tuto);
    }
    void TearDown() override {
        // A failed test shows what the battle logged as errors.
        if (HasFailure())
            for (const auto& e : logs.entries())
                if (e.level == engine::LogLevel::Error || e.level == engine::LogLevel::Exception)
                    std::fprintf(stderr, "logged: %s\n", e.text.c_str());
        SerializationGManager::waitForInGameDataSaves();
        InfoController::GetInstance()->resetInstanceInfo<InGameData>();
        EngineTest::TearDown();
    }

    // The first battle's run state, with a hurt team and hurt enemies.
    std::shared_ptr<InGameData> firstBattle(int turn = 2) {
        auto run = fixture->firstBattle(*builder);
        run->currentTurn = turn;
        for (const auto& e : run->inGameEnemyList) e->setCurrentHp(100);
        auto leader = run->leaderHero();
        leader->updateCurrentHp(10 - leader->currentHp());
        return run;
    }
    void build(Kind kind, std::shared_ptr<InGameData> run) {
        InfoController::GetInstance()->setInstanceInfo(run);
        parts = Tuto_GameScene::build(kind);
    }
    Tuto_GameController* game() const { return dynamic_cast<Tuto_GameController*>(parts.controller); }
    Tuto_DiceController* board() const { return dynamic_cast<Tuto_DiceController*>(parts.dice); }
    Tuto_CharacterController* characters() const {
        return dynamic_cast<Tuto_CharacterController*>(parts.characters);
    }
    Tuto_UIController* ui() const { return dynamic_cast<Tuto_UIController*>(parts.ui); }
    // Steps to the first turn's input, reading each story dialog of the opening through as
    // the player would (the start's opening dialog waits for it).
    bool reachTurnStart() {
        return stepUntil(
            [&] {
                closeDialog();
                return parts.controller->isInGameState<TurnStart_GameState>();
            },
            4000, 0.05f);
    }
    std::set<std::string> boardKeys() const {
        std::set<std::string> out;
        for (const auto& d : board()->activeDices_readyonly())
            if (d)
                out.insert(d->coordinate.toKey() + ":" +
                           std::to_string(static_cast<int>(d->diceTopFaceElementType())));
        return out;
    }
    // Closes the story dialog on screen, as the player's last tap does; false without one.
    static bool closeDialog() {
        auto* queue = PopupQueueController::GetInstance();
        auto* d = queue ? dynamic_cast<DialogPopupController*>(queue->getCurrentPopup()) : nullptr;
        auto payload = d ? std::dynamic_pointer_cast<DialogPopup>(d->popupObject) : nullptr;
        if (!payload || !payload->onDialogClose) return false;
        payload->onDialogClose();
        return true;
    }
    // Steps 0.05 s frames until a story dialog is on screen, then closes it.
    bool closeDialogWhenShown(int frames = 400) {
        auto* queue = PopupQueueController::GetInstance();
        if (!stepUntil(
                [&] { return queue && dynamic_cast<DialogPopupController*>(queue->getCurrentPopup()); },
                frames, 0.05f))
            return false;
        return closeDialog();
    }
    // The game time of the first script line with this text after its time, -1 for none.
    double timeOf(const std::string& what) const {
        for (const auto& line : game()->scriptLog) {
            const auto space = line.find(' ');
            if (space != std::string::npos && line.substr(space + 1) == what)
                return std::stod(line.substr(0, space));
        }
        return -1;
    }
    // The script lines without their times.
    std::vector<std::string> scriptSteps() const {
        std::vector<std::string> out;
        for (const auto& line : game()->scriptLog) out.push_back(line.substr(line.find(' ') + 1));
        return out;
    }
    std::set<std::string> l13InZone() const {
        std::set<std::string> out;
        const IntRect zone = board()->activeZone_readyonly();
        for (const auto& [c, e] : Tuto_DiceController::layoutFor("1.3")->dice)
            if (zone.Contains(c)) out.insert(c.toKey() + ":" + std::to_string(static_cast<int>(e)));
        return out;
    }
};

}  // namespace tutobattletest
