/*
 * Builds and drives a popup with two text fields, one for each coordinate, and passes a
 * confirmation on only when both are filled. The right button confirms and the left one cancels,
 * and the labels are bound to match. The template has to be registered before the popup manager
 * can create the popup by name.
 */
#include "constellation/CoordinatePopupController.h"

#include "foundation/LocalizationHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UIInput.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "ui/GeneralPopupParts.h"
#include "ui/PopupGManager.h"

void CoordinatePopupController::init() {
    generalpopup::setIfDifferent(titelLabel, LocalizationHelper::GetLocalizedString("[[common_input_coordinate]]"));
    generalpopup::setIfDifferent(okBtnLabel, LocalizationHelper::GetLocalizedString("[[common_confirm]]"));
    generalpopup::setIfDifferent(cancelBtnLabel, LocalizationHelper::GetLocalizedString("[[common_cancel_button]]"));
}

void CoordinatePopupController::onRightBtnClick() {
    auto* x = xInput.get();
    auto* y = yInput.get();
    // Only emptiness is tested, so a text such as "abc" passes and the owner must cope with it
    // when converting. Returning before the base call keeps the popup open and its owner unaware
    // of the press.
    if (!x || !y || x->value().empty() || y->value().empty()) return;  // stays open
    PopupBaseControllerV2::onRightBtnClick();
}

void CoordinatePopupController::buildTemplate(engine::GameObject* root) {
    root->addComponent<gui::UIPanel>();
    auto* popup = root->addComponent<CoordinatePopupController>();
    popup->titelLabel = engine::Ref<gui::UILabel>(generalpopup::label(root, "Title"));
    auto input = [root](const char* name) {
        engine::GameObject* go = engine::GameObject::create(name, root->transform());
        auto* field = go->addComponent<gui::UIInput>();
        field->label = engine::Ref<gui::UILabel>(generalpopup::label(go, "Label"));
        return engine::Ref<gui::UIInput>(field);
    };
    popup->xInput = input("XInput");
    popup->yInput = input("YInput");
    generalpopup::ButtonPanels panels = generalpopup::buildButtonPanels(root, popup);
    // The shared builder also makes the single-button panel, which this two-button popup hides.
    if (auto* ok = panels.okPanel.get()) ok->setActive(false);
    popup->okBtnLabel = panels.right;
    popup->cancelBtnLabel = panels.left;
}

void CoordinatePopupController::registerTemplate() {
    PopupGManager::registerPopupTemplate(kTemplateName, &CoordinatePopupController::buildTemplate);
}
