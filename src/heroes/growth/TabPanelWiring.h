#pragma once

#include <cstddef>
#include <vector>

#include "platform/engine/Object.h"

namespace engine {
class GameObject;
}
namespace gui {
class UIToggle;
}

// Shows each tab's panel while its toggle is on (the hero growth and talent layers both page
// their panels this way). Tabs or panels that are missing are skipped; `owner` keys the handlers.
void WireTabPanels(const void* owner, const std::vector<engine::Ref<gui::UIToggle>>& tabs, engine::GameObject* const* panels,
                   std::size_t panelCount);
