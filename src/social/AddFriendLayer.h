#pragma once
// The screen that offers to befriend the player whose hero was borrowed for a mission.
// Stand-in until its subsystem builds it: it records the open infos it was given
// (see LobbyScreenStandIn).
#include <memory>
#include <utility>

#include "platform/engine/PoolTemplate.h"
#include "shell/LobbyScreenStandIn.h"

class Map;
class UserFriend;

class AddFriendLayer : public LobbyScreenStandIn {
public:
    class AddFriendLayerInfo : public LobbyScreenInfo {
    public:
        AddFriendLayerInfo(LobbySceneController* lobby, std::shared_ptr<UserFriend> userFriend,
                           std::shared_ptr<engine::PoolTemplate> lobbyLayerTemplate, std::shared_ptr<Map> map)
            : LobbyScreenInfo(lobby),
              userFriend(std::move(userFriend)),
              lobbyLayerTemplate(std::move(lobbyLayerTemplate)),
              map(std::move(map)) {}
        std::shared_ptr<UserFriend> userFriend;
        std::shared_ptr<engine::PoolTemplate> lobbyLayerTemplate;
        std::shared_ptr<Map> map;
    };
};
