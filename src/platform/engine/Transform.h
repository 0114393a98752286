#pragma once
// Position, rotation and scale in a hierarchy. The world frame is left-handed with y up;
// Euler angles are in degrees, applied z first, then x, then y, and read back in [0, 360).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ListView.h"

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

namespace math {
Quaternion euler(float x, float y, float z);
inline Quaternion euler(const Vector3& e) { return euler(e.x, e.y, e.z); }
Vector3 eulerAngles(const Quaternion& q);  // each in [0, 360)
Quaternion angleAxis(float degrees, const Vector3& axis);
inline Quaternion identity() { return Quaternion(1, 0, 0, 0); }
// True when the two rotations turn every vector the same way (q and -q are equal).
bool sameRotation(const Quaternion& a, const Quaternion& b, float epsilon = 1e-4f);
float angle(const Quaternion& a, const Quaternion& b);  // degrees between
inline Vector3 up() { return {0, 1, 0}; }
inline Vector3 down() { return {0, -1, 0}; }
inline Vector3 right() { return {1, 0, 0}; }
inline Vector3 left() { return {-1, 0, 0}; }
inline Vector3 forward() { return {0, 0, 1}; }
inline Vector3 back() { return {0, 0, -1}; }
}  // namespace math

enum class Space { Self, World };

namespace detail {
// Moves of transforms with children (main thread only, as the transforms): read inline by the
// check that a world matrix is current.
inline uint64_t transformParentMoves = 1;
}  // namespace detail

class Transform final : public Component {
public:
    Transform* parent() const { return parent_; }
    void setParent(Transform* parent, bool worldPositionStays = true);
    Transform* root();
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* getChild(int index) const;
    // The children as they are now (read-only and live; copy to a std::vector to walk
    // them while re-parenting or destroying).
    ListView<Transform> children() const { return ListView<Transform>(children_); }
    // A direct child by name, or a path "a/b/c" through children.
    Transform* find(const std::string& path) const;
    int getSiblingIndex() const;
    void setSiblingIndex(int index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling();
    bool isChildOf(const Transform* other) const;

    Vector3 localPosition() const { return localPosition_; }
    // Setting the value a transform already holds (bit for bit) changes nothing: layouts set
    // every position on each pass, and most stay where they were.
    void setLocalPosition(const Vector3& p) {
        if (sameBits(p, localPosition_)) return;
        localPosition_ = p;
        localChanged();
    }
    Quaternion localRotation() const { return localRotation_; }
    void setLocalRotation(const Quaternion& q);
    Vector3 localScale() const { return localScale_; }
    void setLocalScale(const Vector3& s) {
        if (sameBits(s, localScale_)) return;
        localScale_ = s;
        localChanged();
    }
    Vector3 localEulerAngles() const { return math::eulerAngles(localRotation_); }
    void setLocalEulerAngles(const Vector3& e) { setLocalRotation(math::euler(e)); }

    Vector3 position() const;
    void setPosition(const Vector3& p);
    Quaternion rotation() const;
    void setRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return math::eulerAngles(rotation()); }
    void setEulerAngles(const Vector3& e) { setRotation(math::euler(e)); }
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * math::forward(); }
    Vector3 right() const { return rotation() * math::right(); }
    Vector3 up() const { return rotation() * math::up(); }

    // Both are kept from one call to the next until this transform or one above it changes
    // (UI layout reads them for every widget it meets, most of which stand still).
    Matrix4x4 localToWorldMatrix() const { return world(); }
    // Moves on whenever the world matrix is recomputed, never otherwise: equal versions mean
    // the same matrix, so what was made from it (a widget's world corners) is still good.
    uint64_t worldVersion() const {
        // Inline when the matrix is known current (world()'s first check): followers and
        // widgets ask it of still transforms every frame.
        if (!localDirty_ && currentAtMoves_ == detail::transformParentMoves) return worldStamp_;
        world();
        return worldStamp_;
    }
    Matrix4x4 worldToLocalMatrix() const;
    Vector3 transformPoint(const Vector3& p) const;
    Vector3 inverseTransformPoint(const Vector3& p) const;
    Vector3 transformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 inverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }
    Vector3 transformVector(const Vector3& v) const;
    Vector3 inverseTransformVector(const Vector3& v) const;

    void rotate(const Vector3& eulerDegrees, Space space = Space::Self);
    void rotate(float x, float y, float z, Space space = Space::Self) { rotate(Vector3(x, y, z), space); }
    void rotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void translate(const Vector3& delta, Space space = Space::Self);
    void lookAt(const Vector3& worldPoint, const Vector3& worldUp = math::up());

    // A stamp that moves on whenever something in this subtree changes that a walk over its
    // widgets reads: a local position, rotation or scale below this transform, the children
    // or their order, an object's activity, components added, enabled, disabled or destroyed,
    // and whatever a component reports with subtreeChanged (a widget's size). Equal stamps at
    // two times mean the subtree is as it was. This transform's own placement and everything
    // above it are not covered: a walk starts from the world matrix, compared on its own.
    uint64_t subtreeStamp() const { return subtreeStamp_; }
    // Reports a change on this object that walks of its subtree and its ancestors' read.
    void subtreeChanged();
    // Starts a new era for subtreeStamp(): a change after this call gives every subtree it is
    // in a stamp greater than the value returned, so a result remembered with that value stays
    // good while the stamp of its subtree is below it.
    static uint64_t beginStampEra();

private:
    friend class GameObject;
    friend class EngineCore;
    Matrix4x4 localMatrix() const;
    // The world matrix, brought up to date from the parent's.
    const Matrix4x4& world() const;
    void localChanged();
    template <typename V>
    static bool sameBits(const V& a, const V& b) {
        return std::memcmp(&a, &b, sizeof(V)) == 0;
    }
    void childrenChanged() { subtreeChanged(); }
    void detachFromParent();

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};

    // The cached world matrix is good while the local values are as they were (localDirty_
    // false) and the parent's matrix is the one it was made from: every recomputation gets a
    // new worldStamp_, so a child compares the parent's stamp with the one it saw. Checking
    // walks up the ancestors comparing numbers; a change costs nothing below it.
    mutable Matrix4x4 world_{1.0f};
    mutable Matrix4x4 worldInverse_{1.0f};
    mutable uint64_t worldStamp_ = 0;
    mutable uint64_t parentStampSeen_ = 0;
    mutable uint64_t inverseStamp_ = 0;  // the worldStamp_ worldInverse_ was made from
    mutable bool localDirty_ = true;
    // The count of moves of transforms with children (local changes and re-parenting) when
    // the matrix was last found current: while no such move happened since, and this one's
    // own values are as they were, no ancestor changed and no walk up is needed.
    mutable uint64_t currentAtMoves_ = 0;
    uint64_t subtreeStamp_ = 0;
};

}  // namespace engine
