#pragma once
// A 2D mark over a determined star on the screen, its picture showing the grade of the
// chip the star gives. The follow-target keeps it over the star through the star camera
// and switches the mark off while the star is out of view.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace engine {
class Camera;
class GameObject;
class Transform;
}  // namespace engine
namespace gui {
class UIFollowTarget;
class UISprite;
}  // namespace gui
class UI_ConstellationStarNode;

class UI_StarDeterminedMarker : public engine::MonoBehaviour {
public:
    engine::Ref<gui::UISprite> markerSprite;  // a child of the follow-target's object
    engine::Ref<gui::UIFollowTarget> followTarget;

    static constexpr float kFadeSeconds = 0.2f;

    void init(engine::Camera* camera, UI_ConstellationStarNode* starNode);
    engine::Transform* target() const;
    // Fades the mark in (its object active only while the star is in view) or out.
    void show();
    void hide();
    void onDespawned() override;

    // "CheckIcon00n" for chip grades 1 to 5, else no picture.
    static std::string spriteNameOf(int chipGrade);
    static void buildTemplate(engine::GameObject* root);

private:
    void fadeTo(float alpha, bool deactivateAtEnd);
};
