#pragma once
// The answer of a ShopManager::buyUserItem confirmation: the item it was about and the
// button the player pressed (only RIGHT means buy).
#include "shop/ShopUserItem.h"
#include "ui/PopupButton.h"

class ShopManagerCallBack {
public:
    virtual ~ShopManagerCallBack() = default;
    virtual void onConfirmBuyItem(ShopUserItem userItem, PopupButton popupButton) = 0;
};
