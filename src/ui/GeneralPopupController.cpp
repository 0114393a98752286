/*
 * Runs the plain message popup: buildTemplate creates and wires the parts, init sets the button
 * texts, and showPopUp chooses a button panel from popupName. The tag therefore has to be in place
 * before the show, while title and text can be set at any time through their setters. onDespawned
 * empties both texts before the base class does its own part.
 */
#include "ui/GeneralPopupController.h"

#include "platform/engine/GameObject.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "ui/GeneralPopupParts.h"

std::string GeneralPopupController::title() const { return generalpopup::textOf(popupTitle); }
void GeneralPopupController::setTitle(const std::string& text) { generalpopup::setIfDifferent(popupTitle, text); }
std::string GeneralPopupController::description() const { return generalpopup::textOf(textDesc); }
void GeneralPopupController::setDescription(const std::string& text) { generalpopup::setIfDifferent(textDesc, text); }

// Reads the panel's state rather than the tag, so a changed popupName counts only after showPopUp
// has run.
bool GeneralPopupController::hasTwoButtons() const { return confirmPanel && confirmPanel->activeSelf(); }

void GeneralPopupController::buildTemplate(engine::GameObject* root) {
    root->addComponent<gui::UIPanel>();
    auto* p = root->addComponent<GeneralPopupController>();
    p->popupTitle = engine::Ref<gui::UILabel>(generalpopup::label(root, "Title"));
    p->textDesc = engine::Ref<gui::UILabel>(generalpopup::label(root, "Desc"));
    generalpopup::ButtonPanels panels = generalpopup::buildButtonPanels(root, p);
    p->okPanel = panels.okPanel;
    p->confirmPanel = panels.confirmPanel;
    p->leftButtonText = panels.left;
    p->centerButtonText = panels.center;
    p->rightButtonText = panels.right;
}

void GeneralPopupController::init() {
    generalpopup::localizeButtons(leftButtonText, centerButtonText, rightButtonText);
}

void GeneralPopupController::onDespawned() {
    setTitle("");
    setDescription("");
    PopupBaseControllerV2::onDespawned();
}

void GeneralPopupController::showPopUp() {
    // Four tags share the single-button panel: POPUP_FORCE_UPDATE, for one, gives one = true and
    // two = false. A tag in neither test turns both panels off.
    bool one = popupName == PopupName::POPUP_GENERAL_OK || popupName == PopupName::POPUP_DOWNLOAD_FAIL ||
               popupName == PopupName::POPUP_INVALID_ACCESS_TOKEN || popupName == PopupName::POPUP_FORCE_UPDATE;
    bool two = popupName == PopupName::POPUP_GENERAL_CONFIRM;
    if (okPanel) okPanel->setActive(one);
    if (confirmPanel) confirmPanel->setActive(two);
}

// Waiting a frame takes the place of a fade, for the show and the close alike.
engine::Routine GeneralPopupController::showWithAnimation() { co_await engine::NextFrame{}; }
engine::Routine GeneralPopupController::closeWithAnimation() { co_await engine::NextFrame{}; }
