/*
 * Changes the battle input for the scripted battle at two points: the flags of each enableInput
 * call are rewritten for the current phase before the base gets them, and a held die can be
 * dropped without a call to enableInput.
 */
#include "tutorial/battle/Tuto_InputController.h"

#include "battle/view/UIController.h"
#include "board/DiceHelper.h"
#include "tutorial/battle/Tuto_DiceController.h"

void Tuto_InputController::init(const ZoneLayout& zoneData, std::shared_ptr<DiceHelper> diceHelper) {
    InputController::init(zoneData, std::move(diceHelper));
}

// In "9.3.2", Set_3D_2D turns {false, false} into {false, true}: the board flag is kept, and an
// empty list counts as a false one. Set_3D_Only and other phases get their flags back unchanged.
std::vector<bool> Tuto_InputController::flagsFor(const std::string& phase, EnableMode mode,
                                                 const std::vector<bool>& enabled) {
    if (phase != "9.3.2") return enabled;
    // The active-skill lesson keeps the UI input on whatever a state asks.
    if (mode == EnableMode::Set_3D_2D) return {enabled.empty() ? false : static_cast<bool>(enabled[0]), true};
    if (mode == EnableMode::Set_2D_Only) return {true};
    return enabled;
}

void Tuto_InputController::enableInput(EnableMode mode, const std::vector<bool>& enabled) {
    InputController::enableInput(mode, flagsFor(tutoCurrentPhase(), mode, enabled));
}

void Tuto_InputController::stopTouchingDice() {
    UIController* ui = UIController::GetInstance();
    if (ui) {
        if (engine::Transform* container = ui->__Tuto__previewDiceContainer()) {
            engine::Vector3 p = container->position();
            // The shift is added to the present z, so two calls in a row move the container by
            // 20000.
            p.z += kPreviewOutOfViewZ;
            container->setPosition(p);
        }
        ui->hidePreviewDice();
    }
    _touching = false;
    hideIndictor();
    if (_diceHelper) _diceHelper->removeAllHighLight(true);
}
