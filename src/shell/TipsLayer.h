#pragma once
// The tips screen of the lobby, opened from the options screen: every tip in order in the
// tips viewer, with the top bar's back button leading back one screen.
#include <memory>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "ui/Layer.h"

class LobbySceneController;
class UI_GameHints;

class TipsLayer : public Layer {
public:
    class TipsLayerInfo : public Layer::LayerInfo {
    public:
        TipsLayerInfo() = default;
        explicit TipsLayerInfo(LobbySceneController* lobby);
        engine::Ref<LobbySceneController> lobbySceneController;
    };

    std::shared_ptr<engine::PoolTemplate> gameHintsTemplate;
    engine::Ref<engine::GameObject> gameHintsContainer;
    engine::Ref<UI_GameHints> gameHintsTrans;
    engine::Ref<LobbySceneController> lobbySceneController;
    std::shared_ptr<TipsLayerInfo> layerInfo;

    void init(std::shared_ptr<LayerInfo> info) override;
    void Show() override;
    void Hide() override;
    void onDespawned() override;  // OnDespawned
    void reset();

    // The screen template, its tip pages carrying `atlasCount` atlases.
    static std::shared_ptr<engine::PoolTemplate> buildTemplate(int atlasCount);
};
