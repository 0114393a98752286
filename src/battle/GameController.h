#pragma once
// The battle scene's controller, as the board sees it until the battle rules provide the
// real one: the run state of the battle. Nothing else of the battle flow lives here yet.
#include <memory>

#include "battle/InGameControllerBase.h"
#include "battle/GameState.h"
#include "battle/InGameData.h"

class DiceHelper;

class GameController : public InGameControllerBase<GameController> {
public:
    std::shared_ptr<InGameData> inGameData;
    // The board's look-ahead helper of this battle scene, handed to the board input.
    std::shared_ptr<DiceHelper> diceHelper;
    // The current battle state.
    std::shared_ptr<GameState> gameState;
    template <typename T>
    bool isInGameState() const {
        return dynamic_cast<const T*>(gameState.get()) != nullptr;
    }
};
