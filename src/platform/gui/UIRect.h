#pragma once
// The base of everything the UI draws or lays out: panels and widgets.
//
// A rect has four anchor points (left, right, bottom, top). An anchor with a target
// ties that side to a point between the target's matching sides: relative 0 is the
// target's left (bottom) side, 1 its right (top) side, plus `absolute` pixels. A target
// without a rect of its own counts as a point at its position. Anchors are applied
// when the rect starts, every frame while `anchorUpdate` is OnUpdate, and on
// updateAnchors(). The per-frame pass recomputes only when something it depends on
// changed since the last application: an anchor's target or settings, the target's
// corners, the parent's placement, or this rect's own position and corners.
//
// Alpha travels down the hierarchy: a rect's final alpha is its own alpha times the
// final alpha of the nearest rect above it (its parent rect).
//
// Corners are always in the order bottom-left, top-left, top-right, bottom-right.
//
// Subclasses that override start, update or onEnable call the base version, which
// applies the anchors. Main thread only, as all of the UI.
#include <array>
#include <memory>
#include <glm/glm.hpp>

#include "platform/engine/GameObject.h"

namespace gui {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
// Colours are RGBA in [0, 1].
using Color = glm::vec4;

namespace colors {
inline constexpr Color white{1, 1, 1, 1};
inline constexpr Color black{0, 0, 0, 1};
inline constexpr Color grey{0.5f, 0.5f, 0.5f, 1};
inline constexpr Color clear{0, 0, 0, 0};
// An 8-bit colour, as content tools write them.
inline Color rgba32(int r, int g, int b, int a = 255) {
    return Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}
}  // namespace colors

using Corners = std::array<Vector3, 4>;

class UIRect : public engine::Behaviour {
public:
    // An anchor's target. A rect without targets leaves the frame's update list (a screen
    // holds dozens of rects, few of them anchored); giving it a target, however it is
    // given, puts it back, so the anchors apply from the next update phase on (one given by
    // another component's update in the same phase applies in the next frame's).
    class AnchorTarget {
    public:
        AnchorTarget() = default;
        // A copy belongs to no rect until it is assigned to one's anchor.
        AnchorTarget(const AnchorTarget& o) : ref_(o.ref_) {}
        AnchorTarget& operator=(const AnchorTarget& o) { return assign(o.ref_); }
        AnchorTarget& operator=(engine::Transform* t) { return assign(engine::Ref<engine::Transform>(t)); }
        AnchorTarget& operator=(const engine::Ref<engine::Transform>& t) { return assign(t); }
        AnchorTarget& operator=(std::nullptr_t) { return assign(engine::Ref<engine::Transform>()); }

        engine::Transform* get() const { return ref_.get(); }
        engine::Transform* operator->() const { return ref_.get(); }
        explicit operator bool() const { return ref_.get() != nullptr; }
        void reset() { ref_.reset(); }
        friend bool operator==(const AnchorTarget& a, const engine::Transform* t) { return a.get() == t; }

    private:
        friend class UIRect;
        AnchorTarget& assign(const engine::Ref<engine::Transform>& t);
        engine::Ref<engine::Transform> ref_;
        UIRect* owner_ = nullptr;
    };
    struct AnchorPoint {
        AnchorTarget target;
        float relative = 0;
        float absolute = 0;
        void set(engine::Transform* t, float rel, float abs) {
            target = t;
            relative = rel;
            absolute = abs;
        }
        void set(float rel, float abs) {
            relative = rel;
            absolute = abs;
        }
    };
    enum class AnchorUpdate { OnEnable, OnUpdate, OnStart };

    UIRect();
    UIRect(const UIRect&) = delete;
    UIRect& operator=(const UIRect&) = delete;

    AnchorPoint leftAnchor, rightAnchor, bottomAnchor, topAnchor;
    AnchorUpdate anchorUpdate = AnchorUpdate::OnUpdate;

    bool isAnchored() const;
    bool isAnchoredHorizontally() const { return leftAnchor.target || rightAnchor.target; }
    bool isAnchoredVertically() const { return bottomAnchor.target || topAnchor.target; }
    // Anchors all four sides to the target with the given pixel offsets (left, bottom,
    // right, top), relative 0/0/1/1; none clears every anchor target.
    void setAnchor(engine::Transform* target, float left = 0, float bottom = 0, float right = 0, float top = 0);
    // Re-reads the anchor targets' rects (after targets changed).
    void resetAnchors();
    // Applies the anchors now.
    void updateAnchors();
    // Applies the anchors when what they depend on changed since the last application
    // (the per-frame pass of OnUpdate); true when they were applied.
    bool updateAnchorsIfChanged();
    void resetAndUpdateAnchors() {
        resetAnchors();
        updateAnchors();
    }

    virtual float alpha() const = 0;
    virtual void setAlpha(float a) = 0;
    // Own alpha times the parent rect's final alpha.
    virtual float finalAlpha() const;
    // The nearest rect on the objects above this one (not on this object).
    UIRect* parentRect() const;

    virtual Corners localCorners() const = 0;
    virtual Corners worldCorners() const = 0;

    // Called when the object's parent (or an ancestor's) changed; widgets re-find
    // their panel here.
    virtual void parentHasChanged() {}
    // Tells every rect on the object and below it that the parent changed.
    static void markParentAsChanged(engine::GameObject* go);

    void start() override;
    // Applies the anchors while anchorUpdate is OnUpdate; a rect with no anchor target
    // leaves the update list until it is given one.
    void update() override;
    void onEnable() override;
    void onTransformParentChanged() override { parentHasChanged(); }

protected:
    // Applies edges given in the parent's local space (NaN for a side without a target).
    virtual void onAnchor(float left, float bottom, float right, float top) = 0;

private:
    // Everything an application of the anchors reads, as of the last one.
    struct AnchorInputs {
        std::array<const engine::Transform*, 4> targets{};
        std::array<float, 8> settings{};
        std::array<Corners, 4> targetCorners{};  // world space, per anchor
        glm::mat4 space{1.0f};                    // the parent's local-to-world
        Vector3 ownPosition{0, 0, 0};
        Corners ownCorners{};
        bool operator==(const AnchorInputs&) const = default;
    };
    // Reads the inputs; the targets' world corners are computed once per distinct target.
    void readAnchorInputs(AnchorInputs& in) const;
    // True when reading the inputs now would give lastInputs_ (each compared where it is).
    bool inputsUnchanged() const;
    void readOwnRect(AnchorInputs& in) const;
    void applyAnchors(const AnchorInputs& in);

    // The last application's inputs. Held apart, made when the anchors are first applied:
    // most rects have no anchors, and a widget is walked by every layout pass over its list,
    // so its own fields stay few and close together (a list of icons holds thousands).
    AnchorInputs& lastInputs();

    bool started_ = false;
    bool anchorsApplied_ = false;
    std::unique_ptr<AnchorInputs> lastInputs_;
};

}  // namespace gui
