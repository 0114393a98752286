#pragma once
// The place of a currency view's product cells, alike in every such view of both stores.
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/gui/UIScrollView.h"
#include "shop/ShopPanelParts.h"
#include "shop/store/UI_ShopItemListNode.h"
#include "ui/UIBetterGrid.h"

// Gives `view` (a purchase host) a vertical grid of 850 x 160 cells in a shop scroll view
// under `parent`, and the product cell template.
template <class View>
void buildStoreCellList(View& view, engine::GameObject* parent) {
    auto* scroll = buildShopScrollView(parent);
    auto* grid =
        engine::GameObject::create("Grid", scroll->gameObject()->transform())->addComponent<UIBetterGrid>();
    grid->arrangement = UIBetterGrid::Arrangement::Vertical;
    grid->cellWidth = 850;
    grid->cellHeight = 160;
    view.scrollView = engine::Ref<gui::UIScrollView>(scroll);
    view.shopGrid = engine::Ref<UIBetterGrid>(grid);
    view.shopItemCellPref = UI_ShopItemListNode::buildTemplate();
}
