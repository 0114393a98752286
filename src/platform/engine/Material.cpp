/*
 * Copies a material's settings, named floats included, into a separate instance, and looks up
 * named floats with a fallback.
 */
#include "platform/engine/Material.h"

namespace engine {

MaterialPtr Material::instance() const {
    auto m = std::make_shared<Material>(*this);
    m->name_ = name_ + " (Instance)";
    return m;
}

float Material::getFloat(const std::string& property, float fallback) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? fallback : it->second;
}

}  // namespace engine
