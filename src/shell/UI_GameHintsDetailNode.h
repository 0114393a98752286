#pragma once
// One page of the tips viewer: a tip's title, description and picture. Tips are numbered
// from 1; the page template carries one picture atlas per tip number (atlas 0 is never
// shown), so with A atlases the tips are 1 to A - 1. Tip n's texts are the localised
// "[[tips_<n>_title]]" and "[[tips_<n>_description]]", its picture the sprite "TIP00"
// followed by n with at least two digits, in atlas n.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"

namespace gui {
class UIAtlas;
class UIDragScrollView;
class UILabel;
class UISprite;
}  // namespace gui

class UI_GameHintsDetailNode : public engine::MonoBehaviour {
public:
    engine::Ref<gui::UILabel> titleLabel;
    engine::Ref<gui::UILabel> hintsDetailLabel;
    engine::Ref<gui::UISprite> hintsSprite;
    engine::Ref<gui::UIDragScrollView> dragScrollView;
    std::vector<engine::Ref<gui::UIAtlas>> tipAtlas;

    void init(int n);
    void reset();
    void onDespawned() override;

    // "TIP00" + n with at least two digits.
    static std::string spriteNameFor(int n);
    // The page template with `atlasCount` atlases (atlas n holding "TIP00"+n).
    static std::shared_ptr<engine::PoolTemplate> buildTemplate(int atlasCount);
};
