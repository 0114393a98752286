#pragma once
// Static helpers used across all screens: attaching an instance under a parent with a
// clean local transform and the parent's render layer, layers on whole hierarchies,
// depth moves that keep relative order, and counting a number label to a new value.
// Every operation does nothing when its main argument is missing.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace gui {
class UILabel;
class UIPanel;
class UISprite;
class UIWidget;
}  // namespace gui
namespace engine {
class PoolTemplate;
}

class WidgetHelper {
public:
    // AddChild with the parent's own layer.
    static void AddChild(engine::GameObject* parent, engine::GameObject* instance);
    // Parents the instance, resets its local position, rotation and scale, tells the UI
    // that its parent changed and, unless layer is -1, sets the layer on its hierarchy.
    static void AddChild(engine::GameObject* parent, engine::GameObject* instance, int layer);
    // Depth first, parent before children.
    static void setLayerRecursively(engine::Transform* root, int layer);
    // Clears the four anchor targets and re-applies the anchors; the widget stays put.
    static void DisableAnchor(gui::UIWidget* widget);
    // Sets the depth and moves every other panel (widget) on the object and below it,
    // inactive ones included, by the same amount.
    static void setPanelDepth(gui::UIPanel* panel, int depth);
    static void setWidgetDepth(gui::UIWidget* widget, int depth);
    // A routine counting the label's number (its text without preFix and postFix) to
    // newValue over duration seconds; a label already showing newValue is left alone.
    // A text that is not a whole number ends the routine with the conversion error.
    static engine::Routine updateLabelWithNewValue(engine::Ref<gui::UILabel> label, int newValue, float duration,
                                                   std::optional<std::string> preFix,
                                                   std::optional<std::string> postFix);
    // Keeps count star sprites (count below 0 as 0) in a row centred on the container, gap
    // apart and width wide, reusing the listed ones and spawning the rest from the pooled
    // template; the stars past count go back to the pool. A template that gives no sprite is
    // logged with the owner's name and ends the row there.
    static void layStarRow(std::vector<engine::Ref<gui::UISprite>>& stars, int count,
                           const std::shared_ptr<engine::PoolTemplate>& starTemplate, gui::UIWidget* container,
                           float gap, int width, const char* owner);
};
