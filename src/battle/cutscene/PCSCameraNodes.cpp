/*
 * Carries out the camera steps of a cut-scene graph and tells the play when each step is over.
 * Every onPresent logs, looks up the UI controller or main camera it needs, starts the effect and
 * arranges the finish through a timer, a tween's end or an effect's callback. That finish must
 * come even when the controller or camera is absent, because the node's children and so the rest
 * of the play wait for it.
 */
#include "battle/cutscene/PCSCameraNodes.h"

#include "battle/cutscene/FXLManager.h"
#include "battle/cutscene/PCSController.h"
#include "battle/view/BattleUnit.h"
#include "battle/view/PresentationPace.h"
#include "battle/view/UIController.h"
#include "foundation/DebugHelper.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/Shortcuts.h"

// ---- colour ---------------------------------------------------------------------------

void PCSCameraColor::onEnable() {
    PCSBase::onEnable();
    windowTitle = "Camera Color";
}

bool PCSCameraColor::readSettings(const Value& node, std::string& error) {
    // The bounds 0 and 2 are the first and last values of Color; a new colour needs a wider range
    // here as well as a case in onPresent.
    return staging::readEnum(node, "color", color, 0, 2, error);
}

void PCSCameraColor::onPresent() {
    logPresent();
    UIController* ui = UIController::GetInstance();
    if (!ui) {
        // Nothing to colour: the play goes on.
        DebugHelper::LogError("PCSCameraColor: no UIController; the node finishes at once");
        onFinished();
        return;
    }
    switch (color) {
        case Color::Black_On:
            ui->setColorLayerEnabled(true, true, PresentationPace::seconds(0.5f));
            finishAfter(0.5f);
            break;
        case Color::Black_Off:
            ui->setColorLayerEnabled(false, true, PresentationPace::seconds(0.5f));
            finishAfter(0.5f);
            break;
        case Color::White: {
            // The played copy is not owned by the tree, so the callback holds it until the flash
            // has ended; without that, self could point at a freed node.
            std::shared_ptr<PCSStagingNode> keep = keepAlive();
            PCSCameraColor* self = this;
            ui->showWhiteColorEffect([keep, self](FXLManager* fx) { self->onFXEnd(fx); });
            break;
        }
    }
}

// The effect itself is not needed: its end is simply the end of this node.
void PCSCameraColor::onFXEnd(FXLManager*) { onFinished(); }

void PCSCameraColor::onFinished() {
    logFinished();
    PCSBase::onFinished();
}

// ---- shake ----------------------------------------------------------------------------

void PCSCameraShake::onEnable() {
    PCSBase::onEnable();
    windowTitle = "Camera Shake";
}

void PCSCameraShake::onPresent() {
    logPresent();
    engine::Camera* main = engine::Camera::main();
    if (!main) {
        DebugHelper::LogError("PCSCameraShake: no main camera; the node finishes at once");
        onFinished();
        return;
    }
    // The strength has no z part, so the camera's depth is left alone. The tween's own end
    // finishes the node, with no separate timer to keep in step.
    finishWhenDone(tween::shakePosition(main->transform(), PresentationPace::seconds(kDuration),
                                        engine::Vector3(2, 3, 0), 50, 130));
}

void PCSCameraShake::onFinished() {
    logFinished();
    PCSBase::onFinished();
}

// ---- state ----------------------------------------------------------------------------

void PCSCameraState::onEnable() {
    PCSBase::onEnable();
    windowTitle = "Camera State";
}

bool PCSCameraState::readSettings(const Value& node, std::string& error) {
    return staging::readEnum(node, "state", state, 0, 4, error);
}

void PCSCameraState::onPresent() {
    logPresent();
    UIController* ui = UIController::GetInstance();
    BattleUnit* unit = attacker();
    const float d = PresentationPace::seconds(kDuration);
    if (!ui) {
        DebugHelper::LogError("PCSCameraState: no UIController; the camera stays as it is");
    } else {
        // Following is dropped before the move, so that a followed unit does not pull the camera
        // away from the centre.
        auto centre = [ui, d] {
            ui->mainCameraUnfollowTarget();
            ui->moveCameraToCentre(true, d);
        };
        // Zooms, then follows the acting unit with an offset towards the first target in the
        // lookup. With the unit at (-3, 0, 0) and the target at (5, 1, 0) the offset is (8, 1, 0).
        // Without a target the offset stays zero; without a unit there is only the zoom.
        auto closeUp = [this, ui, unit, d](float scale) {
            PCSController::TargetLookup* targets = pcsController ? pcsController->_targetDict() : nullptr;
            if (!targets) return;  // no targets: the camera stays
            ui->cameraZoomTo(true, scale, d);
            engine::Vector3 offset(0, 0, 0);
            BattleUnit* first = nullptr;
            for (const auto& [model, view] : *targets) {
                first = view.get();
                break;
            }
            if (first && unit) offset = first->transform()->localPosition() - unit->transform()->localPosition();
            if (unit) ui->mainCameraFollowTarget(unit->transform(), offset, d);
        };
        switch (state) {
            case State::Standard:
                ui->cameraZoomToOriginalSize(d);
                centre();
                break;
            case State::Full_View:
                ui->cameraZoomTo(true, 1.5f, d);
                centre();
                break;
            case State::Focus_Self:
                ui->cameraZoomTo(true, 0.5f, d);
                if (unit) ui->mainCameraFollowTarget(unit->transform(), engine::Vector3(0, 0, 0), d);
                break;
            case State::Battle_Close_Up:
                closeUp(0.6f);
                break;
            case State::Battle_Far:
                closeUp(0.7f);
                break;
        }
    }
    // Reached without a UI controller too, so the play keeps its timing even when the camera does
    // not move.
    finishAfter(kDuration);
}

void PCSCameraState::onFinished() {
    logFinished();
    PCSBase::onFinished();
}
