#include "battle/view/PausePopupController.h"

#include "platform/engine/GameObject.h"
#include "platform/gui/UIPanel.h"
#include "ui/GeneralPopupParts.h"
#include "ui/PopupGManager.h"

void PausePopupController::init(PopupCallBackRef callBack, std::shared_ptr<InGameData> data, bool inGameScene) {
    popupName = PopupName::POPUP_PAUSE_GAME;
    popupCallBack = std::move(callBack);
    inGameData = std::move(data);
    isInGameScene = inGameScene;
}

void PausePopupController::buildTemplate(engine::GameObject* root) {
    root->addComponent<gui::UIPanel>();
    auto* p = root->addComponent<PausePopupController>();
    engine::GameObject* box = engine::GameObject::create("HelpCheckBox", root->transform());
    auto* toggle = box->addComponent<gui::UIToggle>();
    toggle->startsActive = true;
    toggle->setValue(true);  // the help is on until the player turns it off
    p->helpCheckBox = engine::Ref<gui::UIToggle>(toggle);
    generalpopup::buildButtonPanels(root, p);
}

void PausePopupController::registerTemplate() { PopupGManager::registerPopupTemplate(kTemplateName, buildTemplate); }
