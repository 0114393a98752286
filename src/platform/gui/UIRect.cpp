#include "platform/gui/UIRect.h"

#include <cmath>
#include <limits>

namespace gui {

namespace {
// The target's corners in the space of `space` (the anchored rect's parent; none is world).
Corners targetCorners(engine::Transform* target, engine::Transform* space) {
    Corners c;
    if (auto* rect = target->gameObject()->getComponent<UIRect>())
        c = rect->worldCorners();
    else
        c.fill(target->position());
    if (space)
        for (auto& p : c) p = space->inverseTransformPoint(p);
    return c;
}
}  // namespace

bool UIRect::isAnchored() const {
    return leftAnchor.target || rightAnchor.target || bottomAnchor.target || topAnchor.target;
}

void UIRect::setAnchor(engine::Transform* target, float left, float bottom, float right, float top) {
    leftAnchor.set(target, 0, left);
    bottomAnchor.set(target, 0, bottom);
    rightAnchor.set(target, 1, right);
    topAnchor.set(target, 1, top);
    if (!target) {
        leftAnchor.target.reset();
        bottomAnchor.target.reset();
        rightAnchor.target.reset();
        topAnchor.target.reset();
    }
}

void UIRect::resetAnchors() {
    // Targets are read afresh on every update; nothing is cached between updates.
}

void UIRect::updateAnchors() {
    if (!isAnchored() || !gameObject()) return;
    engine::Transform* space = transform()->parent();
    const float none = std::numeric_limits<float>::quiet_NaN();
    float l = none, b = none, r = none, t = none;
    auto horizontal = [&](const AnchorPoint& a) {
        Corners c = targetCorners(a.target.get(), space);
        return c[0].x + (c[2].x - c[0].x) * a.relative + a.absolute;
    };
    auto vertical = [&](const AnchorPoint& a) {
        Corners c = targetCorners(a.target.get(), space);
        return c[0].y + (c[2].y - c[0].y) * a.relative + a.absolute;
    };
    if (leftAnchor.target) l = horizontal(leftAnchor);
    if (rightAnchor.target) r = horizontal(rightAnchor);
    if (bottomAnchor.target) b = vertical(bottomAnchor);
    if (topAnchor.target) t = vertical(topAnchor);
    onAnchor(l, b, r, t);
}

float UIRect::finalAlpha() const {
    UIRect* p = parentRect();
    return p ? alpha() * p->finalAlpha() : alpha();
}

UIRect* UIRect::parentRect() const {
    if (!gameObject()) return nullptr;
    engine::Transform* parent = transform()->parent();
    return parent ? parent->gameObject()->getComponentInParent<UIRect>() : nullptr;
}

void UIRect::markParentAsChanged(engine::GameObject* go) {
    if (!go || !go->isAlive()) return;
    for (UIRect* r : go->getComponentsInChildren<UIRect>(true)) r->parentHasChanged();
}

void UIRect::onEnable() {
    if (started_ && anchorUpdate == AnchorUpdate::OnEnable) updateAnchors();
}

void UIRect::start() {
    started_ = true;
    updateAnchors();
}

void UIRect::update() {
    if (anchorUpdate == AnchorUpdate::OnUpdate) updateAnchors();
}

}  // namespace gui
