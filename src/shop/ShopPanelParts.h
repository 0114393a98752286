#pragma once
// Pieces the shop's panels and layers share.
namespace engine {
class GameObject;
}
namespace gui {
class UIScrollView;
}
class LobbySceneController;

// A "ScrollView" child of parent: a soft-clipped 900 x 600 panel scrolling vertically.
gui::UIScrollView* buildShopScrollView(engine::GameObject* parent);

// After a bought product: the purchase sound, the top bar's new balance, the success popup.
void showShopPurchaseDone(LobbySceneController* lobby);
