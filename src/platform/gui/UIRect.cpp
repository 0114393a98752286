#include "platform/gui/UIRect.h"

#include <cmath>
#include <limits>

namespace gui {

namespace {
// The target's corners in world space.
Corners targetWorldCorners(const engine::Transform* target) {
    Corners c;
    if (auto* rect = target->gameObject()->getComponent<UIRect>())
        c = rect->worldCorners();
    else
        c.fill(target->position());
    return c;
}
}  // namespace

UIRect::AnchorTarget& UIRect::AnchorTarget::assign(const engine::Ref<engine::Transform>& t) {
    ref_ = t;
    if (owner_ && ref_) owner_->resumeUpdates();
    return *this;
}

UIRect::UIRect() {
    for (AnchorPoint* a : {&leftAnchor, &rightAnchor, &bottomAnchor, &topAnchor}) a->target.owner_ = this;
}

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
    // Targets are read afresh on every application; only the per-frame pass's memory of
    // the last one is dropped, so the next pass applies the anchors again.
    anchorsApplied_ = false;
}

void UIRect::readAnchorInputs(AnchorInputs& in) const {
    const AnchorPoint* points[4] = {&leftAnchor, &rightAnchor, &bottomAnchor, &topAnchor};
    for (size_t i = 0; i < 4; ++i) {
        const engine::Transform* t = points[i]->target.get();
        in.targets[i] = t;
        in.settings[2 * i] = points[i]->relative;
        in.settings[2 * i + 1] = points[i]->absolute;
        if (!t) {
            in.targetCorners[i] = Corners{};
            continue;
        }
        size_t same = 0;
        while (same < i && in.targets[same] != t) ++same;
        in.targetCorners[i] = same < i ? in.targetCorners[same] : targetWorldCorners(t);
    }
    engine::Transform* parent = transform()->parent();
    in.space = parent ? parent->localToWorldMatrix() : glm::mat4(1.0f);
    readOwnRect(in);
}

bool UIRect::inputsUnchanged() const {
    // The same comparisons as AnchorInputs::operator== on a fresh read, made as each input is
    // read and stopping at the first difference: most rects in most frames have nothing to do,
    // and a full read is a copy of every target's corners and of the parent's matrix.
    if (!lastInputs_) return false;  // never applied: nothing to compare with
    const AnchorInputs& last = *lastInputs_;
    const AnchorPoint* points[4] = {&leftAnchor, &rightAnchor, &bottomAnchor, &topAnchor};
    for (size_t i = 0; i < 4; ++i)
        if (points[i]->target.get() != last.targets[i] || !(points[i]->relative == last.settings[2 * i]) ||
            !(points[i]->absolute == last.settings[2 * i + 1]))
            return false;
    for (size_t i = 0; i < 4; ++i) {
        const engine::Transform* t = last.targets[i];
        if (!t) continue;  // none then and now: both hold Corners{}
        // A target seen in an earlier slot: both reads copy that slot's corners, compared there.
        size_t same = 0;
        while (same < i && last.targets[same] != t) ++same;
        if (same < i) continue;
        if (!(targetWorldCorners(t) == last.targetCorners[i])) return false;
    }
    engine::Transform* parent = transform()->parent();
    if (!((parent ? parent->localToWorldMatrix() : glm::mat4(1.0f)) == last.space)) return false;
    return transform()->localPosition() == last.ownPosition && localCorners() == last.ownCorners;
}

void UIRect::readOwnRect(AnchorInputs& in) const {
    in.ownPosition = transform()->localPosition();
    in.ownCorners = localCorners();
}

void UIRect::applyAnchors(const AnchorInputs& in) {
    // The targets' corners in the parent's space (world space without a parent).
    glm::mat4 toSpace = glm::inverse(in.space);
    auto local = [&](size_t i) {
        Corners c = in.targetCorners[i];
        for (auto& p : c) p = Vector3(toSpace * Vector4(p, 1.0f));
        return c;
    };
    auto horizontal = [&](size_t i, const AnchorPoint& a) {
        Corners c = local(i);
        return c[0].x + (c[2].x - c[0].x) * a.relative + a.absolute;
    };
    auto vertical = [&](size_t i, const AnchorPoint& a) {
        Corners c = local(i);
        return c[0].y + (c[2].y - c[0].y) * a.relative + a.absolute;
    };
    const float none = std::numeric_limits<float>::quiet_NaN();
    float l = none, b = none, r = none, t = none;
    if (in.targets[0]) l = horizontal(0, leftAnchor);
    if (in.targets[1]) r = horizontal(1, rightAnchor);
    if (in.targets[2]) b = vertical(2, bottomAnchor);
    if (in.targets[3]) t = vertical(3, topAnchor);
    onAnchor(l, b, r, t);
}

UIRect::AnchorInputs& UIRect::lastInputs() {
    if (!lastInputs_) lastInputs_ = std::make_unique<AnchorInputs>();
    return *lastInputs_;
}

void UIRect::updateAnchors() {
    if (!isAnchored() || !gameObject()) return;
    AnchorInputs& last = lastInputs();
    readAnchorInputs(last);
    applyAnchors(last);
    if (!gameObject()) return;
    // What the next pass compares with is this rect as the anchors left it.
    readOwnRect(last);
    anchorsApplied_ = true;
}

bool UIRect::updateAnchorsIfChanged() {
    if (!isAnchored() || !gameObject()) return false;
    if (anchorsApplied_ && inputsUnchanged()) return false;
    AnchorInputs& last = lastInputs();
    readAnchorInputs(last);
    applyAnchors(last);
    if (gameObject()) readOwnRect(last);
    anchorsApplied_ = true;
    return true;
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
    // Most rects have no anchor: they are updated once, and leave the list (the base update)
    // until a target is set.
    if (!leftAnchor.target && !rightAnchor.target && !bottomAnchor.target && !topAnchor.target) {
        engine::Behaviour::update();
        return;
    }
    if (anchorUpdate != AnchorUpdate::OnUpdate) return;
    updateAnchorsIfChanged();
}

}  // namespace gui
