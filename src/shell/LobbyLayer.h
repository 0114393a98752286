#pragma once
// The lobby home screen. Stand-in until the home screen is built behind the same names: it
// records the open infos it was given (see LobbyScreenStandIn).
#include "shell/LobbyScreenStandIn.h"

class LobbyLayer : public LobbyScreenStandIn {
public:
    class LobbyLayerInfo : public LobbyScreenInfo {
    public:
        using LobbyScreenInfo::LobbyScreenInfo;
    };
};

using LobbyLayerInfo = LobbyLayer::LobbyLayerInfo;
