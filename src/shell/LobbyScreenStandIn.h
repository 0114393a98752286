#pragma once
// The common body of the lobby's screens: each keeps every open info it was given, counts
// its shows and resets, and shows and hides through the lobby's fade. Built screens (the hero
// screen, the mission screens, the star map, the extraction screen and the friends' extraction
// requests, the older shop screen) derive from it for that body; a screen that no subsystem has
// built yet is this alone, a stand-in that its subsystem replaces behind the same name.
#include <memory>
#include <vector>

#include "platform/engine/Object.h"
#include "ui/Layer.h"

class LobbySceneController;

// The open info every lobby screen carries.
class LobbyScreenInfo : public Layer::LayerInfo {
public:
    LobbyScreenInfo() = default;
    explicit LobbyScreenInfo(LobbySceneController* lobby);
    engine::Ref<LobbySceneController> lobbySceneController;
};

class LobbyScreenStandIn : public Layer {
public:
    std::vector<std::shared_ptr<LayerInfo>> openInfos;  // every init, in order
    int shows = 0;
    int resets = 0;

    void init(std::shared_ptr<LayerInfo> info) override;
    void Show() override;
    // Empties the screen before a new init.
    void reset() { ++resets; }

    // The last open info as T, or none.
    template <typename T>
    T* lastInfo() const {
        return openInfos.empty() ? nullptr : dynamic_cast<T*>(openInfos.back().get());
    }

protected:
    engine::Ref<LobbySceneController> lobby_;
};
