#pragma once
// The premium-currency screen for Google Play, opened through the screen stack. It asks
// for the list when it is opened, builds its cells from what it has at each show (prices
// once its class is connected) and drops cells and store handlers at each hide.
#include <memory>

#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "shell/LobbyScreenStandIn.h"
#include "shop/store/GooglePlayPurchaseHost.h"
#include "ui/Layer.h"

namespace gui {
class UILabel;
}
class LobbySceneController;

class BuyQuorvelAnLayer : public Layer, public GooglePlayPurchaseHost {
public:
    class BuyQuorvelAnLayerInfo : public LobbyScreenInfo {
    public:
        using LobbyScreenInfo::LobbyScreenInfo;
    };

    static bool IsInitialized();

    engine::Ref<LobbySceneController> lobbySceneController;
    std::shared_ptr<BuyQuorvelAnLayerInfo> layerInfo;
    engine::Ref<gui::UILabel> titleLabel;

    void init(std::shared_ptr<LayerInfo> info) override;
    void Show() override;
    void Hide() override;
    void OnHideDone() override;
    void onDespawned() override;
    void reset();

    const char* hostClassName() const override { return "BuyQuorvelAnLayer"; }
    void onMyCardBtnClick() override;

    static std::shared_ptr<engine::PoolTemplate> buildTemplate();

protected:
    LobbySceneController* hostLobby() const override { return lobbySceneController.get(); }
    bool offersMyCard() const override { return true; }
    void onAlreadyConnected() override { closeLoading(); }
};
