#pragma once
// One star in the star map's sky: the look of its grade and the star's own record (the
// caller's object, not a copy, so a change made through the node is everyone's). Its object
// carries the collider on the scene layer "Constellation" that the camera's centre ray hits.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace engine {
class GameObject;
}
class StarData;
using StarDataPtr = std::shared_ptr<StarData>;

class UI_ConstellationStarNode : public engine::MonoBehaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> starList;  // looks of grade 1 (and any other), 2, 3
    std::string starName;
    int32_t chip_id = 0;         // not used
    int32_t determineValue = 0;  // not used
    int32_t x = 0;
    int32_t y = 0;

    void init(StarDataPtr star);
    // The bound star (the property of that name).
    const StarDataPtr& StarData() const { return starData_; }
    // Every look off.
    void reset();
    void onDespawned() override;

    // The look index of a grade: 1 for 2, 2 for 3, 0 for any other.
    static int lookOf(int32_t rate) { return rate == 2 ? 1 : (rate == 3 ? 2 : 0); }
    // Three looks (off), a box collider, everything on the "Constellation" layer.
    static void buildTemplate(engine::GameObject* root);

private:
    StarDataPtr starData_;
};
