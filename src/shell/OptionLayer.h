#pragma once
// The options screen. Stand-in until the options screen is built behind the same names: it
// records the open infos it was given (see LobbyScreenStandIn).
#include "shell/LobbyScreenStandIn.h"

class OptionLayer : public LobbyScreenStandIn {
public:
    class OptionLayerInfo : public LobbyScreenInfo {
    public:
        using LobbyScreenInfo::LobbyScreenInfo;
    };
};
