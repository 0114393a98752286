#pragma once
// The stone tab of the shop: one cell per (stone, amount) of the type-6 products, priced
// in credit or coins, confirmed in the tab's own popup and bought one at a time. The list
// is asked for when the shop screen is created and kept for the life of the tab.
#include <memory>

#include "foundation/Value.h"
#include "net/ActionCallBack.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "ui/IPopupCallBack.h"

namespace gui {
class UIScrollView;
}  // namespace gui
class GeneralPopupController;
class LobbySceneController;
class Shop2Layer;
class UIBetterGrid;
class UI_ShopStoneNode;

class ShopStoneController : public engine::MonoBehaviour, public ActionCallBack, public IPopupCallBack {
public:
    engine::Ref<gui::UIScrollView> scrollView;
    engine::Ref<UIBetterGrid> shopGrid;
    std::shared_ptr<engine::PoolTemplate> shopStobeCellPref;

    // Remembers both and, unless the list is built, asks for the type-6 list.
    void init(Shop2Layer* shop2Layer, LobbySceneController* lobbySceneController);
    // The price check (credit or coins) and, when it passes, the confirmation.
    void onBuyBtnClick(UI_ShopStoneNode* cell);

    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;
    void actionSuccess(ActionBase& action) override;

    bool isUiSetup() const { return _is_ui_setup; }
    GeneralPopupController* buyStonePopupController() const;

    // Builds the tab's scroll view, grid and cell template on the panel object.
    static ShopStoneController* buildPanel(engine::GameObject* panel);

private:
    // One cell per item of each product's reward, in reply order; position index 1 to 4.
    void buildList(const Value& rawList);

    engine::Ref<Shop2Layer> _shop2Layer;
    engine::Ref<LobbySceneController> _lobbySceneController;
    engine::Ref<UI_ShopStoneNode> _ui_shopStoneNode;
    bool _is_ui_setup = false;
    engine::Ref<GeneralPopupController> _buyStonePopupController;
};
