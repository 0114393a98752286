/*
 * Scrolls content by moving the panel's transform and shifting its clip offset the opposite way,
 * so the visible window stays in place while the widgets slide. UIDragScrollView forwards pointer
 * events to press, drag and scroll; a drag counts only after an accepted press. Drags build up
 * momentum, which lateUpdate plays out after release unless a spring is running. Scroll bars
 * follow the content and also drive it, with updatingBars_ breaking the loop between the two.
 */
#include "platform/gui/UIScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Time.h"
#include "platform/gui/SpringMath.h"
#include "platform/gui/SpringPanel.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UICenterOnChild.h"
#include "platform/gui/UIEventSystem.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIRoot.h"

namespace gui {

namespace {
// Below this speed (world units per second of glide) momentum has run out.
constexpr float kRestSpeed = 1e-3f;

std::vector<engine::Ref<UIScrollView>>& registry() {
    static std::vector<engine::Ref<UIScrollView>> r;
    return r;
}

// Unscaled time keeps scrolling independent of the game's time scale. The result is above zero
// because drag divides by it.
float frameDelta() {
    float dt = engine::Time::unscaledDeltaTime();
    return dt > 0 ? dt : 1.0f / 60.0f;
}
}  // namespace

std::vector<UIScrollView*> UIScrollView::list() {
    auto& r = registry();
    r.erase(std::remove_if(r.begin(), r.end(), [](auto& x) { return !x; }), r.end());
    std::vector<UIScrollView*> out;
    // Disabled views are filtered here as well, since a Ref only tells whether the object still
    // exists.
    for (auto& x : r)
        if (x->isActiveAndEnabled()) out.push_back(x.get());
    return out;
}

UIPanel* UIScrollView::panel() const { return gameObject()->getComponent<UIPanel>(); }

bool UIScrollView::canMoveHorizontally() const {
    return movement == Movement::Horizontal || movement == Movement::Unrestricted ||
           (movement == Movement::Custom && customMovement.x != 0);
}

bool UIScrollView::canMoveVertically() const {
    return movement == Movement::Vertical || movement == Movement::Unrestricted ||
           (movement == Movement::Custom && customMovement.y != 0);
}

std::optional<UIBounds> UIScrollView::bounds() const { return UIMath::calculateRelativeWidgetBounds(transform(), transform()); }

bool UIScrollView::shouldMoveHorizontally() const {
    UIPanel* p = panel();
    auto b = bounds();
    if (!p || !b) return false;
    // Softness is taken off both sides: a clip width of 400 with softness 10 leaves 380. The small
    // tolerance keeps rounding from making fitting content count as too large.
    float view = p->finalClipRegion().z - p->clipSoftness().x * 2;
    return b->size().x - view > 1e-3f;
}

bool UIScrollView::shouldMoveVertically() const {
    UIPanel* p = panel();
    auto b = bounds();
    if (!p || !b) return false;
    float view = p->finalClipRegion().w - p->clipSoftness().y * 2;
    return b->size().y - view > 1e-3f;
}

// Takes an offset in the parent's space. Moving by (0, 30) lowers the clip offset's y by 30, which
// cancels the motion for the window. The other ways of moving content here end in this method, so
// the bars follow unless updatingBars_ is set.
void UIScrollView::moveRelative(const Vector3& relative) {
    engine::Transform* t = transform();
    t->setLocalPosition(t->localPosition() + relative);
    if (UIPanel* p = panel()) p->setClipOffset(p->clipOffset() - Vector2(relative));
    updateScrollbars(false);
}

void UIScrollView::moveAbsolute(const Vector3& absolute) {
    engine::Transform* parent = transform()->parent();
    // A displacement is converted as a vector, so the parent's position doesn't enter into it.
    Vector3 local = parent ? parent->inverseTransformVector(absolute) : absolute;
    moveRelative(local);
}

// Returns true only when the content needed a correction, made at once or handed to a spring.
// lateUpdate relies on this to end a glide at the edge.
bool UIScrollView::restrictWithinBounds(bool instant, bool horizontal, bool vertical) {
    UIPanel* p = panel();
    auto b = bounds();
    if (!p || !b) return false;
    Vector4 clip = p->finalClipRegion();
    Vector2 soft = p->clipSoftness();
    Vector2 half(clip.z * 0.5f - soft.x, clip.w * 0.5f - soft.y);
    Vector2 areaMin = Vector2(clip.x, clip.y) - half, areaMax = Vector2(clip.x, clip.y) + half;
    Vector2 pv = gui::pivotOffset(contentPivot);
    Vector2 off = UIMath::constrainOffset(Vector2(b->min), Vector2(b->max), areaMin, areaMax, pv);
    if (!horizontal || !canMoveHorizontally()) off.x = 0;
    if (!vertical || !canMoveVertically()) off.y = 0;
    // Tiny offsets count as being in place; otherwise rounding noise could start a new spring.
    if (std::fabs(off.x) < 1e-3f && std::fabs(off.y) < 1e-3f) return false;
    // The offset is in the panel's own space; the panel's position is in its parent's.
    Vector3 worldOff = transform()->transformVector(Vector3(off, 0));
    engine::Transform* parent = transform()->parent();
    Vector3 localOff = parent ? parent->inverseTransformVector(worldOff) : worldOff;
    if (instant) {
        moveRelative(localOff);
        // Leftover momentum would carry the content out again in the next lateUpdate.
        currentMomentum = {0, 0, 0};
    } else {
        // The spring gets a destination, not an offset, hence the current position is added.
        SpringPanel::begin(gameObject(), transform()->localPosition() + localOff, 13);
    }
    return true;
}

void UIScrollView::disableSpring() {
    if (auto* sp = gameObject()->getComponent<SpringPanel>()) sp->setEnabled(false);
}

// An x of 0 aligns the left edges and 1 the right ones; a y of 0 aligns the tops and 1 the
// bottoms. Amounts aren't clamped here.
void UIScrollView::setDragAmount(float x, float y, bool updateBars) {
    UIPanel* p = panel();
    auto b = bounds();
    if (!p || !b) return;
    disableSpring();
    Vector4 clip = p->finalClipRegion();
    Vector2 soft = p->clipSoftness();
    Vector2 half(clip.z * 0.5f - soft.x, clip.w * 0.5f - soft.y);
    Vector2 areaMin = Vector2(clip.x, clip.y) - half, areaMax = Vector2(clip.x, clip.y) + half;
    // Where the content's edges should be for these amounts.
    Vector2 off{0, 0};
    // For content from 0 to 1000 in a view from 0 to 400 the span is 600, so x = 0.5 gives an
    // offset of -300. Content smaller than the view has a negative span, and the same formula
    // still aligns the matching edges.
    float spanX = (b->max.x - b->min.x) - (areaMax.x - areaMin.x);
    float spanY = (b->max.y - b->min.y) - (areaMax.y - areaMin.y);
    if (canMoveHorizontally()) off.x = (areaMin.x - x * spanX) - b->min.x;
    if (canMoveVertically()) off.y = (areaMax.y + y * spanY) - b->max.y;
    Vector3 worldOff = transform()->transformVector(Vector3(off, 0));
    engine::Transform* parent = transform()->parent();
    Vector3 localOff = parent ? parent->inverseTransformVector(worldOff) : worldOff;
    bool saved = updatingBars_;
    // moveRelative refreshes the bars itself; raising the flag silences that when a bar's own
    // value caused the move. The old value is restored afterwards because this can run inside
    // another update.
    updatingBars_ = !updateBars;
    moveRelative(localOff);
    updatingBars_ = saved;
    if (updateBars) updateScrollbars(false);
}

void UIScrollView::resetPosition() {
    // The pivot's y is flipped because drag amounts count down from the top. The second pass
    // measures the bounds and clip again after the first move, then updates the bars.
    Vector2 pv = gui::pivotOffset(contentPivot);
    setDragAmount(pv.x, 1 - pv.y, false);
    setDragAmount(pv.x, 1 - pv.y, true);
}

void UIScrollView::updatePosition() {
    // A missing bar counts as 0, the left or top edge on an axis that can move.
    float x = horizontalScrollBar ? horizontalScrollBar->value() : 0;
    float y = verticalScrollBar ? verticalScrollBar->value() : 0;
    setDragAmount(x, y, false);
}

void UIScrollView::updateScrollbars(bool) {
    // Setting a bar's value runs its onChange, which comes back through onBarChanged. Without this
    // flag the view and the bar would keep driving each other.
    if (updatingBars_) return;
    if (!horizontalScrollBar && !verticalScrollBar) return;
    UIPanel* p = panel();
    auto b = bounds();
    if (!p || !b) return;
    Vector4 clip = p->finalClipRegion();
    Vector2 soft = p->clipSoftness();
    Vector2 half(clip.z * 0.5f - soft.x, clip.w * 0.5f - soft.y);
    Vector2 areaMin = Vector2(clip.x, clip.y) - half, areaMax = Vector2(clip.x, clip.y) + half;
    updatingBars_ = true;
    auto apply = [](UIScrollBar* bar, float contentMin, float contentMax, float viewMin, float viewMax, bool fromTop) {
        float content = contentMax - contentMin, view = viewMax - viewMin;
        float span = content - view;
        float value = 0;
        // The inverse of setDragAmount: content from 0 to 1000 with the view from 300 to 700 gives
        // 300 / 600 = 0.5 and a bar size of 0.4. Content that fits leaves the value at 0. Content
        // pulled past an edge gives a value outside [0, 1], which setValue clamps.
        if (span > 0) value = fromTop ? (contentMax - viewMax) / span : (viewMin - contentMin) / span;
        // The size goes first, so onChange listeners already see it when the value changes.
        bar->setBarSize(content > 0 ? std::min(1.0f, view / content) : 1);
        bar->setValue(value);
    };
    if (UIScrollBar* h = horizontalScrollBar.get()) apply(h, b->min.x, b->max.x, areaMin.x, areaMax.x, false);
    if (UIScrollBar* v = verticalScrollBar.get()) apply(v, b->min.y, b->max.y, areaMin.y, areaMax.y, true);
    updatingBars_ = false;
}

void UIScrollView::onBarChanged() {
    if (updatingBars_) return;
    updatePosition();
}

bool UIScrollView::planePoint(Vector2 screen, Vector3& world) const {
    return UIEventSystem::screenToPlane(screen, transform(), world);
}

void UIScrollView::press(bool pressed) {
    if (!isActiveAndEnabled()) return;
    if (pressed) {
        // Returning before pressed_ is set makes the following drag and release calls do nothing
        // too.
        if (disableDragIfFits && !shouldMoveHorizontally() && !shouldMoveVertically()) return;
        pressed_ = true;
        dragStarted_ = false;
        // Touching the view stops a running glide or spring, so the content holds still under the
        // pointer.
        currentMomentum = {0, 0, 0};
        disableSpring();
        return;
    }
    if (!pressed_) return;
    pressed_ = false;
    // Remembered before the flags are cleared, so handlers called below find the view already
    // released.
    bool dragged = dragStarted_;
    dragStarted_ = false;
    // With centerOnChild set, the resting place is left to recenter below, so no edge spring is
    // started against it.
    if (restrictWithinPanel && dragEffect == DragEffect::MomentumAndSpring && !centerOnChild)
        restrictWithinBounds(dragEffect == DragEffect::None, canMoveHorizontally(), canMoveVertically());
    if (dragEffect == DragEffect::None) currentMomentum = {0, 0, 0};
    if (dragged) {
        // Lets lateUpdate raise onStoppedMoving once the glide and any spring are over.
        moving_ = true;
        onDragFinished.invoke();
    }
    if (UICenterOnChild* c = centerOnChild.get()) c->recenter();
}

void UIScrollView::drag() {
    if (!pressed_ || !isActiveAndEnabled()) return;
    MouseOrTouch* t = UICamera::currentTouch();
    if (!t) return;
    // The start is announced on the first move, not on the press, so a plain tap raises neither
    // drag event.
    if (!dragStarted_) {
        dragStarted_ = true;
        onDragStarted.invoke();
    }
    Vector3 worldOffset{0, 0, 0};
    Vector3 from, to;
    // Projecting both pointer positions onto the view's plane gives the world distance travelled,
    // which keeps the content under the pointer.
    if (planePoint(t->lastPos, from) && planePoint(t->pos, to)) {
        worldOffset = to - from;
    } else {
        // No camera to project with: screen pixels are UI pixels of the root.
        Vector2 d = t->delta * UIRoot::getPixelSizeAdjustment(gameObject());
        engine::Transform* parent = transform()->parent();
        worldOffset = parent ? parent->transformVector(Vector3(d, 0)) : Vector3(d, 0);
    }
    // Keep the move on the allowed axes, measured in the panel's parent space.
    engine::Transform* parent = transform()->parent();
    Vector3 local = parent ? parent->inverseTransformVector(worldOffset) : worldOffset;
    switch (movement) {
        case Movement::Horizontal: local.y = 0; break;
        case Movement::Vertical: local.x = 0; break;
        // The custom vector weights each axis: (1, 0.5) turns a move of (10, 10) into (10, 5).
        case Movement::Custom: local = Vector3(local.x * customMovement.x, local.y * customMovement.y, 0); break;
        case Movement::Unrestricted: break;
    }
    local.z = 0;
    // Recomputed from the filtered move, so momentum gets no speed along a blocked axis.
    worldOffset = parent ? parent->transformVector(local) : local;
    moveRelative(local);
    // A move of 0.02 units in 0.02 seconds is a speed of 1; starting from rest, momentum becomes
    // 0.5, then 0.75 after a second such move.
    float dt = frameDelta();
    // The drag's velocity, smoothed over the last few moves.
    currentMomentum = currentMomentum * 0.5f + (worldOffset / dt) * 0.5f;
    // Tells lateUpdate that the pointer moved, so this frame doesn't damp the momentum.
    draggedThisFrame_ = true;
    // Without a drag effect the content is held at the edge during the drag itself; the other
    // effects let it be pulled past.
    if (restrictWithinPanel && dragEffect == DragEffect::None) restrictWithinBounds(true);
}

void UIScrollView::scroll(float delta) {
    if (!isActiveAndEnabled() || scrollWheelFactor == 0) return;
    disableSpring();
    float amount = delta * scrollWheelFactor * 100;
    // Vertical movement takes precedence when both axes are allowed. A delta of 0.1 with a factor
    // of 1 moves the content down by 10.
    Vector3 local = canMoveVertically() ? Vector3(0, -amount, 0) : Vector3(amount, 0, 0);
    moveRelative(local);
    if (restrictWithinPanel) restrictWithinBounds(true);
}

void UIScrollView::finishMoving() {
    // Idle frames reach this too; the flag limits the event to one per finished drag.
    if (!moving_) return;
    moving_ = false;
    onStoppedMoving.invoke();
}

void UIScrollView::lateUpdate() {
    float dt = frameDelta();
    // With a strength of 6 and a 0.05 second frame, the speed keeps exp(-0.3), about 0.74 of
    // itself. Letting go after a pause therefore doesn't fling the content.
    if (pressed_) {
        // Holding still bleeds the drag's speed off.
        if (!draggedThisFrame_) currentMomentum *= std::exp(-dampenStrength * dt);
        draggedThisFrame_ = false;
        return;
    }
    draggedThisFrame_ = false;
    SpringPanel* spring = gameObject()->getComponent<SpringPanel>();
    bool springing = spring && spring->isActiveAndEnabled();
    // The spring owns the position while it runs. moving_ stays set, so onStoppedMoving waits for
    // it to end.
    if (springing) return;
    // momentumAmount acts as a percentage: 50 glides at half the drag's speed.
    if (dragEffect != DragEffect::None && glm::length(currentMomentum) * momentumAmount * 0.01f > kRestSpeed) {
        Vector3 velocity = currentMomentum * (momentumAmount * 0.01f);
        Vector3 travel = SpringMath::springDampen(velocity, dampenStrength, dt);
        // The percentage is divided out again; otherwise it would be applied anew on each frame
        // and shrink the speed.
        currentMomentum = momentumAmount > 0 ? velocity / (momentumAmount * 0.01f) : Vector3(0, 0, 0);
        moveAbsolute(travel);
        onMomentumMove.invoke();
        if (restrictWithinPanel && dragEffect == DragEffect::MomentumAndSpring && !centerOnChild) {
            // Past the edge the glide ends and the content springs back.
            if (restrictWithinBounds(false, canMoveHorizontally(), canMoveVertically())) currentMomentum = {0, 0, 0};
        }
        return;
    }
    currentMomentum = {0, 0, 0};
    finishMoving();
}

void UIScrollView::onEnable() {
    UIEventSystem::install();
    auto& r = registry();
    // Enabling a view that is already listed must not add it twice, or list() would return it
    // twice.
    if (std::find(r.begin(), r.end(), engine::Ref<UIScrollView>(this)) == r.end()) r.emplace_back(this);
    // The bars may outlive this view, so their callbacks hold a Ref and test it before the call.
    engine::Ref<UIScrollView> self(this);
    if (UIScrollBar* h = horizontalScrollBar.get())
        EventDelegate::add(h->onChange, EventDelegate(this, "UIScrollView.onBarChanged", [self] {
                               if (self) self->onBarChanged();
                           }));
    if (UIScrollBar* v = verticalScrollBar.get())
        EventDelegate::add(v->onChange, EventDelegate(this, "UIScrollView.onBarChanged", [self] {
                               if (self) self->onBarChanged();
                           }));
}

void UIScrollView::onDisable() {
    auto& r = registry();
    r.erase(std::remove(r.begin(), r.end(), engine::Ref<UIScrollView>(this)), r.end());
    // A release that arrives after the view is enabled again is then ignored, as no press is
    // pending.
    pressed_ = dragStarted_ = false;
    currentMomentum = {0, 0, 0};
}

// Gives the bars their first size and value from the content's initial placement.
void UIScrollView::start() { updateScrollbars(true); }

// ---------------------------------------------------------------------------------------

UIScrollView* UIDragScrollView::target() {
    // A view assigned beforehand is kept. Otherwise the nearest one above is looked up and
    // remembered, and searched for again if it has been destroyed.
    if (!scrollView) scrollView = gameObject()->getComponentInParent<UIScrollView>();
    return scrollView.get();
}

void UIDragScrollView::onEnable() { UIEventSystem::install(); }
void UIDragScrollView::start() { target(); }

void UIDragScrollView::onPress(bool pressed) {
    if (UIScrollView* sv = target()) sv->press(pressed);
}

void UIDragScrollView::onDrag(Vector2) {
    // The delta is unused because drag reads the positions from the current touch.
    if (UIScrollView* sv = target()) sv->drag();
}

void UIDragScrollView::onScroll(float delta) {
    if (UIScrollView* sv = target()) sv->scroll(delta);
}

}  // namespace gui
