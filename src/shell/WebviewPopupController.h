#pragma once
// The in-game web page popup. Stand-in until the options screen builds it: a popup of its
// own type that the application lifecycle can find and close, made from the template
// "WebviewPopup".
#include <string>

#include "platform/engine/GameObject.h"
#include "ui/PopupBaseControllerV2.h"

class LobbySceneController;

class WebviewPopupController : public PopupBaseControllerV2 {
public:
    engine::Ref<LobbySceneController> lobbySceneController;  // none for the news board
    std::string url;

    void init() override {}
    static void buildTemplate(engine::GameObject* root);
    // Makes the template known to the popup manager (idempotent).
    static void registerTemplate();
};
