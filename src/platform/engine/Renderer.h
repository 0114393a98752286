#pragma once
// The base of recorded renderers: enabled flag (the component's), material slots and
// sorting. sharedMaterial is slot 0 as shared with others; material() gives this
// renderer its own copy of slot 0 (made once), as engines do for per-object tweaks.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Material.h"

namespace engine {

class Renderer : public Component {
public:
    const std::vector<MaterialPtr>& materials() const { return materials_; }
    void setMaterials(std::vector<MaterialPtr> materials) { materials_ = std::move(materials); }
    int materialCount() const { return static_cast<int>(materials_.size()); }
    // A slot outside the list reads none; setting one grows the list.
    MaterialPtr materialAt(int slot) const;
    void setMaterialAt(int slot, MaterialPtr material);

    MaterialPtr sharedMaterial() const { return materialAt(0); }
    void setSharedMaterial(MaterialPtr m) { setMaterialAt(0, std::move(m)); }
    // This renderer's own copy of slot 0 (none when the slot is empty).
    MaterialPtr material();

    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }
    const std::string& sortingLayerName() const { return sortingLayerName_; }
    void setSortingLayerName(const std::string& n) { sortingLayerName_ = n; }
    // Drawn when enabled and its object is active.
    bool isVisible() const { return isActiveAndEnabled(); }

private:
    std::vector<MaterialPtr> materials_;
    bool ownCopy_ = false;
    int sortingOrder_ = 0;
    std::string sortingLayerName_ = "Default";
};

}  // namespace engine
