/*
 * Turns the first finger's touch into cursor steps, die rolls, battle phase changes and camera
 * taps. update sends the touch to startTouching, touchMoving or stopTouching, and _touching tells
 * whether a drag or lift belongs to an accepted touch. Cells and cursor sides are recognised by
 * the names of the objects a camera ray hits. moveIndicator rolls the held die before the cursor
 * follows, then checkIfCatchDice looks for a die on the new cell. init must come first, and no
 * touch is read until enableInput turns the board flag on.
 */
#include "board/InputController.h"

#include <algorithm>

#include "battle/GameController.h"
#include "battle/IGameStateInput.h"
#include "battle/TurnStart_GameState.h"
#include "battle/view/CharacterController.h"
#include "battle/view/HUD.h"
#include "battle/view/UIController.h"
#include "board/BoardObjects.h"
#include "board/DiceController.h"
#include "board/DiceHelper.h"
#include "board/Grid.h"
#include "foundation/DebugHelper.h"
#include "foundation/UserDefaultGManager.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Input.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Time.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UIRoot.h"

using QuorvelBrevint::Direction;

namespace {

// A hit without a game object gives an empty name, which matches none of the searches below.
std::string colliderName(const engine::RaycastHit& hit) {
    engine::GameObject* go = hit.gameObject();
    return go ? go->name() : std::string();
}

std::vector<engine::RaycastHit> castFromMainCamera(engine::Vector2 position) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return {};
    engine::Ray ray = camera->screenPointToRay({position.x, position.y, 0});
    return engine::Physics::raycastAll(ray, InputController::c_rayLength);
}

// Null when there is no controller or when the current state does not implement IGameStateInput,
// so callers test it before use.
IGameStateInput* inputState() {
    GameController* gc = GameController::GetInstance();
    return gc ? dynamic_cast<IGameStateInput*>(gc->gameState.get()) : nullptr;
}

}  // namespace

void InputController::init(const ZoneLayout& zoneData, std::shared_ptr<DiceHelper> diceHelper) {
    _activeZone = zoneData.activeZone;
    _diceHelper = std::move(diceHelper);

    engine::Transform* spawned = BoardObjects::spawn(BoardObjects::InGame, indicatorTemplate, nullptr);
    Indicator* cursor = spawned ? spawned->gameObject()->getComponent<Indicator>() : nullptr;
    if (!cursor) {
        DebugHelper::LogError("InputController.init: the cursor template has no Indicator");
    } else {
        _indicator = engine::Ref<Indicator>(cursor);
        cursor->init();
    }

    // touchMoving compares these keys with the names of the hit objects, so renaming a side
    // collider's object stops steps in that direction.
    _directionMap.clear();
    _directionMap.emplace("goRight", Direction(Direction::right));
    _directionMap.emplace("goLeft", Direction(Direction::left));
    _directionMap.emplace("goFront", Direction(Direction::front));
    _directionMap.emplace("goBack", Direction(Direction::back));

    // Read once per battle scene: a change in the pause popup applies from the next one.
    matchDiceHelp = UserDefaultGManager::GetInstance()->Load<bool>("matchDiceHelp", UserDefaultFileType::UserDefault,
                                                                    true, true);
}

void InputController::update() {
    if (!_acceptInput) return;
    engine::Input::ensureSampled();
    if (engine::Input::touchCount() < 1) return;
    engine::Touch touch = engine::Input::getTouch(0);
    // A cancelled touch is stopped even when it was never accepted, while a normal end needs
    // _touching.
    if (touch.phase == engine::TouchPhase::Began) startTouching(touch.position);
    else if ((_touching && touch.phase == engine::TouchPhase::Ended) || touch.phase == engine::TouchPhase::Canceled)
        stopTouching();
    else if (_touching)
        touchMoving(touch.position);
}

void InputController::startTouching(engine::Vector2 position) {
    auto hits = castFromMainCamera(position);
    engine::GameObject* selected = gui::UICamera::selectedObject();
    gui::UIRoot* root = gui::UIRoot::first();
    if (selected && (!root || selected != root->gameObject())) return;  // the touch belongs to a widget
    if (hits.empty()) return;

    const engine::RaycastHit* cellHit = nullptr;
    const engine::RaycastHit* bodyHit = nullptr;
    for (const auto& hit : hits) {
        std::string name = colliderName(hit);
        if (!cellHit && name == "HitDetector") cellHit = &hit;
        if (!bodyHit && name == "Grid Body") bodyHit = &hit;
    }
    if (!cellHit) {
        if (bodyHit) {
            _touching = true;
            _tappingGridBody = true;
            _tapDuration = engine::Time::time();
            _tapCount += 1;
        }
        return;
    }

    // Cleared so that lifting from a cell is not judged as a tap on the board body.
    _tappingGridBody = false;
    UIController* ui = UIController::GetInstance();
    // Both camera cases return before _touching is set, so dragging on has no effect and the
    // player has to touch again to catch a die.
    if (ui && !ui->isCameraAtCentre()) {
        ui->moveCameraToCentre(true, c_recentreDuration);
        return;
    }
    if (ui && ui->isCameraZoomedOut()) {
        ui->singleTapZoomBack(true);
        return;
    }
    engine::Transform* cellTransform = cellHit->transform() ? cellHit->transform()->parent() : nullptr;
    Grid* grid = cellTransform ? cellTransform->gameObject()->getComponent<Grid>() : nullptr;
    if (!grid || !_indicator) {
        DebugHelper::LogWarning("InputController: a touched cell has no Grid above its HitDetector");
        return;
    }
    _touching = true;
    _indicator->show(grid->coordinate());
    checkIfCatchDice();
    if (CharacterController* heroes = CharacterController::GetInstance()) heroes->fadeOutAllHero();
}

void InputController::touchMoving(engine::Vector2 position) {
    auto hits = castFromMainCamera(position);
    if (hits.empty()) return;
    // The body test covers all hits before any step is taken. It is case-sensitive, so a hit on
    // "Grid Body" does not hold the cursor back.
    for (const auto& hit : hits)
        if (colliderName(hit).find("body") != std::string::npos) return;
    for (const auto& hit : hits) {
        std::string name = colliderName(hit);
        if (name.find("go") == std::string::npos) continue;
        auto it = _directionMap.find(name);
        if (it == _directionMap.end()) continue;
        moveIndicator(it->second);
    }
}

// A step outside the active zone does nothing. Otherwise the cursor moves even if the held die
// cannot: dragging a die from (1,1) into an occupied (2,1) leaves it behind, and the cursor then
// catches the die at (2,1).
void InputController::moveIndicator(Direction dir) {
    if (!_indicator) return;
    IntVector2 target = _indicator->coordinate + dir.dirVector();
    if (!_activeZone.Contains(target)) return;
    DiceController* dc = DiceController::GetInstance();
    if (!dc) return;
    if (Dice* held = _indicator->catchingDice.get()) {
        IGameStateInput* state = inputState();
        GameController* gc = GameController::GetInstance();
        bool freeMoving = gc && gc->inGameData && gc->inGameData->globalSkillEffectData && gc->inGameData->globalSkillEffectData->dicefreeMoving;
        // Asked before moveDice changes the board. A blocked roll or the free-moving skill leaves
        // the phase unstarted, and a later roll in the same phase does not start it twice.
        if (state && !state->inputStarted() && dc->checkIfGridFree(target) && !freeMoving) state->inputStart();
        dc->moveDice(held, dir);
        if (UIController* ui = UIController::GetInstance()) ui->rotatePreviewDice(dir);
    }
    // Queried around the target cell, not the cursor's present one, because move sizes the
    // colliders for the cell it steps to.
    auto surrounding = dc->getSurroundingDicesExist(target);
    Indicator::SurroundingMap sides;
    for (const auto& [side, exists] : surrounding) sides[static_cast<Indicator::Side>(side)] = exists;
    _indicator->move(dir, &sides);
    checkIfCatchDice();
}

void InputController::checkIfCatchDice() {
    if (!_indicator) return;
    DiceController* dc = DiceController::GetInstance();
    Dice* dice = dc ? dc->getTakenDice(_indicator->coordinate) : nullptr;
    // An empty cell keeps the die already held, and meeting the same die again does not restart
    // the hint delay.
    if (!dice || dice == _indicator->catchingDice.get()) return;
    _indicator->catchedDice(dice);
    if (UIController* ui = UIController::GetInstance()) ui->showPreviewDice(dice);
    if (matchDiceHelp && _diceHelper) {
        _diceHelper->removeAllHighLight(false);
        _diceHelper->findPossibleMatchDiceWithDelay(dice, _delay());
    }
}

void InputController::stopTouching() {
    _touching = false;
    if (_indicator) _indicator->hide();
    if (_diceHelper) _diceHelper->removeAllHighLight(true);
    if (CharacterController* heroes = CharacterController::GetInstance()) heroes->fadeInAllHero();
    UIController* ui = UIController::GetInstance();
    if (ui) ui->hidePreviewDice();

    // Only a phase that a roll has started is ended; a touch that just caught a die leaves it
    // alone.
    if (IGameStateInput* state = inputState(); state && state->inputStarted()) state->inputEnd();

    if (_tappingGridBody) {
        _tapDuration = engine::Time::time() - _tapDuration;
        GameController* gc = GameController::GetInstance();
        bool autoMode = gc && gc->inGameData && gc->inGameData->autoMode;
        // The tap is not acted on yet: the routine waits to see whether a second one follows.
        if (_tapDuration < c_tapMaxDuration && !autoMode && gc && gc->isInGameState<TurnStart_GameState>())
            startRoutine(singleOrDoubleTap());
        else if (_tapCount == 1)
            // A touch that was no tap is not counted: otherwise the next single tap,
            // however much later, would read as the second of a double tap.
            _tapCount = 0;
    }
}

void InputController::hideIndictor() {
    if (_indicator) _indicator->hide();
}

// Each tap starts its own routine. With a second tap inside the 0.1 s wait, the first routine sees
// a count of 2, zooms out and clears it; the second then sees 0 and does nothing.
engine::Routine InputController::singleOrDoubleTap() {
    co_await engine::WaitForSeconds(c_doubleTapInterval);
    UIController* ui = UIController::GetInstance();
    if (ui && _tapCount == 1) ui->singleTapZoomBack(false);
    else if (ui && _tapCount > 1) ui->doubleTapZoomOut();
    _tapCount = 0;
}

void InputController::enableInput(EnableMode mode, const std::vector<bool>& enabled) {
    int bits = static_cast<int>(mode);
    // A missing entry counts as false, so a list that is too short switches input off.
    auto flag = [&](size_t i) { return i < enabled.size() && enabled[i]; };
    // Bit 2 stands for the board and bit 1 for the UI, so Set_3D_2D, which is 3, enters both
    // blocks.
    if (bits & 2) {
        _acceptInput = flag(0);
        if (!_acceptInput) {
            // A dropped touch ends nothing: no input end, no hint removal, no preview change.
            _touching = false;
            if (_indicator) _indicator->hide();
        }
    }
    if (bits & 1) {
        bool ui = mode == EnableMode::Set_3D_2D ? flag(1) : flag(0);
        // The back key follows the flag even when no UI camera exists.
        HUD::enableBackKey = ui;
        UIController* view = UIController::GetInstance();
        engine::Camera* camera = view ? view->uiCamera.get() : nullptr;
        if (auto* uiCamera = camera ? camera->gameObject()->getComponent<gui::UICamera>() : nullptr) {
            uiCamera->useMouse = ui;
            uiCamera->useTouch = ui;
        }
    }
}
