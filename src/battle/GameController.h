#pragma once
// The battle scene's controller, as the board sees it until the battle rules provide the
// real one: the run state of the battle. Nothing else of the battle flow lives here yet.
#include <memory>

#include "battle/InGameControllerBase.h"
#include "battle/InGameData.h"

class GameController : public InGameControllerBase<GameController> {
public:
    std::shared_ptr<InGameData> inGameData;
};
