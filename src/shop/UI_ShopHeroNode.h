#pragma once
// One banner of the hero tab: the product's picture, 850 wide in a row of one and 418 in
// a row of two; a tap buys, a drag scrolls the list.
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"

namespace gui {
class UIButton;
class UIDragScrollView;
class UIEventTrigger;
class UISprite;
class UITexture;
}  // namespace gui
class ShopProduct;

class UI_ShopHeroNode : public engine::MonoBehaviour {
public:
    static constexpr int kWideWidth = 850;
    static constexpr int kNarrowWidth = 418;

    engine::Ref<gui::UISprite> body;
    engine::Ref<gui::UIButton> productBtn;
    engine::Ref<gui::UITexture> bannerTexture;
    engine::Ref<gui::UIDragScrollView> drawScrollView;
    engine::Ref<gui::UIEventTrigger> eventTrigger;
    std::shared_ptr<ShopProduct> shopProduct;

    // Without an asset key, or without its texture, the banner has no picture.
    void init(std::shared_ptr<ShopProduct> product);
    // Back in the pool: no drag link, no picture, no click handlers.
    void onDespawned() override;

    static std::shared_ptr<engine::PoolTemplate> buildTemplate();
};
