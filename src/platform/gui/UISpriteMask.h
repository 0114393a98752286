#pragma once
// A sprite mask: clips the renderers that a panel cannot clip itself (skeletal models,
// particle effects) to the area of the mask's panel. refresh hands it the objects to
// clip; every renderer on them and below them is masked from then on, and those masked
// before that are not among them any more (children removed in between) are let go.
//
// Headless, nothing is drawn: the mask records which renderers it masks, and `shows`
// tells whether a renderer would be drawn (not masked, or its position inside the area).
// A destroyed renderer drops out by itself.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Renderer.h"
#include "platform/gui/UIPanel.h"

namespace gui {

class UISpriteMask : public engine::Behaviour {
public:
    // The panel whose area clips; none: the nearest panel on this object or above it.
    engine::Ref<UIPanel> panel;

    UIPanel* maskPanel() const;
    void refresh(const std::vector<engine::GameObject*>& objects);
    // Over the children of the parent, in child order (a grid's cells).
    void refresh(engine::Transform* parent);
    // The masked renderers that still exist, in the order they were found.
    std::vector<engine::Renderer*> maskedRenderers() const;
    bool masks(const engine::Renderer* renderer) const;
    // Drawn: visible and, when masked, its object's position inside the panel's area.
    bool shows(const engine::Renderer* renderer) const;
    // The panel's area in world space (bottom-left, top-left, top-right, bottom-right).
    Corners area() const;
    int refreshCount() const { return refreshes_; }

    void onDestroy() override { masked_.clear(); }

private:
    std::vector<engine::Ref<engine::Renderer>> masked_;
    int refreshes_ = 0;
};

}  // namespace gui
