// Transforms: rotations, the hierarchy and the world/local conversions.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>
#include <typeinfo>

#include "platform/engine/ChildOrder.h"
#include "platform/engine/EngineCore.h"

namespace engine {

namespace {
// Main thread only, as the transforms themselves (a worker that touches them does so while the
// main thread waits for it).
uint64_t transformWorldStamps = 0;  // the last world-matrix stamp given out
uint64_t transformStampEra = 1;     // what a subtree change stamps now
}  // namespace
// Moves of transforms with children: each may change the world matrices below them. A leaf's
// move changes only its own, which its own dirty flag tells.
using detail::transformParentMoves;

namespace math {

Quaternion angleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

Quaternion euler(float x, float y, float z) {
    return angleAxis(y, up()) * angleAxis(x, right()) * angleAxis(z, forward());
}

static double normalizeDegrees(double d) {
    d = std::fmod(d, 360.0);
    if (d < 0) d += 360.0;
    if (d >= 360.0 - 1e-4) d = 0;
    if (std::fabs(d) < 1e-4) d = 0;
    return d;
}

Vector3 eulerAngles(const Quaternion& qf) {
    glm::dquat q(qf.w, qf.x, qf.y, qf.z);
    q = glm::normalize(q);
    glm::dmat3 m = glm::mat3_cast(q);
    auto M = [&](int r, int c) { return m[c][r]; };
    double sx = std::clamp(-M(1, 2), -1.0, 1.0);
    double x = std::asin(sx), y, z;
    if (std::fabs(sx) < 0.9999999) {
        y = std::atan2(M(0, 2), M(2, 2));
        z = std::atan2(M(1, 0), M(1, 1));
    } else {
        z = 0;
        y = std::atan2(-M(2, 0), M(0, 0));
    }
    return Vector3(static_cast<float>(normalizeDegrees(glm::degrees(x))),
                   static_cast<float>(normalizeDegrees(glm::degrees(y))),
                   static_cast<float>(normalizeDegrees(glm::degrees(z))));
}

bool sameRotation(const Quaternion& a, const Quaternion& b, float epsilon) {
    return std::fabs(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))) - 1.0f) < epsilon;
}

float angle(const Quaternion& a, const Quaternion& b) {
    float d = std::min(1.0f, std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))));
    return glm::degrees(2.0f * std::acos(d));
}

}  // namespace math

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::getChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

Transform* Transform::find(const std::string& path) const {
    const Transform* cur = this;
    size_t start = 0;
    while (cur && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->gameObject()->isAlive() && c->gameObject()->name() == part) {
                next = c;
                break;
            }
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(cur == this ? nullptr : cur);
}

int Transform::getSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::setSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::find(s.begin(), s.end(), this));
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
    parent_->childrenChanged();
}

void Transform::setAsLastSibling() {
    if (parent_) setSiblingIndex(parent_->childCount());
}

bool Transform::isChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

void Transform::detachFromParent() {
    if (!parent_) return;
    auto& s = parent_->children_;
    // A child is listed once: look from both ends and stop at it (a list's icons leave from its
    // front one by one, or from its back when put in that order to spare shifting the list).
    for (size_t front = 0, back = s.size(); front < back; ++front) {
        if (s[front] == this) {
            s.erase(s.begin() + static_cast<std::ptrdiff_t>(front));
            break;
        }
        if (s[--back] == this) {
            s.erase(s.begin() + static_cast<std::ptrdiff_t>(back));
            break;
        }
    }
    parent_->childrenChanged();
    parent_ = nullptr;
    localDirty_ = true;
    if (!children_.empty()) ++transformParentMoves;
    structureChanged();
}

bool EngineCore::setChildOrder(Transform* parent, const std::vector<Transform*>& order) {
    if (!parent) return false;
    auto& s = parent->children_;
    if (order == s) return true;
    std::vector<Transform*> have(s), want(order);
    std::sort(have.begin(), have.end());
    std::sort(want.begin(), want.end());
    if (have != want) {
        Log::error("Cannot reorder the children of '" + parent->name() + "': the order given is not of its children");
        return false;
    }
    s = order;
    parent->childrenChanged();
    return true;
}

bool setChildOrder(Transform* parent, const std::vector<Transform*>& order) { return EngineCore::setChildOrder(parent, order); }

void Transform::subtreeChanged() {
    // Every ancestor of a subtree stamped in this era is stamped already (a move under a new
    // parent stamps from the parent up), so the walk ends at the first one.
    for (Transform* t = this; t && t->subtreeStamp_ != transformStampEra; t = t->parent_)
        t->subtreeStamp_ = transformStampEra;
}

uint64_t Transform::beginStampEra() { return transformStampEra++; }

void Transform::localChanged() {
    localDirty_ = true;
    if (!children_.empty()) ++transformParentMoves;
    // A subtree's own placement is no part of what a walk of it reads (the walk starts from
    // its world matrix): the subtrees above it changed.
    if (parent_) parent_->subtreeChanged();
}

// The lists are copied (a callback may change them) onto one stack that the nested calls
// share, each using the part above where it began: no two vectors per object of a moved
// subtree (a hero icon has a dozen).
namespace {
std::vector<Component*> transformNoticeComponents;
std::vector<Transform*> transformNoticeChildren;

// Types whose notice is the base one (it marked the component that heard it): a component of
// such a type is marked without the call. A few slots by type; a type that finds its slot
// taken by another is called again, which marks it all the same.
struct ParentNoticeDeaf {
    const std::type_info* type = nullptr;
};
ParentNoticeDeaf parentNoticeDeaf[16];

template <typename T>
struct TransformNoticeFrame {
    std::vector<T*>& stack;
    const size_t begin = stack.size();
    ~TransformNoticeFrame() { stack.resize(begin); }
};
}  // namespace

void notifyParentChanged(Transform* t) {
    // Most objects moved have no component that hears the notice: their list is read once and
    // nothing is copied.
    const auto all = t->gameObject()->components();
    const size_t n = all.size();
    size_t first = 0;
    while (first < n && all[first]->skipsParentNotice_) ++first;
    if (first < n) {
        TransformNoticeFrame<Component> frame{transformNoticeComponents};
        auto& comps = frame.stack;
        // By index: the view's iterators check their place against the list at every step.
        for (size_t i = first; i < n; ++i)
            if (Component* c = all[i]; !c->skipsParentNotice_) comps.push_back(c);
        const size_t end = comps.size();
        for (size_t i = frame.begin; i < end; ++i) {
            Component* c = comps[i];
            if (!c->isAlive()) continue;
            ParentNoticeDeaf& deaf = parentNoticeDeaf[(reinterpret_cast<std::uintptr_t>(&typeid(*c)) >> 4) % 16];
            if (deaf.type == &typeid(*c)) {
                c->skipsParentNotice_ = true;
                continue;
            }
            EngineCore::call(c, "onTransformParentChanged", [c] { c->onTransformParentChanged(); });
            if (c->skipsParentNotice_) deaf.type = &typeid(*c);
        }
    }
    // The children as they are once this object's components have heard it. A lone child is
    // told straight away: a copy of one would hold nothing a later call could change.
    const auto children = t->children();
    const size_t kidCount = children.size();
    if (kidCount == 0) return;
    if (kidCount == 1) {
        notifyParentChanged(children[0]);
        return;
    }
    TransformNoticeFrame<Transform> frame{transformNoticeChildren};
    auto& kids = frame.stack;
    for (size_t i = 0; i < kidCount; ++i) {
        Transform* k = children[i];
        __builtin_prefetch(k);
        kids.push_back(k);
    }
    const size_t end = kids.size();
    for (size_t i = frame.begin; i < end; ++i) {
        if (i + 1 < end) __builtin_prefetch(kids[i + 1]->gameObject());
        notifyParentChanged(kids[i]);
    }
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // A destroyed object waits to be freed with its tree; moving it (or moving something
    // under it) would leave freed memory in a live hierarchy.
    if (!isAlive() || !gameObject()->isAlive()) {
        Log::error("Cannot re-parent '" + name() + "': it was destroyed");
        return;
    }
    if (parent && (!parent->isAlive() || !parent->gameObject()->isAlive())) {
        Log::error("Cannot make '" + name() + "' a child of the destroyed '" + parent->name() + "'");
        return;
    }
    if (parent && parent->isChildOf(this)) {
        Log::error("Cannot make '" + name() + "' a child of its own descendant '" + parent->name() + "'");
        return;
    }
    GameObject* go = gameObject();
    bool before = go->activeInHierarchy();
    // The scene a root keeps is read only for a move to the root (it walks the ancestors).
    const int scene = parent ? 0 : go->scene();
    // The world placement to keep, read only when it is kept (each read walks the ancestors).
    Vector3 wp{0, 0, 0}, ws{1, 1, 1};
    Quaternion wr{1, 0, 0, 0};
    if (worldPositionStays) {
        wp = position();
        wr = rotation();
        ws = lossyScale();
    }
    detachFromParent();
    if (parent) {
        parent_ = parent;
        // Room for a few at the first: most parents get two to four, one by one.
        if (parent->children_.capacity() == 0) parent->children_.reserve(4);
        parent->children_.push_back(this);
        localDirty_ = true;
        if (!children_.empty()) ++transformParentMoves;
        parent->childrenChanged();
        structureChanged();
    } else {
        go->scene_ = scene;
    }
    if (worldPositionStays) {
        // What setPosition and setRotation would make of them under the new parent, with one
        // notice of the change for all three.
        if (parent) {
            localPosition_ = parent->inverseTransformPoint(wp);
            localRotation_ = glm::normalize(glm::inverse(parent->rotation()) * wr);
        } else {
            localPosition_ = wp;
            localRotation_ = glm::normalize(wr);
        }
        Vector3 ps = parent ? parent->lossyScale() : Vector3(1);
        auto div = [](float a, float b) { return std::fabs(b) < 1e-12f ? 0.0f : a / b; };
        localScale_ = Vector3(div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z));
        localChanged();
    }
    EngineCore::refreshActive(go);
    bool after = go->activeInHierarchy();
    if (before != after) {
        EngineCore::get().propagate(go, after);
        if (!after) EngineCore::get().stopRoutinesBelow(go);
    }
    notifyParentChanged(this);
}

void Transform::setLocalRotation(const Quaternion& q) {
    // The identity normalizes to itself: a spawn and a move into a widget set it on transforms
    // that mostly hold it already.
    const Quaternion identity(1, 0, 0, 0);
    if (sameBits(q, identity) && sameBits(localRotation_, identity)) return;
    const Quaternion n = glm::normalize(q);
    if (sameBits(n, localRotation_)) return;
    localRotation_ = n;
    localChanged();
}

Matrix4x4 Transform::localMatrix() const {
    // Translation × rotation × scale written out: the same numbers as the three products for
    // finite values, without two of the matrix products (ray casts build one per collider).
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    Matrix4x4 m;
    m[0] = Vector4(r[0] * localScale_.x, 0.0f);
    m[1] = Vector4(r[1] * localScale_.y, 0.0f);
    m[2] = Vector4(r[2] * localScale_.z, 0.0f);
    m[3] = Vector4(localPosition_, 1.0f);
    return m;
}

const Matrix4x4& Transform::world() const {
    if (!localDirty_ && currentAtMoves_ == transformParentMoves) return world_;
    // Most calls find every matrix on the way up current: a plain loop over the ancestors says
    // so, without the recursion that brings stale ones up to date. It stops at the root or at
    // an ancestor known current since the last move (a sibling's walk found it so), and what
    // it passed is known current from then on: the next walk from below stops there.
    for (const Transform* t = this; !t->localDirty_; t = t->parent_) {
        const Transform* p = t->parent_;
        if (t->parentStampSeen_ != (p ? p->worldStamp_ : 0)) break;
        if (!p || (!p->localDirty_ && p->currentAtMoves_ == transformParentMoves)) {
            for (const Transform* u = this; u != p; u = u->parent_) u->currentAtMoves_ = transformParentMoves;
            return world_;
        }
    }
    // The same products, in the same order, as a walk from the root down: the cached matrix
    // is exactly what a fresh computation gives. Every matrix on the way is current once this
    // is done: each is marked so.
    auto update = [](auto& self, const Transform* t) -> void {
        if (const Transform* p = t->parent_) {
            // An ancestor known current ends the climb, as in the check above.
            if (p->localDirty_ || p->currentAtMoves_ != transformParentMoves) self(self, p);
            if (t->localDirty_ || t->parentStampSeen_ != p->worldStamp_) {
                t->world_ = p->world_ * t->localMatrix();
                t->parentStampSeen_ = p->worldStamp_;
                t->worldStamp_ = ++transformWorldStamps;
                t->localDirty_ = false;
            }
        } else if (t->localDirty_ || t->parentStampSeen_ != 0) {
            t->world_ = t->localMatrix();
            t->parentStampSeen_ = 0;
            t->worldStamp_ = ++transformWorldStamps;
            t->localDirty_ = false;
        }
        t->currentAtMoves_ = transformParentMoves;
    };
    update(update, this);
    return world_;
}

Matrix4x4 Transform::worldToLocalMatrix() const {
    const Matrix4x4& w = world();
    if (inverseStamp_ != worldStamp_) {
        worldInverse_ = glm::inverse(w);
        inverseStamp_ = worldStamp_;
    }
    return worldInverse_;
}

Vector3 Transform::position() const { return parent_ ? parent_->transformPoint(localPosition_) : localPosition_; }

void Transform::setPosition(const Vector3& p) {
    const Vector3 local = parent_ ? parent_->inverseTransformPoint(p) : p;
    if (sameBits(local, localPosition_)) return;
    localPosition_ = local;
    localChanged();
}

Quaternion Transform::rotation() const {
    return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

void Transform::setRotation(const Quaternion& q) {
    const Quaternion local = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
    if (sameBits(local, localRotation_)) return;
    localRotation_ = local;
    localChanged();
}

Vector3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

Vector3 Transform::transformPoint(const Vector3& p) const {
    return Vector3(localToWorldMatrix() * Vector4(p, 1.0f));
}

Vector3 Transform::inverseTransformPoint(const Vector3& p) const {
    return Vector3(worldToLocalMatrix() * Vector4(p, 1.0f));
}

Vector3 Transform::transformVector(const Vector3& v) const { return Vector3(localToWorldMatrix() * Vector4(v, 0.0f)); }

Vector3 Transform::inverseTransformVector(const Vector3& v) const {
    return Vector3(worldToLocalMatrix() * Vector4(v, 0.0f));
}

void Transform::rotate(const Vector3& e, Space space) {
    if (space == Space::Self)
        setLocalRotation(localRotation_ * math::euler(e));
    else
        setRotation(math::euler(e) * rotation());
}

void Transform::rotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion q = math::angleAxis(degrees, axis);
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::translate(const Vector3& d, Space space) {
    setPosition(position() + (space == Space::Self ? transformDirection(d) : d));
}

void Transform::lookAt(const Vector3& target, const Vector3& worldUp) {
    Vector3 dir = target - position();
    if (glm::length(dir) < 1e-6f) return;
    setRotation(glm::quatLookAtLH(glm::normalize(dir), worldUp));
}

}  // namespace engine
