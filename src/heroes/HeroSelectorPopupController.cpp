#include "heroes/HeroSelectorPopupController.h"

#include "platform/gui/UIPanel.h"
#include "ui/PopupGManager.h"

void HeroSelectorPopupController::registerTemplate() {
    PopupGManager::registerPopupTemplate("HeroSelectorPopup", [](engine::GameObject* root) {
        root->addComponent<gui::UIPanel>();
        root->addComponent<HeroSelectorPopupController>();
    });
}
