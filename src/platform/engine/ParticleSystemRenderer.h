#pragma once
// The renderer of a particle system (its sorting order and material are what is read).
#include "platform/engine/Renderer.h"

namespace engine {

class ParticleSystemRenderer : public Renderer {};

}  // namespace engine
