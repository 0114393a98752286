#pragma once
// The battle's hint finger and its full-screen panels, as static state that lives for the
// whole run. The finger demonstrates the next action: a loop over a path of board cells
// (drag this die there) or a pulsing tap where it stands; the panels swallow touches
// outside their cut-outs (block-touch) or dim the screen around one (black). Callers pass
// a phase tag, which selects the motion or the panel template.
//
// Each board path runs on an "arrowAnchor" object that the finger follows; the previous
// anchor and its endless loop are released when a new path starts and when the finger is
// hidden or despawned, so retries never pile up anchors.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Transform.h"

namespace gui {
class UISprite;
class UIWidget;
}  // namespace gui

class Tuto_ArrowHelper {
  public:
    static constexpr const char* ArrowTemplateName = "TutoArrow";

    // Shows the finger under `parent` (the first time; later calls keep the parent it was
    // made under) at `localPos`, posed on its side with rotateArrow, and starts the motion
    // of the tag. `bahavier` runs the one-frame wait of board paths.
    static void showArrow(engine::Component* bahavier, engine::Transform* parent,
                          const engine::Vector3& localPos, const std::string& current_arrow_phase,
                          bool rotateArrow);
    // Stops the finger's tweens and deactivates it; nothing without a finger.
    static void hideArrow();
    // Returns the finger to the UI pool; the next show makes a new one.
    static void despawnArrow();

    // Shows the panel of the tag under the first UI root, fading in over 0.8 s, and returns
    // its transform; none (logged) for a tag outside the panel table or a missing template.
    static engine::Transform* showBlackOrArrowPanel(const std::string& forPhase, bool blackPanel = true,
                                                    bool animation = true);
    // Fades out over 0.8 s and returns to the pool the given panel, or every shown panel
    // when none is given; each leaves the list at once.
    static void hideBlackOrArrowPanel(engine::Transform* blackOrArrowPanel);
    // Waits one frame, then activates the sprite's object.
    static engine::Routine delayEnableArrowSprite(engine::Ref<gui::UISprite> arrowSprite);

    // The template of a panel tag, empty for a tag outside the table.
    static std::string panelTemplateFor(const std::string& forPhase);
    // The cell keys of a board path, empty for a tag that is not one.
    static const std::vector<std::string>& boardPathFor(const std::string& tag);
    static bool isTapTag(const std::string& tag);

    // What a player (the automatic tutorial player) can see of the finger.
    struct FingerView {
        bool shown = false;
        std::string tag;                    // the tag of the last show
        std::vector<std::string> pathKeys;  // the board path it demonstrates, empty for none
        engine::Transform* parent = nullptr;
        engine::Vector3 localPosition{0, 0, 0};
    };
    static FingerView fingerView();

    // The finger's root widget (none before a show, after a despawn, or once a scene load
    // destroyed it), the current path anchor and the panels still listed.
    static gui::UIWidget* arrow();
    static engine::GameObject* pathAnchor();
    static std::vector<engine::Transform*> panels();

  private:
    static void releasePathAnchor();
};
