/*
 * Holds the texture a widget shows, sizes the widget to the visible part in pixels and derives its
 * material key from the texture's address.
 */
#include "platform/gui/UITexture.h"

#include <cstdint>

#include "platform/gui/UIPanel.h"

namespace gui {

void UITexture::setMainTexture(std::shared_ptr<engine::TextureAsset> t) {
    if (t == texture_) return;
    texture_ = std::move(t);
    UIPanel::markLayoutChanged();
    markAsChanged();
}

void UITexture::makePixelPerfect() {
    if (!texture_) return;
    auto keep = keepAspectRatio();
    setKeepAspectRatio(AspectRatioSource::Free);
    // Adding 0.5 rounds to nearest: width 101 with uvRect.z 0.5 gives int(51.0) = 51.
    setDimensions(int(texture_->width * uvRect.z + 0.5f), int(texture_->height * uvRect.w + 0.5f));
    setKeepAspectRatio(keep);
}

uint64_t UITexture::materialKey() const {
    // Textures are told apart by identity; object ids never reach this range.
    return texture_ ? (uint64_t(reinterpret_cast<uintptr_t>(texture_.get())) | (uint64_t(1) << 62)) : 0;
}

}  // namespace gui
