/*
 * Keeps a bar's value between 0 and 1, places the thumb and turns presses and drags into new
 * values. User input ends in setValue, which snaps and stores the value and moves the thumb before
 * onChange runs. The scroll bar adds the drag to its current value, while the slider reads the
 * value from the touch position.
 */
#include "platform/gui/UIProgressBar.h"

#include <cmath>

#include "platform/engine/Log.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UIEventSystem.h"
#include "platform/gui/UIRoot.h"

namespace gui {

namespace {
UIProgressBar* gCurrentProgressBar = nullptr;
}

UIProgressBar* UIProgressBar::current() { return gCurrentProgressBar; }

float UIProgressBar::snap(float v) const {
    if (v < 0) v = 0;
    if (v > 1) v = 1;
    // Five steps lie 0.25 apart: 0.6 times 4 is 2.4, which rounds to 2 and gives 0.5. With 0 or 1
    // the value stays continuous.
    if (numberOfSteps > 1) {
        float steps = static_cast<float>(numberOfSteps - 1);
        v = std::round(v * steps) / steps;
    }
    return v;
}

void UIProgressBar::setValueSilently(float v) {
    // NaN would pass both range checks in snap, since comparisons with it are false.
    if (std::isnan(v)) {
        engine::Log::error("UIProgressBar on '" + name() + "': value is not a number; kept " + std::to_string(value_));
        return;
    }
    value_ = snap(v);
    updateThumb();
}

void UIProgressBar::setValue(float v) {
    float before = value_;
    setValueSilently(v);
    // Comparing after the snap means that a move landing on the same step runs no handler.
    if (value_ == before) return;
    onValueChanged();
    UIProgressBar* saved = gCurrentProgressBar;
    gCurrentProgressBar = this;
    EventDelegate::execute(onChange);
    gCurrentProgressBar = saved;
}

void UIProgressBar::updateThumb() {
    UIWidget* bg = backgroundWidget.get();
    engine::Transform* t = thumb.get();
    if (!bg || !t) return;
    auto c = bg->worldCorners();  // bottom-left, top-left, top-right, bottom-right
    float f = isInverted() ? 1 - value_ : value_;
    Vector3 p;
    if (isHorizontal()) {
        Vector3 left = (c[0] + c[1]) * 0.5f, right = (c[2] + c[3]) * 0.5f;
        p = left + (right - left) * f;
    } else {
        Vector3 bottom = (c[0] + c[3]) * 0.5f, top = (c[1] + c[2]) * 0.5f;
        p = bottom + (top - bottom) * f;
    }
    t->setPosition(p);
}

void UIScrollBar::onPress(bool pressed) {
    if (!pressed) onDragFinished.invoke();
}

void UIScrollBar::onDrag(Vector2 delta) {
    UIWidget* bg = backgroundWidget.get();
    if (!bg) return;
    // Only the part not covered by barSize can be travelled: a width of 200 with 0.25 covered
    // leaves 150, so a drag of 15 adds 0.1.
    float length = static_cast<float>(isHorizontal() ? bg->width() : bg->height()) * (1 - barSize());
    if (length <= 0) return;
    float d = (isHorizontal() ? delta.x : delta.y) * UIRoot::getPixelSizeAdjustment(gameObject());
    if (isInverted()) d = -d;
    setValue(value() + d / length);
}

void UISlider::onEnable() { UIEventSystem::install(); }

void UISlider::onPress(bool pressed) {
    if (pressed) setFromScreen();
}

void UISlider::onDrag(Vector2) { setFromScreen(); }

void UISlider::setFromScreen() {
    UIWidget* bg = backgroundWidget.get();
    MouseOrTouch* t = UICamera::currentTouch();
    if (!bg || !t) return;
    Vector3 world;
    if (!UIEventSystem::screenToPlane(t->pos, bg->transform(), world)) return;
    auto c = bg->worldCorners();
    // Measuring in the background's local space keeps the fraction right when the bar is moved,
    // scaled or rotated.
    Vector3 bl = bg->transform()->inverseTransformPoint(c[0]);
    Vector3 tr = bg->transform()->inverseTransformPoint(c[2]);
    Vector3 local = bg->transform()->inverseTransformPoint(world);
    float f;
    if (isHorizontal())
        f = tr.x > bl.x ? (local.x - bl.x) / (tr.x - bl.x) : 0;
    else
        f = tr.y > bl.y ? (local.y - bl.y) / (tr.y - bl.y) : 0;
    if (isInverted()) f = 1 - f;
    setValue(f);
}

}  // namespace gui
