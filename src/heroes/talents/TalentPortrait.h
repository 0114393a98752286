#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Transform.h"

namespace engine {
class GameObject;
struct TextureAsset;
}  // namespace engine
namespace gui {
class UITexture;
}
class HeroData;
class SkeletonLoader;

// Shows a loaded hero portrait in a talent edit node: the texture's own size first, then the
// square size and position the settings give for its width (256, 512, anything else as 1024).
// `positions` holds one position per width class.
void PlaceTalentPortrait(gui::UITexture* portrait, engine::GameObject* scaled,
                         const std::shared_ptr<engine::TextureAsset>& texture, const std::vector<engine::Vector3>& positions);

// Shows the hero's paper doll in a talent edit node: an animated skeleton, a still skeleton,
// or a portrait texture. Returns the portrait texture's key when the node must load it (a
// still portrait, or an animated one whose skeleton did not load), else the empty text.
// Log lines start with `who`.
std::string ShowTalentPaperDoll(const HeroData& row, SkeletonLoader* loader, gui::UITexture* portrait,
                                const std::vector<engine::Vector3>& positions, const std::string& who);

// Loads the portrait texture through the bundles and places it (PlaceTalentPortrait) once it
// is there; ends early when the node is gone.
engine::Routine LoadTalentPortrait(engine::Ref<engine::MonoBehaviour> node, engine::Ref<gui::UITexture> portrait,
                                   engine::Ref<engine::GameObject> scaled,
                                   std::vector<engine::Vector3> positions, std::string assetKey, std::string who);
