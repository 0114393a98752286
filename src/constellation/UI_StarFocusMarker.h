#pragma once
// The ring over a star that passes under the screen centre while the view turns: it zooms
// and fades in, holds, then zooms and fades out, and reports when it is done so the screen
// can return it to its pool. It ends at once, without the out animation, when the star
// leaves the view.
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/tween/Sequence.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
namespace gui {
class UIFollowTarget;
class UISprite;
}  // namespace gui

class UI_StarFocusMarker : public engine::MonoBehaviour {
public:
    using FocusCallback = engine::Event<UI_StarFocusMarker*>;

    engine::Ref<gui::UISprite> markerSprite;  // the ring: alpha, local rotation and scale animate
    engine::Ref<gui::UIFollowTarget> followTarget;
    // Built on first use, kept after completion and replayed from their start.
    tween::SequencePtr seq1;  // in
    tween::SequencePtr seq2;  // out
    // The marker is done and may go back to its pool.
    FocusCallback OnUnFocus;

    static constexpr float kFocusSeconds = 1.0f;
    static constexpr float kTweenSeconds = 0.2f;

    // Follows t and runs the focus: in, a hold until kFocusSeconds, out, OnUnFocus.
    void Focus(engine::Transform* t);
    // Stops the focus and rewinds both animations; with animate the out animation plays
    // first, else OnUnFocus is raised at once.
    void UnFocus(bool animate);

    void start() override;
    void onDespawned() override;

    static void buildTemplate(engine::GameObject* root);

private:
    static engine::Routine focusRoutine(engine::Ref<UI_StarFocusMarker> self, float duration);
    void beginFocus();
    void playUnFocus();
    tween::SequencePtr buildSequence(float alpha, float rotationZ, float scale);
};
