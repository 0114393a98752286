#pragma once
// The card-payment premium-currency screen: a choice of payment channel and the card-store
// products (store 2) in order. It has no purchase step: its buy buttons do nothing. Nothing
// opens it.
#include <memory>
#include <string>
#include <vector>

#include "net/ActionCallBack.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "shell/LobbyScreenStandIn.h"
#include "ui/Layer.h"

namespace gui {
class UILabel;
class UIScrollView;
class UIToggle;
}  // namespace gui
class LobbySceneController;
class ShopPaymentProduct;
class UIBetterGrid;
class UI_ShopItemListNode;

// The card-payment service's authorisation answer.
struct GetAuthCodeResult {
    std::string ReturnCode, ReturnMsg, AuthCode, TradeSeq;
};

class BuyQuorvelCardLayer : public Layer, public ActionCallBack {
public:
    class BuyQuorvelCardLayerInfo : public LobbyScreenInfo {
    public:
        using LobbyScreenInfo::LobbyScreenInfo;
    };
    // Declared by the screen and never filled.
    struct ElementCheckBox {
        engine::Ref<gui::UIToggle> uiToggle;
        int32_t elementType = 0;
    };
    static constexpr int32_t kCardStoreId = 2;

    engine::Ref<LobbySceneController> lobbySceneController;
    std::shared_ptr<BuyQuorvelCardLayerInfo> layerInfo;
    engine::Ref<gui::UIScrollView> scrollView;
    engine::Ref<UIBetterGrid> shopGrid;
    std::shared_ptr<engine::PoolTemplate> shopItemCellPref;
    engine::Ref<UIBetterGrid> payChannelGrid;
    engine::Ref<gui::UILabel> titleLabel, selectChannelLabel;
    int32_t channel = 0;
    std::vector<std::shared_ptr<ShopPaymentProduct>> _paymetyList;

    void init(std::shared_ptr<LayerInfo> info) override;
    void Show() override;
    void Hide() override;
    void actionSuccess(ActionBase& action) override;
    void onToggleValueChange();
    void onBuyBtnClick(UI_ShopItemListNode* cell);
    void updateCellList();
    void removeShopItemNodes();

    static std::shared_ptr<engine::PoolTemplate> buildTemplate();
};
