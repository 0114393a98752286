/*
 * Lays the children of a transform out in a row or column and moves them round as the panel
 * scrolls. Sorting finds the panel and scroll view, collects the live children and gives them
 * their places; wrapping then works on that same list, where a child keeps its index until the
 * next sort. Wrapping runs at start and from the panel's clip-move callback, and does nothing
 * until a sort has found the panel and at least one child.
 */
#include "platform/gui/UIWrapContent.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIScrollView.h"

namespace gui {

bool UIWrapContent::setup() {
    if (!panel_) panel_ = UIPanel::find(transform());
    if (!panel_) return false;
    if (!scroll_) scroll_ = panel_->gameObject()->getComponent<UIScrollView>();
    if (!scroll_) return false;
    // The callback holds a handle and not a bare this, because the panel may outlive this
    // component; a dead handle makes the call do nothing.
    engine::Ref<UIWrapContent> self(this);
    panel_->onClipMove = [self](UIPanel*) {
        if (self && self->isActiveAndEnabled()) self->wrapContent();
    };
    return true;
}

bool UIWrapContent::horizontal() const {
    return !scroll_ || scroll_->movement != UIScrollView::Movement::Vertical;
}

void UIWrapContent::start() {
    sortBasedOnScrollMovement();
    wrapContent();
}

void UIWrapContent::sortBasedOnScrollMovement() {
    if (!setup()) return;
    children_.clear();
    // A child queued for destruction is still listed until the frame's destruction step.
    for (engine::Transform* t : transform()->children())
        if (t->isAlive()) children_.emplace_back(t);
    bool h = horizontal();
    // A row runs towards larger x and a column towards smaller y, so with itemSize 100 the third
    // item lands at x 200 or y -200.
    std::stable_sort(children_.begin(), children_.end(),
                     [h](const engine::Ref<engine::Transform>& a, const engine::Ref<engine::Transform>& b) {
                         return h ? a->localPosition().x < b->localPosition().x
                                  : a->localPosition().y > b->localPosition().y;
                     });
    for (size_t i = 0; i < children_.size(); ++i) {
        Vector3 p = children_[i]->localPosition();
        float v = static_cast<float>(i) * itemSize;
        children_[i]->setLocalPosition(h ? Vector3(v, 0, p.z) : Vector3(0, -v, p.z));
    }
}

void UIWrapContent::wrapContent() {
    if (!panel_ || children_.empty()) return;
    // The panel's centre in this object's space.
    Corners c = panel_->worldCorners();
    Vector3 center = transform()->inverseTransformPoint((c[0] + c[2]) * 0.5f);
    Vector3 lo = transform()->inverseTransformPoint(c[0]);
    Vector3 hi = transform()->inverseTransformPoint(c[2]);
    bool h = horizontal();
    // Half the row's length: five items of 100 give 250, so an item 260 behind the centre moves by
    // 500 to 240 ahead of it.
    float extents = itemSize * static_cast<float>(children_.size()) * 0.5f;
    bool limited = minIndex != maxIndex;
    for (size_t i = 0; i < children_.size(); ++i) {
        engine::Transform* t = children_[i].get();
        if (!t) continue;
        Vector3 p = t->localPosition();
        float along = h ? p.x - center.x : p.y - center.y;
        float jump = 0;
        if (along < -extents) jump = extents * 2;
        if (along > extents) jump = -extents * 2;
        if (jump != 0) {
            Vector3 q = p;
            (h ? q.x : q.y) += jump;
            int realIndex = static_cast<int>(std::round(h ? q.x / itemSize : -q.y / itemSize));
            // With limits set, an item whose new index would fall outside them stays where it is,
            // and this is what ends the list.
            if (!limited || (realIndex >= minIndex && realIndex <= maxIndex)) {
                t->setLocalPosition(q);
                p = q;
                if (onInitializeItem) {
                    // Runs a copy, so a handler that assigns onInitializeItem does not destroy the
                    // function it is running in.
                    auto fn = onInitializeItem;
                    engine::Engine::guarded("UIWrapContent.onInitializeItem",
                                            [&] { fn(t->gameObject(), static_cast<int>(i), realIndex); });
                    // The handler may have destroyed the item or sorted the row again.
                    if (i >= children_.size() || children_[i].get() != t) continue;
                }
            }
        }
        if (cullContent && panel_->hasClipping()) {
            float v = h ? p.x : p.y;
            float vmin = h ? lo.x : lo.y, vmax = h ? hi.x : hi.y;
            // One item size of margin on both sides keeps a partly visible item switched on.
            bool visible = v > vmin - itemSize && v < vmax + itemSize;
            if (t->gameObject()->activeSelf() != visible) t->gameObject()->setActive(visible);
        }
    }
}

}  // namespace gui
