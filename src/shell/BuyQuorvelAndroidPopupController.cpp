/*
 * Builds the popup's object, a panel plus its controller, and registers that builder with the
 * popup manager under the popup's name, ready to be built on demand.
 */
#include "shell/BuyQuorvelAndroidPopupController.h"

#include "platform/engine/GameObject.h"
#include "platform/gui/UIPanel.h"
#include "ui/PopupGManager.h"

void BuyQuorvelAndroidPopupController::buildTemplate(engine::GameObject* root) {
    root->addComponent<gui::UIPanel>();
    root->addComponent<BuyQuorvelAndroidPopupController>();
}

void BuyQuorvelAndroidPopupController::registerTemplate() {
    PopupGManager::registerPopupTemplate("BuyQuorvelAndroidPopup", &BuyQuorvelAndroidPopupController::buildTemplate);
}
