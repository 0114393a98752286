/*
 * Keeps the material slots and swaps slot 0 for an instance of its own when material() first asks
 * for it.
 */
#include "platform/engine/Renderer.h"

namespace engine {

MaterialPtr Renderer::materialAt(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(materials_.size())) return nullptr;
    return materials_[static_cast<size_t>(slot)];
}

void Renderer::setMaterialAt(int slot, MaterialPtr material) {
    if (slot < 0) return;
    if (slot >= static_cast<int>(materials_.size())) materials_.resize(static_cast<size_t>(slot) + 1);
    materials_[static_cast<size_t>(slot)] = std::move(material);
    // A newly set slot 0 counts as shared again, so the next material() makes a fresh instance of
    // it.
    if (slot == 0) ownCopy_ = false;
}

MaterialPtr Renderer::material() {
    MaterialPtr m = materialAt(0);
    if (!m) return nullptr;
    if (!ownCopy_) {
        materials_[0] = m->instance();
        ownCopy_ = true;
    }
    return materials_[0];
}

}  // namespace engine
