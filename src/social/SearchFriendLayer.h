#pragma once
// The search-by-account-id screen.
// Stand-in until its subsystem builds it: it records the open infos it was given
// (see LobbyScreenStandIn).
#include <memory>

#include "shell/LobbyScreenStandIn.h"

class SearchFriendLayer : public LobbyScreenStandIn {
public:
    class SearchFriendLayerInfo : public LobbyScreenInfo {
    public:
        using LobbyScreenInfo::LobbyScreenInfo;
    };
};
