#pragma once
// The gift-pack screen.
// Stand-in until its subsystem builds it: it records the open infos it was given
// (see LobbyScreenStandIn).
#include <memory>

#include "shell/LobbyScreenStandIn.h"

class BuyGiftPackLayer : public LobbyScreenStandIn {
public:
    class BuyGiftPackLayerInfo : public LobbyScreenInfo {
    public:
        using LobbyScreenInfo::LobbyScreenInfo;
    };
};
