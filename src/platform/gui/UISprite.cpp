/*
 * Looks the current sprite up in the atlas by name on each query and caches no record, so a
 * missing atlas or unknown name yields null and callers fall back or do nothing. The setters store
 * their value, then mark the widget changed; only an atlas swap also marks the panel layout
 * changed.
 */
#include "platform/gui/UISprite.h"

#include <algorithm>

#include "platform/gui/UIPanel.h"

namespace gui {

void UISprite::setAtlas(UIAtlas* a) {
    if (atlas_.get() == a) return;
    atlas_ = a;
    UIPanel::markLayoutChanged();
    markAsChanged();
}

void UISprite::setSpriteName(const std::string& name) {
    if (name == spriteName_) return;
    spriteName_ = name;
    markAsChanged();
}

const UISpriteData* UISprite::getAtlasSprite() const {
    UIAtlas* a = atlas_.get();
    return a ? a->getSprite(spriteName_) : nullptr;
}

void UISprite::setType(Type t) {
    type_ = t;
    markAsChanged();
}

void UISprite::setFlip(Flip f) {
    flip_ = f;
    markAsChanged();
}

void UISprite::setFillAmount(float f) {
    fillAmount_ = std::clamp(f, 0.0f, 1.0f);
    markAsChanged();
}

int UISprite::minWidth() const {
    // Borders of 12 and 14 give 26, no borders give 2; the base minimum applies only to other
    // types or a missing sprite.
    if (type_ == Type::Sliced || type_ == Type::Advanced)
        if (const UISpriteData* s = getAtlasSprite()) return std::max(2, s->borderLeft + s->borderRight);
    return UIWidget::minWidth();
}

int UISprite::minHeight() const {
    if (type_ == Type::Sliced || type_ == Type::Advanced)
        if (const UISpriteData* s = getAtlasSprite()) return std::max(2, s->borderTop + s->borderBottom);
    return UIWidget::minHeight();
}

void UISprite::makePixelPerfect() {
    const UISpriteData* s = getAtlasSprite();
    if (!s) return;
    int w = s->width + s->paddingLeft + s->paddingRight;
    int h = s->height + s->paddingTop + s->paddingBottom;
    auto keep = keepAspectRatio();
    // The aspect lock is lifted so width and height can both be set, then restored.
    setKeepAspectRatio(AspectRatioSource::Free);
    setDimensions(w, h);
    setKeepAspectRatio(keep);
}

uint64_t UISprite::materialKey() const {
    UIAtlas* a = atlas_.get();
    return a ? a->instanceId() : 0;
}

}  // namespace gui
