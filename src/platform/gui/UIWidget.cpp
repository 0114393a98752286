/*
 * Keeps a widget's rectangle, colour, depth and panel membership, and passes on what each change
 * makes stale. Size and pivot changes go through noteCornersChanged, which drops the kept world
 * corners and the bounds of the subtrees above; depth and membership changes mark the panel layout
 * as changed. Membership follows enabling, disabling and reparenting, and removeFromPanel clears
 * the old link before a new panel is looked up. The remembered panel and world corners are filled
 * in on demand by const getters.
 */
#include "platform/gui/UIWidget.h"

#include <algorithm>
#include <cmath>

#include "platform/gui/UIPanel.h"

namespace gui {

Vector2 pivotOffset(Pivot p) {
    switch (p) {
        case Pivot::TopLeft: return {0, 1};
        case Pivot::Top: return {0.5f, 1};
        case Pivot::TopRight: return {1, 1};
        case Pivot::Left: return {0, 0.5f};
        case Pivot::Center: return {0.5f, 0.5f};
        case Pivot::Right: return {1, 0.5f};
        case Pivot::BottomLeft: return {0, 0};
        case Pivot::Bottom: return {0.5f, 0};
        case Pivot::BottomRight: return {1, 0};
    }
    // Reached only for a value outside the enum, which is treated as the centre.
    return {0.5f, 0.5f};
}

void UIWidget::setColor(const Color& c) {
    if (c == color_) return;
    color_ = c;
    markAsChanged();
}

// Going through setColor means that setting the same alpha again counts no change.
void UIWidget::setAlpha(float a) {
    Color c = color_;
    c.a = a;
    setColor(c);
}

// Depth decides the drawing order in panelCompareFunc, so the layout is marked and not just this
// widget.
void UIWidget::setDepth(int d) {
    if (d == depth_) return;
    depth_ = d;
    UIPanel::markLayoutChanged();
}

// The rect itself stays the same, but the remembered bounds above were measured with or without
// this widget.
void UIWidget::setCountsInBounds(bool counts) {
    if (counts == countsInBounds_) return;
    countsInBounds_ = counts;
    noteCornersChanged();
}

void UIWidget::setDimensionsRaw(int w, int h) {
    if (w == width_ && h == height_) return;
    width_ = w;
    height_ = h;
    noteCornersChanged();
}

void UIWidget::noteCornersChanged() {
    // Remembered bounds of the subtrees this widget is in, and its own world corners, are
    // stale now.
    worldCornersVersion_ = 0;
    if (gameObject()) transform()->subtreeChanged();
}

// The aspect rule comes first and the minimum last, so the minimum wins: at ratio 2, width 100
// gives height 50, but width 2 gives 1, raised to 2. The new size is stored before any notice, so
// listeners read it, and a listener that sets the same size again returns early instead of
// recursing.
void UIWidget::setDimensions(int w, int h) {
    if (keepAspect_ == AspectRatioSource::BasedOnWidth && aspectRatio_ > 0)
        h = int(std::lround(w / aspectRatio_));
    else if (keepAspect_ == AspectRatioSource::BasedOnHeight)
        w = int(std::lround(h * aspectRatio_));
    w = std::max(w, minWidth());
    h = std::max(h, minHeight());
    if (w == width_ && h == height_) return;
    width_ = w;
    height_ = h;
    noteCornersChanged();
    markAsChanged();
    onDimensionsChanged();
    if (onChange) {
        auto slot = onChange;  // the slot may replace itself
        slot();
    }
}

void UIWidget::setKeepAspectRatio(AspectRatioSource s) {
    keepAspect_ = s;
    // A 200 x 100 widget gets ratio 2. A height of 0 would divide by zero, so the former ratio
    // stays.
    if (s != AspectRatioSource::Free && height_ > 0) aspectRatio_ = float(width_) / float(height_);
}

void UIWidget::setAspectRatio(float r) {
    // Written as a negation so that NaN is refused along with zero and negative ratios.
    if (!(r > 0)) return;
    aspectRatio_ = r;
    setDimensions(width_, height_);
}

void UIWidget::setPivot(Pivot p) {
    if (p == pivot_) return;
    Vector2 before = gui::pivotOffset(pivot_);
    Vector2 after = gui::pivotOffset(p);
    pivot_ = p;
    noteCornersChanged();
    if (gameObject()) {
        engine::Vector3 s = transform()->localScale();
        engine::Vector3 pos = transform()->localPosition();
        // Going from Center to Left at width 100 and scale 1 moves the position by (0 - 0.5) * 100
        // = -50, onto the left edge. The scale converts the widget's own units to those of its
        // parent, in which localPosition is given.
        pos.x += (after.x - before.x) * width_ * s.x;
        pos.y += (after.y - before.y) * height_ * s.y;
        transform()->setLocalPosition(pos);
    }
    markAsChanged();
}

Vector4 UIWidget::drawingDimensions() const {
    Vector2 o = pivotOffset();
    // A centred 100 x 40 widget gives (-50, -20, 50, 20).
    float l = -o.x * width_, b = -o.y * height_;
    return {l, b, l + width_, b + height_};
}

Corners UIWidget::localCorners() const {
    Vector4 d = drawingDimensions();
    // The order is bottom-left, top-left, top-right, bottom-right.
    return {Vector3(d.x, d.y, 0), Vector3(d.x, d.w, 0), Vector3(d.z, d.w, 0), Vector3(d.z, d.y, 0)};
}

Corners UIWidget::worldCorners() const {
    if (!gameObject()) return localCorners();
    const uint64_t version = transform()->worldVersion();
    // A moved object shows up as another version; a size or pivot change leaves a stored version
    // of 0. Either one rebuilds the corners.
    if (version != worldCornersVersion_) {
        Corners c = localCorners();
        engine::Matrix4x4 m = transform()->localToWorldMatrix();  // one walk up, not four
        for (auto& p : c) p = engine::Vector3(m * engine::Vector4(p, 1.0f));
        worldCorners_ = c;
        worldCornersVersion_ = version;
    }
    return worldCorners_;
}

UIPanel* UIWidget::panel() const {
    // Only a found panel is remembered, so a widget without one searches again on each call.
    if (!panel_ && gameObject() && gameObject()->isAlive()) panel_ = UIPanel::find(transform());
    return panel_.get();
}

UIDrawCall* UIWidget::drawCall() const {
    // The layout has to be brought up to date first, since it may replace draw calls. The pointer
    // returned below does not keep the draw call alive; the panel owns it.
    UIPanel::ensureLayout();
    auto dc = drawCall_.lock();
    return dc ? dc.get() : nullptr;
}

void UIWidget::markAsChanged() { ++changeCount_; }

void UIWidget::makePixelPerfect() {}

bool UIWidget::isVisible() const {
    if (!isActiveAndEnabled()) return false;
    UIPanel* p = panel();
    return p && finalAlpha() > 0.001f && p->isVisible(this);
}

int UIWidget::panelCompareFunc(const UIWidget* a, const UIWidget* b) {
    int pc = UIPanel::compareFunc(a->panel(), b->panel());
    if (pc != 0) return pc;
    if (a->depth_ != b->depth_) return a->depth_ < b->depth_ ? -1 : 1;
    uint64_t ma = a->materialKey(), mb = b->materialKey();
    if (ma != mb) return ma < mb ? -1 : 1;
    // The last tie-break gives widgets alike in all else a fixed order, so sorting does not
    // shuffle them.
    if (a->instanceId() != b->instanceId()) return a->instanceId() < b->instanceId() ? -1 : 1;
    return 0;
}

void UIWidget::createPanel() {
    // This also clears panel_, without which panel() would return the old one instead of
    // searching.
    removeFromPanel();
    UIPanel* p = panel();
    if (p && isActiveAndEnabled()) p->addWidget(this);
    UIPanel::markLayoutChanged();
}

void UIWidget::removeFromPanel() {
    // Uses the remembered panel_, not panel(), so that leaving never looks up and stores a new
    // one. A second call, as when destruction follows disabling, finds nothing to leave.
    if (panel_) panel_->removeWidget(this);
    panel_.reset();
    drawCall_.reset();
    UIPanel::markLayoutChanged();
}

void UIWidget::parentHasChanged() {
    if (!gameObject()) return;
    if (!isActiveAndEnabled()) {
        // An inactive widget is listed nowhere; onEnable looks up its panel later.
        removeFromPanel();
        return;
    }
    // Still under its panel (a move within the panel, or the second notice of one move, which
    // WidgetHelper::AddChild sends): it stays a member rather than leaving and joining again,
    // two index updates per widget when a list moves thousands of icons. The panel's order of
    // members does not matter (widgets() sorts); addWidget adds it if it was not one yet.
    UIPanel* now = UIPanel::find(transform());
    // The null test matters: without it, a widget that had no panel and still has none would match
    // and call addWidget on null.
    if (now && panel_.get() == now) {
        drawCall_.reset();
        now->addWidget(this);
        UIPanel::markLayoutChanged();
        return;
    }
    // createPanel, without looking the panel up a second time.
    removeFromPanel();
    panel_ = now;
    if (now) now->addWidget(this);
    UIPanel::markLayoutChanged();
}

void UIWidget::onEnable() {
    UIRect::onEnable();
    createPanel();
}

void UIWidget::onDisable() { removeFromPanel(); }

void UIWidget::onDestroy() { removeFromPanel(); }

void UIWidget::onAnchor(float l, float b, float r, float t) {
    if (!gameObject()) return;
    Vector2 o = pivotOffset();
    engine::Vector3 pos = transform()->localPosition();
    float left = pos.x - o.x * width_, bottom = pos.y - o.y * height_;
    float right = left + width_, top = bottom + height_;
    // NaN marks a side that is not anchored, which keeps its present place. With a centred pivot
    // at x = 0 and width 100, a right side of 150 alone leaves left at -50, so the width becomes
    // 200 and x becomes 50.
    if (!std::isnan(l)) left = l;
    if (!std::isnan(r)) right = r;
    if (!std::isnan(b)) bottom = b;
    if (!std::isnan(t)) top = t;
    int w = int(std::lround(right - left)), h = int(std::lround(top - bottom));
    // Uses the rounded size, so the left and bottom edges stay exact and rounding only shifts the
    // right and top.
    pos.x = left + o.x * w;
    pos.y = bottom + o.y * h;
    transform()->setLocalPosition(pos);
    setDimensions(w, h);
}

}  // namespace gui
