#include "battle/view/EndGameOptionPopupController.h"

#include "platform/engine/GameObject.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UIPanel.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"

std::string EndGameOptionPopupController::centerButtonText() const {
    return gui::Localization::get("[[common_ok_button]]");
}

void EndGameOptionPopupController::choose(const ClickEvent& event) {
    event.raise();
    Loading::LoadScene("LobbyScene", false, true, true, nullptr);
}

void EndGameOptionPopupController::onDespawned() {
    reset();
    PopupBaseControllerV2::onDespawned();
}

void EndGameOptionPopupController::buildTemplate(engine::GameObject* root) {
    root->addComponent<gui::UIPanel>();
    root->addComponent<EndGameOptionPopupController>();
}

void EndGameOptionPopupController::registerTemplate() {
    PopupGManager::registerPopupTemplate("EndGameOptionPopup", &EndGameOptionPopupController::buildTemplate);
}
