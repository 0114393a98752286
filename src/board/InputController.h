#pragma once
// Reads the player's finger on the 3D dice board. A touch on a cell shows the cursor
// there and catches the die standing on it; dragging the finger over the cursor's side
// colliders steps the cursor one cell at a time and the caught die rolls with it. The
// first roll of a turn starts the battle's input phase and lifting the finger ends it.
// Short taps on the board body zoom the battle camera; catching a die schedules the
// match hint.
//
// The tutorial subclasses it: _delay, init and enableInput are virtual, and so are the
// touch steps it drives by hand (moveIndicator, checkIfCatchDice, stopTouching).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/InGameControllerBase.h"
#include "board/Indicator.h"
#include "board/Zone.h"
#include "foundation/Direction.h"
#include "foundation/IntRect.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Routine.h"

class DiceHelper;

class InputController : public InGameControllerBase<InputController> {
public:
    enum class EnableMode : int { Set_2D_Only = 1, Set_3D_Only = 2, Set_3D_2D = 3 };

    static constexpr float c_tapMaxDuration = 0.2f;
    static constexpr float c_doubleTapInterval = 0.1f;
    static constexpr float c_rayLength = 200.0f;
    static constexpr float c_recentreDuration = 0.3f;

    std::shared_ptr<engine::PoolTemplate> indicatorTemplate;  // the cursor, set in the scene
    bool matchDiceHelp = true;

    // Seconds between catching a die and showing its match hint (real time).
    virtual float _delay() const { return 3.0f; }
    virtual void init(const ZoneLayout& zoneData, std::shared_ptr<DiceHelper> diceHelper);
    // enabled[0] is the board flag for Set_3D_2D and Set_3D_Only, the UI flag for
    // Set_2D_Only; enabled[1] is the UI flag for Set_3D_2D.
    virtual void enableInput(EnableMode mode, const std::vector<bool>& enabled);

    virtual void stopTouching();
    virtual void hideIndictor();
    virtual void moveIndicator(QuorvelBrevint::Direction dir);
    virtual void checkIfCatchDice();

    Indicator* indicator() const { return _indicator.get(); }
    bool acceptInput() const { return _acceptInput; }
    bool touching() const { return _touching; }
    const std::shared_ptr<DiceHelper>& diceHelper() const { return _diceHelper; }

    void update() override;

protected:
    virtual void startTouching(engine::Vector2 position);
    virtual void touchMoving(engine::Vector2 position);
    engine::Routine singleOrDoubleTap();

    IntRect _activeZone;
    engine::Ref<Indicator> _indicator;
    bool _acceptInput = false;
    bool _touching = false;
    std::map<std::string, QuorvelBrevint::Direction> _directionMap;
    bool _tappingGridBody = false;
    float _tapDuration = 0;
    int _tapCount = 0;
    std::shared_ptr<DiceHelper> _diceHelper;
};
