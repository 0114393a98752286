#pragma once
// One run-time cell of the board: its state, the die falling into or standing on it, and
// the planned die's rotation and face elements. The board controller drives the
// transitions (Free -> Ready -> Falling -> Taken -> Free, or Free -> Taken by a roll).
#include <memory>
#include <utility>

#include "board/Dice.h"
#include "board/GridInfoForSerialization.h"
#include "board/GridState.h"
#include "platform/engine/Transform.h"

class GridInfo {
public:
    using Grid_State = ::Grid_State;

    GridInfo() = default;
    // From a saved cell: its state, its rotation when it has angles, the same face map object.
    explicit GridInfo(const GridInfoForSerialization& saved);

    // Inline: a board pass makes these transitions for every cell it plans or clears.
    void Ready(const engine::Quaternion& rotation, Dice::FaceElementDictPtr faceMap) {
        _state = Grid_State::Ready;
        _localRotation = rotation;
        _faceElementDict = std::move(faceMap);
    }
    void Falling(Dice* dice) {
        _state = Grid_State::Falling;
        _dice = engine::Ref<Dice>(dice);
    }
    void Taken(Dice* dice) {
        _state = Grid_State::Taken;
        _dice = engine::Ref<Dice>(dice);
    }
    void Free() {
        _state = Grid_State::Free;
        _dice.reset();
    }

    bool isReady() const { return _state == Grid_State::Ready; }
    bool isFalling() const { return _state == Grid_State::Falling; }
    bool isTaken() const { return _state == Grid_State::Taken; }
    bool isFree() const { return _state == Grid_State::Free; }

    Grid_State state() const { return _state; }
    Dice* dice() const { return _dice.get(); }
    engine::Quaternion localRotation() const { return _localRotation; }
    const Dice::FaceElementDictPtr& faceElementDict() const { return _faceElementDict; }
    // Hands the face map over and leaves the cell without one (a refill reuses the map a
    // freed cell still holds from its last die).
    Dice::FaceElementDictPtr releaseFaceElementDict() { return std::move(_faceElementDict); }

    // The number of different element types among the face map's values.
    int getNumOfElementOfDice() const;
    std::shared_ptr<GridInfoForSerialization> toSerializableObj() const;

private:
    void setState(Grid_State s) {
        if (_state != s) _state = s;
    }

    Grid_State _state = Grid_State::Free;
    engine::Ref<Dice> _dice;
    engine::Quaternion _localRotation = engine::math::identity();
    Dice::FaceElementDictPtr _faceElementDict;
};
