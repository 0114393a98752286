/*
 * Wires the check-box popup's parts together and keeps them in step with its tag. buildTemplate
 * creates the objects under a root and stores a reference to each; init then fills the button
 * texts, and showPopUp turns popupName into the active panel, so the tag must be set before the
 * popup shows. onDespawned empties the three texts. Text access goes through the generalpopup
 * helpers, which accept a missing label.
 */
#include "ui/GeneralCheckBoxPopupController.h"

#include "platform/engine/GameObject.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIToggle.h"
#include "ui/GeneralPopupParts.h"
#include "ui/TapFace.h"

std::string GeneralCheckBoxPopupController::title() const { return generalpopup::textOf(popupTitle); }
void GeneralCheckBoxPopupController::setTitle(const std::string& text) { generalpopup::setIfDifferent(popupTitle, text); }
std::string GeneralCheckBoxPopupController::description() const { return generalpopup::textOf(textDesc); }
void GeneralCheckBoxPopupController::setDescription(const std::string& text) { generalpopup::setIfDifferent(textDesc, text); }
std::string GeneralCheckBoxPopupController::checkBoxLabel() const { return generalpopup::textOf(checkBoxText); }
void GeneralCheckBoxPopupController::setCheckBoxLabel(const std::string& text) { generalpopup::setIfDifferent(checkBoxText, text); }
// Without a check box this reads false, the same as an unticked one.
bool GeneralCheckBoxPopupController::isChecked() const { return checkBox && checkBox->value(); }

void GeneralCheckBoxPopupController::buildTemplate(engine::GameObject* root) {
    root->addComponent<gui::UIPanel>();
    auto* p = root->addComponent<GeneralCheckBoxPopupController>();
    p->popupTitle = engine::Ref<gui::UILabel>(generalpopup::label(root, "Title"));
    p->textDesc = engine::Ref<gui::UILabel>(generalpopup::label(root, "Desc"));
    engine::GameObject* box = engine::GameObject::create("CheckBox", root->transform());
    // Above the button row, with a face a finger can press.
    constexpr int kCheckBoxSize = 60;
    // The buttons sit at y -160 and are 80 high, so with centred faces their top edge is at -120;
    // this box spans -90 to -30.
    box->transform()->setLocalPosition(engine::Vector3(0, -60, 0));
    tapface::give(box, kCheckBoxSize, kCheckBoxSize);
    p->checkBox = engine::Ref<gui::UIToggle>(box->addComponent<gui::UIToggle>());
    // The label hangs under the box, not the root, so it moves with it.
    p->checkBoxText = engine::Ref<gui::UILabel>(generalpopup::label(box, "Label"));
    generalpopup::ButtonPanels panels = generalpopup::buildButtonPanels(root, p);
    p->okPanel = panels.okPanel;
    p->confirmPanel = panels.confirmPanel;
    p->leftButtonText = panels.left;
    p->centerButtonText = panels.center;
    p->rightButtonText = panels.right;
}

void GeneralCheckBoxPopupController::init() {
    generalpopup::localizeButtons(leftButtonText, centerButtonText, rightButtonText);
}

void GeneralCheckBoxPopupController::onDespawned() {
    setTitle("");
    setDescription("");
    setCheckBoxLabel("");
    PopupBaseControllerV2::onDespawned();
}

void GeneralCheckBoxPopupController::showPopUp() {
    bool one = popupName == PopupName::POPUP_GENERAL_OK;
    bool two = popupName == PopupName::POPUP_GENERAL_CONFIRM;
    // Both panels are set on each show, so a panel left active by an earlier tag is switched off.
    if (okPanel) okPanel->setActive(one);
    if (confirmPanel) confirmPanel->setActive(two);
}

// The co_await makes this body a coroutine, and the popup is not ready until the next frame.
engine::Routine GeneralCheckBoxPopupController::showWithAnimation() { co_await engine::NextFrame{}; }
engine::Routine GeneralCheckBoxPopupController::closeWithAnimation() { co_await engine::NextFrame{}; }
