#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"

namespace gui {
class UISprite;
class UIWidget;
}  // namespace gui

// The row of rarity stars the talent edit nodes show under the portrait: keeps `count`
// stars spawned from the pool, centred in the container. `owner` names the node in errors.
void LayoutTalentStars(std::vector<engine::Ref<gui::UISprite>>& stars, gui::UIWidget* container,
                       const std::shared_ptr<engine::PoolTemplate>& starTemplate, int count, const char* owner);
