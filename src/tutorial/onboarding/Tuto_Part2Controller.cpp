#include "tutorial/onboarding/Tuto_Part2Controller.h"

#include "shell/LobbySceneController.h"

void Tuto_Part2Controller::init(std::shared_ptr<Tuto_Data> tutoData, LobbySceneController* lobbySceneController) {
    this->tutoData = std::move(tutoData);
    this->lobbySceneController = engine::Ref<LobbySceneController>(lobbySceneController);
    ++inits;
}
