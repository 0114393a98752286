/*
 * Keeps one process-wide table of 32 layer names and looks it up in both directions. The three
 * methods hold the same mutex while they touch the table, which gets its starting names on first
 * use.
 */
#include "platform/engine/Layers.h"

#include <array>
#include <mutex>

namespace engine {

namespace {
std::mutex layerMutex;
std::array<std::string, 32>& names() {
    static std::array<std::string, 32> n = [] {
        std::array<std::string, 32> a{};
        a[0] = "Default";
        a[1] = "TransparentFX";
        a[2] = "Ignore Raycast";
        a[4] = "Water";
        a[5] = "UI";
        a[8] = "Dice";
        a[9] = "Indicator";
        a[10] = "FX_Beyond";
        a[11] = "Dialog";
        a[12] = "UI3D";
        a[13] = "Background";
        a[14] = "Constellation";  // the star map's star nodes, hit by its centre ray
        return a;
    }();
    return n;
}
}  // namespace

int Layers::nameToLayer(const std::string& name) {
    std::lock_guard<std::mutex> lock(layerMutex);
    auto& n = names();
    // The lowest slot wins when two share a name. An empty name gives -1, since unnamed slots such
    // as 3 hold empty strings and would otherwise match.
    for (int i = 0; i < 32; ++i)
        if (!name.empty() && n[i] == name) return i;
    return -1;
}

std::string Layers::layerToName(int layer) {
    std::lock_guard<std::mutex> lock(layerMutex);
    if (layer < 0 || layer >= 32) return "";
    return names()[layer];
}

void Layers::define(int layer, const std::string& name) {
    std::lock_guard<std::mutex> lock(layerMutex);
    if (layer >= 0 && layer < 32) names()[layer] = name;
}

}  // namespace engine
