#pragma once
// The gift-pack screen: the stored shop products of type Package as banners, by order. A
// credit-priced pack is confirmed through ShopManager; an item-priced or free one is bought
// at one tap; a coin-priced one cannot be bought here.
#include <memory>

#include "net/ActionCallBack.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "shell/LobbyScreenStandIn.h"
#include "shop/ShopManagerCallBack.h"
#include "ui/IPopupCallBack.h"
#include "ui/Layer.h"

namespace gui {
class UILabel;
class UIScrollView;
}  // namespace gui
class ActionBuyProduct;
class LobbySceneController;
class UIBetterGrid;
class UI_ShopGiftPackListNode;
class User;

class BuyGiftPackLayer : public Layer, public ActionCallBack, public IPopupCallBack, public ShopManagerCallBack {
public:
    class BuyGiftPackLayerInfo : public LobbyScreenInfo {
    public:
        using LobbyScreenInfo::LobbyScreenInfo;
    };

    engine::Ref<LobbySceneController> lobbySceneController;
    std::shared_ptr<BuyGiftPackLayerInfo> layerInfo;
    engine::Ref<gui::UIScrollView> scrollView;
    engine::Ref<UIBetterGrid> shopGrid;
    std::shared_ptr<engine::PoolTemplate> shopItemCellPref;
    engine::Ref<gui::UILabel> titleLabel;
    engine::Ref<UI_ShopGiftPackListNode> selectedPackNode;
    std::shared_ptr<User> user;
    std::shared_ptr<ActionBuyProduct> actionBuyProduct;

    void init(std::shared_ptr<LayerInfo> info) override;
    void Show() override;
    void Hide() override;

    // Rebuilds the banners from the stored shop products.
    void updateGiftCellList();
    void onBuyBtnClick(UI_ShopGiftPackListNode* banner);
    void buyProduct();
    void onTopBarBackBtnClick();

    void actionSuccess(ActionBase& action) override;
    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;
    void onConfirmBuyItem(ShopUserItem userItem, PopupButton popupButton) override;

    static std::shared_ptr<engine::PoolTemplate> buildTemplate();
};
