#pragma once
// The hero box tab of the hero management screen: every owned hero as one of the screen's
// shared icons in the screen's shared table, the owned count against the hero limit, the
// element filter and sort, a tap (or long press) opens the hero's detail, and the add button
// buys more hero room with premium currency (nothing without the hero-room product 2).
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
class FilterBaseController;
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

class HeroWarehouseController : public engine::MonoBehaviour,
                                public ActionCallBack,
                                public IPopupCallBack,
                                public ShopManagerCallBack {
public:
    engine::Ref<HeroEditLayer> heroEditLayer;
    engine::Ref<gui::UILabel> heroAmountLabel;
    engine::Ref<gui::UILabel> amountLabel, sortLabel;
    engine::Ref<gui::UIButton> addButton;
    engine::Ref<gui::UIDragScrollView> dragScrollView;
    engine::Ref<gui::UIScrollView> scrollView;
    engine::Ref<FilterBaseController> filter;
    engine::Ref<engine::GameObject> tableViewContainer;
    int totalHeroes = 0;
    engine::Ref<gui::UITable> _heroSelectTable;
    std::vector<engine::Ref<UI_HeroIconNode>> _heroIconNodes;
    std::shared_ptr<UserHeroList> userHeroList;
    std::shared_ptr<User> _user;
    std::shared_ptr<ShopProduct> _shopHeroProduct;
    engine::Ref<LobbySceneController> _lobbySceneController;

    void init(HeroEditLayer* layer, LobbySceneController* lobby, gui::UITable* table);
    void reset();
    void setupUI();
    void OnHeroSelected(UI_HeroIconNode* iconNode);
    void OnCloseHeroDetail(std::shared_ptr<UserHero> userHero);
    void onAddClick();
    void buyHeroLimit();

    void actionSuccess(ActionBase& action) override;
    void onPopupBtnClick(PopupBaseControllerV2*, PopupButton) override {}
    void onConfirmBuyItem(ShopUserItem userItem, PopupButton popupButton) override;

    void onEnable() override;
    void onDisable() override;

    static void buildPanel(engine::GameObject* root, HeroWarehouseController* c);

private:
    template <class Tab>
    friend void heroedit::unhookIcons(Tab& tab);
    template <class Tab, class Mark>
    friend void heroedit::hookIcons(Tab& tab, HeroEditLayer& layer, Mark&& mark);
    bool captionsSet_ = false;
    std::vector<engine::EventToken> _tapTokens;
};
