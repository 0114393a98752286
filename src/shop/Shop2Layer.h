#pragma once
// The shop: a full lobby screen with seven tabs, each hosting one panel controller. Tab 7
// carries the Google Play premium-currency panel (the one the screen opens on), tab 3 the
// Google Play packs, tabs 1 and 2 their App Store twins (hidden), tabs 4 to 6 the stones,
// the heroes and the other items. Each show selects tab 7; each hide switches every tab
// off, so each panel deactivates and cleans up after itself.
#include <memory>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "shell/LobbyScreenStandIn.h"
#include "ui/Layer.h"

namespace gui {
class UILabel;
class UIToggle;
}  // namespace gui
class BuyQuorvelAndroidController;
class BuyQuorvelController;
class LobbySceneController;
class ShopEtcController;
class ShopFeatureAnController;
class ShopFeatureController;
class ShopHeroController;
class ShopStoneController;

class Shop2Layer : public Layer {
public:
    class Shop2LayerInfo : public LobbyScreenInfo {
    public:
        using LobbyScreenInfo::LobbyScreenInfo;
    };

    static constexpr int kTabGroup = 1601;

    engine::Ref<LobbySceneController> lobbySceneController;
    std::shared_ptr<Shop2LayerInfo> layerInfo;
    std::vector<engine::Ref<gui::UIToggle>> tabs;  // every tab toggle, tab 1 first
    engine::Ref<ShopFeatureController> shopFeatureController;
    engine::Ref<ShopFeatureAnController> shopFeatureAnController;
    engine::Ref<BuyQuorvelController> buyQuorvelController;
    engine::Ref<BuyQuorvelAndroidController> buyQuorvelAndroidController;
    engine::Ref<ShopStoneController> shopStoneController;
    engine::Ref<ShopHeroController> shopHeroController;
    engine::Ref<ShopEtcController> shopEtcController;
    engine::Ref<gui::UIToggle> tab2, tab3, tab1, tab7;
    engine::Ref<gui::UILabel> tab1Label, tab2Label, tab3Label, tab4Label, tab5Label, tab6Label, tab7Label;

    // Captions, the open info (another kind is logged as an error), tabs 1 and 2 hidden,
    // 3 and 7 shown, then the panels initialised (the App Store ones are not): the stone
    // tab asks for its list now.
    void init(std::shared_ptr<LayerInfo> info) override;
    void Show() override;
    void OnHideDone() override;

    // The screen's built-in template: the seven tabs with their panels.
    static std::shared_ptr<engine::PoolTemplate> buildTemplate();
};
