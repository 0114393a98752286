#pragma once
// The shop screen.
// Stand-in until its subsystem builds it: it records the open infos it was given
// (see LobbyScreenStandIn).
#include <memory>

#include "shell/LobbyScreenStandIn.h"

class Shop2Layer : public LobbyScreenStandIn {
public:
    class Shop2LayerInfo : public LobbyScreenInfo {
    public:
        using LobbyScreenInfo::LobbyScreenInfo;
    };
};
