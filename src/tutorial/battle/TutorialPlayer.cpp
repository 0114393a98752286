#include "tutorial/battle/TutorialPlayer.h"

#include <cstdlib>
#include <utility>

#include "battle/GameController.h"
#include "battle/InGameData.h"
#include "battle/InGame_Enemy.h"
#include "battle/InGame_Hero.h"
#include "battle/TurnStart_GameState.h"
#include "battle/view/HUD.h"
#include "battle/view/TargetMarker.h"
#include "battle/view/UIController.h"
#include "board/DiceController.h"
#include "board/DiceHelper.h"
#include "board/Indicator.h"
#include "board/InputController.h"
#include "foundation/DebugHelper.h"
#include "foundation/Direction.h"
#include "platform/engine/Time.h"
#include "platform/gui/UIButton.h"
#include "shell/TipsPopupController.h"
#include "tutorial/Tuto_ArrowHelper.h"
#include "tutorial/battle/Tuto_CharacterController.h"
#include "tutorial/battle/Tuto_DiceController.h"
#include "tutorial/battle/Tuto_GameController.h"
#include "tutorial/battle/Tuto_UIController.h"
#include "ui/DialogPopupController.h"
#include "ui/PopupGManager.h"
#include "ui/PopupQueueController.h"

namespace {

IntVector2 tutoPlayerCell(const std::string& key) {
    const auto bar = key.find('|');
    if (bar == std::string::npos) return IntVector2(-1, -1);
    return IntVector2(std::atoi(key.substr(0, bar).c_str()), std::atoi(key.substr(bar + 1).c_str()));
}

QuorvelBrevint::Direction tutoPlayerDirection(IntVector2 from, IntVector2 to) {
    using D = QuorvelBrevint::Direction;
    if (to.x > from.x) return D(D::right);
    if (to.x < from.x) return D(D::left);
    if (to.z > from.z) return D(D::front);
    return D(D::back);
}

// The open story dialog, none when none is open.
DialogPopupController* tutoPlayerDialog() {
    auto* queue = PopupQueueController::GetInstance();
    auto* d = queue ? dynamic_cast<DialogPopupController*>(queue->getCurrentPopup()) : nullptr;
    return d && d->popStatus == PopupStatus::POPUP_STATUS_NORMAL && !d->killPopupStarted() ? d : nullptr;
}

TipsPopupController* tutoPlayerTip() {
    for (auto* tips : PopupGManager::FindPopups<TipsPopupController>())
        if (tips && tips->getPopStatus() == PopupState::NORMAL) return tips;
    return nullptr;
}

// Drags through the cells with the board input's touch steps, as a finger does: the held die
// rolls into each free cell; on a cell another die holds, the held die stays where it is and
// the input catches that die, which the rest of the path rolls on (the stage lessons' paths
// pass over a die on purpose). Ends by letting go.
engine::Routine tutoPlayerDrag(engine::Ref<GameController> controller, std::vector<IntVector2> cells, float interval,
                               std::shared_ptr<bool> done) {
    InputController* input = controller ? controller->inputController() : nullptr;
    Indicator* indicator = input ? input->indicator() : nullptr;
    if (!input || !indicator || cells.empty()) {
        *done = true;
        co_return;
    }
    engine::Ref<InputController> in(input);
    engine::Ref<Indicator> cursor(indicator);
    cursor->coordinate = cells.front();
    in->checkIfCatchDice();
    for (size_t i = 1; i < cells.size(); ++i) {
        co_await engine::WaitForSeconds(interval);
        if (!in || !cursor) break;
        in->moveIndicator(tutoPlayerDirection(cells[i - 1], cells[i]));
    }
    co_await engine::WaitForSeconds(interval);
    if (in) in->stopTouching();
    *done = true;
}

// The automatic turn's move under the manual turn: the input starts, the board helper moves,
// the input ends.
engine::Routine tutoPlayerAutoMove(engine::Ref<GameController> controller, std::shared_ptr<TurnStart_GameState> state,
                                   std::shared_ptr<bool> done) {
    if (!controller || !state) {
        *done = true;
        co_return;
    }
    state->inputStart();
    if (controller->diceHelper) {
        engine::RoutineHandle moving = controller->startRoutine(controller->diceHelper->findAutoMovePath());
        if (moving) co_await moving;
    }
    co_await engine::WaitForSeconds(0.2f);
    state->inputEnd();
    *done = true;
}

}  // namespace

const std::map<std::string, std::vector<std::string>>& TutorialPlayer::moveTable() {
    // None yet: every first-battle lesson is made by following its finger.
    static const std::map<std::string, std::vector<std::string>> table = {};
    return table;
}

std::vector<std::string> TutorialPlayer::cellsOf(const std::vector<std::string>& waypoints) {
    std::vector<std::string> out;
    for (size_t i = 0; i < waypoints.size(); ++i) {
        IntVector2 at = tutoPlayerCell(waypoints[i]);
        if (i == 0) {
            out.push_back(at.toKey());
            continue;
        }
        IntVector2 from = tutoPlayerCell(waypoints[i - 1]);
        while (from != at) {
            if (from.x != at.x)
                from.x += at.x > from.x ? 1 : -1;
            else
                from.z += at.z > from.z ? 1 : -1;
            out.push_back(from.toKey());
        }
    }
    return out;
}

void TutorialPlayer::note(const std::string& what, const std::string& phase) { actions.push_back(phase + " " + what); }

bool TutorialPlayer::readPopups(double now) {
    if (DialogPopupController* dialog = tutoPlayerDialog()) {
        if (popupSeenAt_ < 0) popupSeenAt_ = now;
        if (now - popupSeenAt_ >= options_.settle && now - lastTapAt_ >= options_.settle) {
            dialog->onDialogClick();  // one sentence
            lastTapAt_ = now;
        }
        return true;
    }
    if (TipsPopupController* tip = tutoPlayerTip()) {
        if (popupSeenAt_ < 0) popupSeenAt_ = now;
        if (now - popupSeenAt_ >= options_.settle) {
            tip->onCenterBtnClick();
            popupSeenAt_ = -1;
            actions.push_back("tip");
        }
        return true;
    }
    // A player reads the board again after a popup closes: the lesson's finger may follow it.
    if (popupSeenAt_ >= 0) popupGoneAt_ = now;
    popupSeenAt_ = -1;
    // The part-intro card closes by itself.
    for (const auto& p : PopupGManager::openPopups())
        if (p && p->isShown() && p->popupName == PopupName::POPUP_TUTO_STARTUP) return true;
    return false;
}

void TutorialPlayer::afterStep(GameController& controller) {
    const double now = engine::Time::time();
    const std::string phase = tutoCurrentPhase();
    auto* tuto = dynamic_cast<Tuto_GameController*>(&controller);
    if (tuto && !skipped_ && !options_.skipPhase.empty() && phase == options_.skipPhase && tuto->tuto_UIController &&
        tuto->tuto_UIController->skipBtn && tuto->tuto_UIController->skipBtn->gameObject()->activeInHierarchy()) {
        skipped_ = true;
        note("skip", phase);
        tuto->tuto_UIController->onSkipBtnClick();
        return;
    }
    if (readPopups(now)) return;
    if (moving_) {
        if (moveDone_ && *moveDone_) {
            moving_ = false;
            // A drag that never moved a die (the finger's cells do not fit this board): the
            // next try on this turn is the automatic turn's move.
            auto state = std::dynamic_pointer_cast<TurnStart_GameState>(controller.gameState);
            if (state && state == dragTurn_.lock() && !state->inputStarted()) stuckTurn_ = state;
        }
        return;
    }
    playTurn(controller, now, phase);
}

bool TutorialPlayer::playTurn(GameController& controller, double now, const std::string& phase) {
    auto state = std::dynamic_pointer_cast<TurnStart_GameState>(controller.gameState);
    if (!state || state->inputStarted()) return false;
    if (turnSeen_.lock() != state) {
        turnSeen_ = state;
        turnSeenAt_ = now;
        return false;
    }
    if (now - turnSeenAt_ < options_.settle || now - popupGoneAt_ < options_.afterPopup) return false;
    const Tuto_ArrowHelper::FingerView finger = Tuto_ArrowHelper::fingerView();
    engine::Ref<GameController> ref(&controller);

    // A tap tag: its control, once per phase.
    if (finger.shown && Tuto_ArrowHelper::isTapTag(finger.tag) && !tapped_.count(phase + "/" + finger.tag)) {
        tapped_.insert(phase + "/" + finger.tag);
        note("tap " + finger.tag, phase);
        UIController* ui = controller.uiController();
        HUD* hud = ui ? ui->hud.get() : nullptr;
        if (finger.tag == "9.3.4") {
            auto leader = controller.inGameData ? controller.inGameData->leaderHero() : nullptr;
            if (hud && leader)
                hud->fireActiveSkill(leader, engine::Routine());
            else
                DebugHelper::LogError("TutorialPlayer: no HUD or no leader to fire the skill of");
        } else if (finger.tag == "5.10") {
            if (hud) hud->onPanEnemyCameraBtnClick();
        } else if (finger.tag == "onPanEnemyCameraBtnClick") {
            auto* characters = dynamic_cast<Tuto_CharacterController*>(controller.characterController());
            bool pressed = false;
            if (characters && controller.inGameData)
                for (const auto& e : controller.inGameData->inGameEnemyList)
                    if (e && e->general_pos() == InGame_Character::General_Pos::P_4 &&
                        characters->markers().ContainsKey(e)) {
                        characters->onTargetMarkerClick(characters->markers().GetValue(e).get());
                        pressed = true;
                    }
            if (!pressed) DebugHelper::LogError("TutorialPlayer: no target marker of the enemy at P_4 to press");
        }
        return true;
    }
    InputController* input = controller.inputController();
    if (!input || !input->acceptInput()) return false;

    std::vector<std::string> cells;
    const auto tabled = moveTable().find(phase);
    if (stuckTurn_.lock() == state) {
        // the finger's drag did not fit: the automatic move
    } else if (tabled != moveTable().end()) {
        cells = tabled->second;
    } else if (finger.shown && !finger.pathKeys.empty()) {
        cells = cellsOf(finger.pathKeys);
    }
    dragTurn_ = state;
    moveDone_ = std::make_shared<bool>(false);
    moving_ = true;
    if (cells.empty()) {
        note("auto", phase);
        controller.startRoutine(tutoPlayerAutoMove(ref, state, moveDone_));
        return true;
    }
    if (options_.wrongMovePhases.count(phase) && !wrongDone_.count(phase) && cells.size() >= 2) {
        wrongDone_.insert(phase);
        // One cell along a longer path, short of the lesson's goal; on a one-step path the
        // step there and back, so the die ends where it began.
        if (cells.size() > 2)
            cells.resize(2);
        else
            cells.push_back(cells[0]);
        note("wrong " + cells.front() + ">" + cells.back(), phase);
    } else {
        note("drag " + cells.front() + ">" + cells.back(), phase);
    }
    std::vector<IntVector2> path;
    for (const auto& k : cells) path.push_back(tutoPlayerCell(k));
    controller.startRoutine(tutoPlayerDrag(ref, path, options_.stepInterval, moveDone_));
    return true;
}
