#pragma once
// The other-items tab of the shop: the energy pack (product 5), hero-list slots (2) and
// friend-list slots (1). No credit or limit check is made here: the server refuses what
// the player cannot pay for, and the request's error popup says so.
#include <cstdint>
#include <memory>

#include "net/ActionCallBack.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "ui/IPopupCallBack.h"

namespace gui {
class UIButton;
class UITexture;
}  // namespace gui
class GeneralPopupController;
class LobbySceneController;
class Shop2Layer;
class UI_ShopListNode;

class ShopEtcController : public engine::MonoBehaviour, public ActionCallBack, public IPopupCallBack {
public:
    engine::Ref<gui::UITexture> energyPackSprite;
    engine::Ref<UI_ShopListNode> heroLimitNode;
    engine::Ref<UI_ShopListNode> frdLimitNode;
    engine::Ref<gui::UIButton> energyPackBtn;  // bound to onBuyEnergyPack by the template
    int32_t product_id = 0;

    void init(Shop2Layer* shop2Layer, LobbySceneController* lobbySceneController);
    void onBuyEnergyPack();
    void onBuyHeroLimit();
    void onBuyFriendLimit();

    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;
    void actionSuccess(ActionBase& action) override;

    GeneralPopupController* buyETCPopupController() const;

    // Builds the tab's widgets on the panel object and returns its controller.
    static ShopEtcController* buildPanel(engine::GameObject* panel);

private:
    void confirm(int32_t productId, const char* textKey);

    engine::Ref<Shop2Layer> _shop2Layer;
    engine::Ref<LobbySceneController> _lobbySceneController;
    engine::Ref<GeneralPopupController> _buyETCPopupController;
};
