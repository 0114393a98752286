#include "shell/WebviewPopupController.h"

#include "platform/gui/UIPanel.h"
#include "ui/PopupGManager.h"

void WebviewPopupController::buildTemplate(engine::GameObject* root) {
    root->addComponent<gui::UIPanel>();
    root->addComponent<WebviewPopupController>();
}

void WebviewPopupController::registerTemplate() {
    PopupGManager::registerPopupTemplate("WebviewPopup", WebviewPopupController::buildTemplate);
}
