#pragma once
// A widget showing a whole texture (or the uvRect part of it). makePixelPerfect gives
// the texture's size.
#include <memory>

#include "platform/engine/Assets.h"
#include "platform/gui/UIWidget.h"

namespace gui {

class UITexture : public UIWidget {
public:
    std::shared_ptr<engine::TextureAsset> mainTexture() const { return texture_; }
    // None clears it.
    void setMainTexture(std::shared_ptr<engine::TextureAsset> t);
    // (x, y, width, height) in texture coordinates.
    Vector4 uvRect{0, 0, 1, 1};

    void makePixelPerfect() override;
    uint64_t materialKey() const override;

private:
    std::shared_ptr<engine::TextureAsset> texture_;
};

}  // namespace gui
