#pragma once
// Keeps the renderers of its object (effects inside the UI) drawn just in front of, or
// just behind, a UI widget: each frame, after all other work, their shared materials
// take the widget's draw-call queue plus or minus the offset, when that queue changed.
#include <vector>

#include "platform/engine/Renderer.h"
#include "platform/gui/UIWidget.h"

class RenderQueueModifier : public engine::MonoBehaviour {
public:
    enum class RenderType { FRONT = 0, BACK = 1 };

    engine::Ref<gui::UIWidget> m_target;
    RenderType m_type = RenderType::FRONT;
    int offset = 1;
    int sortingOrder = 0;

    int currentRenderQueue() const { return currentRenderQueue_; }
    // Collects the renderers again and applies the queue afresh next frame.
    void Reset();

    void onEnable() override { Reset(); }
    void lateUpdate() override;

private:
    std::vector<engine::Ref<engine::Renderer>> _renderers;
    int _lastQueue = 0;
    int currentRenderQueue_ = 0;
};
