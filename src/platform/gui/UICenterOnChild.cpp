/*
 * Snaps a scrolled list so that one child ends at the panel's centre. recenter() resolves the
 * scroll view, picks a child by the remaining momentum or by paging, and passes it to centerOn(),
 * which records it, starts the spring and then tells onCenter. hook() and unhook() are a pair:
 * hookedTo_ names the view whose bar events tokens_ belong to, and both are dropped together.
 */
#include "platform/gui/UICenterOnChild.h"

#include <cmath>
#include <limits>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/gui/SpringMath.h"
#include "platform/gui/SpringPanel.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UIGrid.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UIWrapContent.h"

namespace gui {

void UICenterOnChild::onEnable() {
    if (scrollView_) {
        hook();
        recenter();
    }
}

void UICenterOnChild::onDisable() { unhook(); }

void UICenterOnChild::hook() {
    UIScrollView* sv = scrollView_.get();
    if (!sv) return;
    sv->centerOnChild = this;
    // centerOnChild is set again on every call, but the bars are subscribed once per view; without
    // this return each recenter() would add more handlers.
    if (hookedTo_.get() == sv) return;
    // hookedTo_ is not sv here, so this releases the earlier view and leaves the pointer just set
    // on sv alone.
    unhook();
    hookedTo_ = sv;
    engine::Ref<UICenterOnChild> self(this);
    auto handler = [self] {
        if (self) self->onDragFinishedNotice();
    };
    // The scroll view itself asks for recenter() when its press ends; its bars only
    // tell through their notices.
    if (UIScrollBar* h = sv->horizontalScrollBar.get()) tokens_.emplace_back(&h->onDragFinished, h->onDragFinished.subscribe(handler));
    if (UIScrollBar* v = sv->verticalScrollBar.get()) tokens_.emplace_back(&v->onDragFinished, v->onDragFinished.subscribe(handler));
}

void UICenterOnChild::unhook() {
    // The events live in the scroll view and its bars: only touch them while it lives.
    if (UIScrollView* sv = hookedTo_.get()) {
        for (auto& [ev, token] : tokens_) {
            // ev is matched by address against the bars the view has now and used only on a match,
            // so a pointer into a bar that is gone is not followed.
            bool barAlive = (sv->horizontalScrollBar && ev == &sv->horizontalScrollBar->onDragFinished) ||
                            (sv->verticalScrollBar && ev == &sv->verticalScrollBar->onDragFinished);
            if (barAlive) ev->unsubscribe(token);
        }
        // Another component may have registered with the view since; its registration stays.
        if (sv->centerOnChild.get() == this) sv->centerOnChild = nullptr;
    }
    tokens_.clear();
    hookedTo_.reset();
}

void UICenterOnChild::onDragFinishedNotice() {
    if (isActiveAndEnabled()) recenter();
}

bool UICenterOnChild::findScrollView() {
    if (!scrollView_) {
        scrollView_ = gameObject()->getComponentInParent<UIScrollView>();
        if (!scrollView_) {
            engine::Log::warning("UICenterOnChild on '" + name() + "' needs a UIScrollView above it; disabled");
            setEnabled(false);
            return false;
        }
    }
    hook();
    return true;
}

void UICenterOnChild::recenter() {
    if (!findScrollView()) return;
    UIScrollView* sv = scrollView_.get();
    UIPanel* panel = sv->panel();
    if (!panel) return;
    engine::Transform* trans = transform();
    if (trans->childCount() == 0) return;

    Corners corners = panel->worldCorners();
    Vector3 panelCenter = (corners[0] + corners[2]) * 0.5f;
    Vector3 momentum = sv->currentMomentum * sv->momentumAmount;
    // The momentum is subtracted because content gliding left brings in a child that now lies
    // right of the centre: a dampened x of -200 puts the point 2 units to the right.
    Vector3 pickingPoint = panelCenter - SpringMath::springDampen(momentum, 9, 2) * 0.01f;

    float best = std::numeric_limits<float>::max();
    // Stays null when every child is inactive; centerOn() then clears the centred object and calls
    // onCenter with null.
    engine::Transform* closest = nullptr;
    for (engine::Transform* t : trans->children()) {
        if (!t->gameObject()->activeInHierarchy()) continue;
        Vector3 d = t->position() - pickingPoint;
        float sq = glm::dot(d, d);
        if (sq < best) {
            best = sq;
            closest = t;
        }
    }

    MouseOrTouch* touch = UICamera::currentTouch();
    // Paging serves a drag that left the centred child still nearest; if another child is already
    // nearer, that one is taken as it is. Without a current touch there is no drag to measure.
    if (nextPageThreshold > 0 && touch && centeredObject_ && closest && centeredObject_.get() == closest->gameObject()) {
        Vector3 totalDelta = trans->rotation() * Vector3(touch->totalDelta, 0);
        totalDelta *= UIRoot::getPixelSizeAdjustment(gameObject());
        float delta = 0;
        switch (sv->movement) {
            case UIScrollView::Movement::Horizontal: delta = totalDelta.x; break;
            case UIScrollView::Movement::Vertical: delta = totalDelta.y; break;
            default: delta = glm::length(Vector2(totalDelta)); break;
        }
        if (std::fabs(delta) > nextPageThreshold) {
            UIGrid* grid = gameObject()->getComponent<UIGrid>();
            if (!grid || grid->sorting == UIGrid::Sorting::None) {
                engine::Log::warning("Next Page Threshold requires a sorted UIGrid in order to work properly");
            } else {
                auto list = grid->getChildList();
                int i = grid->getIndex(closest);
                int last = static_cast<int>(list.size()) - 1;
                bool wraps = gameObject()->getComponent<UIWrapContent>() != nullptr;
                if (i >= 0 && last >= 0) {
                    // With five entries, a positive delta at index 0 gives 4 when wrapping and 0
                    // otherwise; a negative one at index 4 gives 0 or 4.
                    if (delta > 0)
                        i = i > 0 ? i - 1 : (wraps ? last : 0);
                    else
                        i = i < last ? i + 1 : (wraps ? 0 : last);
                    closest = list[static_cast<size_t>(i)];
                }
            }
        }
    }
    centerOn(closest, panelCenter);
}

void UICenterOnChild::centerOn(engine::Transform* target) {
    UIScrollView* sv = scrollView_.get();
    UIPanel* panel = sv ? sv->panel() : nullptr;
    if (!panel) {
        // The zero centre is never used: with no panel the other overload returns before reading
        // it.
        centerOn(target, Vector3(0, 0, 0));
        return;
    }
    Corners corners = panel->worldCorners();
    centerOn(target, (corners[0] + corners[2]) * 0.5f);
}

void UICenterOnChild::centerOn(engine::Transform* target, const Vector3& panelCenter) {
    UIScrollView* sv = scrollView_.get();
    UIPanel* panel = sv ? sv->panel() : nullptr;
    if (!target || !panel) {
        centeredObject_.reset();
        if (onCenter) {
            // Called through a copy, so a callback that replaces or clears onCenter does not
            // destroy the function while it runs.
            auto fn = onCenter;
            engine::Engine::guarded("UICenterOnChild.onCenter", [&] { fn(nullptr); });
        }
        return;
    }
    centeredObject_ = target->gameObject();
    engine::Transform* panelTrans = panel->transform();
    // Both points go into the panel's local space, where their difference is how far the target is
    // off centre. A target at x 300 with the centre at 100 gives 200, so the spring's goal is 200
    // to the left.
    Vector3 offset = panelTrans->inverseTransformPoint(target->position()) - panelTrans->inverseTransformPoint(panelCenter);
    if (!sv->canMoveHorizontally()) offset.x = 0;
    if (!sv->canMoveVertically()) offset.y = 0;
    offset.z = 0;
    if (SpringPanel* sp = SpringPanel::begin(panel->gameObject(), panelTrans->localPosition() - offset, springStrength))
        sp->onFinished = onFinished;
    if (onCenter) {
        auto fn = onCenter;
        engine::GameObject* go = centeredObject_.get();
        engine::Engine::guarded("UICenterOnChild.onCenter", [&] { fn(go); });
    }
}

}  // namespace gui
