#include "heroes/HeroFirstTimeAppearPopupController.h"

#include "platform/engine/GameObject.h"
#include "platform/gui/UIPanel.h"
#include "ui/PopupGManager.h"

void HeroFirstTimeAppearPopupController::registerTemplate() {
    PopupGManager::registerPopupTemplate("HeroFirstTimeAppearPopup", [](engine::GameObject* root) {
        root->addComponent<gui::UIPanel>();
        root->addComponent<HeroFirstTimeAppearPopupController>();
    });
}
