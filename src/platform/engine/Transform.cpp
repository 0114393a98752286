// Transforms: rotations, the hierarchy and the world/local conversions.
#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/EngineCore.h"

namespace engine {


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
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    parent_ = nullptr;
}

static void notifyParentChanged(Transform* t) {
    std::vector<Component*> comps;
    for (Component* c : t->gameObject()->components()) comps.push_back(c);
    for (Component* c : comps)
        if (c->isAlive()) EngineCore::call(c, "onTransformParentChanged", [c] { c->onTransformParentChanged(); });
    std::vector<Transform*> kids = t->children();
    for (Transform* k : kids) notifyParentChanged(k);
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
    int scene = go->scene();
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    detachFromParent();
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(this);
    } else {
        go->scene_ = scene;
    }
    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
        Vector3 ps = parent ? parent->lossyScale() : Vector3(1);
        auto div = [](float a, float b) { return std::fabs(b) < 1e-12f ? 0.0f : a / b; };
        localScale_ = Vector3(div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z));
    }
    EngineCore::refreshActive(go);
    bool after = go->activeInHierarchy();
    if (before != after) {
        EngineCore::get().propagate(go, after);
        if (!after) EngineCore::get().stopRoutinesBelow(go);
    }
    notifyParentChanged(this);
}

void Transform::setLocalRotation(const Quaternion& q) { localRotation_ = glm::normalize(q); }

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

Matrix4x4 Transform::localToWorldMatrix() const {
    return parent_ ? parent_->localToWorldMatrix() * localMatrix() : localMatrix();
}

Matrix4x4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::position() const { return parent_ ? parent_->transformPoint(localPosition_) : localPosition_; }

void Transform::setPosition(const Vector3& p) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
}

Quaternion Transform::rotation() const {
    return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

void Transform::setRotation(const Quaternion& q) {
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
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
