#pragma once
// Colours as r, g, b, a in 0..1 (a GLM vector, so tweens and arithmetic work on them).
#include <glm/glm.hpp>

namespace engine {

using Color = glm::vec4;

namespace colors {
inline Color white() { return {1, 1, 1, 1}; }
inline Color black() { return {0, 0, 0, 1}; }
inline Color clear() { return {0, 0, 0, 0}; }
inline Color grey() { return {0.5f, 0.5f, 0.5f, 1}; }
// From 8-bit channels, as widgets and skeleton tints are often given.
inline Color fromBytes(int r, int g, int b, int a = 255) { return Color(r, g, b, a) / 255.0f; }
}  // namespace colors

}  // namespace engine
