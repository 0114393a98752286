/*
 * Builds the clipped, vertically scrolling area that a shop panel puts its list in, and gives the
 * feedback that follows a finished purchase.
 */
#include "shop/ShopPanelParts.h"

#include "platform/engine/GameObject.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIScrollView.h"
#include "shell/LobbySceneController.h"
#include "shop/ShopManager.h"
#include "ui/SoundGManager.h"

gui::UIScrollView* buildShopScrollView(engine::GameObject* parent) {
    auto* scroll = engine::GameObject::create("ScrollView", parent->transform());
    auto* clip = scroll->addComponent<gui::UIPanel>();
    clip->setClipping(gui::UIPanel::Clipping::SoftClip);
    clip->setBaseClipRegion({0, 0, 900, 600});
    auto* view = scroll->addComponent<gui::UIScrollView>();
    view->movement = gui::UIScrollView::Movement::Vertical;
    return view;
}

void showShopPurchaseDone(LobbySceneController* lobby) {
    SoundGManager::Play("#sfx_1014");
    if (lobby) lobby->updateTopBar();
    // With no callback the shop manager hears the answer itself and releases its popups, so the
    // caller has nothing to clean up.
    if (auto* shop = ShopManager::GetInstance()) shop->showSuccessPopup(nullptr);
}
