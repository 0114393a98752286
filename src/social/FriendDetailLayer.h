#pragma once
// The friend choice screen before a mission: the player picks whose hero to borrow.
// Stand-in until its subsystem builds it: it records the open infos it was given
// (see LobbyScreenStandIn).
#include <cstdint>

#include "battle/MissionThemeType.h"
#include "platform/engine/Object.h"
#include "shell/LobbyScreenStandIn.h"

class UI_MapNode;

class FriendDetailLayer : public LobbyScreenStandIn {
public:
    class FriendDetailLayerInfo : public LobbyScreenInfo {
    public:
        FriendDetailLayerInfo() = default;
        FriendDetailLayerInfo(LobbySceneController* lobby, UI_MapNode* node, MissionThemeType themeType, int32_t gameId)
            : LobbyScreenInfo(lobby), mapNode(node), missionThemeType(themeType), game_id(gameId) {}
        engine::Ref<UI_MapNode> mapNode;  // its map is the chosen one
        MissionThemeType missionThemeType = MissionThemeType::None;
        int32_t game_id = 0;  // handed on to the friend-list request
    };
};
