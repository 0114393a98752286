#pragma once
// A widget showing one sprite of an atlas. The sprite name may name a sprite the atlas
// lacks (or there may be no atlas): the sprite is then not valid and draws nothing.
// makePixelPerfect gives the sprite's natural size (its size plus padding).
#include <string>

#include "platform/gui/UIAtlas.h"
#include "platform/gui/UIWidget.h"

namespace gui {

class UISprite : public UIWidget {
public:
    enum class Type { Simple, Sliced, Tiled, Filled, Advanced };
    enum class Flip { Nothing, Horizontally, Vertically, Both };
    enum class FillDirection { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    UIAtlas* atlas() const { return atlas_.get(); }
    void setAtlas(UIAtlas* a);
    const std::string& spriteName() const { return spriteName_; }
    void setSpriteName(const std::string& name);
    // The atlas's record of the current sprite, none when missing.
    const UISpriteData* getAtlasSprite() const;
    bool isValid() const { return getAtlasSprite() != nullptr; }

    Type type() const { return type_; }
    void setType(Type t);
    Flip flip() const { return flip_; }
    void setFlip(Flip f);
    FillDirection fillDirection = FillDirection::Radial360;
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float f);  // clamped to [0, 1]
    bool invert = false;

    // A sliced sprite is never narrower than its borders.
    int minWidth() const override;
    int minHeight() const override;
    void makePixelPerfect() override;
    uint64_t materialKey() const override;

private:
    engine::Ref<UIAtlas> atlas_;
    std::string spriteName_;
    Type type_ = Type::Simple;
    Flip flip_ = Flip::Nothing;
    float fillAmount_ = 1;
};

}  // namespace gui
