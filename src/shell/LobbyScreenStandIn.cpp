#include "shell/LobbyScreenStandIn.h"

#include "shell/LobbySceneController.h"

LobbyScreenInfo::LobbyScreenInfo(LobbySceneController* lobby) : lobbySceneController(lobby) {}

void LobbyScreenStandIn::init(std::shared_ptr<LayerInfo> info) {
    if (auto* lobbyInfo = dynamic_cast<LobbyScreenInfo*>(info.get())) lobby_ = lobbyInfo->lobbySceneController;
    openInfos.push_back(std::move(info));
}

void LobbyScreenStandIn::Show() {
    // The fade handlers remove themselves when their fade ends, so each show assigns them again.
    AssignTransition(lobby_.get());
    Layer::Show();
    ++shows;
}
