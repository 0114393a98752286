#pragma once
// The mail and notice screen.
// Stand-in until its subsystem builds it: it records the open infos it was given
// (see LobbyScreenStandIn).
#include <memory>

#include "shell/LobbyScreenStandIn.h"

class NotificationLayer : public LobbyScreenStandIn {
public:
    class NotificationLayerInfo : public LobbyScreenInfo {
    public:
        using LobbyScreenInfo::LobbyScreenInfo;
    };
};
