#pragma once
// The sell tab of the hero management screen. It borrows the screen's shared hero table and
// icons (one per owned hero), lets the player pick up to maxHeroCount heroes that are in no
// team and not locked, shows their total sell price, confirms in an image popup that lists
// them (with a warning line when one has more than 3 stars) and sells them in one request.
// A sold hero leaves the store's own list and its icon the screen at once. The tab also buys
// hero room, as the hero box does.
//
// The selection is recounted at every tap and every detail close: a hero locked in its
// detail or hidden by the element filter leaves it then. A failed sale keeps the selection
// and the kept request resends the same ids; a sale the server took removes the ids that
// request sent (HeroSellRules), whatever is selected by then. The request owns the loading
// overlay: it shows it while it runs and takes it down before the retry popup.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/ActionCallBack.h"
#include "net/ShopProduct.h"
#include "net/UserHero.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "shop/ShopManagerCallBack.h"
#include "ui/IPopupCallBack.h"

namespace engine {
class GameObject;
}
namespace gui {
class UIButton;
class UIDragScrollView;
class UILabel;
class UIScrollView;
class UITable;
}  // namespace gui
class ActionHeroSell;
class FilterBaseController;
class GeneralImagePopupController;
class HeroEditLayer;
class LobbySceneController;
class UI_HeroIconNode;
class User;

namespace heroedit {
template <class Tab>
void unhookIcons(Tab& tab);
template <class Tab, class Mark>
void hookIcons(Tab& tab, HeroEditLayer& layer, Mark&& mark);
}  // namespace heroedit

class HeroSellController : public engine::MonoBehaviour,
                           public ActionCallBack,
                           public IPopupCallBack,
                           public ShopManagerCallBack {
public:
    engine::Ref<gui::UILabel> heroAmountLabel;
    engine::Ref<gui::UILabel> amountLabel, priceLabel, selectedLabel, sortLabel;
    engine::Ref<gui::UILabel> okBtnLabel, cancelBtnLabel;
    engine::Ref<gui::UIButton> addButton, okButton, cancelButton;
    engine::Ref<gui::UIDragScrollView> dragScrollView;
    engine::Ref<gui::UIScrollView> scrollView;
    engine::Ref<FilterBaseController> filter;
    engine::Ref<engine::GameObject> tableViewContainer;
    engine::Ref<gui::UILabel> priceValueLabel;
    engine::Ref<gui::UILabel> selectedValueLabel;
    int maxHeroCount = 10;
    int totalHeroes = 0;
    std::shared_ptr<UserHeroList> userHeroList;
    std::vector<engine::Ref<UI_HeroIconNode>> _heroIconNodes;
    std::vector<engine::Ref<UI_HeroIconNode>> _selectedIconNodes;
    engine::Ref<HeroEditLayer> heroEditLayer;
    engine::Ref<LobbySceneController> _lobbySceneController;
    engine::Ref<gui::UITable> _heroSelectTable;
    std::shared_ptr<User> _user;
    std::shared_ptr<ShopProduct> _shopHeroProduct;
    std::shared_ptr<ActionHeroSell> actionHeroSell;
    engine::Ref<GeneralImagePopupController> _heroSellPopupController;

    void init(HeroEditLayer* layer, LobbySceneController* lobby, gui::UITable* table);
    void reset();
    void setupUI();
    void OnHeroSelected(UI_HeroIconNode* iconNode);
    void UpdateSelection();
    void onResetButtonStatus(bool enabled);
    void OnResetSale();
    void OnConfirmSale();
    void onAddClick();
    void buyHeroLimit();
    void OnCloseHeroDetail(std::shared_ptr<UserHero> userHero);

    void actionSuccess(ActionBase& action) override;
    void actionFail(ActionBase& action, const std::string& errorCode, const std::string& errorMsg);
    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;
    void onConfirmBuyItem(ShopUserItem userItem, PopupButton popupButton) override;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // The tab's captions, buttons, value labels, scroll view and filter under root.
    static void buildPanel(engine::GameObject* root, HeroSellController* c);

private:
    template <class Tab>
    friend void heroedit::unhookIcons(Tab& tab);
    template <class Tab, class Mark>
    friend void heroedit::hookIcons(Tab& tab, HeroEditLayer& layer, Mark&& mark);
    void sendSale();
    void unhookIcon(UI_HeroIconNode* icon);
    bool captionsSet_ = false;
    std::vector<engine::EventToken> _tapTokens;  // position i unhooks _heroIconNodes[i]
    std::shared_ptr<IPopupCallBack> _errorPopupCallBack;  // the retry popup's answer comes back here
};
