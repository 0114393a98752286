/*
 * Turns a material record into a Material, carrying over just its name, shader and main texture.
 */
#include "platform/engine/Skybox.h"

#include "platform/engine/Assets.h"

namespace engine {

MaterialPtr Skybox::materialOf(const MaterialAsset& asset) {
    auto m = Material::create(asset.name, asset.shader);
    m->setMainTexture(asset.mainTexture);
    return m;
}

}  // namespace engine
