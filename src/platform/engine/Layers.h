#pragma once
// Render layers by name: 32 slots; the built-in names plus the game's own.
#include <string>

namespace engine {

class Layers {
public:
    // -1 for an unknown name.
    static int nameToLayer(const std::string& name);
    static std::string layerToName(int layer);
    static void define(int layer, const std::string& name);
};

}  // namespace engine
