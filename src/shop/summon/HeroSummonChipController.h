#pragma once
// The chip summon tab (tab 3) of the summon screen.
// Stand-in until the chip summon is built behind the same names: it keeps its host and
// lobby, counts its activations and resets, and summons nothing.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

class HeroSummonLayer;
class LobbySceneController;

class HeroSummonChipController : public engine::MonoBehaviour {
public:
    engine::Ref<HeroSummonLayer> heroSummonLayer;
    engine::Ref<LobbySceneController> lobbySceneController;
    int activations = 0;
    int resets = 0;

    void init(HeroSummonLayer* host, LobbySceneController* lobby) {
        heroSummonLayer = engine::Ref<HeroSummonLayer>(host);
        lobbySceneController = engine::Ref<LobbySceneController>(lobby);
    }
    // The activation handler: the tab's content became active.
    void onEnable() override { ++activations; }
    void reset() { ++resets; }
};
