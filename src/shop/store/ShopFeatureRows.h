#pragma once
// The banner rows the two pack tabs (App Store and Google Play) build alike: a row holds the
// banners of one "banner" "column" width up to that many, the buttons call the tab's buy
// handler of the banner's kind. Only the price source and the purchase differ per store.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIScrollView.h"
#include "shop/store/UI_ShopLimitedFeatureNode.h"
#include "shop/store/UI_ShopNewbieFeatureNode.h"

namespace gui {
class UITable;
}
class UIBetterGrid;

// Where a tab's rows are made and kept.
struct ShopFeatureRowPlace {
    const std::shared_ptr<engine::PoolTemplate>& rowTemplate;
    engine::Transform* parent;  // the table, or the tab without one
    std::vector<engine::Ref<UIBetterGrid>>& rows;
    const char* who;  // the tab's name in the log
};

// A banner from `bannerTemplate` under `parent`; none (logged) when the template has no banner node.
UI_ShopFeatureNode* spawnShopFeatureBanner(const std::shared_ptr<engine::PoolTemplate>& bannerTemplate,
                                           engine::Transform* parent, const char* who);

// Adds the banner to `row` or, when the row's width is another or it is full, to a new row
// sized by the banner's picture. False (logged, the banner despawned) when the row template
// has no grid.
bool placeShopFeatureBanner(UI_ShopFeatureNode& banner, int column, UIBetterGrid*& row,
                            const ShopFeatureRowPlace& place);

// Returns every row and its banners to the UI pool and puts the table and view back.
void clearShopFeatureRows(std::vector<engine::Ref<UIBetterGrid>>& rows, gui::UITable* table,
                          gui::UIScrollView* view);

// A tap on the banner's button calls the tab's onBuyNewbieBtnClick or onBuyLimitedBtnClick;
// dragging it scrolls the tab's view.
template <class Tab>
void bindShopFeatureBanner(const engine::Ref<Tab>& self, UI_ShopFeatureNode& banner, bool newbie,
                           const engine::Ref<gui::UIScrollView>& view) {
    gui::UIButton* button = banner.productBtn.get();
    if (!button) return;
    gui::EventDelegate click;
    if (newbie) {
        engine::Ref<UI_ShopNewbieFeatureNode> node(static_cast<UI_ShopNewbieFeatureNode*>(&banner));
        click = gui::EventDelegate([self, node] {
            if (auto* s = self.get()) s->onBuyNewbieBtnClick(node.get());
        });
    } else {
        engine::Ref<UI_ShopLimitedFeatureNode> node(static_cast<UI_ShopLimitedFeatureNode*>(&banner));
        click = gui::EventDelegate([self, node] {
            if (auto* s = self.get()) s->onBuyLimitedBtnClick(node.get());
        });
    }
    gui::EventDelegate::set(button->onClick, click);
    if (auto* drag = button->gameObject()->getComponent<gui::UIDragScrollView>()) drag->scrollView = view;
}
