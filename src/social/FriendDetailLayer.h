#pragma once
// The choice of a friend's hero before a mission.
// Stand-in until its subsystem builds it: it records the open infos it was given
// (see LobbyScreenStandIn).
#include <memory>

#include "battle/MissionThemeType.h"
#include "missions/UI_MapNode.h"
#include "platform/engine/Object.h"
#include "shell/LobbyScreenStandIn.h"

class FriendDetailLayer : public LobbyScreenStandIn {
public:
    class FriendDetailLayerInfo : public LobbyScreenInfo {
    public:
        FriendDetailLayerInfo(LobbySceneController* lobby, UI_MapNode* node, MissionThemeType missionThemeType, int game_id)
            : LobbyScreenInfo(lobby), mapNode(node), missionThemeType(missionThemeType), game_id(game_id) {}
        engine::Ref<UI_MapNode> mapNode;
        MissionThemeType missionThemeType = MissionThemeType::None;
        int game_id = 0;  // the map to play
    };
};
