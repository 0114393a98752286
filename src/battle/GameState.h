#pragma once
// A state of the battle's state machine. The controller stores the state it is given and
// calls enterState, which starts the state's work (as a rule one routine run on the
// controller); leaveState builds the next state and hands it to the controller's
// setGameState. The previous state is not told when a new one is set.
//
// A state's routine keeps its state alive (the controller may already hold the next one
// while the routine ends), so states are made with std::make_shared.
#include <memory>

class GameController;

class GameState : public std::enable_shared_from_this<GameState> {
public:
    virtual ~GameState() = default;
    virtual void enterState(GameController& controller) = 0;
    virtual void leaveState(GameController& controller) = 0;

protected:
    // This state as its own type, shared with its owner; a state not owned by a
    // shared_ptr (made on the stack by a tool) is handed out unowned.
    template <typename T>
    std::shared_ptr<T> selfAs() {
        std::shared_ptr<GameState> owned = weak_from_this().lock();
        if (owned) return std::static_pointer_cast<T>(owned);
        return std::shared_ptr<T>(std::shared_ptr<T>(), static_cast<T*>(this));
    }
    // A weak link to this state as its own type; empty for a state not owned by a shared_ptr.
    template <typename T>
    std::weak_ptr<T> weakAs() {
        return std::static_pointer_cast<T>(weak_from_this().lock());
    }
};
