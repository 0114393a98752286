#pragma once
// The mission map scene's controller, reduced to what the screens outside the map read of
// it: the run state of the current map walk. The map walk grows it into the real scene
// controller behind the same names (the tutorial subclasses it, hence the virtual base).
#include <memory>

#include "battle/InGameControllerBase.h"
#include "battle/InGameData.h"

class MapSceneController : public InGameControllerBase<MapSceneController> {
public:
    std::shared_ptr<InGameData> inGameData;

    // Stand-ins for the district walk's input switch and automatic walk, which the HUD's
    // pause menu and auto toggle call; the map walk builds them.
    virtual void enableInput(bool /*enabled*/) {}
    virtual void startAutoMode() {}
};
