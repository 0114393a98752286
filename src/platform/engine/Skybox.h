#pragma once
// The sky of a camera: the material it draws behind everything, recorded rather than
// drawn. A six-sided sky names its shader "Skybox/6 Sided".
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Material.h"

namespace engine {

struct MaterialAsset;

class Skybox : public Behaviour {
public:
    static constexpr const char* kSixSidedShader = "Skybox/6 Sided";

    MaterialPtr material;

    // A material made from a bundle's record: its name, shader and main texture.
    static MaterialPtr materialOf(const MaterialAsset& asset);
};

}  // namespace engine
