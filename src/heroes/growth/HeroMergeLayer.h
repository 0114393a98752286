#pragma once
// The hero merge screen.
// Stand-in until its subsystem builds it: it records the open infos it was given
// (see LobbyScreenStandIn).
#include <memory>

#include "shell/LobbyScreenStandIn.h"

class HeroMergeLayer : public LobbyScreenStandIn {
public:
    class HeroMergeLayerInfo : public LobbyScreenInfo {
    public:
        using LobbyScreenInfo::LobbyScreenInfo;
    };
};
