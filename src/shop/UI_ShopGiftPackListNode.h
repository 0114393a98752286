#pragma once
// One gift-pack banner: the pack's picture (from its extra's banner asset key), a drag
// that scrolls the list and a click that buys.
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

class UI_ShopGiftPackListNode : public engine::MonoBehaviour {
public:
    engine::Ref<gui::UISprite> body;
    engine::Ref<gui::UIButton> productBtn;
    engine::Ref<gui::UITexture> bannerTexture;
    engine::Ref<gui::UIDragScrollView> drawScrollView;
    engine::Ref<gui::UIEventTrigger> eventTrigger;
    std::shared_ptr<ShopProduct> shopProduct;

    // Without an asset key or its texture the banner has no picture (it can still be tapped).
    void init(std::shared_ptr<ShopProduct> product, bool pixelPerfect);
    void onDespawned() override;

    static std::shared_ptr<engine::PoolTemplate> buildTemplate();
};
