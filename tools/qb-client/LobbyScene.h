#pragma once
// "LobbyScene": the lobby controller with its two bars and the home screen.
namespace qbclient {
void registerLobbyScene();
}
