#pragma once
// One promotion banner on the home screen's strip: the downloaded picture and the link a
// tap follows (a theme, the premium-currency screen, the gift-pack screen, a web page or a
// summon tab), read from the promotion's extra values.
#include <memory>
#include <string>

#include "foundation/Value.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace engine {
struct TextureAsset;
}
namespace gui {
class UIDragScrollView;
class UIEventTrigger;
class UITexture;
}  // namespace gui

class UI_BannerNode : public engine::MonoBehaviour {
public:
    engine::Ref<gui::UITexture> bannerTexture;
    engine::Ref<engine::GameObject> eventMark;
    engine::Ref<gui::UIEventTrigger> eventTrigger;
    // Lets a drag on the banner move the strip it lies on (the home screen points it there).
    engine::Ref<gui::UIDragScrollView> dragScrollView;
    std::shared_ptr<Value> promotionDict;
    int promotionId = 0;
    int type = 0;  // the promotion's linked type
    int themeId = 0;
    std::string url;
    int target = 0;
    int hero_summon_type = 2;
    bool hideMark = true;

    // The banner's picture size in UI pixels, which its touch area covers.
    static constexpr int kWidth = 640, kHeight = 200;

    static void buildTemplate(engine::GameObject* root);

    void init(std::shared_ptr<Value> extra, std::shared_ptr<engine::TextureAsset> picture, int promotionId, int linkedType,
              bool hideMark);
    int ThemeId() const { return themeId; }
    void toggleEvent(bool show);
    void onDespawned() override;
};
