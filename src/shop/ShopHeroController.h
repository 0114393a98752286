#pragma once
// The hero tab of the shop: the type-7 products as picture banners in rows of one or two
// (by each product's banner column), bought one at a time for credit or coins, and a
// countdown to the moment the server replaces the offer. The list is asked for when the
// tab becomes active and cleared when it becomes inactive; the set-up and the countdown
// run on the shop screen, so they end when it hides. A new countdown replaces the earlier
// one, and none starts for an offer whose end has already passed.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/ActionCallBack.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Routine.h"
#include "ui/IPopupCallBack.h"

namespace gui {
class UILabel;
class UIScrollView;
class UITable;
}  // namespace gui
class GeneralPopupController;
class LobbySceneController;
class Shop2Layer;
class ShopProduct;
class UIBetterGrid;
class UI_ShopHeroNode;

class ShopHeroController : public engine::MonoBehaviour, public ActionCallBack, public IPopupCallBack {
public:
    static constexpr const char* kSetupRoutine = "ShopHeroController.setup";
    static constexpr const char* kCountdownRoutine = "ShopHeroController.countdown";

    std::shared_ptr<engine::PoolTemplate> shopGridPref;     // a row
    std::shared_ptr<engine::PoolTemplate> shopHeroNodePref;  // a banner
    engine::Ref<gui::UIScrollView> scrollView;
    engine::Ref<gui::UITable> uiTable;
    engine::Ref<gui::UILabel> timerLabel;
    int64_t endTime = 0;  // server seconds at which the offer ends

    void init(Shop2Layer* shop2Layer, LobbySceneController* lobbySceneController);
    void onEnable() override;
    void onDisable() override;

    // Credit or coin products check their price and show the confirmation; others do nothing.
    void onBuyBtnClick(UI_ShopHeroNode* banner);
    // Asks for the list again; only while the debug log is on.
    void onGetShopProduct();

    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;
    void actionSuccess(ActionBase& action) override;

    // The remaining seconds as the countdown shows them: the clock time of 1970-01-01 plus
    // remaining, "H:mm:ss" from one hour on, else "mm:ss" (whole days do not show).
    static std::string countdownText(int64_t remaining);

    bool isUiSetup() const { return _is_ui_setup; }
    const std::vector<engine::Ref<UIBetterGrid>>& gridList() const { return _gridList; }
    const std::vector<engine::Ref<UI_ShopHeroNode>>& shopHeroNodeList() const { return _shopHeroNodeList; }
    GeneralPopupController* buyPopupController() const { return _buyPopupController.get(); }
    std::shared_ptr<ShopProduct> selectedShopProduct() const { return _selectedShopProduct; }

    // Builds the tab's scroll view, table, timer and row and banner templates on the panel.
    static ShopHeroController* buildPanel(engine::GameObject* panel);
    // A row of banners: a grid whose cells per line and cell size the set-up sets.
    static std::shared_ptr<engine::PoolTemplate> buildRowTemplate();

private:
    void requestList();
    void clearList();
    void startCountdown();
    // Where the routines run: the shop screen, or this tab when it has none.
    engine::Component* routineHost();
    static engine::Routine setupRoutine(engine::Ref<ShopHeroController> self);
    static engine::Routine countdownRoutine(engine::Ref<ShopHeroController> self);

    engine::Ref<Shop2Layer> _shop2Layer;
    engine::Ref<LobbySceneController> _lobbySceneController;
    bool _is_ui_setup = false;
    std::vector<engine::Ref<UIBetterGrid>> _gridList;
    std::vector<engine::Ref<UI_ShopHeroNode>> _shopHeroNodeList;
    std::vector<std::shared_ptr<ShopProduct>> products_;  // the last reply's, sorted by order
    std::shared_ptr<ShopProduct> _selectedShopProduct;
    engine::Ref<GeneralPopupController> _buyPopupController;
};
