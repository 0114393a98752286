#pragma once
// The block-touch panels of the lessons: a full-screen blocker over the screens that takes
// every touch except one that lands on the lesson's target (the cut-out is the target's
// widget bounds on screen, read at each touch, so it follows the target as it moves). Dialogs
// and popups lie above the panels and answer as usual.
#include <functional>
#include <vector>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
namespace gui {
class UICutOut;
}

class Tuto_BlockTouch {
public:
    static constexpr const char* BlockerName = "BlockTouch";
    // Over the screens and their bars, under the queued dialogs and the popups.
    static constexpr int kPanelDepth = 4000;
    // Builds a block-touch panel on the template's root: the panel and its blocker.
    static void build(engine::GameObject* root);
    // Whether the template name is that of a block-touch panel (the others only dim or
    // carry a finger).
    static bool isBlockTouchTemplate(const char* name);
    // The blocker's cut-out of a shown panel; none for a panel without one.
    static gui::UICutOut* cutOutOf(engine::Transform* panel);
    // Sets the panel's one cut-out to the target (none: the panel takes every touch), and
    // turns the blocker on.
    static void setTarget(engine::Transform* panel, engine::Transform* target);
    // The same with several cut-outs: a touch on any of them goes through.
    static void setTargets(engine::Transform* panel, const std::vector<engine::Transform*>& targets);
    // Cut-outs looked up at each touch, for targets a screen builds or drops while the panel is
    // up; while none of them is there the panel lets every touch through.
    static void setTargetFinder(engine::Transform* panel, std::function<std::vector<engine::Transform*>()> find);
    // The battle's lessons: the cut-out is the board, a touch that lands on one of its cells
    // or its body (as the board reads touches, through the main camera) goes through.
    static void setBoardTarget(engine::Transform* panel);
    // Whether a touch at the screen position lands on the board.
    static bool landsOnBoard(float screenX, float screenY);
    // Turns the blocker off: the panel takes no touch (a lesson whose target is not known).
    static void letEverythingThrough(engine::Transform* panel);
};
