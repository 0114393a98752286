#include "platform/gui/UIPanel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <typeinfo>

#include "platform/engine/Engine.h"
#include "platform/gui/UIMath.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UITypeCache.h"
#include "platform/gui/UIWidget.h"

namespace gui {

namespace {
struct PanelState {
    std::vector<engine::Ref<UIPanel>> panels;  // enabled ones
    uint64_t layoutVersion = 1;
    uint64_t builtVersion = 0;
    bool building = false;
};
PanelState& panelState() {
    static PanelState s;
    static bool hooked = (engine::Engine::addResetHook([] { UIPanel::resetForTests(); }), true);
    (void)hooked;
    return s;
}
// Registers the reset hook when the program starts, before any test sets a slot.
[[maybe_unused]] const bool kResetHooked = (panelState(), true);

void prune() {
    auto& v = panelState().panels;
    v.erase(std::remove_if(v.begin(), v.end(), [](const engine::Ref<UIPanel>& p) { return !p; }), v.end());
}
}  // namespace

void UIPanel::setAlpha(float a) { alpha_ = std::clamp(a, 0.0f, 1.0f); }

void UIPanel::setDepth(int d) {
    if (d == depth_) return;
    depth_ = d;
    markLayoutChanged();
}

void UIPanel::setSortingOrder(int o) {
    if (o == sortingOrder_) return;
    sortingOrder_ = o;
    markLayoutChanged();
}

void UIPanel::setRenderQueue(RenderQueue q) {
    renderQueue_ = q;
    markLayoutChanged();
}

void UIPanel::setStartingRenderQueue(int q) {
    startingRenderQueue_ = q;
    markLayoutChanged();
}

void UIPanel::setClipping(Clipping c) { clipping_ = c; }

void UIPanel::setBaseClipRegion(const Vector4& r) { baseClipRegion_ = r; }

void UIPanel::setClipOffset(const Vector2& o) {
    if (o == clipOffset_) return;
    clipOffset_ = o;
    if (onClipMove) {
        auto slot = onClipMove;
        slot(this);
    }
}

Vector4 UIPanel::finalClipRegion() const {
    if (clipping_ == Clipping::None) {
        Vector2 screen = UIRoot::screenSize();
        UIRoot* root = UIRoot::first();
        float h = root ? float(root->activeHeight()) : screen.y;
        float w = h * screen.x / screen.y;
        return {0, 0, w, h};
    }
    return {baseClipRegion_.x + clipOffset_.x, baseClipRegion_.y + clipOffset_.y, baseClipRegion_.z, baseClipRegion_.w};
}

Corners UIPanel::localCorners() const {
    if (clipping_ == Clipping::None) {
        Corners c = worldCorners();
        if (gameObject())
            for (auto& p : c) p = transform()->inverseTransformPoint(p);
        return c;
    }
    Vector4 r = finalClipRegion();
    float l = r.x - r.z * 0.5f, b = r.y - r.w * 0.5f, rt = r.x + r.z * 0.5f, t = r.y + r.w * 0.5f;
    return {Vector3(l, b, 0), Vector3(l, t, 0), Vector3(rt, t, 0), Vector3(rt, b, 0)};
}

Corners UIPanel::worldCorners() const {
    if (clipping_ == Clipping::None) {
        Vector4 r = finalClipRegion();
        float hw = r.z * 0.5f, hh = r.w * 0.5f;
        Corners c{Vector3(-hw, -hh, 0), Vector3(-hw, hh, 0), Vector3(hw, hh, 0), Vector3(hw, -hh, 0)};
        UIRoot* root = UIRoot::first();
        engine::Transform* space = root ? root->transform() : (gameObject() ? transform() : nullptr);
        if (space)
            for (auto& p : c) p = space->transformPoint(p);
        return c;
    }
    Corners c = localCorners();
    if (gameObject())
        for (auto& p : c) p = transform()->transformPoint(p);
    return c;
}

Vector2 UIPanel::calculateConstrainOffset(const Vector2& min, const Vector2& max) const {
    Vector4 r = finalClipRegion();
    Vector2 areaMin(r.x - r.z * 0.5f, r.y - r.w * 0.5f), areaMax(r.x + r.z * 0.5f, r.y + r.w * 0.5f);
    if (softBorderPadding && clipping_ == Clipping::SoftClip) {
        areaMin += clipSoftness_;
        areaMax -= clipSoftness_;
    }
    return UIMath::constrainRect(min, max, areaMin, areaMax);
}

bool UIPanel::isVisible(const Vector3& worldPosition) const {
    if (!hasClipping() || !gameObject()) return true;
    Vector3 p = transform()->inverseTransformPoint(worldPosition);
    Vector4 r = finalClipRegion();
    return std::fabs(p.x - r.x) <= r.z * 0.5f && std::fabs(p.y - r.y) <= r.w * 0.5f;
}

bool UIPanel::isVisible(const UIWidget* w) const {
    if (!w) return false;
    if (!hasClipping() || !gameObject()) return true;
    Corners c = w->worldCorners();
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (auto& wp : c) {
        Vector3 p = transform()->inverseTransformPoint(wp);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    Vector4 r = finalClipRegion();
    float l = r.x - r.z * 0.5f, rt = r.x + r.z * 0.5f, b = r.y - r.w * 0.5f, t = r.y + r.w * 0.5f;
    return maxX >= l && minX <= rt && maxY >= b && minY <= t;
}

std::vector<UIWidget*> UIPanel::widgets() const {
    std::vector<UIWidget*> out;
    for (auto& w : widgets_)
        if (w) out.push_back(w.get());
    std::sort(out.begin(), out.end(), [](const UIWidget* a, const UIWidget* b) {
        if (a->depth() != b->depth()) return a->depth() < b->depth();
        if (a->materialKey() != b->materialKey()) return a->materialKey() < b->materialKey();
        return a->instanceId() < b->instanceId();
    });
    return out;
}

std::vector<UIDrawCall*> UIPanel::drawCalls() const {
    ensureLayout();
    std::vector<UIDrawCall*> out;
    for (auto& d : drawCalls_) out.push_back(d.get());
    return out;
}

int UIPanel::compareFunc(const UIPanel* a, const UIPanel* b) {
    if (a == b) return 0;
    if (!a) return -1;
    if (!b) return 1;
    if (a->depth_ != b->depth_) return a->depth_ < b->depth_ ? -1 : 1;
    if (a->instanceId() != b->instanceId()) return a->instanceId() < b->instanceId() ? -1 : 1;
    return 0;
}

std::vector<UIPanel*> UIPanel::list() {
    prune();
    std::vector<UIPanel*> out;
    for (auto& p : panelState().panels) out.push_back(p.get());
    std::stable_sort(out.begin(), out.end(), [](const UIPanel* a, const UIPanel* b) { return compareFunc(a, b) < 0; });
    return out;
}

// Every widget of a moved tree looks up its panel,
// over every component of every object above it: whether a component type is a panel is
// remembered per type instead of asked of the type's bases each time, and the objects' own
// transforms (never panels) are passed over. The answer is getComponent<UIPanel>'s.
//
// The objects the last full lookup passed on its way up, and the panel it found: each of them
// has that answer while no object, component or parent has come or gone since (the engine's
// structure version), so a lookup that reaches one of them stops there. The widgets of a moved
// icon share everything from the icon up to its panel.
namespace {
struct PanelFindMemo {
    static constexpr size_t kSize = 8;
    uint64_t version = 0;
    size_t count = 0;
    std::array<const engine::Transform*, kSize> passed{};
    UIPanel* found = nullptr;
};
}  // namespace

UIPanel* UIPanel::find(engine::Transform* t) {
    thread_local PanelFindMemo memo;
    const uint64_t version = engine::structureVersion();
    const bool usable = memo.version == version;
    std::array<const engine::Transform*, PanelFindMemo::kSize> passed;
    size_t count = 0, seen = 0;
    UIPanel* found = nullptr;
    for (; t; t = t->parent()) {
        if (usable)
            for (size_t i = 0; i < memo.count; ++i)
                if (memo.passed[i] == t) return memo.found;
        // The last ones passed are kept: the nearer the panel, the more lookups go through them.
        passed[seen++ % PanelFindMemo::kSize] = t;
        const engine::Component* self = t;
        for (engine::Component* c : t->gameObject()->components()) {
            if (c == self || !c->isAlive()) continue;
            if (UIPanel* p = uiTypeCast<UIPanel>(c)) {
                found = p;
                break;
            }
        }
        if (found) break;
    }
    count = std::min(seen, PanelFindMemo::kSize);
    memo.version = version;
    memo.count = count;
    for (size_t i = 0; i < count; ++i) memo.passed[i] = passed[(seen - count + i) % PanelFindMemo::kSize];
    memo.found = found;
    return found;
}

void UIPanel::markLayoutChanged() { ++panelState().layoutVersion; }

void UIPanel::ensureLayout() {
    auto& s = panelState();
    if (s.builtVersion != s.layoutVersion) rebuildAll();
}

void UIPanel::rebuildAll() {
    auto& s = panelState();
    if (s.building) return;
    s.building = true;
    int queue = 3000;
    for (UIPanel* p : list()) p->buildDrawCalls(queue);
    s.builtVersion = s.layoutVersion;
    s.building = false;
}

void UIPanel::buildDrawCalls(int& runningQueue) {
    drawCalls_.clear();
    dropDeadWidgets();
    int queue = renderQueue_ == RenderQueue::Automatic ? runningQueue : startingRenderQueue_;
    int last = queue - 1;
    std::shared_ptr<UIDrawCall> current;
    for (UIWidget* w : widgets()) {
        w->drawCall_.reset();
        if (!w->isActiveAndEnabled() || w->materialKey() == 0) continue;
        if (!current || current->materialKey != w->materialKey()) {
            current = std::make_shared<UIDrawCall>();
            current->materialKey = w->materialKey();
            current->panel = this;
            current->sortingOrder = sortingOrder_;
            current->depthStart = w->depth();
            current->renderQueue = renderQueue_ == RenderQueue::Explicit ? startingRenderQueue_ : last + 1;
            last = current->renderQueue;
            drawCalls_.push_back(current);
        }
        current->depthEnd = w->depth();
        current->widgets.push_back(w);
        w->drawCall_ = current;
    }
    if (!drawCalls_.empty()) runningQueue = last + 1;
}

// Membership is kept as each widget's position in the list, so that moving many widgets between
// panels (a list re-sorting thousands of icons into sections) costs constant time per widget. A
// widget is listed by one panel at most: it joins a panel only after leaving the one it had
// (removeFromPanel), and a panel that died with widgets listed is never asked about them again.
// The list's order does not matter: widgets() sorts.
void UIPanel::addWidget(UIWidget* w) {
    const size_t at = w->panelSlot_;
    if (at < widgets_.size() && widgets_[at].get() == w) return;
    w->panelSlot_ = widgets_.size();
    widgets_.emplace_back(w);
    markLayoutChanged();
}

void UIPanel::removeWidget(UIWidget* w) {
    const size_t i = w->panelSlot_;
    if (i < widgets_.size() && widgets_[i].get() == w) {
        w->panelSlot_ = SIZE_MAX;
        if (i + 1 != widgets_.size()) {
            widgets_[i] = std::move(widgets_.back());
            if (UIWidget* moved = widgets_[i].get()) moved->panelSlot_ = i;
        }
        widgets_.pop_back();
    }
    markLayoutChanged();
}

void UIPanel::dropDeadWidgets() {
    widgets_.erase(std::remove_if(widgets_.begin(), widgets_.end(), [](const engine::Ref<UIWidget>& w) { return !w; }),
                   widgets_.end());
    for (size_t i = 0; i < widgets_.size(); ++i) widgets_[i]->panelSlot_ = i;
}

void UIPanel::resetForTests() {
    auto& s = panelState();
    s.panels.clear();
    s.layoutVersion = 1;
    s.builtVersion = 0;
    s.building = false;
}

void UIPanel::onEnable() {
    UIRect::onEnable();
    prune();
    panelState().panels.push_back(this);
    // Widgets enabled before this panel existed find it now.
    for (UIWidget* w : gameObject()->getComponentsInChildren<UIWidget>())
        if (find(w->transform()) == this && w->panel_.get() != this) w->createPanel();
    markLayoutChanged();
}

void UIPanel::onDisable() {
    auto& v = panelState().panels;
    v.erase(std::remove_if(v.begin(), v.end(), [this](const engine::Ref<UIPanel>& p) { return !p || p.get() == this; }),
            v.end());
    drawCalls_.clear();
    markLayoutChanged();
}

void UIPanel::onDestroy() {
    drawCalls_.clear();
    widgets_.clear();
    markLayoutChanged();
}

void UIPanel::onAnchor(float l, float b, float r, float t) {
    if (!gameObject() || clipping_ == Clipping::None) return;
    engine::Vector3 pos = transform()->localPosition();
    Vector4 fr = finalClipRegion();
    float left = pos.x + fr.x - fr.z * 0.5f, right = pos.x + fr.x + fr.z * 0.5f;
    float bottom = pos.y + fr.y - fr.w * 0.5f, top = pos.y + fr.y + fr.w * 0.5f;
    if (!std::isnan(l)) left = l;
    if (!std::isnan(r)) right = r;
    if (!std::isnan(b)) bottom = b;
    if (!std::isnan(t)) top = t;
    baseClipRegion_ = {(left + right) * 0.5f - pos.x - clipOffset_.x, (bottom + top) * 0.5f - pos.y - clipOffset_.y,
                       right - left, top - bottom};
}

}  // namespace gui
