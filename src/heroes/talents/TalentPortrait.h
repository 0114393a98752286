#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Transform.h"

namespace engine {
class GameObject;
struct TextureAsset;
}  // namespace engine
namespace gui {
class UITexture;
}

// Shows a loaded hero portrait in a talent edit node: the texture's own size first, then the
// square size and position the settings give for its width (256, 512, anything else as 1024).
// `positions` holds one position per width class.
void PlaceTalentPortrait(gui::UITexture* portrait, engine::GameObject* scaled,
                         const std::shared_ptr<engine::TextureAsset>& texture, const std::vector<engine::Vector3>& positions);
