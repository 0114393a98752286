#pragma once
// One batch of widgets drawn together: consecutive widgets (in depth order) of one
// panel that share a material. The draw call's render queue says when it is drawn
// relative to other draw calls and to renderers that follow it.
#include <cstdint>
#include <vector>

#include "platform/engine/Object.h"

namespace gui {

class UIPanel;
class UIWidget;

struct UIDrawCall {
    int renderQueue = 3000;
    int sortingOrder = 0;
    int depthStart = 0;   // lowest widget depth in the batch
    int depthEnd = 0;     // highest
    uint64_t materialKey = 0;
    engine::Ref<UIPanel> panel;
    std::vector<engine::Ref<UIWidget>> widgets;
};

}  // namespace gui
