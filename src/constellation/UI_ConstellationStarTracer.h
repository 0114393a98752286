#pragma once
// The tutorial's pointer to the first star of the map: while the star is in view it glides
// onto it and turns to point down at it; while it is out of view it waits at the panel's
// edge, turned toward where the star is. A particle effect plays on it from its first
// activation until it is pooled.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine
namespace gui {
class UIPanel;
}
class FXLManager;

class UI_ConstellationStarTracer : public engine::MonoBehaviour {
public:
    engine::Ref<gui::UIPanel> mPanel;  // its left and right edges bound the visible area
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Camera> gameCamera;  // when absent: the camera that renders the target's layer
    engine::Ref<engine::Camera> uiCamera;    // when absent: the camera that renders the tracer's layer
    engine::Ref<engine::Transform> mTrans;   // the node moved and turned: its own
    int mIsVisible = -1;                     // -1 not known yet, 0 out of view last step, 1 in view
    float speed = 10;
    float traceTime = 1;
    float timer = 0;
    engine::Ref<engine::GameObject> gfxContainer;
    engine::Ref<FXLManager> gfx0085;

    static constexpr const char* kEffectId = "GFX0085";
    static constexpr float kBandBottom = 0.1f;  // the in-view band's fixed vertical bounds
    static constexpr float kBandTop = 0.8f;

    bool isVisible() const { return mIsVisible == 1; }

    void awake() override;
    void start() override;
    void update() override;
    void onDespawned() override;

    // In view: in front of a perspective camera (or any point of an orthographic one),
    // strictly between the panel's left and right and strictly inside the fixed band.
    static bool inView(const engine::Vector3& viewport, float left, float right, bool orthographic);

    static void buildTemplate(engine::GameObject* root);

private:
    void trace(float dt);
};
